#include "codification/CCode.h"
