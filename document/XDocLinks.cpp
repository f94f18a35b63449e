#include "document/XDocLinks.h"

// Out of line, so that the owning members are destroyed where their types are complete.
XDocLinks::~XDocLinks() = default;
