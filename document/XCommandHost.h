// The main frame's command side as the domain folders reach it: the drawing
// command stack, the message and command bars, and commands posted to the
// frame or to a view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CKestDoc;
struct XCommandContext;

class XCommandHost {
public:
    virtual ~XCommandHost() = default;

    // Runs a command text on the drawing command stack in the document's
    // command context (echoed on the command line when asked); false when
    // there is no stack to run it on (an unknown name is answered on the
    // command line and still counts as run).
    virtual bool ExecuteCommand(CKestDoc& doc, const std::string& text, bool echo) = 0;
    // A new command context of the document's DGN drawing (the document
    // keeps it); null when none can be made.
    virtual std::shared_ptr<XCommandContext> NewDgnCommandContext(CKestDoc& doc) = 0;
    // The application's recent command text.
    virtual const std::string& GetRecentCommand() const = 0;
    // A status text for the main frame's message bar.
    virtual void SetStatusText(const std::string& text) = 0;
    // The main frame's command bar reloads its palette of open codes.
    virtual void ReloadCommandBar() = 0;
    // Sends a command to the main frame (56426 shows the report).
    virtual void SendFrameCommand(int command) = 0;
    // From any thread: the main frame rebuilds the coded objects of the
    // current site's observation of that identity on the interface thread.
    virtual void PostUpdateCodes(std::uint64_t viseeIdentity) = 0;
    // Posts the command to the first open view of the document whose run-time
    // class is one of those; false when none is open.
    virtual bool PostViewCommand(CKestDoc& doc, const std::vector<std::string>& viewClasses, int command) = 0;
};
