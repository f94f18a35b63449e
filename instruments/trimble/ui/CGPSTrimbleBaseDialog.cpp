/*
 * Sets up the GNSS receiver as a radio base over a known point and files that point as a station.
 * Opening the dialog fills the form, scans the radio channels and starts a timer that refreshes
 * the live position and quality. The point is typed, or copied from the live position, an
 * observation or a station; these handlers only fill the edits, and OnOK reads everything back
 * from them. OnOK then takes off the GNSS calibration, converts the position to geographic
 * coordinates, starts the survey and files the station. Values shared with the link are copied
 * under their locks.
 */
#include "instruments/trimble/ui/CGPSTrimbleBaseDialog.h"

#include "compute/CStationVavo.h"
#include "compute/ui/CListeStationDialog.h"
#include "document/XDocCalibration.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CListeViseeDialog.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CHelmert.h"
#include "instruments/CGPSParam.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/StatusMessages.h"
#include "instruments/XLinkView.h"
#include "instruments/trimble/CTrimbleSensor.h"
#include "instruments/trimble/TrimbleBase.h"
#include "instruments/trimble/TrimbleManual.h"
#include "instruments/trimble/ui/TrimbleGnssLists.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <cstdint>

namespace {

constexpr int kInternalRadioLink = 5, kExternalRadioLink = 7;
constexpr int kRadioBaseSource = 4;
constexpr int kTimerPeriodMs = 1000;
const char* const kSpeeds[] = {"1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600", "115200"};

// The cast gives null for a missing control or one of another class. The helpers below accept
// that: reading yields empty text and writing does nothing.
QLineEdit* Edit(const GModalDialog& d, int id) {
    return qobject_cast<QLineEdit*>(d.GetDlgItem(id));
}
QComboBox* Combo(const GModalDialog& d, int id) {
    return qobject_cast<QComboBox*>(d.GetDlgItem(id));
}
std::string Text(const GModalDialog& d, int id) {
    const QLineEdit* e = Edit(d, id);
    return e ? e->text().toStdString() : std::string();
}
void SetText(const GModalDialog& d, int id, const std::string& text) {
    if (QLineEdit* e = Edit(d, id)) e->setText(QString::fromStdString(text));
}
void SetNumber(const GModalDialog& d, int id, double value, int decimals) {
    SetText(d, id, platform::text::Format("%.*f", decimals, value));
}
double Number(const GModalDialog& d, int id) {
    return platform::text::ToDouble(Text(d, id));
}
long Integer(const GModalDialog& d, int id) {
    return platform::text::ToLong(Text(d, id));
}

} // namespace

