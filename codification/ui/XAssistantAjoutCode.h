// The code-entry assistant as the code tool opens it to add a code to the
// observation of a node of a coded object: the observation's own fields are
// not offered, &Et and &Egal only choose how the new code joins the node,
// and &Union (offered on the last node of an object that goes on) continues
// the node's object with the node's link. The observation's code holds the
// added code alone when the wizard closes with OK; the tool applies it.
#pragma once

#include "codification/ui/XAssistantSaisieCode.h"

class CCodeVertex;

class XAssistantAjoutCode : public XAssistantSaisieCode {
public:
    static constexpr unsigned kTemplate = 9237, kFirstPage = 9238;
    static constexpr int kPageCount = 4;
    static constexpr int kUnionKey = 1410;

    // joinOperator: 1 "/" or 2 "="; unionKey offers &Union.
    XAssistantAjoutCode(CVisee& visee, CKestDoc& document, QWidget* parent, CCodeVertex& node,
                        XCodeEntryView* view, bool unionKey, int joinOperator);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // How the added code joins the node: 1 "/", 2 "=", 3 "&".
    int JoinOperator() const { return m_nJoinOperator; }

protected:
    bool OnInitDialog() override;

private:
    CCodeVertex& m_node;
    bool m_bUnionKey;
};
