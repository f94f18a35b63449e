#include "instruments/CRS232.h"

#include "instruments/RS232Section.h"

CRS232::CRS232() {
    ReadKeyRS232(*this);
}
