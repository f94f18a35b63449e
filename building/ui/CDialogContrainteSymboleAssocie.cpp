/*
 * Edits the size, offsets and code of a constraint's symbol. Sizes are shown as lengths but kept
 * as scales, so the constructor multiplies by the block's own size from the codification and OnOK
 * divides by it. Values come from the keyboard, from the dialog's key buttons or from the distance
 * meter, whose readings arrive as posted messages between OnInitDialog and StopReadings. Apart
 * from a null scale replaced on opening, the symbol changes only once OnOK has accepted all the
 * input.
 */
#include "building/ui/CDialogContrainteSymboleAssocie.h"

#include "building/sketch/XContrainteValeur.h"
#include "building/sketch/XSymboleAssocie.h"
#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "document/CKestDoc.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Controls.h"
#include "platform/system/WindowPost.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

#include <cmath>
#include <cstdlib>

namespace {
constexpr int kMsgNoSymbol = 54050, kMsgNullSize = 54051, kMsgUnknownCode = 54052;

// Pairs each key button's control id with the character it types; '\b' and 0x7F are the ASCII
// backspace and delete.
constexpr struct {
    int id;
    char key;
} kKeys[] = {{2130, '1'}, {2101, '2'}, {2102, '3'}, {2103, '4'}, {2104, '5'}, {2105, '6'},  {2106, '7'},
             {2107, '8'}, {2108, '9'}, {2109, '0'}, {1142, '.'}, {2111, '-'}, {2156, '\b'}, {1315, 0x7F}};

double Number(const std::string& text) {
    // Reads the leading number and ignores the rest: "1.5m" gives 1.5, while empty or non-numeric
    // text gives 0, which OnOK refuses for a size but takes as a zero offset.
    return std::strtod(text.c_str(), nullptr);
}

// A scale the codification gives as a formula has no value of its own.
double ScaleOf(double value, const std::string& text) {
    // With value 0 and text "0.8" the result is 0.8; a text that does not start with a number
    // gives 0, and OnOK then refuses the code.
    return value > 0 ? value : Number(text);
}
} // namespace

// Takes the first offset of the code that names a block; later ones are not looked at. On false,
// size is left as the caller passed it.
bool FindSymbolSize(const CKestDoc& doc, const std::string& name, XSymbolSize& size) {
    const CCode* code = doc.FindCode(name);
    if (!code) return false;
    for (const auto& offset : code->m_lstDeports) {
        if (!offset || offset->m_strBlock.empty()) continue;
        size.width = ScaleOf(offset->m_dEchelleX, offset->m_strEchelleX);
        size.depth = ScaleOf(offset->m_dEchelleY, offset->m_strEchelleY);
        size.block = offset->m_strBlock;
        return true;
    }
    return false;
}

CDialogContrainteSymboleAssocie::CDialogContrainteSymboleAssocie(XSymboleAssocie& symbol, CKestDoc* doc,
                                                                 QWidget* parent)
    : GDialog(kTemplateId, parent), m_symbol(symbol), m_pDoc(doc) {
    // A null scale would open the dialog on a null size, which OnOK refuses; 1 shows the block at
    // its own size.
    if (std::fabs(m_symbol.m_scaleX) < 1e-5) m_symbol.m_scaleX = 1;
    if (std::fabs(m_symbol.m_scaleY) < 1e-5) m_symbol.m_scaleY = 1;
    double length = m_symbol.m_scaleX, depth = m_symbol.m_scaleY;
    XSymbolSize size;
    // Scale 2 on a block 0.8 wide shows 1.600. When the code is not found, the bare scale is shown
    // as the size.
    if (m_pDoc && FindSymbolSize(*m_pDoc, m_symbol.m_strCode, size)) {
        length *= size.width;
        depth *= size.depth;
    }
    m_strLongueur = platform::text::Format("%.3lf", length);
    m_strProfondeur = platform::text::Format("%.3lf", depth);
    m_strProlongement = platform::text::Format("%.3lf", m_symbol.m_dOffsetAlong);
    m_strExcentrement = platform::text::Format("%.3lf", m_symbol.m_dOffsetAcross);
    m_strCode = m_symbol.m_strCode;
}

CDialogContrainteSymboleAssocie::~CDialogContrainteSymboleAssocie() {
    StopReadings();
}

// Index 0 is the length, 1 the depth, 2 the offset along and 3 the offset across. Null when the
// index is out of range or the control is missing, so callers test it.
QLineEdit* CDialogContrainteSymboleAssocie::Field(int index) const {
    if (index < 0 || index >= static_cast<int>(kFields.size())) return nullptr;
    return qobject_cast<QLineEdit*>(GetDlgItem(kFields[static_cast<std::size_t>(index)]));
}

