// The drawing view as the command input and output of the stack.
//
// The commands of the stack ask through XUserIO, the DWG view answers
// through its own console (platform::drawing::UserIO); XViewConsole turns
// one into the other. RunDwgCommandText runs a command text of a document
// on the stack with the document's DWG view as its console: the words after
// the command name answer its first prompts, the words left when it ends are
// the next commands, and a name the stack does not know is asked of the view
// (REGEN, ZOOM, 3DORBIT) before the reactor answers "Unknown command".
#pragma once

#include "app/XCommandServices.h"

#include "platform/drawing/UserInput.h"

#include <functional>
#include <string>

class CKestDoc;

class XViewConsole : public XUserIO {
public:
    // Without a console, texts go to output and every request is cancelled.
    XViewConsole(platform::drawing::UserIO* console, std::function<void(const std::string&)> output)
        : m_pConsole(console), m_output(std::move(output)) {}

    XUserAnswer GetInput(const std::string& prompt, const std::string& keywords,
                         std::uint32_t options) override;
    void PutString(const std::string& text) override;

private:
    platform::drawing::UserIO* m_pConsole;
    std::function<void(const std::string&)> m_output;
};

// What a run of RunDwgCommandText needs of the program.
struct XDwgCommandRun {
    XCommandStack* stack = nullptr;
    XUndoController* undo = nullptr;
    std::function<void(const std::string&)> recent;
    // Where the texts go when the document has no DWG view.
    std::function<void(const std::string&)> output;
};

// Runs the text; false only without a stack. An error of a command is
// written to the console and the log, never raised; a cancel of a request
// whose view went away ends the run.
bool RunDwgCommandText(CKestDoc& doc, const std::string& text, bool echo, const XDwgCommandRun& run);
