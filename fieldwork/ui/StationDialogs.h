// The station set-up's windows installed into its seams and into the field
// work's sighting checks: dialogs 458, 8522, 395, 717 and 381 over the view.
#pragma once

class CFieldWork;
class CKestDoc;
class CStationSetup;
class QWidget;

void InstallStationDialogs(CStationSetup& setup, CFieldWork& work, CKestDoc& doc, QWidget* window);
