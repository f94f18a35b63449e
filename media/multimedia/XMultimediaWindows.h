// The windows that the multimedia object opens: the selector, the keypad
// that confirms a file name, the camera, the sound recorder and the
// explorer.
//
// The object lives below the windows, so media/ui installs its windows
// here at start-up. Until it does (and in tests without a display) the
// selector answers "exit", the keypad keeps the proposed name, no camera
// opens, the recorder does not start and a beep is only logged: nothing is
// started that the user cannot see.
#pragma once

#include <filesystem>
#include <string>

class XEntityDocument;
class XMultimedia;

// The selector's answers.
inline constexpr int kMultimediaPhoto = 11234;
inline constexpr int kMultimediaNote = 11235;
inline constexpr int kMultimediaSound = 11236;

class XMultimediaWindows {
public:
    virtual ~XMultimediaWindows() = default;

    // The selector dialog, modal: one of the three answers above, or 2.
    virtual int RunSelectorDialog() = 0;
    // The keypad titled "Nom du fichier" on name; false when it was not
    // confirmed (name is then unchanged).
    virtual bool AskFileName(std::string& name) = 0;
    // The camera dialog for an object, modal.
    virtual void RunCameraDialog(XMultimedia& object) = 0;
    // Starts recording into wav beside the program, not awaited; false,
    // after telling the user, when no recording could start.
    virtual bool StartSoundRecorder(const std::filesystem::path& wav) = 0;
    // The explorer over the document's media folders, modal.
    virtual void RunExplorer(XEntityDocument* doc, const std::string& name) = 0;
    // The default beep of a refused name.
    virtual void Beep() = 0;
};

// Installs the windows (null restores the defaults); returns the previous ones.
XMultimediaWindows* SetMultimediaWindows(XMultimediaWindows* windows);
XMultimediaWindows& GetMultimediaWindows();
