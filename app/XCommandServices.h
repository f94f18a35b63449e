// The command stack of the drawing database and what runs around a command.
//
// Commands are registered by global name (case-insensitive) and run by name
// through the stack. A command talks to the user through XUserIO; Escape at
// a prompt raises XCommandCancel, which ends the command. The document's
// command reactor watches every command the stack runs: it keeps the last
// input as the recent command, opens an undo record before the command and
// undoes the command once when it is cancelled or fails, and answers an
// unknown name on the command output.
#pragma once

#include "app/XUndoController.h"

#include "platform/system/CommandCancel.h"
#include <cstdint>
#include <cstdio>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Command flags: the input is not kept as the recent command; no undo mark.
inline constexpr std::uint32_t kCmdNoRecent = 0x800000;    // bit 23
inline constexpr std::uint32_t kCmdNoUndoMark = 0x1000000; // bit 24

// Escape at a prompt, or a command that gives up.
using XCommandCancel = platform::CommandCancel;

// One answer at a prompt.
struct XUserAnswer {
    enum Kind { Text, Point, Keyword, Empty };
    Kind kind = Empty;
    std::string text;
    int keyword = -1; // index in the prompt's keyword list
    double x = 0, y = 0;
};

class XUserIO {
public:
    virtual ~XUserIO() = default;
    // Raises XCommandCancel on Escape. Keywords are blank-separated.
    virtual XUserAnswer GetInput(const std::string& prompt, const std::string& keywords,
                                 std::uint32_t options) = 0;
    virtual void PutString(const std::string& text) = 0;
};

// What a running command reaches: the user and, when one is open, the view
// it works on; in a document's run, the document, its working set as the
// pick-first set (PICKFIRST on) and the words of the command text not yet
// read. The run's context stands for the CAD library's command contexts.
class XDrawingView;
class CKestDoc;
namespace platform::drawing {
class MacroInput;
class SelectionSet;
} // namespace platform::drawing
struct XCommandContext {
    XUserIO* io = nullptr;
    XDrawingView* view = nullptr;
    CKestDoc* doc = nullptr;
    platform::drawing::SelectionSet* pickFirst = nullptr;
    platform::drawing::MacroInput* macro = nullptr;
};

class XCommand {
public:
    virtual ~XCommand() = default;
    virtual std::string GlobalName() const = 0;
    virtual std::string GroupName() const = 0;
    virtual std::uint32_t Flags() const { return 0; } // Default: recent and undo-marked, as most commands are
    virtual void Execute(XCommandContext& ctx) = 0;
};

class XCommandStackReactor {
public:
    virtual ~XCommandStackReactor() = default;
    virtual void CommandWillStart(const XCommand& command) {}
    virtual void CommandEnded(const XCommand& command) {}
    virtual void CommandCancelled(const XCommand& command) {}
    virtual void CommandFailed(const XCommand& command) {}
    // Another command to run in place of an unknown name, or null.
    virtual XCommand* UnknownCommand(const std::string& name, XCommandContext& ctx) { return nullptr; }
};

class XCommandStack {
public:
    // Throws std::invalid_argument for a name already there.
    void AddCommand(XCommand* command);
    // Throws std::invalid_argument for a name that is not there.
    void RemoveCommand(const std::string& globalName);
    XCommand* Lookup(const std::string& globalName) const;
    size_t Count() const { return m_commands.size(); }

    void AddReactor(XCommandStackReactor* reactor);
    void RemoveReactor(XCommandStackReactor* reactor);

    // Runs the command of the name (the first word of the input). False when
    // no command of that name exists, nor any reactor gave one.
    bool ExecuteCommand(const std::string& name, XCommandContext& ctx);

private:
    std::map<std::string, XCommand*> m_commands; // by upper-case name
    std::vector<XCommandStackReactor*> m_reactors;
};

// The document's command reactor for one command run.
class XCmdReactor : public XCommandStackReactor {
public:
    // recent receives the upper-cased input of a command that keeps it; undo
    // may be null (no database).
    XCmdReactor(std::string input, XUndoController* undo, std::function<void(const std::string&)> recent,
                XUserIO* io);

    void CommandWillStart(const XCommand& command) override;
    void CommandCancelled(const XCommand& command) override { UndoCommand(); }
    void CommandFailed(const XCommand& command) override { UndoCommand(); }
    XCommand* UnknownCommand(const std::string& name, XCommandContext& ctx) override;

    // Asked first for an unknown name: the drawing view's own commands.
    std::function<XCommand*(const std::string&)> m_viewCommands;
    // "Can't repair database" report of a failed undo: logged by default.
    std::function<void(const std::string&)> m_repairFailed = [](const std::string& error) {
        std::fprintf(stderr, "kestrane: Can't repair database: %s\n", error.c_str());
    };

private:
    void UndoCommand();

    std::string m_strInput;
    XUndoController* m_pUndo;
    std::function<void(const std::string&)> m_recent;
    XUserIO* m_pIO;
};

// Runs one command of the document through the stack with its reactor;
// viewCommands, when given, is the reactor's m_viewCommands.
bool RunDocumentCommand(XCommandStack& stack, const std::string& input, XCommandContext& ctx,
                        XUndoController* undo, std::function<void(const std::string&)> recent,
                        std::function<XCommand*(const std::string&)> viewCommands = {});
