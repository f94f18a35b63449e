// The lists of correction formats and radio protocols, shared by the
// receiver dialogs and the program's GNSS settings.
#pragma once

class QComboBox;

// Empties the combo and fills it with the formats, in data-format order.
void LoadCorrectionFormatCombo(QComboBox* combo);
void LoadRadioProtocoleCombo(QComboBox* combo);
