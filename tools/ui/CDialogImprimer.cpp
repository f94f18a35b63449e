#include "tools/ui/CDialogImprimer.h"

#include "platform/gui/Dialog.h"

CDialogImprimer::CDialogImprimer(std::int32_t& flags, std::int32_t& scale, QWidget* parent)
    : GDialog(kTemplate, parent), m_rFlags(flags), m_rScale(scale), m_nFlags(flags), m_nScale(scale) {}

bool CDialogImprimer::OnInitDialog() {
    AddField(kAffichage, &m_nFlags, 0, 0);
    AddField(kEtendu, &m_nFlags, 1, 0);
    AddField(kFenetre, &m_nFlags, 2, 0);
    AddField(kEchelle, &m_nFlags, 3, 0);
    AddField(kAjustee, &m_nFlags, 4, 0);
    AddField(kScale, &m_nScale);
    return GDialog::OnInitDialog();
}

bool CDialogImprimer::ValidateData() {
    m_rFlags = m_nFlags;
    m_rScale = m_nScale;
    return true;
}

bool CDialogImprimer::Run(std::int32_t& flags, std::int32_t& scale) {
    CDialogImprimer dialog(flags, scale);
    return dialog.DoModal() == platform::kIdOk;
}
