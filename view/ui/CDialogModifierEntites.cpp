#include "view/ui/CDialogModifierEntites.h"

CDialogModifierEntites::CDialogModifierEntites(QWidget* parent) : GModalDialog(kTemplate, parent) {}

bool CDialogModifierEntites::OnInitDialog() {
    AddField(kArcs, &m_bArcs, 0, 0);
    AddField(kChord, &m_dChord);
    AddField(kCut, &m_bCut, 0, 0);
    AddField(kMaxVertices, &m_nMaxVertices);
    AddField(kTwoVertices, &m_bTwoVertices, 0, 0);
    return GModalDialog::OnInitDialog();
}
