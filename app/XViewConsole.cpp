#include "app/XViewConsole.h"

#include "app/XDrawingCommands.h"
#include "cad/dwgview/CDwgViewer.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/HostServices.h"
#include "platform/drawing/ObjectReactor.h"
#include "platform/text/Text.h"

#include <cctype>
#include <cstdio>

namespace {

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The stack's view interface over the DWG view.
class DwgDrawingView : public XDrawingView {
public:
    DwgDrawingView(CDwgViewer& viewer, platform::drawing::UserIO& io) : m_viewer(viewer), m_io(io) {}
    void ZoomBy(double factor) override {
        if (platform::drawing::GsView* view = m_viewer.GetGsView()) {
            view->Zoom(factor);
            m_viewer.StoreExtents();
            m_viewer.RequestRedraw();
        }
    }
    void ZoomExtents() override {
        m_viewer.ZoomExtents();
        m_viewer.RequestRedraw();
    }
    bool SelectObjects() override { return m_viewer.SelectObjects(m_io); }
    bool ShowNamedViews() override { return m_viewer.ShowNamedViews(); }
    bool SetUpPage() override { return m_viewer.SetUpPage(m_io); }

private:
    CDwgViewer& m_viewer;
    platform::drawing::UserIO& m_io;
};

// One of the view's own commands, run on the run's console.
class DwgViewCommand : public XCommand {
public:
    DwgViewCommand(CDwgViewer& viewer, platform::drawing::UserIO& io) : m_viewer(viewer), m_io(io) {}
    std::string m_strName;
    std::string GlobalName() const override { return m_strName; }
    std::string GroupName() const override { return "CDwgViewer"; }
    void Execute(XCommandContext&) override { m_viewer.RunViewCommand(m_strName, m_io); }

private:
    CDwgViewer& m_viewer;
    platform::drawing::UserIO& m_io;
};

} // namespace

XUserAnswer XViewConsole::GetInput(const std::string& prompt, const std::string& keywords,
                                   std::uint32_t options) {
    if (!m_pConsole) {
        PutString(prompt);
        throw XCommandCancel();
    }
    const platform::drawing::InputAnswer a =
        platform::drawing::AskPoint(*m_pConsole, prompt, options, keywords);
    XUserAnswer answer;
    answer.text = a.text;
    answer.keyword = a.keyword;
    answer.x = a.point.x();
    answer.y = a.point.y();
    switch (a.kind) {
    case platform::drawing::InputAnswer::Point:
        answer.kind = XUserAnswer::Point;
        break;
    case platform::drawing::InputAnswer::Keyword:
        answer.kind = XUserAnswer::Keyword;
        break;
    case platform::drawing::InputAnswer::Text:
        answer.kind = XUserAnswer::Text;
        break;
    case platform::drawing::InputAnswer::Empty:
        answer.kind = XUserAnswer::Empty;
        break;
    }
    return answer;
}

void XViewConsole::PutString(const std::string& text) {
    if (m_pConsole)
        m_pConsole->PutString(text);
    else if (m_output)
        m_output(text);
}

bool RunDwgCommandText(CKestDoc& doc, const std::string& text, bool echo, const XDwgCommandRun& run) {
    if (!run.stack) return false;
    // Runs nest (a command may run another): the depth is the document's.
    struct Depth {
        std::int32_t& n;
        explicit Depth(std::int32_t& state) : n(state) { ++n; }
        ~Depth() { --n; }
    } depth(DrawingOf(&doc)->m_nCmdState);

    // No Lisp engine here: such a text runs nothing.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '(') {
        std::fprintf(stderr, "kestrane: no Lisp engine, not run: %s\n", text.c_str());
        return true;
    }

    // Whether the run changed the drawing: then, or with objects selected,
    // the selection ends with it.
    struct ModifyWatch : platform::drawing::DatabaseReactor {
        platform::drawing::Database* db;
        bool modified = false;
        explicit ModifyWatch(platform::drawing::Database* d) : db(d) {
            if (db) db->AddReactor(this);
        }
        ~ModifyWatch() override { Stop(); }
        void Stop() {
            if (db) db->RemoveReactor(this);
            db = nullptr;
        }
        void ObjectOpenedForModify(const platform::drawing::Database*,
                                   const platform::drawing::DbObject*) override {
            modified = true;
        }
        void GoodbyeDatabase(const platform::drawing::Database*) override { db = nullptr; }
    } watch(DrawingOf(&doc)->GetDwgDatabase());

    CDwgViewer* viewer = DrawingOf(&doc)->GetDwgViewer();
    const std::weak_ptr<const bool> alive = viewer ? viewer->AliveToken() : std::weak_ptr<const bool>();
    auto viewerAlive = [&] {
        const auto a = alive.lock();
        return viewer && a && *a;
    };
    platform::drawing::MacroInput macro(text, viewer);
    XViewConsole io(viewer ? static_cast<platform::drawing::UserIO*>(&macro) : nullptr, run.output);
    std::unique_ptr<DwgDrawingView> drawingView;
    if (viewer) drawingView = std::make_unique<DwgDrawingView>(*viewer, macro);
    XCommandContext ctx{&io, drawingView.get()};
    ctx.doc = &doc;
    ctx.macro = &macro;
    if (platform::drawing::HostServices::PickFirst()) ctx.pickFirst = &DrawingOf(&doc)->GetSelectionSet();
    std::string lastInput;

    std::string name = platform::drawing::MacroInput::CommandName(text);
    // A macro's commands are echoed as they are read from it; a single
    // word only when asked.
    if (echo || macro.HasInput()) io.PutString("Commande : " + name);
    while (!name.empty()) {
        std::unique_ptr<DwgViewCommand> viewCommand;
        if (viewer) viewCommand = std::make_unique<DwgViewCommand>(*viewer, macro);
        auto viewCommands = [&](const std::string& unknown) -> XCommand* {
            if (!viewCommand || !viewerAlive() || !viewer->IsViewCommand(unknown)) return nullptr;
            viewCommand->m_strName = Upper(unknown);
            return viewCommand.get();
        };
        lastInput = Upper(name);
        try {
            RunDocumentCommand(*run.stack, name, ctx, run.undo, run.recent, viewCommands);
        } catch (const std::exception& e) {
            const std::string message = platform::text::Format("%s: %s", Upper(name).c_str(), e.what());
            std::fprintf(stderr, "kestrane: %s\n", message.c_str());
            if (!viewer || viewerAlive()) io.PutString(message);
            break;
        }
        // A view closed while its command waited is not touched again.
        if (viewer && !viewerAlive()) return true;
        if (!viewer || !macro.HasInput()) break;
        try {
            name = macro.GetString("Commande :", 0, nullptr);
        } catch (const std::exception&) {
            break;
        }
    }
    if (viewer && viewerAlive()) {
        viewer->SyncViewportFromView(false);
        viewer->RequestRedraw();
    }
    if (watch.modified || !DrawingOf(&doc)->GetSelectionSet().IsEmpty()) {
        // SELECT keeps what it chose only when picks add to the selection.
        if (lastInput != "SELECT" || platform::drawing::HostServices::PickAdd() != 2)
            DrawingOf(&doc)->ClearDrawingSelection();
        DrawingOf(&doc)->UpdateAllViews(nullptr, 0);
    }
    return true;
}
