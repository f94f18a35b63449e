// The frame's context help and the generation of the codification's drawing
// definitions by theme.
#include "frame/CMainFrame.h"

#include "document/CKestDoc.h"
#include "document/XAppServices.h"
#include "document/XObArray.h"
#include "frame/CDialogFiltreGenererObjets.h"
#include "frame/HelpMapping.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Ribbon.h"
#include "platform/system/Folders.h"
#include "platform/system/Processes.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWhatsThis>

#include <filesystem>

namespace {

constexpr unsigned kError = 16;
// The help command that shows a topic; the table of contents is command 1.
constexpr std::uint32_t kHelpContext = 15;

// Null both before the application services exist and while no site is open, so callers test one
// pointer for the two cases.
CKestDoc* OpenDocument() {
    XAppServices* app = GetAppServices();
    return app ? app->GetCurrentDocument() : nullptr;
}

// The catalogues of the codification's definitions, by the themes chosen.
const XCommandTable kGenerationCommands("CMainFrame", XCommandTable::kProgram,
                                        {6077, 34749, 34866, 34867, 34868}, {},
                                        [](std::uint32_t) { return OpenDocument() != nullptr; });
// The help's contents, the help pointer and the help of what has the focus.
const XCommandTable kHelpCommands("CMainFrame", XCommandTable::kProgram, {}, {{57666, 57671}});

// The function-local static is built on first use, so SetHelpOpener may run at any moment of
// start-up. While it stays empty, HtmlHelp hands the page to the associated program.
std::function<bool(const std::string&)>& HelpOpener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}

// Without application services the text is dropped silently.
void Tell(const std::string& text) {
    if (XAppServices* app = GetAppServices()) app->ShowMessage(text, kError);
}

void Generate(CKestDoc& doc, std::uint32_t id, const std::vector<std::string>& themes) {
    switch (id) {
    case 34749:
        doc.GenerateBlockCatalogue(themes);
        break;
    case 34866:
        doc.GenerateLayerCatalogue(themes);
        break;
    case 34867:
        doc.GenerateTextStyleCatalogue(themes);
        break;
    case 34868:
        doc.GenerateLineTypeCatalogue(themes);
        break;
    case 6077:
        doc.GenerateCodificationSheet(10.0, 10.0, 5.0, 5.0, themes);
        break;
    default:
        break;
    }
}

// A command id carried by a widget's object name (the ribbon's boxes, the
// menus' entries), 0 for none.
std::uint32_t NamedCommand(const QObject* object) {
    // toUInt sets ok to false for an empty or non-numeric name, and the initial false covers a
    // null object. A name of "34749" gives 34749, a name such as "panel" gives 0.
    bool ok = false;
    const std::uint32_t id = object ? object->objectName().toUInt(&ok) : 0;
    return ok ? id : 0;
}

// F1 and Shift+F1 in every window, and the click of the help pointer.
class HelpKeyFilter : public QObject {
public:
    explicit HelpKeyFilter(CMainFrame& frame) : QObject(&frame), m_frame(frame) {}

    // Returning true consumes the event, so the watched widget does not see it; false lets it go
    // on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Keys reach the window's handle before its widgets: the widget decides.
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Auto-repeat is refused so that holding F1 down opens the help once and not at each
            // repeat.
            if (key->key() != Qt::Key_F1 || key->isAutoRepeat()) return false;
            if (key->modifiers() & Qt::ShiftModifier) {
                QWhatsThis::enterWhatsThisMode();
                return true;
            }
            const QPoint pointer = QCursor::pos();
            QWidget* under = QApplication::widgetAt(pointer);
            QWidget* target = nullptr;
            // What the pointer rests on in the ribbon or a menu, else what
            // has the keyboard.
            if (under &&
                (m_frame.Ribbon() && (m_frame.Ribbon()->isAncestorOf(under) || qobject_cast<QMenu*>(under))))
                target = under;
            else if (QWidget* modal = QApplication::activeModalWidget())
                target = modal;
            else
                target = qobject_cast<QWidget*>(watched);
            m_frame.HtmlHelp(m_frame.HelpContextOf(target, pointer), kHelpContext);
            return true;
        }
        if (event->type() == QEvent::WhatsThis) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget) return false;
            const QPoint pointer = static_cast<QHelpEvent*>(event)->globalPos();
            // The mode is left before the help opens, otherwise the next click would still be
            // taken as a question.
            if (QWhatsThis::inWhatsThisMode()) QWhatsThis::leaveWhatsThisMode();
            m_frame.HtmlHelp(m_frame.HelpContextOf(widget, pointer), kHelpContext);
            return true;
        }
        return false;
    }

private:
    CMainFrame& m_frame;
};

} // namespace

void CMainFrame::SetHelpOpener(std::function<bool(const std::string&)> opener) {
    HelpOpener() = std::move(opener);
}

