// The multimedia windows as the multimedia objects reach them: installed
// once at start-up.
#pragma once

#include <functional>
#include <string>

class QWidget;

// mainWindow gives the selector's parent (null: none).
void InstallMediaWindows(std::function<QWidget*()> mainWindow);
// The GStreamer element the sound notes record from ("autoaudiosrc").
void SetSoundNoteSource(std::string element);
