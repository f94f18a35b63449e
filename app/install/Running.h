// What the installed hooks ask of the running program at each use: they
// outlive an application object in the tests, so they look it up rather
// than hold it.
#pragma once

#include <functional>

class CKestDoc;
class CMainFrame;

namespace install {

// The current site of the running application, when both exist.
CKestDoc* RunningDocument();
// The main window of the running application, when both exist.
CMainFrame* RunningFrame();
// Runs the work at once on the user-interface thread; from another thread
// (conversions run on worker threads too) it is queued there, without
// waiting, since the interface thread may be waiting for that worker.
void OnUiThread(std::function<void()> work);

} // namespace install
