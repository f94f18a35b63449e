// What the rule books ask of the windows: the ".chg" file dialogs, which
// start in the libraries folder when asked, and the status-bar progress of a
// run with its Escape test between rules.
#pragma once

#include <functional>
#include <string>

// librariesFolder gives the libraries folder of the application. An asker or
// run observer installed before (the tests') stays.
void InstallRuleBookWindows(std::function<std::string()> librariesFolder);

class CKestDoc;
class QWidget;

// Shows the results pane under a drawing view: the first time the view's
// window is split at three quarters of its height, and the second row gets
// a new results view of the document; false when the view has no window
// to split.
bool ShowVerificationResultsUnder(QWidget* drawing, CKestDoc* doc);

// The drawing view's "Vérifier le cahier des charges": a book without rules
// is first read from a file chosen in the libraries folder (nothing runs
// when that fails or is cancelled); then the results are emptied and every
// rule runs. True when the rules ran: the caller shows the results pane.
bool VerifyRuleBookFromDrawing(CKestDoc& doc);
