#include "building/CReseau.h"