// The survey interface is read through m_context because context has already been moved from, so
// m_context must be declared before m_pRtk. The pointer is null without a sensor, which
// OnInitDialog and OnOK check for.
CGPSTrimbleBaseDialog::CGPSTrimbleBaseDialog(Context context, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_context(std::move(context)),
      m_pRtk(m_context.sensor ? m_context.sensor->GetRtkSurvey() : nullptr) {}

// The startCaster callback holds the sensor by reference and the context keeps pointers obtained
// from it, so the sensor must outlive the dialog.
CGPSTrimbleBaseDialog::CGPSTrimbleBaseDialog(CTrimbleSensor& sensor, QWidget* parent)
    : CGPSTrimbleBaseDialog(Context{.sensor = sensor.getSensorInterface(),
                                    .doc = sensor.GetDocument(),
                                    .mainLink = &sensor.MainLinkInfo(),
                                    .startCaster = [&sensor] { sensor.OnInitRTK_NTRIP(); },
                                    .started = sensor.RtkSurveyCompletion()},
                            parent) {}

CGPSTrimbleBaseDialog::~CGPSTrimbleBaseDialog() = default;

bool CGPSTrimbleBaseDialog::OnInitDialog() {
    const bool ok = GModalDialog::OnInitDialog();
    // The dialog stays open with its form unfilled and no timer running.
    if (!m_pRtk || !m_context.doc) {
        XMessageBox(kMbOk | kMbIconError, "erreur");
        return ok;
    }
    std::string name;
    FieldBookOf(m_context.doc)->GetNextStation(name, false);
    SetText(*this, kNameId, name);
    for (int id : {int(kXId), int(kYId), int(kZId), int(kHtId)}) SetNumber(*this, id, 0, 3);
    if (QComboBox* formats = Combo(*this, kFormatId)) {
        LoadCorrectionFormatCombo(formats);
        formats->setCurrentIndex(trimble::DefaultFormatIndex(trimble::CorrectionFormats()));
    }
    if (QComboBox* radio = Combo(*this, kRadioId)) {
        radio->addItems({QStringLiteral("interne"), QStringLiteral("externe")});
        radio->setCurrentIndex(0);
    }
    if (QComboBox* speeds = Combo(*this, kSpeedId)) {
        for (const char* s : kSpeeds) speeds->addItem(QString::fromLatin1(s));
        // On a list that is not editable, setCurrentText selects only an entry that exists, so
        // this text must remain one of kSpeeds.
        speeds->setCurrentText(QStringLiteral("38400"));
    }
    // This needs the radio list filled and its selection made, as the visible fields depend on it.
    ShowRadioFields();
    ScanChannels();
    // Called once directly so that the live values appear at once and not after the first period.
    // The timer starts only after the channel scan has returned.
    OnTimer();
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(kTimerPeriodMs);
    QObject::connect(m_timer.get(), &QTimer::timeout, this, [this] { OnTimer(); });
    m_timer->start();
    return ok;
}

void CGPSTrimbleBaseDialog::OnTimer() {
    CKestDoc* doc = m_context.doc;
    XDocLinks* links = LinksOf(doc);
    if (!links) return;
    float pdop, hdop, vdop;
    int radio, quality;
    {
        // The values are copied under the lock and shown after it is released, so drawing does not
        // hold up whoever updates them. The lock of the last observation below is taken
        // separately, never inside this one, so the two need no common order.
        std::lock_guard lock(links->m_gnssLock);
        pdop = links->m_fPDOP;
        hdop = links->m_fHDOP;
        vdop = links->m_fVDOP;
        radio = links->m_nRadio;
        quality = links->m_nGpsMode;
    }
    SetNumber(*this, kPdopId, pdop, 2);
    SetNumber(*this, kHdopId, hdop, 2);
    SetNumber(*this, kVdopId, vdop, 2);
    SetText(*this, kRadioValueId, std::to_string(radio));
    if (CRecepThreadInfo* link = m_context.mainLink) {
        double x, y, z;
        {
            std::lock_guard lock(link->ViseeLock);
            x = link->LastVisee.m_dXpt;
            y = link->LastVisee.m_dYpt;
            z = link->LastVisee.m_dZpt;
        }
        SetNumber(*this, kLiveXId, x, 3);
        SetNumber(*this, kLiveYId, y, 3);
        SetNumber(*this, kLiveZId, z, 3);
    }
    // A quality without a text leaves the previous one on display.
    if (const std::string text = trimble::QualityText(quality); !text.empty()) SetText(*this, kQualityId, text);
}

void CGPSTrimbleBaseDialog::ShowRadioFields() {
    const QComboBox* radio = Combo(*this, kRadioId);
    // A missing list and one with no selection (index -1) both count as the internal radio. OnOK
    // uses the same test, so the fields shown are the ones it reads; change both together.
    const bool internal = !radio || radio->currentIndex() <= 0;
    for (int id : {int(kChannelsId), int(kChannelsLabelId), int(kScanId)})
        if (QWidget* w = GetDlgItem(id)) w->setVisible(internal);
    for (int id : {int(kPortId), int(kSpeedId), int(kDataBitsId), int(kStopBitsId), int(kPortLabelId),
                   int(kSpeedLabelId), int(kDataBitsLabelId), int(kStopBitsLabelId)})
        if (QWidget* w = GetDlgItem(id)) w->setVisible(!internal);
}

void CGPSTrimbleBaseDialog::ScanChannels() {
    QComboBox* list = Combo(*this, kChannelsId);
    if (!list) return;
    list->clear();
    list->addItem(QStringLiteral("Scan en cours..."));
    // The scan below runs on this thread, so pending events are handled first to let the waiting
    // entry be painted.
    QApplication::processEvents();
    platform::sensor::RadioChannels* radio = m_context.sensor ? m_context.sensor->GetRadioChannels() : nullptr;
    std::vector<platform::sensor::RadioChannel> channels;
    // A failed scan is reported and leaves channels empty. The list is then cleared of its waiting
    // entry all the same, so that text cannot be picked as a channel.
    try {
        if (radio) channels = radio->ScanForChannels();
    } catch (const std::exception& e) {
        XMessageBox(kMbOk | kMbIconError, "%s", e.what());
    }
    list->clear();
    for (const auto& c : channels) list->addItem(QString::fromStdString(trimble::ChannelEntry(c.id, c.frequency, c.busy)));
    if (list->count() > 0) list->setCurrentIndex(0);
}

bool CGPSTrimbleBaseDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // Commands that arrive before the window is created go straight to the base class, as do the
    // ids the switch does not list.
    if (IsCreated()) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        const std::uint32_t code = platform::CommandCode(wParam);
        if (id == kRadioId && code == platform::kNotifySelChange) {
            ShowRadioFields();
            return true;
        }
        if (code == platform::kNotifyClicked) switch (id) {
            case kScanId: ScanChannels(); return true;
            case kUseGpsId: OnUseGps(); return true;
            case kObservationsId: OnObservations(); return true;
            case kStationsId: OnStations(); return true;
            case kCasterId: OnCaster(); return true;
            default: break;
            }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CGPSTrimbleBaseDialog::OnUseGps() {
    CRecepThreadInfo* link = m_context.mainLink;
    if (!link) return;
    double x, y, z;
    {
        std::lock_guard lock(link->ViseeLock);
        x = link->LastVisee.m_dXpt;
        y = link->LastVisee.m_dYpt;
        z = link->LastVisee.m_dZpt;
    }
    // The antenna height is read at this moment, so it has to be entered before the button is
    // pressed; changing it later does not recompute the position.
    const trimble::BasePosition base = trimble::BaseFromLive(x, y, z, Number(*this, kHtId));
    SetNumber(*this, kXId, base.x, 3);
    SetNumber(*this, kYId, base.y, 3);
    SetNumber(*this, kZId, base.z, 3);
}

void CGPSTrimbleBaseDialog::OnObservations() {
    if (!m_context.doc) return;
    // The list dialog reports the choice through this index. It stays at -1 when nothing is
    // chosen, which is treated like a Cancel and leaves the form unchanged.
    int index = -1;
    CListeViseeDialog list(&index, this, FieldBookOf(m_context.doc));
    if (list.Run() != platform::kIdOk || index < 0) return;
    const CVisee* visee = FieldBookOf(m_context.doc)->GetViseeAt(static_cast<std::size_t>(index));
    if (!visee) return;
    SetNumber(*this, kXId, visee->m_dXpt, 3);
    SetNumber(*this, kYId, visee->m_dYpt, 3);
    SetNumber(*this, kZId, visee->m_dZpt, 3);
    SetText(*this, kNameId, visee->m_strPoint);
    // Only a GPS observation offers its height, the sum of its antenna constant and its m_dHp, and
    // the user is asked before the typed one is replaced. The position and the name are already
    // copied whatever the answer.
    if (visee->IsGPS() &&
        XMessageBox(kMbYesNo | kMbIconQuestion, "%s", "Mise à jour de la hauteur tourillons?") == kIdYes)
        SetNumber(*this, kHtId, visee->m_dCsteAntenne + visee->m_dHp, 3);
}

void CGPSTrimbleBaseDialog::OnStations() {
    if (!m_context.doc) return;
    int index = -1;
    CListeStationDialog list(&index, this, FieldBookOf(m_context.doc));
    if (list.Run() != platform::kIdOk || index < 0) return;
    const CStationVavo* station = FieldBookOf(m_context.doc)->GetStationAt(static_cast<std::size_t>(index));
    if (!station) return;
    // The position and name are taken over, but the antenna height stays as it was entered.
    SetNumber(*this, kXId, station->m_dXst, 3);
    SetNumber(*this, kYId, station->m_dYst, 3);
    SetNumber(*this, kZId, station->m_dZst, 3);
    SetText(*this, kNameId, station->m_strNumSt);
}

void CGPSTrimbleBaseDialog::OnCaster() {
    SlatevMsgText("%s", "Début de la connexion au caster...");
    if (m_context.startCaster) m_context.startCaster();
    // Tells OnOK to end the survey in progress before it starts the base.
    m_casterStarted = true;
}

void CGPSTrimbleBaseDialog::OnOK() {
    CKestDoc* doc = m_context.doc;
    XDocFieldBook* fieldBook = FieldBookOf(doc);
    XDocCalibration* calibration = CalibrationOf(doc);
    // This check and the next one leave the dialog open with the input kept. The failed conversion
    // and the missing parameters further down close it as a Cancel instead.
    if (!fieldBook || !m_pRtk) {
        XMessageBox(kMbOk | kMbIconError, "erreur");
        return;
    }
    CAssociationEllipseProjection* system = fieldBook->GetCoordinateSystem();
    if (!system) {
        XMessageBox(kMbOk | kMbIconInformation, "%s",
                    "Vous devez choisir un système de coordonnées dans les préférences");
        return;
    }
    trimble::BaseStation base;
    base.name = Text(*this, kNameId);
    base.antennaHeight = Number(*this, kHtId);
    double x = Number(*this, kXId), y = Number(*this, kYId), z = Number(*this, kZId);
    // The plane position typed is the calibrated one: the receiver is told
    // the position in the system's own terms.
    if (const CHelmert* fit = calibration->m_calibrationGnss.m_pFit.get()) {
        // The results go to temporaries, so a conversion that fails leaves the typed x and y in
        // use.
        double ux = x, uy = y;
        if (fit->ReverseConvert(x, y, &ux, &uy)) {
            x = ux;
            y = uy;
        }
        // The height shift is taken off separately from the plane fit: with a shift of 0.5, a
        // typed 100.0 becomes 99.5.
        z -= calibration->m_calibrationGnss.m_dShiftZ;
    }
    // From here on x, y and z have the calibration taken off, if there is one. Both the plane
    // position kept for the station and the geographic one sent to the receiver come from them.
    base.plane = {x, y, z};
    if (!system->PlanaireToGeographiqueWGS84(x, y, z, base.longitude, base.latitude, base.height)) {
        LinkBeep(0x30);
        EndDialog(platform::kIdCancel);
        return;
    }
    CGPSParam param;
    ReadKeyGPS(param);
    // Checked before the survey interface is used, so a missing parameter leaves a running survey
    // untouched.
    if (const std::string missing = CTrimbleSensor::MissingGpsParameters(param, true); !missing.empty()) {
        XMessageBox(kMbOk | kMbIconError, "%s", CTrimbleSensor::MissingGpsParametersMessage(missing).c_str());
        EndDialog(platform::kIdCancel);
        return;
    }
    platform::sensor::SurveySettings settings;
    const QComboBox* radio = Combo(*this, kRadioId);
    if (!radio || radio->currentIndex() <= 0) {
        settings.link.kind = kInternalRadioLink;
        // The channel id is recovered from the text that ChannelEntry produced in ScanChannels, so
        // the two formats must stay in step. Text that yields no id, or a missing list, gives
        // channel 0.
        const QComboBox* channels = Combo(*this, kChannelsId);
        settings.link.channel =
            channels ? trimble::ChannelIdOf(channels->currentText().toStdString()).value_or(0) : 0;
    } else {
        settings.link.kind = kExternalRadioLink;
        settings.link.port = static_cast<int>(Integer(*this, kPortId));
        const QComboBox* speed = Combo(*this, kSpeedId);
        // Falls back on the speed that OnInitDialog preselects.
        settings.link.speed = speed ? speed->currentText().toInt() : 38400;
        settings.link.dataBits = static_cast<int>(Integer(*this, kDataBitsId));
        settings.link.stopBits = static_cast<int>(Integer(*this, kStopBitsId));
    }
    platform::sensor::CorrectionSource& source = settings.source;
    source.kind = kRadioBaseSource;
    source.code = Text(*this, kCodeId);
    const QComboBox* formats = Combo(*this, kFormatId);
    // The format is passed as its position in the list, so the order in which
    // LoadCorrectionFormatCombo fills it matters.
    source.dataFormat = formats ? formats->currentIndex() : 0;
    source.name = base.name;
    // The station index travels on 16 bits.
    source.baseIndex = static_cast<std::int16_t>(Integer(*this, kIndexId));
    source.latitude = base.latitude;
    source.longitude = base.longitude;
    source.height = base.height;
    try {
        // Both surveys go through the same interface, so the one begun for the caster is ended
        // before the base is started.
        if (m_casterStarted) m_pRtk->EndSurvey();
        // The call only begins the start, and its outcome arrives later through the completion
        // callback. Without one in the context, a callback that does nothing is passed. The spoken
        // message therefore announces a wait, not a success.
        m_pRtk->BeginStartSurvey(settings,
                                 m_context.started ? m_context.started : [](const platform::sensor::AsyncResult&) {});
        TextToSpeech("Attente de la configuration de la base");
    } catch (const std::exception& e) {
        XMessageBox(kMbOk | kMbIconError, "%s", e.what());
    }
    // Reached after a failed start too, since the exception ends at its message: the point is
    // filed and the dialog closes with OK either way.
    CStationVavo* current = trimble::FileBaseStation(*fieldBook, base);
    // The view pointer is loaded once, so the pointer tested is the one used even if the link's
    // changes meanwhile. Without a main link or a view, the station is filed but not made current
    // there.
    if (XLinkView* view = m_context.mainLink ? m_context.mainLink->pCadView.load() : nullptr)
        if (current) view->SetCurStation(current);
    EndDialog(platform::kIdOk);
}
