#include "instruments/ui/InstrumentFieldDialogs.h"

#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "geodesy/XMath.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/InterfaceCall.h"
#include "instruments/LinkKinds.h"
#include "instruments/XLinkView.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/InstrumentSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/KeypadKey.h"
#include "ui/XMessageBox.h"
#include "ui/controls/VexaButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace {

using platform::text::Format;

constexpr int kTimerId = 236;
constexpr int kFirstTickMs = 1000;
constexpr int kTickMs = 500;
constexpr std::int32_t kDefaultSpeed = 70;
constexpr std::uint32_t kCmdSearchPrism = 6508;
constexpr std::uint32_t kNone = 52085;
constexpr std::uint32_t kForesightQuestion = 53027;
constexpr std::uint32_t kPeriodNegative = 53135;
constexpr std::uint32_t kSelectFile = 26043;
constexpr std::uint32_t kDeleteFailed = 26044;
constexpr std::uint32_t kFormatQuestion = 26045;
constexpr std::uint32_t kFormatFailed = 26046;
constexpr const char* kSelectDevice = "Vous devez sélectionner un périphèrique bluetooth pour la base";
constexpr const char* kMaskOutOfRange = "Le filtre délévation doit être compris entre 0 et 85 degrés";
constexpr const char* kLabels[] = {"13: batterie",      "20: offset",         "30; PPM",
                                   "32: Informations",  "33: Cte prisme",     "43: facteur d'échelle",
                                   "123; beep (1-255)", "142; volume (0-99)", "157: modèle",
                                   "201: version"};

// The keypad's key buttons and the key each gives.
struct KeypadButton {
    int id;
    char key;
};
constexpr KeypadButton kKeypad[] = {{2109, '0'},
                                    {2130, '1'},
                                    {2101, '2'},
                                    {2102, '3'},
                                    {2103, '4'},
                                    {2104, '5'},
                                    {2105, '6'},
                                    {2106, '7'},
                                    {2107, '8'},
                                    {2108, '9'},
                                    {1142, '.'},
                                    {2111, kKeypadSign},
                                    {2156, kKeypadBackspace},
                                    {2157, kKeypadDelete}};

// A key button takes no focus: the value field keeps it, with its selection,
// as with a keyboard.
void KeypadButtonsKeepFocus(const GDialog& d) {
    for (const KeypadButton& b : kKeypad)
        if (QWidget* w = d.GetDlgItem(b.id)) w->setFocusPolicy(Qt::NoFocus);
}

bool KeypadKeyOf(int id, char& key) {
    for (const KeypadButton& b : kKeypad)
        if (b.id == id) {
            key = b.key;
            return true;
        }
    return false;
}

bool IsClick(std::uint32_t wParam) {
    return platform::CommandCode(wParam) == platform::kNotifyClicked;
}

void Inform(const std::string& text) {
    XMessageBox(kMbIconInformation, "%s", text.c_str());
}

void Show(const GDialog& d, int id, bool shown) {
    if (QWidget* w = d.GetDlgItem(id)) w->setVisible(shown);
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

CRecepThreadInfo& Link(CAppareil& driver) {
    return *driver.m_pRecepInfo;
}

QWidget* DialogParent() {
    return QApplication::activeWindow();
}

// The keypad edits where the caret was when the field lost the focus (to a
// keypad button): the end of its selection.
class CaretKeeper : public QObject {
public:
    CaretKeeper(QLineEdit& field, int& caret) : QObject(&field), m_field(field), m_caret(caret) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_field && event->type() == QEvent::FocusOut)
            m_caret = m_field.hasSelectedText()
                          ? m_field.selectionStart() + static_cast<int>(m_field.selectedText().size())
                          : m_field.cursorPosition();
        return false;
    }

private:
    QLineEdit& m_field;
    int& m_caret;
};

void KeepCaretOnFocusOut(QLineEdit& field, int& caret) {
    field.installEventFilter(new CaretKeeper(field, caret));
}

} // namespace

