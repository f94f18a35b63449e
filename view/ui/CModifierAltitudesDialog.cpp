#include "view/ui/CModifierAltitudesDialog.h"

#include "document/CKestDoc.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Controls.h"
#include "ui/XMessageBox.h"

#include <QComboBox>

namespace {

constexpr unsigned kMbIconStop = 0x10;

} // namespace

CModifierAltitudesDialog::CModifierAltitudesDialog(CKestDoc& doc, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_doc(doc) {}

bool CModifierAltitudesDialog::OnInitDialog() {
    AddField(kTranslation, &m_dTranslation);
    const bool result = GModalDialog::OnInitDialog();
    XDialogNameList layers(this, kLayer);
    m_doc.FillLayerList(layers);
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kLayer))) {
        const int at = combo->findText(QString::fromStdString(m_strLayer));
        if (at >= 0) combo->setCurrentIndex(at);
    }
    return result;
}

bool CModifierAltitudesDialog::ValidateData() {
    m_strLayer = platform::ControlText(GetDlgItem(kLayer)).toStdString();
    if (m_doc.FindLayer(m_strLayer)) return true;
    XMessageBox(kMbIconStop, "Le plan %s n'existe pas", m_strLayer.c_str());
    return false;
}