bool CDialogContrainteSymboleAssocie::OnInitDialog() {
    // Key buttons pressed before a field has had the focus type into the offset along.
    m_nField = 2;
    if (m_pDoc) {
        m_hWindow = platform::RegisterWindow(
            [this](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
                // Queued, so OnPosted runs later from the event loop and not inside the sender's
                // call; Qt drops the queued call if the dialog has been destroyed by then.
                QMetaObject::invokeMethod(
                    this, [this, message, wParam, lParam] { OnPosted(message, wParam, lParam); },
                    Qt::QueuedConnection);
            });
        m_pDisto = std::make_unique<CDistoNotify>(m_pDoc->m_linkDisto, m_pDoc->m_pDistoLibrary.get());
        // The window must be registered first, since its handle is where the readings are sent.
        m_pDisto->Redirect(m_hWindow);
    }
    const bool result = GDialog::OnInitDialog();
    const std::string* texts[] = {&m_strLongueur, &m_strProfondeur, &m_strProlongement, &m_strExcentrement};
    for (int i = 0; i < 4; ++i)
        if (QLineEdit* edit = Field(i)) {
            edit->setText(QString::fromStdString(*texts[i]));
            edit->installEventFilter(this);
            if (i >= 2)
                // A reading the meter types in its bracketed form becomes its distance.
                QObject::connect(edit, &QLineEdit::textEdited, this, [edit](const QString& typed) {
                    // The setText below does not emit textEdited, so replacing the text cannot
                    // start this handler again.
                    XDistoReading reading;
                    std::string text = typed.toStdString();
                    if (CDistoNotify::ParseDistoReading(reading, text, false))
                        edit->setText(
                            QString::fromStdString(platform::text::Format("%.3lf", reading.Distance)));
                });
        }
    if (auto* codes = qobject_cast<QComboBox*>(GetDlgItem(kSymbole))) {
        codes->clear();
        if (m_pDoc) {
            XDialogNameList list(this, kSymbole);
            m_pDoc->FillSymbolCodeList(list, true, true);
        }
        // A code that is not in the list gives index -1, hence no selection, and OK then acts as
        // Cancel unless the user picks one.
        codes->setCurrentIndex(codes->findText(QString::fromStdString(m_strCode)));
    }
    return result;
}

bool CDialogContrainteSymboleAssocie::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < 4; ++i) {
        QLineEdit* edit = Field(i);
        if (watched != edit) continue;
        if (event->type() == QEvent::FocusIn) {
            // Remembered because clicking a key button may take the focus away; TypeKey still has
            // to know which field was being edited.
            m_nField = i;
        } else if (event->type() == QEvent::FocusOut) {
            // The edit drops its selection as it loses the focus: the key
            // pressed next still replaces it.
            auto& sel = m_selection[static_cast<std::size_t>(i)];
            sel = edit->hasSelectedText()
                      ? std::pair{edit->selectionStart(),
                                  edit->selectionStart() + static_cast<int>(edit->selectedText().size())}
                      : std::pair{0, 0};
        }
    }
    return GDialog::eventFilter(watched, event);
}

// The key acts on the live selection if there is one, else on the one remembered when the field
// lost the focus, else at the caret with an empty range.
void CDialogContrainteSymboleAssocie::TypeKey(char key) {
    QLineEdit* edit = Field(m_nField);
    if (!edit) return;
    auto& sel = m_selection[static_cast<std::size_t>(m_nField)];
    int start = edit->cursorPosition(), end = start;
    if (edit->hasSelectedText()) {
        start = edit->selectionStart();
        end = start + static_cast<int>(edit->selectedText().size());
    } else if (sel.second > sel.first) {
        start = sel.first;
        end = sel.second;
    }
    int caret = edit->cursorPosition();
    const std::string typed = sketch::TypeKey(edit->text().toStdString(), start, end, caret, key);
    // The remembered range serves one key only: if "1.250" was selected, the first key replaces
    // it, and the next must add to the new text instead of overwriting it.
    sel = {0, 0};
    edit->setText(QString::fromStdString(typed));
    // setText clears the modified flag and moves the caret to the end, so flag and caret are set
    // after it.
    edit->setModified(true);
    edit->setFocus();
    edit->setCursorPosition(caret);
}

