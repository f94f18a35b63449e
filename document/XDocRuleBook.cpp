#include "document/XDocRuleBook.h"

#include "document/CKestDoc.h"

// Out of line, so that the owning members are destroyed where their types are complete.
XDocRuleBook::~XDocRuleBook() = default;

XDocRuleBook* RuleBookOf(CKestDoc* doc) {
    return doc;
}
