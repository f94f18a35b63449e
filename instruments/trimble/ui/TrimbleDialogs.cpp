/*
 * Implements the link's connection wait, ppm correction, target choice and target configuration
 * windows, and fills the callback table through which the link opens these and its other windows.
 * The dialogs run modally and hand results back through references: the ppm value, the height text
 * and current index in CRecepThreadInfo, or the fields of a CTarget. The target choice opens the
 * configuration on one entry of the link's target list, and both then push the current target to
 * the sensor through Apply. InstallTrimbleDialogs has to run before the link uses the table, since
 * it assigns the slots.
 */
#include "instruments/trimble/ui/TrimbleDialogs.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/CTarget.h"
#include "instruments/trimble/CTrimbleSensor.h"
#include "instruments/trimble/TrimbleTargets.h"
#include "instruments/trimble/XTrimbleDialogs.h"
#include "instruments/trimble/ui/CDialogPlageDeRecherche.h"
#include "instruments/trimble/ui/CGPSTrimbleBaseDialog.h"
#include "instruments/trimble/ui/CGPSTrimbleEnregistrerPosDialog.h"
#include "instruments/trimble/ui/CGPSTrimbleFileSystemDialog.h"
#include "instruments/trimble/ui/CGPSTrimbleRTKDialog.h"
#include "instruments/trimble/ui/CJoystickTrimbleDialog.h"
#include "instruments/trimble/ui/CNivelleTrimbleDialog.h"
#include "instruments/trimble/ui/CSearchTrimbleDialog.h"
#include "instruments/trimble/ui/CTrimbleVisionDialog.h"
#include "instruments/ui/CDialogSetAz.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/FieldTabletSections.h"
#include "settings/MeasuringAidSections.h"
#include "settings/XMessageHook.h"
#include "surfaces/ui/GenericEntry.h"
#include "ui/KeypadKey.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <cstdlib>

using platform::text::Format;

namespace {

QString Q(const std::string& text) {
    // The conversion reads UTF-8, so accented text must reach it in that encoding.
    return QString::fromStdString(text);
}

// Looks only at the notification half of wParam; the control's id is tested separately by the
// caller.
bool IsClick(std::uint32_t wParam) {
    return platform::CommandCode(wParam) == platform::kNotifyClicked;
}

// A missing control, or one that is not a line edit, reads as empty text instead of failing, so
// callers need no check of their own.
std::string Text(const GDialog& d, int id) {
    const auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(id));
    return edit ? edit->text().toStdString() : std::string();
}

// Does nothing when the template lacks the control or it has another type.
void SetText(const GDialog& d, int id, const std::string& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(id))) edit->setText(Q(text));
}

void Show(const GDialog& d, int id, bool shown) {
    if (QWidget* w = d.GetDlgItem(id)) w->setVisible(shown);
}

} // namespace

// --- Connexion ---

CConnectTrimbleDialog::CConnectTrimbleDialog(CConnectSession& session, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_session(session) {}

CConnectTrimbleDialog::~CConnectTrimbleDialog() = default;

// The handler goes in before the first Refresh. A change that came earlier is picked up by that
// Refresh, and a later one queues its own, so none falls between the two.
bool CConnectTrimbleDialog::OnInitDialog() {
    // The session's changes come from the back-end's threads: they are
    // brought here, and dropped once the window is gone.
    QPointer<CConnectTrimbleDialog> self(this);
    m_session.onChange = [self] {
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                // The pointer is tested here, on the thread that also destroys the window, and not
                // when the change is reported: the window may close while the call waits in the
                // queue.
                if (self) self->Refresh();
            },
            Qt::QueuedConnection);
    };
    const bool ok = GModalDialog::OnInitDialog();
    Refresh();
    return ok;
}

// Reads the whole state from the session each time, so several queued changes may arrive late or
// together without harm. The end is asked for only once the window exists; before that only the
// title is set.
void CConnectTrimbleDialog::Refresh() {
    setWindowTitle(Q(m_session.Title()));
    if (m_session.ShouldClose() && IsCreated()) EndDialog(platform::kIdCancel);
}

// A wait has nothing to confirm, so OK, which the Enter key may trigger, means the same as Cancel.
void CConnectTrimbleDialog::OnOK() {
    OnCancel();
}

