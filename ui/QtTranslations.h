// Qt's own texts in French: the buttons of its button boxes and message
// boxes, its file, colour and font dialogs, its context menus.
//
// The program speaks French whatever the locale of the process, so the
// translation is installed unconditionally, as soon as the Qt application
// exists and before the first window is made.
#pragma once

// Loads "qtbase_fr.qm" from Qt's translations folder into the running
// application. False, with a line in the log, when the file is missing or
// cannot be read; the program then goes on with Qt's English texts.
bool InstallQtFrenchTranslations();
