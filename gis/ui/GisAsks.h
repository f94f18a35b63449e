// What the GIS windows ask the user, as the rest of the program reaches
// them: a map-sheet box's records and streets, and the questions of the GIS
// export and import.
#pragma once

class QWidget;
class XCase;
class XGisExchangeServices;

namespace sheets {

// The box dialog, then on OK the box's cells placed and written and the
// main window repainted; the dialog's result.
int EditCase(XCase& box, QWidget* parent = nullptr);
// The street dialog, the same way.
int EditVoies(XCase& box, QWidget* parent = nullptr);

} // namespace sheets

// The GIS export's and import's questions asked in windows, over the active
// window; one for the whole run.
XGisExchangeServices& GisExchangeWindows();
