/*
 * Starts a real-time survey with the receiver as a rover listening to a base over its internal
 * radio. Opening the window offers the correction formats and scans the radio channels, and the
 * scan can be repeated by its button. OK turns the choices into a SurveySettings, begins the
 * survey and closes the window; the outcome goes to the completion given to the constructor.
 */
#include "instruments/trimble/ui/CGPSTrimbleRTKDialog.h"

#include "instruments/StatusMessages.h"
#include "instruments/trimble/TrimbleManual.h"
#include "instruments/trimble/ui/TrimbleGnssLists.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>

#include <cstdint>

namespace {

// These two kinds are fixed for this window: the user chooses only the base index, the format and
// the channel.
constexpr int kInternalRadioLink = 5;
constexpr int kRadioRoverSource = 3;

} // namespace

// The completion may be empty; OnOK then puts one in its place.
CGPSTrimbleRTKDialog::CGPSTrimbleRTKDialog(platform::sensor::Sensor* sensor, platform::sensor::Completion started,
                                           QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_pSensor(sensor), m_started(std::move(started)) {}

bool CGPSTrimbleRTKDialog::OnInitDialog() {
    const bool ok = GModalDialog::OnInitDialog();
    if (auto* index = qobject_cast<QLineEdit*>(GetDlgItem(kBaseIndexId))) index->setText("1");
    if (auto* formats = qobject_cast<QComboBox*>(GetDlgItem(kFormatId))) {
        LoadCorrectionFormatCombo(formats);
        formats->setCurrentIndex(trimble::DefaultFormatIndex(trimble::CorrectionFormats()));
    }
    // Comes last because the scan holds the window until the receiver has answered, and the other
    // fields are already filled by then.
    ScanChannels();
    return ok;
}

bool CGPSTrimbleRTKDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked &&
        static_cast<int>(platform::CommandId(wParam)) == kScanId) {
        ScanChannels();
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

// Replaces the channel list with a fresh scan. A sensor without radio channels leaves it empty
// without a message; a scan that throws leaves it empty after an error box.
void CGPSTrimbleRTKDialog::ScanChannels() {
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(kChannelsId));
    if (!list) return;
    list->clear();
    list->addItem("Scan en cours...");
    // Lets the waiting text be painted before the blocking scan; otherwise the window would not
    // redraw until the scan was over.
    QApplication::processEvents();
    platform::sensor::RadioChannels* radio = m_pSensor ? m_pSensor->GetRadioChannels() : nullptr;
    std::vector<platform::sensor::RadioChannel> channels;
    try {
        if (radio) channels = radio->ScanForChannels();
    } catch (const std::exception& e) {
        XMessageBox(kMbOk | kMbIconError, "%s", e.what());
    }
    // Removes the waiting text after a failed scan as well, so that OnOK cannot take it for a
    // channel.
    list->clear();
    for (const auto& c : channels) list->addItem(QString::fromStdString(trimble::ChannelEntry(c.id, c.frequency, c.busy)));
    if (list->count() > 0) list->setCurrentIndex(0);
}

void CGPSTrimbleRTKDialog::OnOK() {
    platform::sensor::RtkSurvey* rtk = m_pSensor ? m_pSensor->GetRtkSurvey() : nullptr;
    const auto* index = qobject_cast<QLineEdit*>(GetDlgItem(kBaseIndexId));
    const auto* formats = qobject_cast<QComboBox*>(GetDlgItem(kFormatId));
    const auto* channels = qobject_cast<QComboBox*>(GetDlgItem(kChannelsId));
    platform::sensor::SurveySettings settings;
    settings.link.kind = kInternalRadioLink;
    // The channel's id is read back from the text that ChannelEntry composed, so the two functions
    // must agree on its form. No list, an empty one or text without an id gives channel 0.
    settings.link.channel =
        channels ? trimble::ChannelIdOf(channels->currentText().toStdString()).value_or(0) : 0;
    settings.source.kind = kRadioRoverSource;
    // The base index travels on 16 bits.
    settings.source.baseIndex = static_cast<std::int16_t>(
        index ? platform::text::ToLong(index->text().toStdString()) : 1);
    // The position in the list is what is sent, so the order of the loaded formats carries
    // meaning.
    settings.source.dataFormat = formats ? formats->currentIndex() : 0;
    try {
        // Thrown and caught locally so that a sensor without this survey is reported the same way
        // as a failed start.
        if (!rtk) throw platform::sensor::SensorError(platform::sensor::ErrorKind::NotSupported, "erreur");
        // Calling an empty std::function throws, so a missing completion is replaced by one that
        // does nothing.
        rtk->BeginStartSurvey(settings, m_started ? m_started : [](const platform::sensor::AsyncResult&) {});
        TextToSpeech("Attente de l'initialisation de la liaison");
    } catch (const std::exception& e) {
        XMessageBox(kMbOk | kMbIconError, "%s", e.what());
    }
    // Closes even after an error; the completion may still come later.
    EndDialog(platform::kIdOk);
}
