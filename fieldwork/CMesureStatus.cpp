/*
 * Works out which picture, text and tooltip each button of the measure pane shows, and which words
 * are spoken. Update drives a refresh: it gets the main button's state from ComputeState, sets the
 * buttons through XMesurePane, and speaks a change of fix for a GNSS link or of lock for other
 * links. The blink phase, the last lock and the last busy state persist between calls, so one
 * object should follow one pane. ForgetLock has to be called on a new connection, otherwise the
 * former link's lock would be compared with the new one's.
 */
#include "fieldwork/CMesureStatus.h"

#include "document/XDocLinks.h"
#include "fieldwork/CInstrumentStatus.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>

std::uint32_t mesurepane::PictureOverlay(int level, double fraction) {
    if (level <= 0) return 0;
    // Kept within its 16 bits; a fraction that is no number counts as none.
    const double rounded = std::round(fraction * 100.0);
    const std::uint32_t hundredths = rounded > 0 ? static_cast<std::uint32_t>(std::min(rounded, 65535.0)) : 0;
    // Level 3 at fraction 0.25 gives 25 in the high half and 3 in the low half, 1638403 in all.
    return (static_cast<std::uint32_t>(level) & 0xFFFF) | hundredths << 16;
}

int mesurepane::StatePicture(int state, int phase) {
    // States 4 and 5 share a pair, as do 7 and 8.
    static const int kPair[] = {0, 1, 2, 3, 4, 4, 5, 6, 6};
    // An unknown state is shown as state 2, which also keeps the table index in range.
    if (state < 0 || state > 8) state = 2;
    // Each pair takes two consecutive numbers: state 7 in phase 1 gives 9251 + 2 * 6 + 1 = 9264,
    // the last one before kPictureBusy.
    return kPictureState + 2 * kPair[state] + (phase ? 1 : 0);
}

int CMesureStatus::ComputeState(const XDocLinks& doc, const CRecepThreadInfo& link, const Inputs& in) {
    // A receiver returns from this branch, so the antenna offsets below never apply to it.
    if (CInstrumentStatus::IsGnssLink(link)) {
        switch (doc.m_nGpsMode) {
        case 4:
        case 9:
            return 0;
        case 3:
        case 5:
            return 1;
        default:
            return 2;
        }
    }
    const bool atr = link.ATRFlag != 0, lock = link.LOCKFlag != 0;
    int state = (atr && lock) || link.TargetFound ? 0 : (atr || lock) ? 1 : 2;
    // This override has to come before the antenna offset, which is added to whatever base state
    // results.
    if (link.FormatFichier == links::kFamilyTsm && !link.ContinuActive) state = 0;
    // The base state is 0 to 2, so the sum stays within the 0 to 8 that StatePicture accepts:
    // state 1 becomes 4 with a fresh antenna position and 7 without.
    if (in.antennaOpen) state += in.antennaFresh ? 3 : 6;
    return state;
}

std::string CMesureStatus::MeasureModeText(const CRecepThreadInfo& link, int measureMode) {
    if (link.FormatFichier == links::kFamilyTrimbleSdk) return link.ContinuActive ? "TRK" : "STD";
    // The bits are tested in order and the first match wins, so 0x12 reads "TRK" although the
    // "STD" bit is set too.
    if (measureMode & 0x11) return "TRK";
    if (measureMode & 0x02) return "STD";
    if (measureMode & 0x04) return "RPD";
    if (measureMode & 0x08) return "FIN";
    return "*";
}

std::string CMesureStatus::LockChangeWord(bool locked, int measureMode) {
    const int lock = locked ? 1 : 0;
    const int last = m_nLastLock;
    // Stored before the early return, so that a change seen out of tracking is used up and is not
    // announced once tracking resumes.
    m_nLastLock = lock;
    // The first state of a link is no change; out of tracking the flag
    // follows the polls, not a prism gone or found.
    if (last < 0 || lock == last || (measureMode & 0x11) == 0) return {};
    if (!lock) {
        m_bLossSaid = true;
        return "Prisme Perdu";
    }
    // A lock that comes back is a prism found only when the instrument had
    // lost it and searched for it; a search the user ran says so itself.
    if (!m_bLossSaid) return {};
    m_bLossSaid = false;
    return "Prisme Trouvé";
}

int CMesureStatus::Update(const XDocLinks& doc, const CRecepThreadInfo& link, const Inputs& in, bool blink,
                          XMesurePane& pane) {
    using namespace mesurepane;
    // A closed link leaves the pane, the blink phase and the memories of spoken changes untouched.
    if (!link.m_bRunning) return -1;
    if (blink) m_nPhase ^= 1;
    const bool gnss = CInstrumentStatus::IsGnssLink(link);
    const int state = ComputeState(doc, link, in);
    pane.SetButton(kButtonSaisie, in.entryMode ? kPictureEntryOn : kPictureEntryOff, {}, "Saisie");
    if (gnss) {
        pane.SetButton(kButtonMoyennage, in.averaging ? kPictureAveragingOn : kPictureAveragingOff, {}, {});
        const std::string word = CInstrumentStatus::FixChangeWord(doc.m_nGpsMode);
        if (!word.empty()) TextToSpeech(word.c_str());
    } else {
        int search = kPictureSearch;
        // A link without a prism search command cannot offer the search picture; the stake-out
        // picture takes its place for option 5.
        if (link.Command("CMDrecherchePrisme").empty())
            search = in.stakeOutOption == 5 ? kPictureStakeOut : kPictureNoSearch;
        else if (link.FormatFichier == links::kFamilyTrimbleSdk && in.cameraReady)
            search = kPictureCamera;
        pane.SetButton(kButtonMoyennage, search, {}, {});
        const std::string word = LockChangeWord(link.LOCKFlag != 0, in.measureMode);
        if (!word.empty()) TextToSpeech(word.c_str());
        pane.SetButton(kButtonOutils, kPictureTools, MeasureModeText(link, in.measureMode), {});
    }
    const bool sensor = link.FormatFichier == links::kFamilyTrimbleSdk;
    // A continuous link records with the same button.
    pane.SetButton(kButtonMesure, sensor && in.sensorBusy ? kPictureBusy : StatePicture(state, m_nPhase), {},
                   link.ContinuActive ? "Enregistrer" : "Demande une mesure");
    pane.SetButton(kButtonHauteur, kPicturePrism, platform::text::Format("%.3lf", in.prismHeight), {});
    // EnableButtons is called only when the busy state changes, not at each refresh.
    if (sensor && in.sensorBusy != m_bLastBusy) {
        pane.EnableButtons(!in.sensorBusy);
        m_bLastBusy = in.sensorBusy;
    }
    return state;
}
