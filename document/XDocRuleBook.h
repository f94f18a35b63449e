// The site's rule book: the checks a drawing is held to, read from a file of
// its own (never stored in the site), and the failures of its last run.
//
// The rule-book views and commands take this part of the document.
#pragma once

#include "checker/rulebook/CCahierDesCharges.h"

class CKestDoc;

class XDocRuleBook {
public:
    virtual ~XDocRuleBook();

    CCahierDesCharges m_cahierDesCharges;
};

// The rule book of that document; null for null.
XDocRuleBook* RuleBookOf(CKestDoc* doc);
