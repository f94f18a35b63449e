#include "document/XDocCadastre.h"

// Out of line, so that the owning members are destroyed where their types are complete.
XDocCadastre::~XDocCadastre() = default;
