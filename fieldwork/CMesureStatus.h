// The measure pane's pictures in step with the instrument: which picture
// each button shows for the link's lock flags, the receiver's fix, the
// localisation antenna and the blink phase, the prism height and measure
// mode written on their buttons, and the words spoken when the prism is
// found or lost and when the fix changes.
//
// The pane itself is a window (fieldwork/ui); it is reached through
// XMesurePane, so the rules are tested without a display.
#pragma once

#include <cstdint>
#include <string>

class XDocLinks;
class CRecepThreadInfo;

// The pane's controls and the pictures they show.
namespace mesurepane {
inline constexpr int kButtonMesure = 4054;
inline constexpr int kButtonHauteur = 4055;
inline constexpr int kButtonOutils = 4056;
inline constexpr int kButtonMoyennage = 11226;
inline constexpr int kButtonSaisie = 4059;
inline constexpr int kButtons[] = {kButtonMesure, kButtonHauteur, kButtonOutils, kButtonMoyennage,
                                   kButtonSaisie};

// Main button: two pictures (blink phases) for each of the states 0, 1,
// 2, 3, 4 (also 5), 6 and 7 (also 8), then the busy picture.
inline constexpr int kPictureState = 9251;
inline constexpr int kPictureBusy = 9265;
inline constexpr int kPicturePrism = 9266;
inline constexpr int kPictureSearch = 9267;
inline constexpr int kPictureNoSearch = 9268;
inline constexpr int kPictureStakeOut = 9269;
inline constexpr int kPictureCamera = 9270;
inline constexpr int kPictureAveragingOff = 9271;
inline constexpr int kPictureAveragingOn = 9272;
inline constexpr int kPictureEntryOff = 9273;
inline constexpr int kPictureEntryOn = 9274;
inline constexpr int kPictureTools = 9275;

// The picture of the main button for a state (0 to 8) and a blink phase.
int StatePicture(int state, int phase);
// The second word of a button's picture: a level above 0 in the low 16
// bits and its fraction in hundredths, rounded, in the high 16 bits; 0
// without a level.
std::uint32_t PictureOverlay(int level, double fraction);
} // namespace mesurepane

class XMesurePane {
public:
    virtual ~XMesurePane() = default;
    // The control's picture, with its text and tooltip (empty: none), and a
    // level drawn over it at a fraction of its size (level 0: none).
    virtual void SetButton(int control, int picture, const std::string& text, const std::string& tooltip,
                           int level = 0, double fraction = 0.0) = 0;
    // A busy sensor instrument disables the buttons.
    virtual void EnableButtons(bool enabled) {}
};

class CMesureStatus {
public:
    struct Inputs {
        bool averaging = false; // the view averages
        bool entryMode = false; // the view's entry mode
        double prismHeight = 0.0;
        int measureMode = 1;    // the view's measure-mode word
        int stakeOutOption = 0; // the view's stake-out option (5: a stake-out picture)
        bool antennaOpen = false;
        bool antennaFresh = false; // its position is under 2000 ms old
        bool cameraReady = false;
        bool sensorBusy = false;
    };
    // Refreshes the pane for the main link; blink toggles the phase. The
    // state of the main button comes back (-1 when the link is closed).
    int Update(const XDocLinks& doc, const CRecepThreadInfo& link, const Inputs& in, bool blink,
               XMesurePane& pane);
    // The main button's state: for a total station 0 both lock flags or
    // the target flag, 1 one lock flag, 2 none (0 for TSM out of tracking),
    // plus 3 or 6 with the localisation antenna; for a receiver 0 fixed,
    // 1 float, 2 any other fix.
    static int ComputeState(const XDocLinks& doc, const CRecepThreadInfo& link, const Inputs& in);
    // What is spoken of the lock flag at this refresh: "Prisme Perdu" when a
    // tracked prism is lost, "Prisme Trouvé" when it is found again after
    // that loss, nothing otherwise (the first refresh of a link included).
    std::string LockChangeWord(bool locked, int measureMode);
    // A new connection: its instrument's lock is not known yet.
    void ForgetLock() {
        m_nLastLock = -1;
        m_bLossSaid = false;
    }
    // The text of the measure mode button.
    static std::string MeasureModeText(const CRecepThreadInfo& link, int measureMode);

    int m_nPhase = 0;

private:
    // The last lock flag and fix spoken about; the sensor's last busy state.
    int m_nLastLock = -1; // not known before the link's first refresh
    bool m_bLossSaid = false;
    bool m_bLastBusy = false;
};
