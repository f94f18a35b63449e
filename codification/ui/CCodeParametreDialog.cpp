/*
 * Binds the parameter count, two option bits and six names of a code to the dialog's fields.
 */
#include "codification/ui/CCodeParametreDialog.h"

#include "codification/CCode.h"

CCodeParametreDialog::CCodeParametreDialog(QWidget* parent, CCode* code)
    : GDialog(kTemplateId, parent), m_pCode(code) {}

bool CCodeParametreDialog::OnInitDialog() {
    if (m_pCode) {
        AddField(kNbParam, &m_pCode->m_nNbParam);
        // The check boxes edit bits 10 and 11 of the option word in place.
        auto* options = reinterpret_cast<std::int32_t*>(&m_pCode->m_nOptions);
        AddField(kEachObservation, options, 10, 0);
        AddField(kPersistent, options, 11, 0);
        for (int i = 0; i < 6; ++i)
            AddField(kNames[i], m_pCode->m_strNomParam[static_cast<std::size_t>(i)], 0);
    }
    const bool result = GDialog::OnInitDialog();
    // Other kinds, and a null code, have both alignment boxes hidden.
    const bool alignment = m_pCode && m_pCode->m_nType == CCode::kAlignment;
    for (int id : {kEachObservation, kPersistent})
        if (QWidget* w = GetDlgItem(id)) w->setVisible(alignment);
    return result;
}
