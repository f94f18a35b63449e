#include "document/XDocFieldBook.h"

// Out of line, so that the owning members are destroyed where their types are complete.
XDocFieldBook::~XDocFieldBook() = default;
