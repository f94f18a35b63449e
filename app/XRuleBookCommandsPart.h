// The drawing view's rule-book commands: the check of the whole drawing
// against the site's rule book (6469), and the results pane shown again
// under the drawing (6473).
#pragma once

#include "view/CCadView.h"

#include <string>

class CKestDoc;

class XRuleBookCommandsPart : public XViewPart {
public:
    static constexpr const char* kCommandScope = "RuleBookCommands";
    static constexpr int kCmdVerifier = 6469;
    static constexpr int kCmdResultats = 6473;

    XRuleBookCommandsPart(CKestDoc& doc, CCadView& view);

    bool OnViewCommand(int command) override;
    std::string CommandScope() const override { return kCommandScope; }

private:
    CKestDoc& m_doc;
    CCadView& m_view;
};
