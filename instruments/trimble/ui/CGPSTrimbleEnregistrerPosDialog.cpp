/*
 * Sets up, starts and ends raw observation logging on a receiver through the DataLogSurvey that
 * the sensor hands out. Opening the window fills in defaults, then replaces them with the settings
 * of a logging the receiver reports. Recording gathers the fields into a DataLogSettings, begins
 * the survey and closes the window; stopping leaves it open. Both requests are asynchronous: the
 * completion calls the matching End method, which gives the outcome. Completions therefore hold
 * the survey pointer and not the window, and the survey must outlive them.
 */
#include "instruments/trimble/ui/CGPSTrimbleEnregistrerPosDialog.h"

#include "instruments/StatusMessages.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/sensor/Sensor.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>
#include <QTimeEdit>

#include <string>

using platform::sensor::DataLogParameter;
using platform::sensor::DataLogSettings;
using platform::sensor::DataLogSurvey;

namespace {

// Both a position in the type list and the loggingType sent to the receiver, so the order in which
// OnInitDialog adds the items must match these numbers.
constexpr int kScheduledStatic = 1;
// The logging type of the fast-static delays: the list does not offer it.
constexpr int kFastStatic = 2;

// The start of a scheduled logging is picked as a day and a time of day.
void RegisterPickers() {
    // A function-local static is initialised once, so the classes are registered by the first
    // window and later ones skip the work.
    static const bool once = [] {
        platform::RegisterControlClass("KstDateEdit", [](const platform::ControlTemplate&, QWidget* parent) {
            auto* date = new QDateEdit(parent);
            date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            date->setCalendarPopup(true);
            return static_cast<QWidget*>(date);
        });
        platform::RegisterControlClass("KstTimeEdit", [](const platform::ControlTemplate&, QWidget* parent) {
            auto* time = new QTimeEdit(parent);
            time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            return static_cast<QWidget*>(time);
        });
        return true;
    }();
    (void)once;
}

// The text goes through "%s" so that a percent sign in it is shown as it stands and not read as a
// format.
void ShowAndSpeak(const char* text) {
    SlatevMsgText("%s", text);
    TextToSpeech(text);
}

// A completion comes on the receiver's thread after the window has closed:
// it reaches the user only through the link's status, box and voice.
void ReportFailure(const std::exception& e, const char* spoken) {
    SlatevMsgBarEx(0x30, "Exception: %s", e.what());
    LinkMessage(kMbOk | kMbIconError, "Exception: " + std::string(e.what()));
    TextToSpeech(spoken);
}

// Null when the control is absent or is not a line edit; Text and SetText depend on this to
// tolerate a template without the field.
QLineEdit* Edit(const GModalDialog& d, int id) {
    return qobject_cast<QLineEdit*>(d.GetDlgItem(id));
}

// An absent field reads as empty text, the same as one left blank.
std::string Text(const GModalDialog& d, int id) {
    const QLineEdit* edit = Edit(d, id);
    return edit ? edit->text().toStdString() : std::string();
}

void SetText(const GModalDialog& d, int id, const std::string& text) {
    if (QLineEdit* edit = Edit(d, id)) edit->setText(QString::fromStdString(text));
}

// Zero and negative entries both give 0. Without the test, -1 would turn into 4294967295 seconds
// when cast to unsigned.
std::uint32_t Seconds(const GModalDialog& d, int id) {
    const long value = platform::text::ToLong(Text(d, id));
    return value > 0 ? static_cast<std::uint32_t>(value) : 0u;
}

} // namespace

