/*
 * Puts the real dialogs and windows behind the XMultimediaWindows interface. InstallMediaWindows
 * creates the one instance, publishes it and installs the camera factory; calls on the interface
 * then open the dialogs modally, while the sound recorder gets a window that runs beside the
 * program. The sound source is a global read when a recorder is created, so changing it leaves a
 * running recording alone.
 */
#include "media/ui/MediaWindows.h"

#include "media/multimedia/XMultimedia.h"
#include "media/multimedia/XMultimediaWindows.h"
#include "media/ui/CCameraDialog.h"
#include "media/ui/CDictaphoneWindow.h"
#include "media/ui/CMultimediaExplorerDialog.h"
#include "media/ui/CMultimediaSelecteurDialog.h"

#include "settings/AssociatedPrograms.h"
#include "settings/XMessageHook.h"
#include "ui/CDialogClavier.h"
#include "ui/controls/CustomControls.h"

#include "platform/gui/Beep.h"

#include <QApplication>

namespace {

std::string g_soundSource = "autoaudiosrc";

class MediaWindows : public XMultimediaWindows {
public:
    explicit MediaWindows(std::function<QWidget*()> mainWindow) : m_mainWindow(std::move(mainWindow)) {}

    int RunSelectorDialog() override {
        // The custom control classes are registered before the dialog that may need them is built.
        RegisterCustomControls();
        CMultimediaSelecteurDialog dialog(m_mainWindow ? m_mainWindow() : nullptr);
        return dialog.DoModal();
    }
    bool AskFileName(std::string& name) override {
        // The keypad edits a copy, so the caller's name stays as it was unless the user confirms.
        std::string text = name;
        GEntryField field(5, CDialogClavier::kEditId, &text, -1, -1);
        CDialogClavier keypad(QStringLiteral("Nom du fichier"), field, true, nullptr);
        if (keypad.DoModal() != platform::kIdOk) return false;
        name = text;
        return true;
    }
    // The leading :: picks the free function; without it the member of the same name would hide
    // it.
    void RunCameraDialog(XMultimedia& object) override { ::RunCameraDialog(&object); }
    bool StartSoundRecorder(const std::filesystem::path& wav) override {
        // One recording per note: a second request shows the one under way.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* running = dynamic_cast<CDictaphoneWindow*>(w))
                if (running->IsRecording() && running->Wav() == wav) {
                    running->raise();
                    running->activateWindow();
                    return true;
                }
        // The window has no owner here: it deletes itself when closed. One whose recording has
        // ended is not reused, even for the same note.
        auto* window = new CDictaphoneWindow(wav, g_soundSource);
        std::string error;
        if (!window->Start(error)) {
            // It was not shown yet, so no close will delete it.
            delete window;
            XShowMessage(kMbOk | kMbIconError, "Impossible d'enregistrer le son : " + error);
            return false;
        }
        window->show();
        return true;
    }
    void RunExplorer(XEntityDocument* doc, const std::string& name) override {
        RegisterCustomControls();
        CMultimediaExplorerDialog dialog(doc, name);
        dialog.DoModal();
    }
    void Beep() override { platform::Beep(); }

private:
    std::function<QWidget*()> m_mainWindow;
};

} // namespace

void InstallMediaWindows(std::function<QWidget*()> mainWindow) {
    static MediaWindows* windows = nullptr;
    delete windows;
    windows = new MediaWindows(std::move(mainWindow));
    // Publishes the new instance straight after the old one is deleted, so that the interface does
    // not keep pointing at the freed object.
    SetMultimediaWindows(windows);
    InstallControllerCamera();
}

bool OpenMediaFile(const std::string& path) {
    const std::string type = std::filesystem::path(path).extension().string();
    // The type keeps its dot: "a/photo.jpg" gives ".jpg". A file without an extension goes
    // straight to the message.
    if (!type.empty() && OpenWithAssociatedProgram(path.c_str(), type.c_str(), kSwShow)) return true;
    XShowMessage(kMbOk | kMbIconInformation,
                 FillMessage("Aucun programme n'est associé aux fichiers %s", {type}));
    return false;
}

void SetSoundNoteSource(std::string element) {
    g_soundSource = std::move(element);
}