void RegisterSliderClass() {
    platform::RegisterControlClass("msctls_trackbar32",
                                   [](const platform::ControlTemplate&, QWidget* parent) {
                                       return static_cast<QWidget*>(new QSlider(Qt::Horizontal, parent));
                                   });
}

bool RunForDriver(CAppareil& driver, const std::function<bool()>& dialog) {
    const std::thread::id caller = std::this_thread::get_id();
    bool result = false;
    RunOnInterfaceThread(
        [&] {
            const bool handOver =
                driver.m_driverThread.load() == caller && caller != std::this_thread::get_id();
            if (handOver) driver.m_driverThread = std::this_thread::get_id();
            result = dialog();
            if (handOver) driver.m_driverThread = caller;
        },
        Link(driver).hStopEvent);
    return result;
}

// ---------------------------------------------------------------------------
// The electronic level.

CNivelleDialog::CNivelleDialog(CAppareil& driver, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_driver(driver) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

bool CNivelleDialog::OnInitDialog() {
    m_readout.m_bBusy = false;
    m_readout.m_nEchecs = 0;
    RefreshTilt();
    if (!GModalDialog::OnInitDialog()) return false;
    const int ids[3] = {kTwoAxisId, kHorizontalId, kVerticalId};
    for (int i = 0; i < 3; ++i) {
        BubbleData& b = m_bubbles[i];
        b.window = GetDlgItem(ids[i]);
        b.xMin = b.yMin = -0.1;
        b.xMax = b.yMax = 0.1;
        if (auto* bubble = dynamic_cast<BubbleCtrl*>(b.window)) bubble->SetData(&b);
    }
    // The bars show one axis each.
    m_bubbles[1].yOff = 1;
    m_bubbles[2].xOff = 1;
    SetIcon(kBadIcon);
    Show(*this, kStateLabelId, false);
    Show(*this, kStateIconId, false);
    Show(*this, kCompensatorId, false);
    RefreshTilt();
    m_timer.start(kFirstTickMs);
    return true;
}

void CNivelleDialog::SetIcon(unsigned id) {
    m_nIcon = id;
    if (auto* button = dynamic_cast<VexaButton*>(GetDlgItem(kStateIconId))) button->SetPicture(id);
}

void CNivelleDialog::RefreshTilt() {
    XLevelReadout::XDisplay display;
    switch (m_readout.Refresh(m_driver, display)) {
    case XLevelReadout::kUnchanged:
        return;
    case XLevelReadout::kClose:
        OnCancel();
        return;
    case XLevelReadout::kShown:
        break;
    }
    setWindowTitle(Q(display.caption));
    platform::SetControlText(GetDlgItem(kFirstValueId), Q(XLevelReadout::ValueText(display.first)));
    platform::SetControlText(GetDlgItem(kSecondValueId), Q(XLevelReadout::ValueText(display.second)));
    if (display.stateShown) SetIcon(display.good ? kGoodIcon : kBadIcon);
    Show(*this, kStateLabelId, display.stateShown);
    Show(*this, kStateIconId, display.stateShown);
    m_bubbles[0].x = display.bubbleX;
    m_bubbles[0].y = display.bubbleY;
    m_bubbles[1].x = display.bubbleX;
    m_bubbles[2].y = display.bubbleY;
    for (BubbleData& b : m_bubbles)
        if (auto* bubble = dynamic_cast<BubbleCtrl*>(b.window)) bubble->Refresh();
}

void CNivelleDialog::OnTimer() {
    if (isVisible()) RefreshTilt();
    // The reading may have closed the dialog.
    if (Result() < 0) m_timer.start(kTickMs);
}

void CNivelleDialog::OnOK() {
    m_timer.stop();
    GModalDialog::OnOK();
}

void CNivelleDialog::OnCancel() {
    m_timer.stop();
    GModalDialog::OnCancel();
}

// ---------------------------------------------------------------------------
// The remote control.

CAppareilJoystickDialog::CAppareilJoystickDialog(CAppareil& driver, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_driver(driver) {
    RegisterSliderClass();
}

bool CAppareilJoystickDialog::OnInitDialog() {
    if (!GModalDialog::OnInitDialog()) return false;
    const CRecepThreadInfo& link = Link(m_driver);
    for (int id : kExtraArrowIds)
        Show(*this, id, false);
    Show(*this, kHorizontalId,
         link.FormatFichier == links::kFamilySokkia || link.FormatFichier == links::kFamilyLeica ||
             (link.FormatFichier == links::kFamilyTopcon &&
              (link.FluxProtocol == links::kProtocolSocket || link.FluxProtocol == links::kProtocolLn100)));
    if (link.Command("CMDlumiereSuiviOn").empty()) Show(*this, kLightId, false);
    if (link.Command("CMDrecherchePrisme").empty() || link.ReflectorlessMode) Show(*this, kSearchId, false);
    if (auto* slider = qobject_cast<QSlider*>(GetDlgItem(kSliderId))) {
        slider->setRange(1, 100);
        slider->setPageStep(10);
        std::int32_t speed = kDefaultSpeed;
        ReadKeyVitesseRotation(speed);
        slider->setValue(speed);
    }
    // The arrow keys reach the dialog, not the buttons.
    for (QWidget* w : findChildren<QWidget*>())
        w->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    return true;
}

int CAppareilJoystickDialog::Speed() const {
    const auto* slider = qobject_cast<const QSlider*>(GetDlgItem(kSliderId));
    return slider ? slider->value() : kDefaultSpeed;
}

void CAppareilJoystickDialog::OnArrow(CAppareil::XArrow arrow) {
    m_driver.RotationArrow(arrow, Speed());
}

bool CAppareilJoystickDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && IsClick(wParam)) {
        switch (platform::CommandId(wParam)) {
        case kUpId:
            OnArrow(CAppareil::kArrowUp);
            return true;
        case kDownId:
            OnArrow(CAppareil::kArrowDown);
            return true;
        case kLeftId:
            OnArrow(CAppareil::kArrowLeft);
            return true;
        case kRightId:
            OnArrow(CAppareil::kArrowRight);
            return true;
        case kStopId:
            m_driver.StopRotation();
            return true;
        case kHorizontalId:
            m_driver.PositionHorizontal();
            return true;
        case kLightId:
            m_driver.TrackLightOn();
            return true;
        case kSearchId: {
            CRecepThreadInfo& link = Link(m_driver);
            OnCancel();
            link.CurrentAction = 0;
            link.PostCommand(kCmdSearchPrism);
            return true;
        }
        default:
            break;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

bool CAppareilJoystickDialog::ArrowOfKey(int key, CAppareil::XArrow& arrow) const {
    switch (key) {
    case Qt::Key_Left:
        arrow = CAppareil::kArrowLeft;
        return true;
    case Qt::Key_Up:
        arrow = CAppareil::kArrowUp;
        return true;
    case Qt::Key_Right:
        arrow = CAppareil::kArrowRight;
        return true;
    case Qt::Key_Down:
        arrow = CAppareil::kArrowDown;
        return true;
    default:
        return false;
    }
}

void CAppareilJoystickDialog::keyPressEvent(QKeyEvent* event) {
    CAppareil::XArrow arrow;
    if (!ArrowOfKey(event->key(), arrow)) {
        GModalDialog::keyPressEvent(event);
        return;
    }
    // Held down, the key repeats: the rotation started at the first press
    // runs until the key is released.
    const XLinkView* view = Link(m_driver).pCadView.load();
    if (!event->isAutoRepeat() && !(view && view->IsRotationRunning())) OnArrow(arrow);
    event->accept();
}

void CAppareilJoystickDialog::keyReleaseEvent(QKeyEvent* event) {
    CAppareil::XArrow arrow;
    if (!ArrowOfKey(event->key(), arrow)) {
        GModalDialog::keyReleaseEvent(event);
        return;
    }
    const XLinkView* view = Link(m_driver).pCadView.load();
    if (!event->isAutoRepeat() && view && view->IsRotationRunning()) OnArrow(arrow);
    event->accept();
}

// ---------------------------------------------------------------------------
// The camera and the Bluetooth base.

CAppareilVisionDialog::CAppareilVisionDialog(CAppareil& driver, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_driver(driver) {}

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

// ---------------------------------------------------------------------------
// The horizontal angle to set.

std::vector<std::string> SightNames(const CStationDocument* document) {
    std::vector<std::string> names{GetString(kNone)};
    if (!document) return names;
    for (std::size_t i = 0; i < document->GetStationCount(); ++i)
        if (const CStationVavo* s = document->GetStationAt(i)) names.push_back(s->m_strNumSt);
    for (std::size_t i = 0; i < document->GetViseeCount(); ++i)
        if (const CVisee* v = document->GetViseeAt(i)) names.push_back(v->m_strPoint);
    return names;
}

std::optional<double> SightAngle(const CStationDocument& document, const CStationVavo& current,
                                 const std::string& name,
                                 const std::function<bool(const std::string&)>& question) {
    auto bearing = [&](double x, double y) {
        double g = CalculGisement(current.GetStationX(), current.GetStationY(), x, y);
        XMath::Cadrer(g);
        return g;
    };
    if (const CStationVavo* station = document.FindStation(name)) {
        for (std::size_t i = 0; i < document.GetViseeCount(); ++i) {
            const CVisee* v = document.GetViseeAt(i);
            if (!v || v->m_strStation != name || v->m_strPoint != current.m_strNumSt) continue;
            if (question(FillText(GetString(kForesightQuestion), {name, current.m_strNumSt}))) {
                double a = v->m_dAz + 200.0;
                XMath::Cadrer(a);
                return a;
            }
            break;
        }
        return bearing(station->GetStationX(), station->GetStationY());
    }
    for (std::size_t i = 0; i < document.GetViseeCount(); ++i) {
        const CVisee* v = document.GetViseeAt(i);
        if (v && v->m_strPoint == name) return bearing(v->m_dXpt, v->m_dYpt);
    }
    return std::nullopt;
}

CDialogSetAz::CDialogSetAz(const CStationVavo* current, double& grads, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_pCurrent(current), m_dAngle(grads) {}

QLineEdit* CDialogSetAz::Field() const {
    return qobject_cast<QLineEdit*>(GetDlgItem(kAngleId));
}

bool CDialogSetAz::OnInitDialog() {
    m_nCaret = 0;
    if (QLineEdit* field = Field()) {
        field->setText(Q(Format("%.4lf", m_dAngle)));
        KeepCaretOnFocusOut(*field, m_nCaret);
    }
    KeypadButtonsKeepFocus(*this);
    if (auto* sights = qobject_cast<QComboBox*>(GetDlgItem(kSightsId))) {
        for (const std::string& name : SightNames(m_pCurrent ? m_pCurrent->GetDocument() : nullptr))
            sights->addItem(Q(name));
        sights->setCurrentIndex(0);
    }
    return GModalDialog::OnInitDialog();
}

void CDialogSetAz::OnKeypadKey(char key) {
    // The set-angle keypad types over the selection.
    if (QLineEdit* field = Field()) KeypadKey(*field, m_nCaret, key, true);
}

void CDialogSetAz::OnSelectVisee() {
    const auto* sights = qobject_cast<QComboBox*>(GetDlgItem(kSightsId));
    if (!sights || sights->currentIndex() < 0 || !m_pCurrent || !m_pCurrent->GetDocument()) return;
    const std::optional<double> angle =
        SightAngle(*m_pCurrent->GetDocument(), *m_pCurrent, sights->currentText().toStdString(),
                   [](const std::string& text) {
                       return XMessageBox(kMbYesNo | kMbIconQuestion, "%s", text.c_str()) == kIdYes;
                   });
    if (!angle) return;
    const QString text = Q(Format("%.4lf", *angle));
    if (QLineEdit* field = Field()) field->setText(text);
    m_nCaret = static_cast<int>(text.size()) - 1;
}

bool CDialogSetAz::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated()) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        if (platform::CommandCode(wParam) == platform::kNotifySelChange && id == kSightsId) {
            OnSelectVisee();
            return true;
        }
        char key = 0;
        if (IsClick(wParam) && KeypadKeyOf(id, key)) {
            OnKeypadKey(key);
            return true;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CDialogSetAz::OnOK() {
    if (const QLineEdit* field = Field()) m_dAngle = std::atof(field->text().toStdString().c_str());
    GModalDialog::OnOK();
}

// ---------------------------------------------------------------------------
// The label of a GEOTRONICS.

CLabelGEOTRONICSDialog::CLabelGEOTRONICSDialog(CAppareil& driver, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_driver(driver) {}

QLineEdit* CLabelGEOTRONICSDialog::Field() const {
    return qobject_cast<QLineEdit*>(GetDlgItem(kValueId));
}

bool CLabelGEOTRONICSDialog::OnInitDialog() {
    m_nCaret = 0;
    if (QLineEdit* field = Field()) {
        field->clear();
        KeepCaretOnFocusOut(*field, m_nCaret);
    }
    KeypadButtonsKeepFocus(*this);
    if (!GModalDialog::OnInitDialog()) return false;
    if (auto* labels = qobject_cast<QComboBox*>(GetDlgItem(kLabelsId)))
        for (const char* label : kLabels)
            labels->addItem(QString::fromUtf8(label));
    return true;
}

std::string CLabelGEOTRONICSDialog::SelectedLabel() const {
    const auto* labels = qobject_cast<QComboBox*>(GetDlgItem(kLabelsId));
    return labels && labels->currentIndex() >= 0 ? labels->currentText().toStdString() : std::string();
}

void CLabelGEOTRONICSDialog::OnKeypadKey(char key) {
    if (QLineEdit* field = Field()) KeypadKey(*field, m_nCaret, key, false);
}

bool CLabelGEOTRONICSDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && IsClick(wParam)) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        char key = 0;
        if (KeypadKeyOf(id, key)) {
            OnKeypadKey(key);
            return true;
        }
        if (id == kReadId || id == kWriteId) {
            QLineEdit* field = Field();
            std::string value = field ? field->text().toStdString() : std::string();
            if (id == kReadId ? m_driver.ReadGeotronicsLabel(SelectedLabel(), value)
                              : (m_driver.WriteGeotronicsLabel(SelectedLabel(), value), true))
                if (field) field->setText(Q(value));
            return true;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CLabelGEOTRONICSDialog::OnOK() {
    if (const QLineEdit* field = Field()) m_dValue = std::atof(field->text().toStdString().c_str());
    GModalDialog::OnOK();
}

// ---------------------------------------------------------------------------
// The recordings of a Hi-Target receiver.

CDialogHiTargetEnregistrerPosition::CDialogHiTargetEnregistrerPosition(XRequest& request, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_request(request) {}

std::string CDialogHiTargetEnregistrerPosition::Refusal(std::int16_t period, std::uint16_t mask) {
    if (period < 0) return GetString(kPeriodNegative);
    if (mask > 85) return kMaskOutOfRange;
    return {};
}

bool CDialogHiTargetEnregistrerPosition::OnInitDialog() {
    if (!GModalDialog::OnInitDialog()) return false;
    platform::SetControlText(GetDlgItem(kNameId), Q(m_request.name));
    platform::SetControlText(GetDlgItem(kPeriodId), QString::number(m_request.period));
    platform::SetControlText(GetDlgItem(kMaskId), QString::number(m_request.mask));
    platform::SetControlText(GetDlgItem(kHeightId), QString::number(m_request.heightMm));
    if (auto* name = qobject_cast<QLineEdit*>(GetDlgItem(kNameId))) name->setMaxLength(8);
    return true;
}

void CDialogHiTargetEnregistrerPosition::OnOK() {
    auto number = [this](int id) {
        return std::atol(platform::ControlText(GetDlgItem(id)).toStdString().c_str());
    };
    const auto period = static_cast<std::int16_t>(number(kPeriodId));
    // Read as unsigned: a negative filter is far above 85.
    const auto mask = static_cast<std::uint16_t>(number(kMaskId));
    const std::string refusal = Refusal(period, mask);
    if (!refusal.empty()) {
        Inform(refusal);
        return;
    }
    m_request.name = platform::ControlText(GetDlgItem(kNameId)).toStdString().substr(0, 8);
    m_request.period = period;
    m_request.mask = mask;
    m_request.heightMm = static_cast<std::uint16_t>(number(kHeightId));
    GModalDialog::OnOK();
}

CHiTargetFileRecordDialog::CHiTargetFileRecordDialog(CAppareil& driver, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_driver(driver) {}

bool CHiTargetFileRecordDialog::OnInitDialog() {
    if (!GModalDialog::OnInitDialog()) return false;
    if (m_driver.HiTargetOpenRecordManager()) RefreshFileList();
    return true;
}

void CHiTargetFileRecordDialog::RefreshFileList() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId));
    if (!list) return;
    list->clear();
    for (const std::string& line : m_driver.HiTargetListFiles())
        list->addItem(Q(line));
}

void CHiTargetFileRecordDialog::OnStop() {
    m_driver.HiTargetStopRecordings();
    RefreshFileList();
}

void CHiTargetFileRecordDialog::OnSupprimer() {
    const auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId));
    if (!list || list->currentRow() < 0) {
        Inform(GetString(kSelectFile));
        return;
    }
    if (!m_driver.HiTargetDeleteFile(static_cast<std::uint16_t>(list->currentRow() + 1)))
        Inform(GetString(kDeleteFailed));
    RefreshFileList();
}

void CHiTargetFileRecordDialog::OnEnregistrer() {
    bool asked = false;
    m_driver.HiTargetRecordStatic([&](CAppareil::XHiTargetRecording& r) {
        asked = true;
        CDialogHiTargetEnregistrerPosition::XRequest request{r.name, r.period, r.mask, r.heightMm};
        CDialogHiTargetEnregistrerPosition dialog(request, this);
        if (dialog.Run() != platform::kIdOk) return false;
        r.name = request.name;
        r.period = request.period;
        r.mask = request.mask;
        r.heightMm = request.heightMm;
        return true;
    });
    // A receiver that did not give its settings was asked nothing more.
    if (asked) RefreshFileList();
}

void CHiTargetFileRecordDialog::OnFormater() {
    if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s", GetString(kFormatQuestion).c_str()) == kIdYes &&
        !m_driver.HiTargetDeleteFile(0))
        Inform(GetString(kFormatFailed));
    RefreshFileList();
}

bool CHiTargetFileRecordDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && IsClick(wParam)) {
        switch (platform::CommandId(wParam)) {
        case kRecordId:
            OnEnregistrer();
            return true;
        case kFormatId:
            OnFormater();
            return true;
        case kRefreshId:
            RefreshFileList();
            return true;
        case kStopId:
            OnStop();
            return true;
        case kDeleteId:
            OnSupprimer();
            return true;
        default:
            break;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

// ---------------------------------------------------------------------------
// The settings of a LEICA and of a GEOTRONICS.

CParametreStationDialog::CParametreStationDialog(unsigned templateId, CAppareil& driver, QWidget* parent)
    : GModalDialog(templateId, parent), m_driver(driver) {}

bool CParametreStationDialog::Checked(int id) const {
    const auto* box = qobject_cast<const QAbstractButton*>(GetDlgItem(id));
    return box && box->isChecked();
}

void CParametreStationDialog::Display() {
    const std::pair<int, const std::string*> texts[] = {{kSerialId, &m_settings.serial},
                                                        {kInstrumentId, &m_settings.instrument},
                                                        {kConfigurationId, &m_settings.configuration},
                                                        {kVersionId, &m_settings.version},
                                                        {kReleaseId, &m_settings.release}};
    for (const auto& [id, text] : texts)
        platform::SetControlText(GetDlgItem(id), Q(*text));
    platform::SetControlText(GetDlgItem(kEnergyId), QString::number(m_settings.energy));
    const std::pair<int, bool> flags[] = {{kLockId, m_settings.lock != 0},
                                          {kCompensatorId, m_settings.compensator != 0},
                                          {kReflectorId, m_settings.reflector != 0},
                                          {kLightLowId, m_settings.light == CAppareil::kLightLow},
                                          {kLightMediumId, m_settings.light == CAppareil::kLightMedium},
                                          {kLightHighId, m_settings.light == CAppareil::kLightHigh},
                                          {kLightOffId, m_settings.light == CAppareil::kLightOff}};
    for (const auto& [id, on] : flags)
        if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(id))) {
            // Exclusive buttons let none be unchecked alone.
            const bool exclusive = box->autoExclusive();
            box->setAutoExclusive(false);
            box->setChecked(on);
            box->setAutoExclusive(exclusive);
        }
}

void CParametreStationDialog::ReadControls() {
    m_settings.lock = Checked(kLockId) ? 1 : 0;
    m_settings.compensator = Checked(kCompensatorId) ? 1 : 0;
    m_settings.reflector = Checked(kReflectorId) ? 1 : 0;
}

CParametreLeicaDialog::CParametreLeicaDialog(CAppareil& driver, QWidget* parent)
    : CParametreStationDialog(kTemplateId, driver, parent) {}

bool CParametreLeicaDialog::OnInitDialog() {
    if (!GModalDialog::OnInitDialog()) return false;
    Display();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_driver.ReadLeicaSettings(m_settings);
    QApplication::restoreOverrideCursor();
    Display();
    return true;
}

bool CParametreLeicaDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (!IsCreated() || !IsClick(wParam)) return GModalDialog::OnCommand(wParam, sender);
    auto send = [this](const std::string& command) {
        m_driver.SendSequence(command.c_str(), "%R", true, 2000, nullptr);
    };
    CRecepThreadInfo& link = Link(m_driver);
    switch (platform::CommandId(wParam)) {
    case kLockId:
        ReadControls();
        send(Format("%sR1Q,18007#GMAX#:%d0xDH0xAH#tps#6000", "%", m_settings.lock));
        if (m_settings.lock == 1) {
            if (link.FluxProtocol != links::kProtocolGeomaxZoom80) {
                std::string reply;
                if (m_driver.SendSequence("0xDH%R1Q,9013#GMAX#:0xDH0xAH#tps#6000", "%R1P", true, 2000,
                                          &reply))
                    link.MeasureReady = static_cast<std::uint32_t>(
                        link.CheckGeoComReply(reply.substr(std::min(reply.size(), reply.find("%R1P")))));
            } else {
                const std::string lock =
                    Format("0xDH%sR1Q,9111:\"%s\"0xDH0xAH", "%", m_driver.m_strGeomaxParameter.c_str());
                m_driver.SendSequence(lock.c_str(), nullptr, true, 2000, nullptr);
            }
        }
        return true;
    case kLaserOnId:
        send("0xDH%R1Q,1004#GMAX#:10xDH0xAH");
        return true;
    case kLaserOffId:
        send("0xDH%R1Q,1004#GMAX#:00xDH0xAH");
        return true;
    case kLightLowId:
        send("0xDH%R1Q,1059#GMAX#:10xDH0xAH#tps#1000");
        return true;
    case kLightMediumId:
        send("0xDH%R1Q,1059#GMAX#:20xDH0xAH");
        return true;
    case kLightHighId:
        send("0xDH%R1Q,1059#GMAX#:30xDH0xAH");
        return true;
    case kLightOffId:
        send("0xDH%R1Q,1059#GMAX#:00xDH0xAH");
        return true;
    case kReflectorId:
        ReadControls();
        send(Format("%sR1Q,17021#GMAX#:%d0xDH0xAH", "%", m_settings.reflector ? 0 : 1));
        link.ReflectorlessMode = m_settings.reflector ? 0 : 1;
        return true;
    case kCompensatorId:
        ReadControls();
        send(Format("%sR1Q,2006#GMAX#:%d0xDH0xAH", "%", m_settings.compensator));
        return true;
    default:
        return GModalDialog::OnCommand(wParam, sender);
    }
}