void CMainFrame::InstallHelpKeys() {
    // The QPointer turns null when the frame deletes its filter, so a later frame can install its
    // own, while a second call during the first frame's life changes nothing.
    static QPointer<HelpKeyFilter> installed;
    if (installed || !qApp) return;
    // Owned by the frame: it stops watching when the frame goes.
    installed = new HelpKeyFilter(*this);
    qApp->installEventFilter(installed);
}

// The context is turned into a topic, then into a page of the "aide" folder. A missing folder is
// reported to the user and gives false; the error_code overload keeps the folder test from
// throwing.
bool CMainFrame::HtmlHelp(std::uint32_t context, std::uint32_t) {
    const std::filesystem::path folder = platform::folders::ProgramData() / "aide";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        Tell(FillText("Le dossier de l'aide %s est introuvable", {folder.string()}));
        return false;
    }
    const std::string page = help::PageOf(folder, help::TopicOf(context)).string();
    const auto& opener = HelpOpener();
    return opener ? opener(page) : platform::OpenWithAssociatedProgram(page);
}

// childAt wants ribbon coordinates, hence the mapping. It gives null over the ribbon's bare
// surface, and the ribbon itself is then asked, which yields the help of the active category.
std::uint32_t CMainFrame::OnHelpHitTest(const QPoint& globalPoint) const {
    if (!m_pRibbon) return 0;
    QWidget* element = m_pRibbon->childAt(m_pRibbon->mapFromGlobal(globalPoint));
    return HelpContextOf(element ? element : m_pRibbon, globalPoint);
}

// The widget is tried as a menu, then as part of the ribbon, then as part of a dialog; the frame's
// own resource is the last resort. A menu entry named "57600" gives kCommandBase + 57600.
std::uint32_t CMainFrame::HelpContextOf(QWidget* widget, const QPoint& globalPoint) const {
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        const QAction* action = menu->actionAt(menu->mapFromGlobal(globalPoint));
        if (const std::uint32_t id = NamedCommand(action)) return help::kCommandBase + id;
        return help::kResourceBase + kResourceId;
    }
    if (widget && m_pRibbon && (widget == m_pRibbon || m_pRibbon->isAncestorOf(widget))) {
        std::uint32_t element = 0;
        // The climb stops at the first ancestor that carries a command id, so a child inside a
        // ribbon button gets the help of that button. It ends at the ribbon with 0 when nothing on
        // the way has an id.
        for (QWidget* w = widget; w && w != m_pRibbon && !element; w = w->parentWidget()) {
            if (auto* button = dynamic_cast<platform::RibbonButton*>(w))
                element = button->CommandId();
            else
                element = NamedCommand(w);
        }
        std::int32_t category = 0;
        const int active = m_pRibbon->ActiveCategory();
        // The map goes from id to index, so the active index is searched backwards. Context
        // categories are not entered in this map and leave category at 0.
        for (const auto& [id, index] : m_categoryIndex)
            if (index == active && active >= 0) category = id;
        if (!element) return category ? help::kCommandBase + static_cast<std::uint32_t>(category) : 0;
        // An element outside the shared range has one help page wherever it stands; inside it, the
        // page also depends on the category that shows it.
        if (element < help::kFirstSharedElement || element > help::kLastSharedElement)
            return help::kCommandBase + element;
        return help::SharedElementContext(category, element);
    }
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* dialog = dynamic_cast<platform::Dialog*>(w))
            return help::kResourceBase + static_cast<std::uint32_t>(dialog->TemplateId());
    return help::kResourceBase + kResourceId;
}

// Gives nullopt when neither table takes the command, so the caller can try elsewhere. True means
// the command was dealt with, which includes a mere probe and a theme choice that was given up.
std::optional<bool> CMainFrame::OnHelpOrGenerationCommand(std::uint32_t id) {
    if (const XCommandTake take = kGenerationCommands.Take(id); take != XCommandTake::kPass) {
        // A probe asks whether the command is answered, so it must return before any dialog opens.
        if (take == XCommandTake::kProbe) return true;
        CKestDoc* doc = OpenDocument();
        std::vector<std::string> themes;
        if (!doc || !ChooseGenerationThemes(*doc, themes, this)) return true;
        // An XInvalidArgument becomes a message to the user; other exceptions pass on to the
        // caller.
        try {
            Generate(*doc, id, themes);
        } catch (const XInvalidArgument& fault) {
            Tell(std::string("Génération impossible : ") + fault.what());
        }
        return true;
    }
    if (const XCommandTake take = kHelpCommands.Take(id); take != XCommandTake::kPass) {
        if (take == XCommandTake::kProbe) return true;
        // Two ids have a meaning of their own; the others that the table takes, such as 57666,
        // open the contents with context 0.
        if (id == 57669)
            QWhatsThis::enterWhatsThisMode();
        else if (id == 57670)
            HtmlHelp(
                HelpContextOf(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this,
                              QCursor::pos()),
                kHelpContext);
        else
            HtmlHelp(0, 1);
        return true;
    }
    return std::nullopt;
}
