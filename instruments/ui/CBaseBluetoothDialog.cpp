#include "instruments/ui/CBaseBluetoothDialog.h"

#include "instruments/ui/InstrumentFieldDialogSupport.h"
#include "ui/XMessageBox.h"

#include <QListWidget>
#include <algorithm>
#include <cstdlib>
#include <thread>

using namespace fielddialogs;

namespace {

constexpr const char* kSelectDevice = "Vous devez sélectionner un périphèrique bluetooth pour la base";

} // namespace

CBaseBluetoothDialog::CBaseBluetoothDialog(const std::vector<std::string>& names, std::string& chosen,
                                           QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_names(names), m_chosen(chosen) {}

bool CBaseBluetoothDialog::OnInitDialog() {
    if (!GModalDialog::OnInitDialog()) return false;
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId))) {
        for (const std::string& name : m_names)
            list->addItem(Q(name));
        list->setCurrentRow(0);
    }
    return true;
}

void CBaseBluetoothDialog::OnOK() {
    const auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId));
    if (!list || !list->currentItem()) {
        Inform(kSelectDevice);
        return;
    }
    m_chosen = list->currentItem()->text().toStdString();
    GModalDialog::OnOK();
}
