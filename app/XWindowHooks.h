// The windows that lower folders open through their hooks, installed once at
// start-up: the point-code dialog's icon chooser and GIS table editor, the
// code table's GIS tables, the GIS import rule editor, the formula editor
// and the keypad on a double click in an entry field, the formula word
// GENERERALTI, the grids' update hints, the drawing tools' main window text
// and the field book's filter button.
#pragma once

#include <functional>

class CKestDoc;
class CMainFrame;

// frame is asked for at each use (none: the hooks show nothing).
void InstallWindowHooks(std::function<CMainFrame*()> frame);

// What a new site asks through its hooks: the codification file to import.
void InstallDocumentWindowHooks(CKestDoc& doc, std::function<CMainFrame*()> frame);