void CDialogContrainteSymboleAssocie::OnSymbolChosen() {
    m_strCode = platform::ControlText(GetDlgItem(kSymbole)).toStdString();
    XSymbolSize size;
    // An unknown code leaves the size fields alone; a known one overwrites them with the block's
    // own size, that is scale 1.
    if (!m_pDoc || !FindSymbolSize(*m_pDoc, m_strCode, size)) return;
    platform::SetControlText(GetDlgItem(kLongueur),
                             QString::fromStdString(platform::text::Format("%.2lf", size.width)));
    platform::SetControlText(GetDlgItem(kProfondeur),
                             QString::fromStdString(platform::text::Format("%.2lf", size.depth)));
}

bool CDialogContrainteSymboleAssocie::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifyClicked) {
        for (const auto& k : kKeys)
            if (k.id == id) {
                TypeKey(k.key);
                return true;
            }
    } else if (code == platform::kNotifySelChange && id == kSymbole) {
        OnSymbolChosen();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CDialogContrainteSymboleAssocie::OnPosted(std::uint32_t message, std::uintptr_t wParam,
                                               std::intptr_t lParam) {
    // A queued message can still arrive after StopReadings has dropped the notifier.
    if (message != kDistoReadingMessage || !m_pDisto || !m_pDoc) return;
    if (m_pDisto->ReadDistoMeasure(m_pDoc->m_distoReading, wParam, lParam))
        TakeReading(m_pDoc->m_distoReading);
}

void CDialogContrainteSymboleAssocie::TakeReading(const XDistoReading& reading) {
    QLineEdit* target = nullptr;
    // Key 2 goes to the depth and key 6 to the length wherever the focus is; any other reading
    // goes to the focused field, and is dropped if none of the four has it.
    if (reading.KeyCode == 2) {
        target = Field(1);
    } else if (reading.KeyCode == 6) {
        target = Field(0);
    } else {
        for (int i = 0; i < 4; ++i)
            if (Field(i) && Field(i)->hasFocus()) target = Field(i);
    }
    if (!target) return;
    const float distance = static_cast<float>(reading.Distance);
    target->setText(QString::fromStdString(platform::text::Format("%.3lf", static_cast<double>(distance))));
}

// Called from OnOK, OnCancel and the destructor, so it must bear repeating: the notifier goes
// first, then the window it sends to, and the zeroed handle prevents a second unregistration.
void CDialogContrainteSymboleAssocie::StopReadings() {
    m_pDisto.reset();
    if (m_hWindow) platform::UnregisterWindow(m_hWindow);
    m_hWindow = 0;
}

void CDialogContrainteSymboleAssocie::OnOK() {
    auto* codes = qobject_cast<QComboBox*>(GetDlgItem(kSymbole));
    if (!codes || codes->currentIndex() < 0) {
        OnCancel();
        return;
    }
    const std::string name = codes->currentText().toStdString();
    const auto text = [this](int id) { return platform::ControlText(GetDlgItem(id)).toStdString(); };
    const double length = Number(text(kLongueur)), depth = Number(text(kProfondeur));
    if (name.empty()) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(kMsgNoSymbol));
        return;
    }
    // Tested on the absolute value, so a negative size passes and gives a negative scale.
    if (std::fabs(length) < 1e-5 || std::fabs(depth) < 1e-5) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(kMsgNullSize));
        return;
    }
    XSymbolSize size;
    // The block's own size divides below, so a null one is refused together with an unknown code.
    // Past this test m_pDoc is known to be set.
    if (!m_pDoc || !FindSymbolSize(*m_pDoc, name, size) || std::fabs(size.width) < 1e-12 ||
        std::fabs(size.depth) < 1e-12) {
        XShowMessage(kMbOk | kMbIconInformation,
                     platform::text::Format(GetString(kMsgUnknownCode).c_str(), name.c_str()));
        return;
    }
    // Only now, because each refusal above leaves the dialog open and still taking readings.
    StopReadings();
    m_symbol.m_pDoc = m_pDoc;
    // The inverse of the constructor's product: a length of 1.6 on a block 0.8 wide gives scale 2.
    m_symbol.SetScaleX(length / size.width);
    m_symbol.SetScaleY(depth / size.depth);
    if (m_symbol.m_blockName != size.block)
        m_symbol.SetBlock(nullptr, nullptr, size.block, 0, nullptr, nullptr, nullptr, false, 1, 1, false);
    m_symbol.m_dOffsetAlong = Number(text(kProlongement));
    m_symbol.m_dOffsetAcross = Number(text(kExcentrement));
    m_symbol.m_strCode = name;
    m_strCode = name;
    // Comes after the block change, so that the attributes offered are those the symbol has with
    // its final block.
    if (!m_symbol.GetAttributes().empty()) m_pDoc->EditInsertAttributs(&m_symbol, nullptr);
    GDialog::OnOK();
}

void CDialogContrainteSymboleAssocie::OnCancel() {
    StopReadings();
    GDialog::OnCancel();
}
