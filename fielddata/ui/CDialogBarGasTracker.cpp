// The gas detector's pane.
#include "fielddata/ui/CDialogBarGasTracker.h"

#include "fielddata/ui/CGraphCtrl.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"
#include "ui/controls/VexaButton.h"
#include "ui/services/XGauge.h"

#include <QAbstractButton>
#include <QListWidget>

namespace {

using platform::text::Format;

CDialogBarGasTracker* g_current = nullptr;

// The radio buttons of the noise modes, with the mode each sends.
struct ModeButton {
    int id;
    int mode;
};
constexpr ModeButton kModes[] = {{CDialogBarGasTracker::kRadioFaible, 2},
                                 {CDialogBarGasTracker::kRadioMoyen, 3},
                                 {CDialogBarGasTracker::kRadioEleve, 4},
                                 {CDialogBarGasTracker::kRadioExtreme, 6}};

constexpr int kReplyWaitMs = 2000;
constexpr int kBatteryMs = 20000, kStatusFirstMs = 400, kStatusMs = 500;

QColor ColourOf(std::uint32_t rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace

CDialogBarGasTracker::CDialogBarGasTracker(QWidget* parent) : XDialogBar(kTemplate, parent) {
    setObjectName(QStringLiteral("pane%1").arg(kPane));
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    setAllowedAreas(Qt::RightDockWidgetArea);
    for (QTimer* t : {&m_timerBattery, &m_timerStatus})
        t->setSingleShot(true);
    connect(&m_timerBattery, &QTimer::timeout, this, [this] { OnTimer(kTimerBattery); });
    connect(&m_timerStatus, &QTimer::timeout, this, [this] { OnTimer(kTimerStatus); });
    m_tracker.onNewMeasure = [this](int index) {
        AddBarOf(index);
        SelectMeasure(index);
    };
    m_tracker.onRebuild = [this] { RebuildGraph(); };
    m_tracker.onStatus = [this] { ShowStatus(); };
    beep = [] { platform::Beep(); };
    if (!g_current) g_current = this;
}

CDialogBarGasTracker::~CDialogBarGasTracker() {
    if (g_current == this) g_current = nullptr;
}

CDialogBarGasTracker* CDialogBarGasTracker::Current() {
    return g_current;
}

void CDialogBarGasTracker::BindControls() {
    m_pGauge = XGauge::Attach(GetDlgItem(kGauge));
    if (QWidget* place = GetDlgItem(kGraph)) {
        m_pGraph = new CGraphCtrl(place->parentWidget());
        m_pGraph->setGeometry(place->geometry());
        platform::SetControlIdentity(m_pGraph, kGraph, "CGraphCtrl", platform::ControlStyle(place));
        delete place;
        m_pGraph->SetUnit("unité");
        m_pGraph->SetStep(10);
        m_pGraph->SetRange(0, 100);
        m_pGraph->SetBackgroundColour(Qt::black);
        m_pGraph->SetAxisColour(Qt::white);
        m_pGraph->SetTextColour(QColor(255, 255, 0));
        m_pGraph->onClick = [this](int index) { SelectMeasure(index); };
        m_pGraph->show();
    }
    XDialogBar::BindControls();
    m_pList = qobject_cast<QListWidget*>(GetDlgItem(kList));
    ShowSelected();
}

bool CDialogBarGasTracker::Start() {
    if (!m_tracker.Start()) {
        ShowState();
        return false;
    }
    ShowState();
    m_timerBattery.start(kBatteryMs);
    m_timerStatus.start(kStatusFirstMs);
    return true;
}

void CDialogBarGasTracker::StopTimers() {
    m_timerBattery.stop();
    m_timerStatus.stop();
    m_tracker.m_bStarted = false;
}

bool CDialogBarGasTracker::IsTimerActive(int id) const {
    if (id == kTimerBattery) return m_timerBattery.isActive();
    if (id == kTimerStatus) return m_timerStatus.isActive();
    return false;
}

void CDialogBarGasTracker::OnTimer(int id) {
    QTimer* timer = id == kTimerBattery ? &m_timerBattery : id == kTimerStatus ? &m_timerStatus : nullptr;
    if (!timer) return;
    timer->stop();
    if (m_tracker.send) m_tracker.send(fielddata::BuildGasCommand(id == kTimerBattery ? 11 : 9));
    // Stopped while the command went out: it stays stopped.
    if (!m_tracker.m_bStarted) return;
    timer->start(id == kTimerBattery ? kBatteryMs : kStatusMs);
}

void CDialogBarGasTracker::OnDataReceived(const std::string& text) {
    m_tracker.OnDataReceived(text);
    ShowState();
}

int CDialogBarGasTracker::Selected() const {
    return m_pGraph ? m_pGraph->m_nSelected : -1;
}

void CDialogBarGasTracker::SetText(int id, const std::string& text) {
    if (QWidget* w = GetDlgItem(id)) platform::SetControlText(w, QString::fromStdString(text));
}

void CDialogBarGasTracker::AddBarOf(int index) {
    if (!m_pGraph) return;
    const CGasTracker::Bar look = m_tracker.Bars().at(static_cast<std::size_t>(index));
    m_pGraph->AddBar(look.value, ColourOf(look.rgb), std::to_string(index + 1), look.hatched);
    m_pGraph->AutoScale();
    m_pGraph->update();
}

void CDialogBarGasTracker::RebuildGraph() {
    if (m_pGraph) {
        m_pGraph->RemoveAllBars();
        const std::vector<CGasTracker::Bar> bars = m_tracker.Bars();
        for (std::size_t i = 0; i < bars.size(); ++i)
            m_pGraph->AddBar(bars[i].value, ColourOf(bars[i].rgb), std::to_string(i + 1), bars[i].hatched);
        if (m_pGraph->m_nSelected >= m_pGraph->GetBarCount()) m_pGraph->m_nSelected = -1;
        m_pGraph->AutoScale();
        m_pGraph->update();
    }
    ShowSelected();
    ShowState();
}

void CDialogBarGasTracker::ShowSelected() {
    const int selected = Selected();
    if (selected >= 0 && selected < static_cast<int>(m_tracker.m_measures.size())) {
        const CGasTrackerMeasure& m = m_tracker.m_measures[static_cast<std::size_t>(selected)];
        SetText(kStaticNum, Format("Num: %d", selected + 1));
        SetText(kStaticCO, Format("CO:  %d", m.value));
        SetText(kStaticSB, Format("S/B: %d", m.quality));
        SetText(kStaticSAT, Format("SAT: %d", m.saturation));
        SetText(kStaticGAIN, Format("GAIN:%d", m.gain));
        return;
    }
    for (int id : {kStaticNum, kStaticCO, kStaticSB, kStaticSAT, kStaticGAIN})
        SetText(id, "");
}

void CDialogBarGasTracker::ShowStatus() {
    if (!m_pGauge) return;
    const bool measuring = m_tracker.m_nMeasuring != 0;
    if (auto* button = dynamic_cast<VexaButton*>(GetDlgItem(kBtnMesure)))
        button->SetPicture(measuring ? 4892u : static_cast<unsigned>(kBtnMesure));
    m_pGauge->SetGaugeText(measuring ? QStringLiteral("- Mesure -") : QString());
    m_pGauge->SetColour(measuring ? QColor(0, 255, 0) : QColor(0, 0, 255));
    m_pGauge->SetPos(m_tracker.m_nLevel);
}

void CDialogBarGasTracker::ShowState() {
    SetText(kStaticVersion, m_tracker.m_strVersion);
    SetText(kStaticBattery, m_tracker.m_strBattery);
    SetText(kStaticGain, m_tracker.m_strGain);
    for (const ModeButton& b : kModes)
        if (auto* radio = qobject_cast<QAbstractButton*>(GetDlgItem(b.id))) {
            // Unchecking one of an exclusive group needs the group's leave.
            const bool exclusive = radio->autoExclusive();
            radio->setAutoExclusive(false);
            radio->setChecked(m_tracker.m_nMode == b.mode);
            radio->setAutoExclusive(exclusive);
        }
    if (!m_pList) return;
    const std::vector<std::string>& messages = m_tracker.m_messages;
    const int count = static_cast<int>(messages.size());
    const bool same = m_pList->count() == count &&
                      (count == 0 || m_pList->item(count - 1)->text().toStdString() == messages.back());
    if (same) return;
    m_pList->clear();
    for (const std::string& line : messages)
        m_pList->addItem(QString::fromStdString(line));
    if (count > 0) m_pList->setCurrentRow(count - 1);
}

void CDialogBarGasTracker::DeleteAllMeasures() {
    m_tracker.m_measures.clear();
    if (m_pGraph) m_pGraph->m_nSelected = -1;
    RebuildGraph();
}

bool CDialogBarGasTracker::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) != platform::kNotifyClicked)
        return XDialogBar::OnCommand(wParam, sender);
    for (const ModeButton& b : kModes)
        if (b.id == id) {
            OnModeChosen(b.mode);
            return true;
        }
    switch (id) {
    case kBtnGainUp:
    case kBtnGainDown:
        OnGain(id == kBtnGainUp);
        return true;
    case kBtnMesure:
        OnMesure();
        return true;
    case kBtnClear:
        OnClear();
        return true;
    case kBtnDelete:
        OnSupprimer();
        return true;
    case kBtnSave:
        OnEnregistrer();
        return true;
    case kBtnNext:
        OnNext();
        return true;
    case kBtnPrevious:
        OnPrevious();
        return true;
    default:
        return XDialogBar::OnCommand(wParam, sender);
    }
}

