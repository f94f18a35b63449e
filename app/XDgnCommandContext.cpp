/*
 * Runs a line of command text on a document's DGN drawing. NewDgnCommandContext builds the lasting
 * context, whose console and drawing view look the viewer up at each call; RunDgnCommandText
 * copies it and puts in a console that reads the text's own words first. Each command goes through
 * RunDocumentCommand, and a word left over afterwards is taken as the next command name.
 */
#include "app/XDgnCommandContext.h"

#include "app/XDrawingCommands.h"
#include "cad/dgnview/CDgnViewer.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocSite.h"
#include "platform/text/Text.h"

#include <cctype>
#include <cstdio>

namespace {

using platform::drawing::InputCancel;
using platform::drawing::Point3d;

// The document's DGN view at each request: a view closed during a command
// is never reached again, and one opened later serves.
class LiveDgnView : public platform::drawing::UserIO {
public:
    LiveDgnView(CKestDoc& doc, std::function<void(const std::string&)> output)
        : m_doc(doc), m_output(std::move(output)) {}
    Point3d GetPoint(const std::string& prompt, std::uint32_t options,
                     platform::drawing::PointTracker* tracker) override {
        if (CDgnViewer* viewer = DrawingOf(&m_doc)->GetDgnViewer())
            return viewer->GetPoint(prompt, options, tracker);
        PutString(prompt);
        throw InputCancel();
    }
    std::string GetString(const std::string& prompt, std::uint32_t options,
                          platform::drawing::StringTracker* tracker) override {
        if (CDgnViewer* viewer = DrawingOf(&m_doc)->GetDgnViewer())
            return viewer->GetString(prompt, options, tracker);
        PutString(prompt);
        throw InputCancel();
    }
    void PutString(const std::string& text) override {
        if (CDgnViewer* viewer = DrawingOf(&m_doc)->GetDgnViewer())
            viewer->PutString(text);
        else if (m_output)
            m_output(text);
    }

private:
    CKestDoc& m_doc;
    std::function<void(const std::string&)> m_output;
};

class DgnDrawingView : public XDrawingView {
public:
    explicit DgnDrawingView(CKestDoc& doc) : m_doc(doc) {}
    void ZoomBy(double factor) override {
        // Without a viewer the zoom does nothing, and the command still ends normally.
        if (CDgnViewer* viewer = DrawingOf(&m_doc)->GetDgnViewer()) viewer->ZoomByFactor(factor);
    }
    void ZoomExtents() override {
        if (CDgnViewer* viewer = DrawingOf(&m_doc)->GetDgnViewer()) viewer->ZoomModelExtents();
    }

private:
    CKestDoc& m_doc;
};

// The base's pointers lead to members of this same object, so they hold only as long as it lives.
// live is declared before console because console is built with its address.
struct DgnCommandContext : XCommandContext {
    DgnCommandContext(CKestDoc& d, std::function<void(const std::string&)> output)
        : live(d, output), console(&live, output), drawing(d) {
        io = &console;
        view = &drawing;
        doc = &d;
    }
    LiveDgnView live;
    XViewConsole console;
    DgnDrawingView drawing;
};

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::shared_ptr<XCommandContext> NewDgnCommandContext(CKestDoc& doc,
                                                      std::function<void(const std::string&)> output) {
    return std::make_shared<DgnCommandContext>(doc, std::move(output));
}

bool RunDgnCommandText(CKestDoc& doc, const std::string& text, bool echo, const XDwgCommandRun& run) {
    if (!run.stack) return false;
    // Held for the whole run: the copied context below still points to the drawing view inside
    // this object, even if the document lets go of it meanwhile.
    const std::shared_ptr<XCommandContext> kept = SiteOf(&doc)->GetDgnCommandContext();
    if (!kept) return false;
    // Counts the runs in progress: a nested run takes the state from 1 to 2 and back. The
    // destructor lowers it on every way out, exceptions included.
    struct Depth {
        std::int32_t& n;
        explicit Depth(std::int32_t& state) : n(state) { ++n; }
        ~Depth() { --n; }
    } depth(DrawingOf(&doc)->m_nCmdState);

    // The run's words first, then the view; the kept context gives the rest.
    LiveDgnView live(doc, run.output);
    platform::drawing::MacroInput macro(text, &live);
    XViewConsole io(&macro, run.output);
    // Copies the base part only. The new io, doc and macro go into the copy, so the kept context
    // keeps its own console for other users.
    XCommandContext ctx = *kept;
    ctx.io = &io;
    ctx.doc = &doc;
    ctx.macro = &macro;

    static Cmd_ZOOM zoom;
    auto viewCommands = [&doc](const std::string& name) -> XCommand* {
        // Null without a viewer, so ZOOM is then answered as an unknown command.
        return DrawingOf(&doc)->GetDgnViewer() && Upper(name) == zoom.GlobalName() ? &zoom : nullptr;
    };
    std::string name = platform::drawing::MacroInput::CommandName(text);
    if (echo || macro.HasInput()) io.PutString("Commande : " + name);
    while (!name.empty()) {
        try {
            // Only the name is passed as input, so the recent command is kept without its words.
            // The result is ignored: an unknown name has been answered by the reactor, and the
            // loop goes on.
            RunDocumentCommand(*run.stack, name, ctx, run.undo, run.recent, viewCommands);
        } catch (const std::exception& e) {
            const std::string message = platform::text::Format("%s: %s", Upper(name).c_str(), e.what());
            std::fprintf(stderr, "kestrane: %s\n", message.c_str());
            io.PutString(message);
            // An error drops the rest of the text. XCommandCancel does not come here, since
            // ExecuteCommand absorbs it, so words left after a cancelled command are still run.
            break;
        }
        if (!macro.HasInput()) break;
        try {
            // With "ZOOM 2 SELECT", once ZOOM has read 2, SELECT is the next name.
            name = macro.GetString("Commande :", 0, nullptr);
        } catch (const std::exception&) {
            break;
        }
    }
    // True means that the text was taken up, even when a command in it failed.
    return true;
}