// The survey is looked up once and stays null when there is no sensor or it offers no logging;
// OnInitDialog, OnRecord and OnStop each test for that. The window does not own it.
CGPSTrimbleEnregistrerPosDialog::CGPSTrimbleEnregistrerPosDialog(platform::sensor::Sensor* sensor,
                                                                 QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_pLog(sensor ? sensor->GetDataLogSurvey() : nullptr) {
    // This has to happen before the template's controls are created, as the two date and time
    // classes are not known to the platform until then.
    RegisterPickers();
}

// The order matters: defaults first, then the receiver's values over them, and the visibility of
// the fields last because it depends on the list's selection.
bool CGPSTrimbleEnregistrerPosDialog::OnInitDialog() {
    const bool ok = GModalDialog::OnInitDialog();
    if (auto* types = qobject_cast<QComboBox*>(GetDlgItem(kTypeId))) {
        // Position 0 and position 1 are sent as the logging type, so an item inserted between them
        // would change what the receiver is asked for.
        types->addItems({QStringLiteral("StaticSingle"), QStringLiteral("ScheduledStaticSingle")});
        types->setCurrentIndex(0);
    }
    const QDateTime now = QDateTime::currentDateTime();
    if (auto* date = qobject_cast<QDateEdit*>(GetDlgItem(kStartDateId))) date->setDate(now.date());
    if (auto* time = qobject_cast<QTimeEdit*>(GetDlgItem(kStartTimeId))) time->setTime(now.time());
    // Durations and delays are typed in seconds: 2700 is 45 minutes, and the delays of 1200, 900
    // and 480 are 20, 15 and 8 minutes.
    SetText(*this, kDurationId, "2700");
    SetText(*this, kIntervalId, "1");
    SetText(*this, kAntennaId, "0.000");
    SetText(*this, kDelay4Id, "1200");
    SetText(*this, kDelay5Id, "900");
    SetText(*this, kDelay6Id, "480");
    // The window still opens without a survey, and its record and stop buttons then answer with
    // the same error.
    if (!m_pLog) {
        XMessageBox(kMbOk | kMbIconError, "erreur");
    } else {
        // Stays empty when the read throws, which leaves the defaults in the fields after the
        // error is shown.
        std::optional<DataLogSettings> current;
        try {
            current = m_pLog->CurrentSettings();
        } catch (const std::exception& e) {
            XMessageBox(kMbOk | kMbIconError, "%s", e.what());
        }
        // Types 3 and 4 are not shown as a running logging: the defaults stay and nothing is
        // announced.
        if (current && current->loggingType != 3 && current->loggingType != 4) {
            // %g drops needless zeros, so an interval of 1.0 shows as 1 and 0.5 stays 0.5.
            SetText(*this, kIntervalId, platform::text::Format("%g", current->interval));
            if (current->duration) SetText(*this, kDurationId, std::to_string(*current->duration));
            if (current->pointName) SetText(*this, kPointId, *current->pointName);
            if (current->pointCode) SetText(*this, kCodeId, *current->pointCode);
            // The array runs in the order of the three fields, the same order in which OnRecord
            // builds it.
            if (current->fastStaticDelays) {
                SetText(*this, kDelay4Id, std::to_string((*current->fastStaticDelays)[0]));
                SetText(*this, kDelay5Id, std::to_string((*current->fastStaticDelays)[1]));
                SetText(*this, kDelay6Id, std::to_string((*current->fastStaticDelays)[2]));
            }
            ShowAndSpeak("Enregistrement en cours");
        }
    }
    ShowFieldsOfType();
    return ok;
}

// Handles the type list and the two buttons itself; other notices, and those that come before the
// window is created, go to the base class.
bool CGPSTrimbleEnregistrerPosDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated()) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        const std::uint32_t code = platform::CommandCode(wParam);
        if (id == kTypeId && code == platform::kNotifySelChange) {
            ShowFieldsOfType();
            return true;
        }
        if (code == platform::kNotifyClicked && id == kRecordId) {
            OnRecord();
            return true;
        }
        if (code == platform::kNotifyClicked && id == kStopId) {
            OnStop();
            return true;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

// With type 1 the start fields show and the delays hide; with type 0 both groups hide. Hidden
// fields keep their text, and OnRecord chooses what to send by asking the survey, not by what is
// visible.
void CGPSTrimbleEnregistrerPosDialog::ShowFieldsOfType() {
    const auto* types = qobject_cast<QComboBox*>(GetDlgItem(kTypeId));
    const int type = types ? types->currentIndex() : 0;
    for (int id : {int(kStartLabelId), int(kStartDateId), int(kStartTimeId)})
        if (QWidget* w = GetDlgItem(id)) w->setVisible(type == kScheduledStatic);
    for (int id : {int(kDelaysLabelId), int(kDelay4Id), int(kDelay5Id), int(kDelay6Id)})
        if (QWidget* w = GetDlgItem(id)) w->setVisible(type == kFastStatic);
}

// Reads the fields, begins the survey and closes the window, whether or not the request could be
// made.
void CGPSTrimbleEnregistrerPosDialog::OnRecord() {
    if (!m_pLog) {
        XMessageBox(kMbOk | kMbIconError, "erreur");
        return;
    }
    DataLogSettings settings;
    const auto* types = qobject_cast<QComboBox*>(GetDlgItem(kTypeId));
    // A list without a selection gives -1, which is raised to type 0.
    settings.loggingType = types ? std::max(0, types->currentIndex()) : 0;
    settings.interval = platform::text::ToDouble(Text(*this, kIntervalId));
    ShowAndSpeak("Début des enregistrements");
    const int type = settings.loggingType;
    // The completion may run once the window is gone, so it captures this local copy; capturing
    // the member would capture the window itself.
    DataLogSurvey* log = m_pLog;
    try {
        // Optional settings are filled only where the survey supports them for this type. The
        // others stay empty, which sets them apart from a value of 0.
        if (log->SupportsParameter(type, DataLogParameter::AntennaHeight))
            settings.antennaHeight = platform::text::ToDouble(Text(*this, kAntennaId));
        if (log->SupportsParameter(type, DataLogParameter::Duration))
            settings.duration = Seconds(*this, kDurationId);
        if (log->SupportsParameter(type, DataLogParameter::StartTime)) {
            const auto* date = qobject_cast<const QDateEdit*>(GetDlgItem(kStartDateId));
            const auto* time = qobject_cast<const QTimeEdit*>(GetDlgItem(kStartTimeId));
            if (date && time) settings.startTime = QDateTime(date->date(), time->time(), Qt::UTC).toSecsSinceEpoch();
        }
        if (log->SupportsParameter(type, DataLogParameter::PointName)) settings.pointName = Text(*this, kPointId);
        if (log->SupportsParameter(type, DataLogParameter::PointCode)) settings.pointCode = Text(*this, kCodeId);
        if (log->SupportsParameter(type, DataLogParameter::FastStaticDelays))
            settings.fastStaticDelays = std::array<std::uint32_t, 3>{
                Seconds(*this, kDelay4Id), Seconds(*this, kDelay5Id), Seconds(*this, kDelay6Id)};
        // Two failures are told apart here: a request that cannot be made throws at once and
        // reaches the outer catch, while one that fails later throws from EndStartSurvey inside
        // the completion. It is caught there so that it does not escape into the thread that runs
        // the callback.
        log->BeginStartSurvey(settings, [log](const platform::sensor::AsyncResult& result) {
            try {
                log->EndStartSurvey(result);
                SlatevMsgText("%s", "Enregistrement lancé avec succès");
                TextToSpeech("Enregistrement lancé avec succès");
            } catch (const std::exception& e) {
                ReportFailure(e, "Échec des enregistrements");
            }
        });
    } catch (const std::exception& e) {
        XMessageBox(kMbOk | kMbIconError, "%s", e.what());
    }
    EndDialog(platform::kIdOk);
}

// Asks for the end of the logging and returns at once. Unlike OnRecord it keeps the window open,
// but the completion still avoids touching it.
void CGPSTrimbleEnregistrerPosDialog::OnStop() {
    if (!m_pLog) {
        XMessageBox(kMbOk | kMbIconError, "erreur");
        return;
    }
    ShowAndSpeak("Demande d'arrêt des enregistrements");
    DataLogSurvey* log = m_pLog;
    try {
        // Same pairing as in OnRecord: EndEndSurvey gives the outcome by returning or throwing,
        // and success is announced only after it returns.
        log->BeginEndSurvey([log](const platform::sensor::AsyncResult& result) {
            try {
                log->EndEndSurvey(result);
                SlatevMsgText("%s", "Arrêt des enregistrements");
                TextToSpeech("Arrêt des enregistrements");
            } catch (const std::exception& e) {
                ReportFailure(e, "Arrêt des enregistrements");
            }
        });
    } catch (const std::exception& e) {
        XMessageBox(kMbOk | kMbIconError, "%s", e.what());
    }
}