// Two outcomes: when Cancel returns false the window closes at once. When it returns true the
// window stays until the session reports ShouldClose, either in the Refresh below or in one queued
// by a later change.
void CConnectTrimbleDialog::OnCancel() {
    if (!m_session.Cancel()) {
        EndDialog(platform::kIdCancel);
        return;
    }
    // The button is disabled so that the user cannot press it again while the session winds down.
    if (QWidget* cancel = GetDlgItem(platform::kIdCancel)) cancel->setEnabled(false);
    Refresh();
}

// --- correction sur la distance (ppm) ---

CTemperaturePressionDialog::CTemperaturePressionDialog(double temperature, double pressure,
                                                       double carrierWaveLength, double refractiveIndex,
                                                       double& ppm, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_temperature(temperature), m_pressure(pressure),
      m_carrier(carrierWaveLength), m_index(refractiveIndex), m_ppm(ppm) {}

// The index minus a term that grows with pressure and shrinks with temperature. With index 280,
// factor 80, pressure 1000 and temperature 20, the term is 80000 / 293.13 = 272.92 and the
// correction 7.08.
double CTemperaturePressionDialog::Correction(double temperature, double pressure, double carrierWaveLength,
                                              double refractiveIndex) {
    return refractiveIndex - carrierWaveLength * pressure / (temperature + 273.13);
}

bool CTemperaturePressionDialog::OnInitDialog() {
    SetText(*this, kTemperatureId, Format("%.1lf", m_temperature));
    SetText(*this, kPressureId, Format("%.1lf", m_pressure));
    const bool ok = GModalDialog::OnInitDialog();
    // The first value is computed only when both fields are filled; OnCommand ignores changes made
    // before the dialog is created.
    Recompute();
    return ok;
}

void CTemperaturePressionDialog::Recompute() {
    const double t = platform::text::ToDouble(Text(*this, kTemperatureId));
    const double p = platform::text::ToDouble(Text(*this, kPressureId));
    // The field shows whole ppm, 7 for a correction of 7.08. It is display only: OnOK does not
    // read it back.
    SetText(*this, kPpmId, Format("%.0lf", Correction(t, p, m_carrier, m_index)));
}

bool CTemperaturePressionDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    // Writing the ppm field does not come back here, as only the two input fields are matched;
    // adding its id would make Recompute trigger itself.
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyChange &&
        (id == kTemperatureId || id == kPressureId)) {
        Recompute();
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

// Computes again from the two inputs so that the caller gets the unrounded correction. The
// caller's variable is written here alone, so leaving by Cancel keeps its old value.
void CTemperaturePressionDialog::OnOK() {
    m_ppm = Correction(platform::text::ToDouble(Text(*this, kTemperatureId)),
                       platform::text::ToDouble(Text(*this, kPressureId)), m_carrier, m_index);
    EndDialog(platform::kIdOk);
}

// --- Choix de la cible ---

CChoixTargetTrimble::CChoixTargetTrimble(CTrimbleSensor* sensor, CRecepThreadInfo& link, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_pSensor(sensor), m_link(link) {}

QLineEdit* CChoixTargetTrimble::Field() const {
    return qobject_cast<QLineEdit*>(GetDlgItem(kHeightId));
}

// Fills the window from the link: last height, ready-made heights and target list. The base class
// is called last, after the controls have their content.
bool CChoixTargetTrimble::OnInitDialog() {
    if (QLineEdit* field = Field()) {
        field->setText(Q(Format("%.3lf", platform::text::ToDouble(m_link.CMDLastHp))));
        field->selectAll();
        // The caret starts at the end with everything selected, so the first keypad key meets the
        // whole height as its selection: "1.500" gives caret 5 and selection 0 to 5. These are set
        // by hand because the handlers below ignore a field without focus.
        m_nCaret = static_cast<int>(field->text().size());
        m_nSelStart = 0;
        m_nSelEnd = m_nCaret;
        // The keypad edits where the field's caret and selection were when
        // it lost the focus.
        connect(field, &QLineEdit::selectionChanged, this, [this, field] {
            if (!field->hasFocus()) return;
            // The end is exclusive and -1 in both stands for no selection. Selecting "50" in
            // "1.500" gives 2 and 4.
            m_nSelStart = field->hasSelectedText() ? field->selectionStart() : -1;
            m_nSelEnd =
                field->hasSelectedText() ? m_nSelStart + static_cast<int>(field->selectedText().size()) : -1;
        });
        connect(field, &QLineEdit::cursorPositionChanged, this, [this, field](int, int now) {
            if (field->hasFocus()) m_nCaret = now;
        });
    }
    if (auto* heights = qobject_cast<QListWidget*>(GetDlgItem(kHeightsId))) {
        XLogicalFont font;
        std::string choices;
        ReadKeyHpFont(font, choices);
        // Empty parts are skipped, so a doubled or trailing separator adds no blank row:
        // "1.5||1.8|" gives two.
        for (const QString& value : Q(choices).split('|', Qt::SkipEmptyParts))
            heights->addItem(value);
    }
    if (auto* targets = qobject_cast<QListWidget*>(GetDlgItem(kTargetsId))) {
        // A null entry still gets a row, named as type 3, because the row number is used as the
        // index into Targets; skipping it would shift the later ones.
        for (const auto& target : m_link.Targets)
            targets->addItem(Q(TrimbleTargetName(target ? target->type : 3)));
        // An index outside the list leaves the selection alone, and OnSelect then asks for a
        // choice.
        if (m_link.CurTargetIndex >= 0 && m_link.CurTargetIndex < targets->count())
            targets->setCurrentRow(m_link.CurTargetIndex);
    }
    return GModalDialog::OnInitDialog();
}

// Applies one keypad key to the height at the remembered caret and selection, then gives the focus
// back to the field.
void CChoixTargetTrimble::OnKeypadKey(char key) {
    QLineEdit* field = Field();
    if (!field) return;
    // A second decimal point is refused with a beep. With a selection it is let through, since the
    // key may replace the point already there.
    if (key == '.' && field->text().contains('.') && m_nSelStart < 0) {
        XMessageBeep(0);
        return;
    }
    QString text = field->text();
    KeypadKey(text, m_nCaret, key, m_nSelStart, m_nSelEnd);
    // setText moves the caret to the end and clears the modified flag, so both are restored
    // afterwards. While the field is still without focus the caret handler ignores that jump;
    // focusing first would overwrite m_nCaret.
    field->setText(text);
    field->setModified(true);
    field->setFocus();
    field->setCursorPosition(m_nCaret);
    // The key has used up the selection; left in place, it would be applied again to the next key.
    m_nSelStart = m_nSelEnd = -1;
}

// SetTarget takes no argument, so callers must update the link before calling this.
void CChoixTargetTrimble::Apply() {
    if (m_pSensor)
        m_pSensor->SetTarget();
    else
        XMessageBox(kMbOk | kMbIconInformation, "%s", "Impossible de positionner le type de prisme");
}

// Makes the selected row the current target, sends it, then adapts the height to the kind of
// target. The window stays open, and the height reaches the link only in OnOK.
void CChoixTargetTrimble::OnSelect() {
    const auto* targets = qobject_cast<QListWidget*>(GetDlgItem(kTargetsId));
    const int row = targets ? targets->currentRow() : -1;
    // Also covers no selection at all, where the row is -1.
    if (row < 0 || row >= static_cast<int>(m_link.Targets.size())) {
        XMessageBox(kMbOk, "%s", "Vous devez sélectionner un prisme dans la liste");
        return;
    }
    m_link.CurTargetIndex = row;
    Apply();
    QLineEdit* field = Field();
    if (!field) return;
    const std::string name = TrimbleTargetName(m_link.Targets[static_cast<std::size_t>(row)]->type);
    double remembered = 0;
    std::string point;
    if (IsReflectorlessTargetName(name)) {
        // Answering No keeps the height, but the target has already been changed and applied.
        if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s", "Mise à 0 de la hauteur prisme?") != kIdYes) return;
        // The read fetches the stored point so that the write can put it back unchanged beside the
        // new height. With a link height of 1.5, that value is stored and the field becomes
        // 0.0001; choosing a prism afterwards finds 0.0001 <= 0.001 and restores "1.500".
        ReadKeySlatev(remembered, point);
        WriteKeySlatev(platform::text::ToDouble(m_link.CMDLastHp), point);
        field->setText("0.0001");
    } else if (platform::text::ToDouble(field->text().toStdString()) <= 0.001) {
        ReadKeySlatev(remembered, point);
        field->setText(Q(Format("%.3lf", remembered)));
    }
}

// doubleClick changes only the wording of the message. Configuring a row does not make it the
// current target; OnSelect does that.
void CChoixTargetTrimble::OnConfigure(bool doubleClick) {
    const auto* targets = qobject_cast<QListWidget*>(GetDlgItem(kTargetsId));
    const int row = targets ? targets->currentRow() : -1;
    if (row < 0 || row >= static_cast<int>(m_link.Targets.size())) {
        XMessageBox(kMbOk, "%s",
                    doubleClick ? "Vous devez sélectionner un prisme"
                                : "Vous devez sélectionner un prisme dans la liste");
        return;
    }
    // The dialog edits the link's own target in place, but only in its OnOK, so a cancelled run
    // needs no undoing. After OK the pilot file is written before the target is sent.
    CConfigureTargetTrimble dialog(*m_link.Targets[static_cast<std::size_t>(row)], this);
    if (dialog.Run() != platform::kIdOk) return;
    m_link.WritePilotFile();
    Apply();
}

// One choice in the list is enough: the text goes into the field first because OnOK reads the
// height from there, then the window closes.
void CChoixTargetTrimble::OnHeightChosen() {
    const auto* heights = qobject_cast<QListWidget*>(GetDlgItem(kHeightsId));
    if (!heights || !heights->currentItem()) return;
    if (QLineEdit* field = Field()) field->setText(heights->currentItem()->text());
    OnOK();
}

bool CChoixTargetTrimble::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // Until the window is created, notifications go to the base class. Otherwise a selection
    // change during filling could take a height and close the window.
    if (IsCreated()) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        const std::uint32_t code = platform::CommandCode(wParam);
        if (id == kHeightsId && code == platform::kNotifySelChange) {
            OnHeightChosen();
            return true;
        }
        if (id == kTargetsId && code == 2) { // double click
            OnConfigure(true);
            return true;
        }
        if (IsClick(wParam)) {
            // The digit keys have consecutive ids: 2104 gives '1' + 3, that is '4'. Zero lies
            // outside the run and has its own case.
            if (id >= 2101 && id <= 2109) {
                OnKeypadKey(static_cast<char>('1' + id - 2101));
                return true;
            }
            switch (id) {
            case 2130:
                OnKeypadKey('0');
                return true;
            case kPointId:
                OnKeypadKey('.');
                return true;
            case kMinusId:
                OnKeypadKey(kKeypadSign);
                return true;
            case kBackspaceId:
                OnKeypadKey(kKeypadBackspace);
                return true;
            case kDeleteId:
                OnKeypadKey(kKeypadDelete);
                return true;
            case kSelectId:
                OnSelect();
                return true;
            case kConfigureId:
                OnConfigure(false);
                return true;
            default:
                break;
            }
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CChoixTargetTrimble::OnOK() {
    const double height = platform::text::ToDouble(Field() ? Field()->text().toStdString() : std::string());
    // Four decimals are needed to keep the 0.0001 set for a reflectorless target; three would
    // store 0.000. The height is stored before the message is posted, so whoever handles it finds
    // the new value.
    m_link.CMDLastHp = Format("%.4lf", height);
    m_link.Post(CRecepThreadInfo::kMsgInformation, 10, 0);
    EndDialog(platform::kIdOk);
}

// --- Configuration de la cible ---

CConfigureTargetTrimble::CConfigureTargetTrimble(CTarget& target, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_target(target) {}

// The listed types index the name table directly, so a type added here needs an entry at that
// position. Type 15 has its own text, and the rest, type 3 among them, get an empty label.
std::string CConfigureTargetTrimble::TypeLabel(int type) {
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        return TRIMBLE_TARGET_NAMES[type];
    case 15:
        return "TrimbleActiveTrack360";
    default:
        return {};
    }
}

// Fills the controls from the target, then hides those that do not apply to its type. Hiding
// clears nothing: a hidden check box or range keeps its value and OnOK writes it back.
bool CConfigureTargetTrimble::OnInitDialog() {
    const int type = m_target.type;
    if (QWidget* label = GetDlgItem(kTypeId)) label->setProperty("text", Q(TypeLabel(type)));
    if (auto* laser = qobject_cast<QAbstractButton*>(GetDlgItem(kLaserId)))
        laser->setChecked(m_target.laserPointer);
    if (auto* weak = qobject_cast<QAbstractButton*>(GetDlgItem(kWeakId)))
        weak->setChecked(m_target.weakSignal);
    SetText(*this, kConstantId, Format("%.3lf", m_target.constante));
    SetText(*this, kMinId, Format("%.3lf", m_target.DRSearchRangeMin));
    SetText(*this, kMaxId, Format("%.3lf", m_target.DRSearchRangeMax));
    if (auto* identity = qobject_cast<QComboBox*>(GetDlgItem(kIdentityId))) {
        for (int i = 1; i <= 8; ++i)
            identity->addItem(QString::number(i));
        // Identities run from 1 to 8 and rows from 0 to 7, so identity 5 selects row 4. An
        // identity out of range leaves the box blank.
        identity->setCurrentIndex(m_target.id >= 1 && m_target.id <= 8 ? m_target.id - 1 : -1);
    }
    if (auto* working = qobject_cast<QComboBox*>(GetDlgItem(kWorkingModeId))) {
        for (const char* mode : {"Manual", "Searchlock", "Autolock"})
            working->addItem(mode);
        working->setCurrentIndex(m_target.workingMode >= 0 && m_target.workingMode <= 2 ? m_target.workingMode
                                                                                        : -1);
    }
    if (auto* search = qobject_cast<QComboBox*>(GetDlgItem(kSearchModeId))) {
        // The entries follow the order of the stored mode, whose value is the row number;
        // reordering them would change what is saved. Type 6 has three modes, types 8 and 10 two,
        // each kept in its own field.
        if (type == 6) {
            for (const char* mode : {"Search", "SearchAndMeasure", "Always"})
                search->addItem(mode);
            search->setCurrentIndex(m_target.p360CheckIdMode >= 0 && m_target.p360CheckIdMode <= 2
                                        ? m_target.p360CheckIdMode
                                        : -1);
        } else if (type == 8 || type == 10) {
            for (const char* mode : {"Active", "SemiActive"})
                search->addItem(mode);
            search->setCurrentIndex(m_target.multitrackCheckIdMode >= 0 && m_target.multitrackCheckIdMode <= 1
                                        ? m_target.multitrackCheckIdMode
                                        : -1);
        }
    }
    const bool ok = GModalDialog::OnInitDialog();
    // Which controls a type shows; the other types show them all.
    bool laser = true, weak = true, distances = true, identity = true, working = true, searchMode = true;
    // A type keeps what its case does not switch off: types 5, 7 and 9 keep only the working mode
    // of these groups, type 15 the identity as well. The constant is in no group and stays
    // visible.
    switch (type) {
    case 0:
    case 1:
        weak = distances = identity = working = searchMode = false;
        break;
    case 2:
        identity = working = searchMode = false;
        break;
    case 4:
    case 6:
    case 8:
    case 10:
        laser = weak = distances = false;
        break;
    case 5:
    case 7:
    case 9:
        laser = weak = distances = identity = searchMode = false;
        break;
    case 15:
        laser = weak = distances = searchMode = false;
        break;
    default:
        break;
    }
    Show(*this, kLaserId, laser);
    Show(*this, kWeakId, weak);
    for (int id : {int(kMinId), int(kMaxId), 1211, 1212})
        Show(*this, id, distances);
    for (int id : {int(kIdentityId), 1213})
        Show(*this, id, identity);
    for (int id : {int(kWorkingModeId), 1214})
        Show(*this, id, working);
    for (int id : {int(kSearchModeId), 1215})
        Show(*this, id, searchMode);
    return ok;
}

void CConfigureTargetTrimble::OnOK() {
    // A missing box or one without a selection counts as row 0, so a blank identity is saved as 1
    // and a blank mode as 0.
    auto index = [this](int id) {
        const auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id));
        return combo && combo->currentIndex() >= 0 ? combo->currentIndex() : 0;
    };
    m_target.id = index(kIdentityId) + 1;
    // One box serves both modes, so both fields take its row whatever the type. OnInitDialog reads
    // back the one that fits.
    m_target.p360CheckIdMode = m_target.multitrackCheckIdMode = index(kSearchModeId);
    m_target.workingMode = index(kWorkingModeId);
    if (const auto* laser = qobject_cast<QAbstractButton*>(GetDlgItem(kLaserId)))
        m_target.laserPointer = laser->isChecked() ? 1 : 0;
    if (const auto* weak = qobject_cast<QAbstractButton*>(GetDlgItem(kWeakId)))
        m_target.weakSignal = weak->isChecked() ? 1 : 0;
    m_target.constante = platform::text::ToDouble(Text(*this, kConstantId));
    m_target.DRSearchRangeMin = platform::text::ToDouble(Text(*this, kMinId));
    m_target.DRSearchRangeMax = platform::text::ToDouble(Text(*this, kMaxId));
    EndDialog(platform::kIdOk);
}

// --- Installation ---

void InstallTrimbleDialogs() {
    // The lambdas capture nothing and get the sensor or session with each call, so they can stay
    // in the table without keeping any object alive.
    XTrimbleDialogs& dialogs = TrimbleDialogs();
    dialogs.connect = [](CConnectSession& session) {
        CConnectTrimbleDialog dialog(session, QApplication::activeWindow());
        dialog.Run();
    };
    dialogs.ppm = [](double temperature, double pressure, double carrier, double index, double& ppm) {
        CTemperaturePressionDialog dialog(temperature, pressure, carrier, index, ppm,
                                          QApplication::activeWindow());
        // True only after OK, which is also the only case where ppm has been written.
        return dialog.Run() == platform::kIdOk;
    };
    dialogs.chooseTarget = [](CTrimbleSensor& sensor) {
        CRecepThreadInfo* link = sensor.GetRecepInfo();
        // The target list lives in the link's data, so without a link there is nothing to show and
        // the order is ignored.
        if (!link) return;
        CChoixTargetTrimble dialog(&sensor, *link, QApplication::activeWindow());
        dialog.Run();
    };
    dialogs.search = [](CTrimbleSensor& sensor) {
        CSearchTrimbleDialog dialog(sensor.getSensorInterface(), QApplication::activeWindow());
        dialog.Run();
    };
    dialogs.level = [](CTrimbleSensor& sensor) {
        CNivelleTrimbleDialog dialog(sensor.getSensorInterface(), QApplication::activeWindow());
        dialog.Run();
    };
    dialogs.radioRover = [](CTrimbleSensor& sensor) {
        CGPSTrimbleRTKDialog dialog(sensor.getSensorInterface(), sensor.RtkSurveyCompletion(),
                                    QApplication::activeWindow());
        dialog.Run();
    };
    dialogs.receiverFiles = [](CTrimbleSensor& sensor) {
        CGPSTrimbleFileSystemDialog dialog(sensor.getSensorInterface(), QApplication::activeWindow());
        dialog.Run();
    };
    dialogs.radioBase = [](CTrimbleSensor& sensor) {
        CGPSTrimbleBaseDialog dialog(sensor, QApplication::activeWindow());
        dialog.Run();
    };
    dialogs.joystick = [](CTrimbleSensor& sensor) {
        const CRecepThreadInfo* link = sensor.GetRecepInfo();
        int result = platform::kIdCancel;
        // The 5600 kind needs both a link and a matching driver name; otherwise, even without a
        // link, the general joystick opens.
        if (link && trimble::IsJoystick5600(link->CMDassembly)) {
            CJoystickTrimble5600Dialog dialog(&sensor, sensor.getSensorInterface(),
                                              QApplication::activeWindow());
            result = dialog.Run();
        } else {
            CJoystickTrimbleDialog dialog(&sensor, sensor.getSensorInterface(), QApplication::activeWindow());
            result = dialog.Run();
        }
        // The search opens only here, after the joystick window has been destroyed at the end of
        // its block, so the two never stand on top of each other. It goes through the table, whose
        // slot may be empty.
        if (result == CJoystickTrimbleBase::kIdSearch && TrimbleDialogs().search)
            TrimbleDialogs().search(sensor);
    };
    dialogs.dataLogging = [](CTrimbleSensor& sensor) {
        CGPSTrimbleEnregistrerPosDialog dialog(sensor.getSensorInterface(), QApplication::activeWindow());
        dialog.Run();
    };
    dialogs.vision = [](CTrimbleSensor& sensor) {
        const CRecepThreadInfo* link = sensor.GetRecepInfo();
        platform::sensor::Sensor* device = sensor.getSensorInterface();
        // Without cameras the order only beeps.
        if (!device || !device->GetVision()) {
            XMessageBeep(0x30);
            return;
        }
        CTrimbleVisionDialog dialog(device, link ? link->CMDassembly : std::string(), sensor.GetDocument(),
                                    QApplication::activeWindow());
        dialog.Run();
    };
    dialogs.setAz = [](CKestDoc&, double& value) {
        // The document is not used, and the dialog gets a null pointer as its first argument. The
        // angle passes through the reference, and the result tells whether OK was pressed.
        CDialogSetAz dialog(nullptr, value, QApplication::activeWindow());
        return dialog.Run() == platform::kIdOk;
    };
    dialogs.searchWindow = [] { EditSearchWindow(QApplication::activeWindow()); };
    dialogs.askNumber = [](const std::string& prompt, double& value) {
        return SaisieGenerique(prompt, value, QApplication::activeWindow());
    };
}
