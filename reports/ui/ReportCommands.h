// The application's print commands: each opens the data printing dialog on
// its kind; one more starts the report designer.
#pragma once

#include "reports/ui/XChildReportWnd.h"

#include <string>
#include <vector>

class CKestDoc;
class QWidget;

struct XReportCommand {
    unsigned id;
    const char* status;
    int kind; // -1: the report designer
};

const std::vector<XReportCommand>& ReportCommands();
// The command of the table that an id runs, ribbon entries of the views
// included; null for an id it does not hold.
const XReportCommand* FindReportCommand(unsigned id);
// Runs a command of the table; false for an id it does not hold.
bool RunReportCommand(unsigned id, CKestDoc* doc, QWidget* parent);
// Makes the table's commands the site's (document/XSiteCommands.h).
void RegisterReportCommands();
// The designer's file: the configuration folder, the program's name, ".vre".
std::string ReportDesignerFile();

// What the program sets up once its main window exists: the printer set-up
// and PDF file dialogs, and where previews open.
void InstallReportPrinting(QWidget* mainWindow, XPreviewHost previewHost);
