/*
 * Edits a full copy of the caller's options, so the fields never touch the original.
 * DoDataExchange assigns the copy back in one go when saving; the referenced options must outlive
 * the dialog.
 */
#include "view/ui/CDialogModifierEntites.h"

CDialogModifierEntites::CDialogModifierEntites(XPolylineEditOptions& options, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_options(options), m_edited(options) {}

bool CDialogModifierEntites::OnInitDialog() {
    AddField(kArcs, &m_edited.arcsToSegments, 0, 0);
    AddField(kChord, &m_edited.chordDistance);
    AddField(kCut, &m_edited.cutLong, 0, 0);
    AddField(kMaxVertices, &m_edited.maxVertices);
    AddField(kTwoVertex, &m_edited.twoVertexToLines, 0, 0);
    return GModalDialog::OnInitDialog();
}

void CDialogModifierEntites::DoDataExchange(bool save) {
    if (save) m_options = m_edited;
}
