#include "document/XDocSelection.h"

// Out of line, so that the owning members are destroyed where their types are complete.
XDocSelection::~XDocSelection() = default;
