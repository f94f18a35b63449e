#include "compute/CCalculVavo.h"
