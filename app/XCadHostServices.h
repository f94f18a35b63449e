// What the drawing back-end asks of its host program: where support files
// are found, the progress of long operations, a new undo controller per
// database, and how warnings and file dialogs are shown.
//
// Support files of drawings made with another CAD program are looked up
// along that program's profile folders when its settings are in the
// registry (XCadProfile); without it every profile lookup is empty.
#pragma once

#include "app/XUndoController.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace platform {
class TaskbarProgress;
}

// Kinds of file the back-end asks for.
enum class XFindFileHint {
    Default,
    FontFile,
    CompiledShapeFile,
    TrueTypeFontFile,
    PatternFile,
    FontMapFile,
    TextureMapFile,
    EmbeddedImageFile,
};

// The other CAD program's settings, read from the registry.
class XCadProfile {
public:
    virtual ~XCadProfile() = default;
    // The text value of a key, or the name of the key's first subkey when the
    // value is missing; nothing on any failure.
    virtual std::optional<std::string> ReadText(int root, const std::string& key,
                                                const std::string& name) const;
    std::string InstallFolder() const;
    std::string ProfileKey() const;
    // A value of the profile's "\General" key; empty when none.
    std::string GeneralValue(const std::string& name) const;
    std::string FontMapFile() const;

private:
    std::string VersionKey(int root) const;
};

class XCadHostServices {
public:
    XCadHostServices();
    virtual ~XCadHostServices() = default;

    // The back-end's own lookup, asked first: this back-end has no folders of
    // its own.
    std::function<std::string(const std::string&)> m_ownLookup = [](const std::string&) {
        return std::string();
    };
    // Whether a file can be read.
    std::function<bool(const std::string&)> m_canRead;
    std::unique_ptr<XCadProfile> m_profile;

    std::string FindFile(const std::string& name, XFindFileHint hint) const;
    std::string GetFontMapFileName() const { return m_profile->FontMapFile(); }
    std::unique_ptr<XUndoController> NewUndoController() const { return std::make_unique<XUndoController>(); }
    // Warnings of the back-end show nothing.
    void Warning(const std::string&) const {}
    // No password is given for an encrypted drawing.
    bool GetPassword(std::string&) const { return false; }
    bool GetSaveRoundTrip() const { return false; }

    // An open (flags 0) or save dialog; the chosen path, or XCommandCancel.
    // The system's dialog unless replaced.
    std::function<std::optional<std::string>(int flags, const std::string& caption, const std::string& ext,
                                             const std::string& name, const std::string& filter)>
        m_fileDialogImpl;
    std::string FileDialog(int flags, const std::string& caption, const std::string& ext,
                           const std::string& name, const std::string& filter) const;

private:
    std::string FindInFolders(const std::string& list, const std::string& name) const;
    std::string FindInPrinterFolder(const std::string& valueName, const std::string& name) const;
};

// The progress meter of back-end operations. The display runs on the
// user-interface thread only; the counters are guarded while the back-end
// works on several threads.
class XProgressMeter {
public:
    void Start(const std::string& text);
    void SetLimit(int limit);
    void MeterProgress();
    void Stop();

    // Called with the operation text and the new percentage when it changed.
    std::function<void(const std::string&, int)> m_display;
    // The program's dock button, which shows the same percentage; none
    // until the application gives its own.
    platform::TaskbarProgress* m_pTaskbar = nullptr;
    bool m_bMultiThreaded = false;
    int Limit() const { return m_nLimit; }
    int Percent() const { return m_nPercent; }

private:
    std::mutex m_lock;
    int m_nLimit = 100;
    int m_nCurrent = 0;
    int m_nPercent = -1;
    int m_nTaskbarPercent = -1;
    std::string m_strText;
};
