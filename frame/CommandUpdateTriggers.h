// When and how the main window brings its commands up to date with the
// active view: the ticks the view gives the ribbon's buttons and the menus'
// entries, and the moments the states are asked again (the program idle,
// a menu or a ribbon category about to show).
#pragma once

class CMainFrame;
class QMenu;
class XCommandScopes;

namespace platform {
class Ribbon;
}

// Ticks every button and menu entry whose command the view gives a tick
// (1 ticked, 0 not); one the view has no tick for loses the tick it gave
// earlier, and a button checkable of its own keeps its own.
void TickViewCommands(platform::Ribbon& ribbon, const XCommandScopes* view);
void TickViewCommands(QMenu& menu, const XCommandScopes* view);

// The frame's UpdateCommandStates at idle (at most five times a second,
// and once more after the last burst of events; not inside a modal loop)
// and before any menu or ribbon category shows. The triggers live as long
// as the frame.
void InstallCommandUpdateTriggers(CMainFrame& frame);