void CDialogBarGasTracker::OnModeChosen(int mode) {
    const int answer = XShowMessage(kMbYesNo | kMbIconQuestion,
                                    "Le changement du mode de bruit va supprimer toutes les mesures déjà "
                                    "réalisées, Voulez-vous continuer?");
    if (answer != kIdYes) {
        // The mode report that answers puts the buttons back.
        if (m_tracker.send) m_tracker.send(fielddata::BuildGasCommand(4));
        ShowState();
        return;
    }
    const std::string reply =
        m_tracker.sendWait ? m_tracker.sendWait(fielddata::BuildGasCommand(3, mode)) : std::string();
    if (reply.empty()) {
        ShowState();
        return;
    }
    m_tracker.OnDataReceived(reply);
    m_tracker.m_nMode = mode;
    DeleteAllMeasures();
}

void CDialogBarGasTracker::OnGain(bool up) {
    if (!m_tracker.sendWait) return;
    const std::string reply = m_tracker.sendWait(fielddata::BuildGasCommand(up ? 16 : 17));
    if (reply.empty()) return;
    OnDataReceived(reply);
    const std::string gain = m_tracker.sendWait(fielddata::BuildGasCommand(7));
    if (!gain.empty()) OnDataReceived(gain);
}

void CDialogBarGasTracker::OnMesure() {
    if (m_tracker.send) m_tracker.send(fielddata::BuildGasCommand(13));
}

