#include "document/XDocDrawing.h"

#include "entities/XSolid.h"

// Out of line, so that the owning members are destroyed where their types are complete.
XDocDrawing::~XDocDrawing() = default;
