#include "document/XDocCodedEdits.h"

// Out of line, so that the owning members are destroyed where their types are complete.
XDocCodedEdits::~XDocCodedEdits() = default;