CParametreGeotronicsDialog::CParametreGeotronicsDialog(CAppareil& driver, QWidget* parent)
    : CParametreStationDialog(kTemplateId, driver, parent) {}

bool CParametreGeotronicsDialog::OnInitDialog() {
    m_settings.compensator = 1;
    if (!GModalDialog::OnInitDialog()) return false;
    Display();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_driver.ReadGeotronicsSettings(m_settings);
    QApplication::restoreOverrideCursor();
    Display();
    return true;
}

bool CParametreGeotronicsDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (!IsCreated() || !IsClick(wParam)) return GModalDialog::OnCommand(wParam, sender);
    auto send = [this](const char* command) { m_driver.SendSequence(command, nullptr, true, 2000, nullptr); };
    switch (platform::CommandId(wParam)) {
    case kLightLowId:
        send("PV,8=10x4H");
        return true;
    case kLightHighId:
        send("PV,8=20x4H");
        return true;
    case kLightOffId:
        send("PV,8=00x4H");
        return true;
    case kCompensatorId:
        ReadControls();
        send(m_settings.compensator ? "PV,20=00x4H" : "PV,20=30x4H");
        return true;
    default:
        return GModalDialog::OnCommand(wParam, sender);
    }
}

// ---------------------------------------------------------------------------