void CDialogBarGasTracker::OnClear() {
    if (XShowMessage(kMbYesNo | kMbIconQuestion, "Voulez-vous supprimer toutes les mesures?") == kIdYes)
        DeleteAllMeasures();
}

void CDialogBarGasTracker::OnSupprimer() {
    const int selected = Selected();
    if (selected < 0 || selected >= static_cast<int>(m_tracker.m_measures.size())) {
        XShowMessage(kMbIconInformation, "pas de mesure sélectionnée");
        return;
    }
    const CGasTrackerMeasure& m = m_tracker.m_measures[static_cast<std::size_t>(selected)];
    const std::string question = Format("Voulez-vous supprimer la mesure %d Valeur %d qualité %d gain %d?",
                                        selected + 1, m.value, m.quality, m.gain);
    if (XShowMessage(kMbYesNo | kMbIconQuestion, question) != kIdYes) return;
    m_tracker.m_measures.erase(m_tracker.m_measures.begin() + selected);
    RebuildGraph();
}

void CDialogBarGasTracker::OnEnregistrer() {
    XShowMessage(kMbIconInformation,
                 "Créez une visée dans la fenêtre dessin, les données de la mesure sélectionnée lui seront "
                 "automatiquement affectées ainsi que l'historique de toutes les mesures prises");
}

void CDialogBarGasTracker::SelectMeasure(int index) {
    if (!m_pGraph) return;
    m_pGraph->m_nSelected = index;
    m_pGraph->update();
    ShowSelected();
}

void CDialogBarGasTracker::OnNext() {
    const int count = static_cast<int>(m_tracker.m_measures.size());
    const int selected = Selected();
    const int next = selected >= 0 && selected < count ? selected + 1 : 1;
    if (next >= count) {
        if (beep) beep();
        return;
    }
    SelectMeasure(next);
}

void CDialogBarGasTracker::OnPrevious() {
    const int count = static_cast<int>(m_tracker.m_measures.size());
    const int selected = Selected();
    const int previous = selected > 0 ? selected - 1 : count - 2;
    if (previous < 0) {
        if (beep) beep();
        return;
    }
    SelectMeasure(previous);
}
