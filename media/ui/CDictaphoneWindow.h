// The sound note's recorder: a small window beside the program that records
// the default audio source into the media folder's "dictaphone.wav".
//
// The recording goes to a temporary file of the same folder, renamed over
// the note when the user stops it or closes the window, so that an older
// note is never left half overwritten. The program does not wait for it.
#pragma once

#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>

class QLabel;
class QTimer;
class XSoundRecording;

class CDictaphoneWindow : public QWidget {
public:
    // source: the GStreamer element the sound comes from.
    explicit CDictaphoneWindow(std::filesystem::path wav, std::string source = "autoaudiosrc");
    ~CDictaphoneWindow() override;

    // Starts recording; false, with the reason in error, when the pipeline
    // cannot be made or will not run.
    bool Start(std::string& error);
    // Ends the recording and puts the file in place; false when nothing
    // complete was written (the older note then stays).
    bool Stop();
    bool IsRecording() const { return m_pipeline != nullptr; }
    const std::filesystem::path& Wav() const { return m_wav; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Poll();
    bool Finish(bool complete);

    std::filesystem::path m_wav;
    std::filesystem::path m_part;
    std::string m_source;
    std::unique_ptr<XSoundRecording> m_pipeline;
    QLabel* m_state = nullptr;
    QTimer* m_watch = nullptr;
};
