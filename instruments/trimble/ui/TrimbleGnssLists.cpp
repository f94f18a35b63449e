#include "instruments/trimble/ui/TrimbleGnssLists.h"

#include "instruments/trimble/TrimbleManual.h"

#include <QComboBox>

namespace {
void Fill(QComboBox* combo, const std::vector<std::string>& items) {
    if (!combo) return;
    combo->clear();
    for (const std::string& item : items) combo->addItem(QString::fromStdString(item));
}
} // namespace

void LoadCorrectionFormatCombo(QComboBox* combo) {
    Fill(combo, trimble::CorrectionFormats());
}

void LoadRadioProtocoleCombo(QComboBox* combo) {
    Fill(combo, trimble::RadioProtocols());
}
