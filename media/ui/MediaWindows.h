// The multimedia windows as the multimedia objects reach them: installed
// once at start-up.
#pragma once

#include <functional>
#include <string>

class QWidget;

// mainWindow gives the selector's parent (null: none).
void InstallMediaWindows(std::function<QWidget*()> mainWindow);
// The camera dialogs' camera: the capture controller.
void InstallControllerCamera();
// The GStreamer element the sound notes record from ("autoaudiosrc").
void SetSoundNoteSource(std::string element);
// Opens a photo, a video or a note in the program the desktop gives its
// type, the path as one argument; says so and answers false without one.
bool OpenMediaFile(const std::string& path);
