/*
 * Runs commands by name and tells the reactors how each run goes. RunDocumentCommand cuts the name
 * off the input and puts an XCmdReactor on the stack for that run. ExecuteCommand then finds the
 * command, announces its start, executes it and reports it as ended, cancelled or failed; the last
 * two make the reactor undo. The stack keeps plain pointers, so commands and reactors must live
 * until they are removed.
 */
#include "app/XCommandServices.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A snapshot, so that a reactor may remove itself while it is told.
std::vector<XCommandStackReactor*> Copy(const std::vector<XCommandStackReactor*>& v) {
    return v;
}

} // namespace

void XCommandStack::AddCommand(XCommand* command) {
    const std::string key = Upper(command->GlobalName());
    // emplace leaves an existing entry alone, so the first command stays when a second one throws:
    // "select" after "SELECT" meets the same key.
    if (!m_commands.emplace(key, command).second)
        throw std::invalid_argument("command " + key + " is registered already");
}

void XCommandStack::RemoveCommand(const std::string& globalName) {
    if (m_commands.erase(Upper(globalName)) == 0)
        throw std::invalid_argument("command " + globalName + " is not registered");
}

XCommand* XCommandStack::Lookup(const std::string& globalName) const {
    auto it = m_commands.find(Upper(globalName));
    return it == m_commands.end() ? nullptr : it->second;
}

void XCommandStack::AddReactor(XCommandStackReactor* reactor) {
    if (std::find(m_reactors.begin(), m_reactors.end(), reactor) == m_reactors.end())
        m_reactors.push_back(reactor);
}

void XCommandStack::RemoveReactor(XCommandStackReactor* reactor) {
    std::erase(m_reactors, reactor);
}

bool XCommandStack::ExecuteCommand(const std::string& name, XCommandContext& ctx) {
    XCommand* command = Lookup(name);
    if (!command) {
        // The first reactor to give a command wins and the rest are not asked.
        for (XCommandStackReactor* r : Copy(m_reactors))
            if ((command = r->UnknownCommand(name, ctx)) != nullptr) break;
        if (!command) return false;
    }
    for (XCommandStackReactor* r : Copy(m_reactors))
        r->CommandWillStart(*command);
    try {
        command->Execute(ctx);
    } catch (const XCommandCancel&) {
        for (XCommandStackReactor* r : Copy(m_reactors))
            r->CommandCancelled(*command);
        // A cancelled command was still found and run, so the answer is true; only an unknown name
        // gives false.
        return true;
    } catch (...) {
        // The reactors are told before the rethrow, so their undo is over by the time the caller
        // sees the error.
        for (XCommandStackReactor* r : Copy(m_reactors))
            r->CommandFailed(*command);
        throw;
    }
    for (XCommandStackReactor* r : Copy(m_reactors))
        r->CommandEnded(*command);
    return true;
}

XCmdReactor::XCmdReactor(std::string input, XUndoController* undo,
                         std::function<void(const std::string&)> recent, XUserIO* io)
    : m_strInput(std::move(input)), m_pUndo(undo), m_recent(std::move(recent)), m_pIO(io) {}

void XCmdReactor::CommandWillStart(const XCommand& command) {
    // The whole input is upper-cased, words after the name included, and that is the text the
    // recent callback gets.
    m_strInput = Upper(m_strInput);
    if (!(command.Flags() & kCmdNoRecent) && m_recent) m_recent(m_strInput);
    if (!(command.Flags() & kCmdNoUndoMark) && m_pUndo) m_pUndo->StartUndoRecord();
}

XCommand* XCmdReactor::UnknownCommand(const std::string& name, XCommandContext& ctx) {
    if (m_viewCommands)
        if (XCommand* command = m_viewCommands(name)) return command;
    if (m_pIO) m_pIO->PutString(platform::text::Format("Commande inconnue \"%s\".", name.c_str()));
    return nullptr;
}

void XCmdReactor::UndoCommand() {
    if (!m_pUndo) return;
    // The undo itself must not leave a record of its own.
    m_pUndo->DisableUndoRecording(true);
    std::string error;
    // UndoCommand runs inside the catch blocks of ExecuteCommand: an exception leaving here would
    // replace the command's own error and skip switching the recording on again.
    try {
        m_pUndo->Undo();
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "Erreur inconnue...";
    }
    m_pUndo->DisableUndoRecording(false);
    if (!error.empty() && m_repairFailed) m_repairFailed(error);
}

bool RunDocumentCommand(XCommandStack& stack, const std::string& input, XCommandContext& ctx,
                        XUndoController* undo, std::function<void(const std::string&)> recent,
                        std::function<XCommand*(const std::string&)> viewCommands) {
    // "ZOOM 2" gives "ZOOM"; with no blank or line end, find_first_of returns npos and the whole
    // input is the name.
    const std::string name = input.substr(0, input.find_first_of(" \n"));
    XCmdReactor reactor(input, undo, std::move(recent), ctx.io);
    reactor.m_viewCommands = std::move(viewCommands);
    stack.AddReactor(&reactor);
    bool ran = false;
    try {
        ran = stack.ExecuteCommand(name, ctx);
    } catch (...) {
        // The reactor is a local of this function, so the stack must drop its address on the error
        // path too.
        stack.RemoveReactor(&reactor);
        throw;
    }
    stack.RemoveReactor(&reactor);
    return ran;
}