namespace {

// A dialog of the set, built with args and the active window as parent; true on OK.
template <class Dialog, class... Args> bool RunDialog(CAppareil& driver, Args&&... args) {
    return RunForDriver(driver, [&] {
        Dialog dialog(std::forward<Args>(args)..., DialogParent());
        return dialog.Run() == platform::kIdOk;
    });
}

} // namespace

void InstallInstrumentFieldDialogs() {
    // Only these dialogs: the others of the set are installed by their owners.
    XInstrumentDialogs dialogs = InstrumentDialogs();
    dialogs.nivelle = [](CAppareil& d) { return RunDialog<CNivelleDialog>(d, d); };
    dialogs.joystick = [](CAppareil& d) { return RunDialog<CAppareilJoystickDialog>(d, d); };
    dialogs.vision = [](CAppareil& d) { return RunDialog<CAppareilVisionDialog>(d, d); };
    dialogs.leicaSettings = [](CAppareil& d) { return RunDialog<CParametreLeicaDialog>(d, d); };
    dialogs.geotronicsSettings = [](CAppareil& d) { return RunDialog<CParametreGeotronicsDialog>(d, d); };
    dialogs.geotronicsLabel = [](CAppareil& d) { return RunDialog<CLabelGEOTRONICSDialog>(d, d); };
    dialogs.setAzimut = [](CAppareil& d, double& grads) {
        const XLinkView* view = Link(d).pCadView.load();
        const CStationVavo* current = view ? view->GetCurStation() : nullptr;
        return RunDialog<CDialogSetAz>(d, current, grads);
    };
    dialogs.baseBluetooth = [](CAppareil& d, const std::vector<std::string>& lines, std::string& chosen) {
        return RunDialog<CBaseBluetoothDialog>(d, lines, chosen);
    };
    SetInstrumentDialogs(std::move(dialogs));
}
