#include "view/ui/CDialogProjectionPGOC.h"

#include "platform/gui/Commands.h"

#include <QComboBox>

const char* const CDialogProjectionPGOC::kZones[16] = {"LZ1",  "LZ2",  "LZ3",  "LZ4",  "CC42", "CC43",
                                                       "CC44", "CC45", "CC46", "CC47", "CC48", "CC49",
                                                       "CC50", "U20",  "U22",  "U40"};

CDialogProjectionPGOC::CDialogProjectionPGOC(std::string& zone, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_strZone(zone) {}

bool CDialogProjectionPGOC::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(kZone));
    for (const char* zone : kZones)
        list->addItem(QString::fromLatin1(zone));
    list->setCurrentIndex(list->findText(QString::fromStdString(m_strZone), Qt::MatchExactly));
    return result;
}

void CDialogProjectionPGOC::OnOK() {
    m_strZone = qobject_cast<QComboBox*>(GetDlgItem(kZone))->currentText().toStdString();
    EndDialog(platform::kIdOk);
}
