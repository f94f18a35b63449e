#include "app/XRuleBookCommandsPart.h"

#include "checker/ui/RuleBookWindows.h"
#include "document/XDocFacets.h"
#include "settings/XCommandRegistry.h"

namespace {

const XCommandTable kRuleBookCommands(XRuleBookCommandsPart::kCommandScope, XCommandTable::kView,
                                      {XRuleBookCommandsPart::kCmdVerifier,
                                       XRuleBookCommandsPart::kCmdResultats});

} // namespace

XRuleBookCommandsPart::XRuleBookCommandsPart(CKestDoc& doc, CCadView& view) : m_doc(doc), m_view(view) {}

bool XRuleBookCommandsPart::OnViewCommand(int command) {
    switch (kRuleBookCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    // A book that could not be read, or whose choice was cancelled, ran no
    // rule: the last results stay where they are.
    if (command == kCmdVerifier && !VerifyRuleBookFromDrawing(m_doc)) return true;
    m_view.ShowVerificationResults();
    return true;
}
