/*
 * Adapts the code-entry wizard to a node that already has a code, by changing which keys show and
 * what the union key does; other commands go to the base wizard.
 */
#include "codification/ui/XAssistantAjoutCode.h"

#include "codification/objects/CCodeVertex.h"
#include "platform/gui/Commands.h"

#include <QWidget>

#include <string>

XAssistantAjoutCode::XAssistantAjoutCode(CVisee& visee, CKestDoc& document, QWidget* parent,
                                         CCodeVertex& node, XCodeEntryView* view, bool unionKey,
                                         int joinOperator)
    : XAssistantSaisieCode(visee, document, parent, view, kTemplate, kFirstPage, kPageCount,
                           joinOperator == 2 ? 2 : 1),
      m_node(node), m_bUnionKey(unionKey) {}

bool XAssistantAjoutCode::OnInitDialog() {
    const bool result = XAssistantSaisieCode::OnInitDialog();
    // Must follow the base call, which hides this key.
    if (QWidget* key = GetDlgItem(kUnionKey)) key->setVisible(m_bUnionKey);
    return result;
}

bool XAssistantAjoutCode::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandId(wParam) == kUnionKey &&
        platform::CommandCode(wParam) == platform::kNotifyClicked) {
        // Swallowed here, since the base would run its own union. Below, the link is set both as
        // number and as field text, so that rules and display agree.
        if (!m_bUnionKey) return true;
        // The new code continues the node's object through the node itself.
        m_bUnion = true;
        m_nJoinOperator = 3;
        m_nLiaison = m_node.m_nLiaison;
        XSaisieCode::m_fields[kLink] = std::to_string(m_node.m_nLiaison);
        OnStateChanged();
        return true;
    }
    return XAssistantSaisieCode::OnCommand(wParam, sender);
}
