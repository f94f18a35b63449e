#include "document/XDocCodification.h"

// Out of line, so that the owning members are destroyed where their types are complete.
XDocCodification::~XDocCodification() = default;
