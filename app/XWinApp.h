// Base of the application object: what any window application of the program
// has, whatever its drawing back-end.
//
// It keeps the process-wide id of the user-interface thread, stored early in
// the start-up, before any link thread can ask for it: the thread checks of
// the links, the field workflow and the list views read it to decide whether
// to re-post their work to that thread.
#pragma once

#include <thread>

class XWinApp {
public:
    XWinApp() = default;
    virtual ~XWinApp() = default;
    XWinApp(const XWinApp&) = delete;
    XWinApp& operator=(const XWinApp&) = delete;

    static void SetUiThreadId(std::thread::id id);
    static std::thread::id GetUiThreadId();
    static bool IsUiThread();
};
