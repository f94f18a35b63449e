// The drawing settings of the host program that the views read: the pick
// box and the snap aperture (half sizes in pixels) and the pick-add mode
// (above 0, a pick adds to the selection). One set for the program, on the
// user-interface thread.
#pragma once

namespace platform::drawing {

class HostServices {
public:
    static int PickBox() { return s_pickBox; }
    static void SetPickBox(int pixels) { s_pickBox = pixels; }
    // Ours: ten pixels, until a setting of the program gives another.
    static int Aperture() { return s_aperture; }
    static void SetAperture(int pixels) { s_aperture = pixels; }
    static int PickAdd() { return s_pickAdd; }
    static void SetPickAdd(int mode) { s_pickAdd = mode; }
    // On: the commands act on the objects selected before them.
    static bool PickFirst() { return s_pickFirst; }
    static void SetPickFirst(bool on) { s_pickFirst = on; }
    // FILEDIA: commands that ask for a file open the file dialog (on) or
    // read the name from the command input, where "~" opens the dialog.
    static bool FileDia() { return s_fileDia; }
    static void SetFileDia(bool on) { s_fileDia = on; }

private:
    static inline int s_pickBox = 6;
    static inline int s_aperture = 10;
    static inline int s_pickAdd = 1;
    static inline bool s_pickFirst = true;
    static inline bool s_fileDia = true;
};

} // namespace platform::drawing
