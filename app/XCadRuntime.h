// The drawing back-end of one run: started once for the DWG or the DGN mode
// and stopped at exit.
//
// Starting reads the drawing display options of the mode from the profile,
// hands the DGN host variables over, registers the database-document class,
// the program's own object classes and, in DWG mode, the commands SELECT and
// VIEW. Stopping undoes exactly what starting did, in reverse order, so an
// exit after a partial start raises nothing for what was never registered.
#pragma once

#include "app/XCadHostServices.h"
#include "app/XCommandServices.h"
#include "app/XDrawingCommands.h"

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class CKestApp;

// A back-end error with its result code.
class XCadError : public std::runtime_error {
public:
    XCadError(int code, const std::string& what) : std::runtime_error(what), m_code(code) {}
    int Code() const { return m_code; }

private:
    int m_code;
};

inline constexpr int kCadErrorAlreadyRegistered = 313;
inline constexpr int kCadErrorNotRegistered = 255;

// One of the program's object classes, registered in one mode.
struct XRuntimeClass {
    std::string name;
    void (*registerClass)() = nullptr;
    void (*unregisterClass)() = nullptr;
};

// The pieces of a ";"-separated list: empty pieces between two separators
// dropped, every other piece trimmed (so blanks alone give an empty path).
std::vector<std::string> SplitToStringArray(const std::string& text);

class XCadRuntime {
public:
    explicit XCadRuntime(bool dwgMode);
    ~XCadRuntime();

    bool IsDwgMode() const { return m_bDwgMode; }
    // Reads the options into the application and registers everything;
    // XCadError (or another exception) when a step fails.
    void Start(CKestApp& app);
    // Undoes what Start did. An error in the command and class part is
    // returned (and the rest of that part skipped); empty when all went well.
    std::string Stop();
    bool IsStarted() const { return m_bStarted; }

    // The classes of each mode, in registration order; a class not built yet
    // has no functions and is skipped.
    static std::vector<XRuntimeClass> ClassesOf(bool dwgMode);
    const std::vector<std::string>& RegisteredClasses() const { return m_registered; }
    // The database-document class of the mode once registered.
    const std::string& DatabaseClass() const { return m_strDatabaseClass; }

    // Registration of the database-document classes, process-wide.
    static void RegisterDatabaseClass(const std::string& name);
    static void UnregisterDatabaseClass(const std::string& name);
    static bool IsDatabaseClassRegistered(const std::string& name);

    XCommandStack& Commands() { return m_commands; }
    XCadHostServices& Host() { return m_host; }
    XProgressMeter& Progress() { return m_progress; }
    // The progress meter on the user-interface thread, null elsewhere.
    XProgressMeter* NewProgressMeter();

    // DGN host variables as handed over: booleans and integers as numbers,
    // paths and texts as texts, lists as their pieces.
    std::map<std::string, std::int32_t> m_dgnNumbers;
    std::map<std::string, std::string> m_dgnTexts;
    std::map<std::string, std::vector<std::string>> m_dgnLists;
    bool m_bMtLoading = true;
    bool m_bMtRendering = false;
    bool m_bTextFill = true;

private:
    void ReadDwgOptions(CKestApp& app);
    void ReadDgnOptions(CKestApp& app);

    bool m_bDwgMode;
    bool m_bStarted = false;
    std::string m_strDatabaseClass;
    std::vector<std::string> m_registered;
    std::vector<XRuntimeClass> m_classes;
    bool m_bCommandsAdded = false;
    XCommandStack m_commands;
    Cmd_SELECT m_cmdSelect;
    Cmd_ERASE m_cmdErase{false};
    Cmd_ERASE m_cmdForceErase{true};
    Cmd_VIEW m_cmdView;
    Cmd_PageSetup m_cmdPageSetup;
    XCadHostServices m_host;
    XProgressMeter m_progress;
};
