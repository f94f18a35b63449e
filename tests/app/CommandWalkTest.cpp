// Every command the ribbon, the application menu and the context menus let
// the user click reaches a handler through the program's own routing, and
// none that a handler answers shows greyed: for every profile, with every
// view of a site holding observations, stations, codes and a drawing, in both
// drawing back-ends. The commands are taken while the registry probes, so the
// walk runs none of them.
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "cad/dgnview/CDgnViewer.h"
#include "cad/dwgview/CDwgViewer.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CCarnetView.h"
#include "frame/CMainFrame.h"
#include "frame/XDocTemplate.h"
#include "frame/ribbon/CUserProfileDictionary.h"
#include "frame/ribbon/RibbonIds.h"
#include "grids/ui/XListeViewRsc.h"
#include "platform/gui/Commands.h"
#include "platform/gui/FrameView.h"
#include "platform/gui/Ribbon.h"
#include "settings/XCommandRegistry.h"
#include "tests/app/StartupFixture.h"
#include "ui/GModalDialog.h"
#include "ui/XModalDialog.h"
#include "ui/XPopupMenu.h"
#include "ui/services/CFolderDialog.h"
#include "ui/services/XStatusBar.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"
#include "view/ui/XCadViewWidget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QWhatsThis>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A command as a click sends it, and whether it can be clicked.
struct Clickable {
    std::uint32_t id;
    bool enabled;
    QString label = {};
};

// A button sends its own command unless it only opens its menu; an entry of
// its menu can be clicked when the entry and the button both can.
void Collect(platform::RibbonButton* button, bool reachable, std::vector<Clickable>& out) {
    const bool on = reachable && button->isEnabled();
    const std::vector<platform::RibbonButton*> items = button->SubItems();
    const bool menuOnly = !items.empty() && button->popupMode() == QToolButton::InstantPopup;
    if (!menuOnly) out.push_back({button->CommandId(), on, button->text()});
    std::vector<QAction*> actions;
    if (button->SubMenu())
        for (QAction* a : button->SubMenu()->actions())
            if (!a->isSeparator()) actions.push_back(a);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool entry = i < actions.size() ? actions[i]->isEnabled() : items[i]->isEnabled();
        std::vector<Clickable> below;
        Collect(items[i], on && entry, below);
        out.insert(out.end(), below.begin(), below.end());
    }
}

std::vector<Clickable> CategoryCommands(platform::RibbonCategory* category) {
    std::vector<Clickable> out;
    for (platform::RibbonPanel* panel : category->Panels()) {
        for (platform::RibbonButton* b : panel->Buttons())
            Collect(b, true, out);
        for (QCheckBox* box : panel->findChildren<QCheckBox*>())
            out.push_back({box->objectName().toUInt(), box->isEnabled(), box->text()});
    }
    return out;
}

void MenuCommands(QMenu* menu, bool reachable, std::vector<Clickable>& out) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        if (QMenu* sub = a->menu()) {
            if (sub->objectName() != QLatin1String("55208"))
                MenuCommands(sub, reachable && a->isEnabled(), out);
            continue;
        }
        bool numeric = false;
        const std::uint32_t id = a->objectName().toUInt(&numeric);
        if (numeric) out.push_back({id, reachable && a->isEnabled(), a->text()});
    }
}

struct Counts {
    std::set<std::uint32_t> enabled, greyed;
};

class CommandWalkTest : public StartupTest, public ::testing::WithParamInterface<bool> {
protected:
    // Two stations, coded observations on both; the drawing view draws them.
    // The application object exists meanwhile.
    void SaveSite() {
        CKestDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        for (const char* name : {"S1", "S2"}) {
            doc.InsertNewStation(doc.m_arrStations.GetCount());
            doc.m_arrStations[doc.m_arrStations.GetCount() - 1]->m_strNumSt = name;
        }
        const char* const codes[] = {"ARB", "BOR", "ARB", "MUR"};
        for (int i = 0; i < 4; ++i) {
            auto visee = std::make_unique<CVisee>();
            visee->m_strStation = i < 2 ? "S1" : "S2";
            visee->m_strPoint = std::to_string(10 + i);
            visee->m_strCode = codes[i];
            visee->m_dAz = 12.5 + 40 * i;
            visee->m_dDsp = 25.125 + i;
            doc.AddVisee(visee, -1);
        }
        ASSERT_TRUE(doc.OnSaveDocument(m_site));
    }

    // Sends every clickable command through the main window's routing:
    // each must be taken by a handler, and a greyed one by none.
    void Walk(CMainFrame& frame, const std::vector<Clickable>& commands, const std::string& where,
              Counts* counts) {
        for (const Clickable& c : commands) {
            const std::uint64_t before = XCommandRegistry::TakenCount(c.id);
            const bool handled =
                frame.OnCommand(platform::MakeCommand(c.id, platform::kNotifyClicked), nullptr);
            const bool taken = XCommandRegistry::TakenCount(c.id) > before;
            if (c.enabled) {
                EXPECT_TRUE(handled && taken)
                    << where << ": " << c.id << " is enabled and reaches no handler";
            } else {
                EXPECT_FALSE(taken) << where << ": " << c.id << " is greyed but a handler takes it";
            }
            if (counts) (c.enabled ? counts->enabled : counts->greyed).insert(c.id);
        }
    }

    // The menu a right click opens, answered by closing it.
    static std::vector<XPopupMenu::Item> MenuOf(const std::function<void()>& rightClick) {
        std::vector<XPopupMenu::Item> items;
        XPopupMenu::SetResponder([&items](const XPopupMenu& menu) {
            items = menu.Items();
            return 0;
        });
        rightClick();
        XPopupMenu::SetResponder({});
        std::erase_if(items, [](const XPopupMenu::Item& item) { return item.command == 0; });
        return items;
    }

    // The context menus of the grids and of the code tool. A grid's entry
    // that a table of its view holds is enabled exactly when the ribbon's
    // button would be, and then a handler takes it; a tool's entry is
    // enabled only when the tool answers it (the snap choices aside).
    // Returns how many entries were seen.
    std::size_t WalkContextMenus(CMainFrame& frame, const std::string& where) {
        std::size_t seen = 0;
        for (QMdiSubWindow* child : frame.MdiArea()->subWindowList()) {
            frame.MdiArea()->setActiveSubWindow(child);
            QCoreApplication::processEvents();
            frame.UpdateCommandStates();
            const auto* view = dynamic_cast<const platform::FrameView*>(child->widget());
            const std::string name = where + ", " + (view ? view->ViewClassName() : std::string("?"));
            if (auto* grid = dynamic_cast<XListeViewRsc*>(child->widget())) {
                const auto* scopes = dynamic_cast<const XCommandScopes*>(grid);
                std::vector<const XCommandTable*> tables;
                if (scopes)
                    for (const std::string& scope : scopes->CommandScopes())
                        for (const XCommandTable* t : XCommandRegistry::TablesOf(scope))
                            tables.push_back(t);
                const QPoint inside(grid->width() / 2, grid->height() / 2);
                for (const XPopupMenu::Item& item :
                     MenuOf([&] { grid->OnRightButtonDown(inside, Qt::NoModifier); })) {
                    ++seen;
                    const auto id = static_cast<std::uint32_t>(item.command);
                    const bool held = std::any_of(tables.begin(), tables.end(),
                                                  [id](const XCommandTable* t) { return t->Holds(id); });
                    if (!held) continue; // the menu's own entry, run by the menu
                    EXPECT_EQ(item.enabled, frame.IsCommandAnswered(id))
                        << name << ": entry " << id << " \"" << item.text << "\" is "
                        << (item.enabled ? "enabled" : "greyed") << " against its button";
                    if (item.enabled) Walk(frame, {{id, true}}, name + ", context menu", nullptr);
                }
            }
            auto* window = dynamic_cast<XCadViewWidget*>(child->widget());
            auto* drawing = window ? dynamic_cast<CCadView*>(window->View()) : nullptr;
            if (!drawing) continue;
            // The code tool's menu sends the indices of its ribbon category;
            // the other tools number their menus their own way.
            for (int shape : {CDrawTool::kCode}) {
                CDrawTool* tool = CDrawTool::FindTool(shape);
                if (!tool || !CDrawTool::SelectTool(shape, 0, false, false)) continue;
                const XDevicePoint at{child->widget()->width() / 2, child->widget()->height() / 2};
                for (const XPopupMenu::Item& item : MenuOf([&] { drawing->OnRButtonDown(0, at); })) {
                    ++seen;
                    const bool snap = item.command >= 1 && item.command <= 14;
                    if (!item.enabled || snap) continue;
                    EXPECT_TRUE(tool->AnswersIndex(item.command) && !tool->HasDeclined(item.command))
                        << name << ", tool " << shape << ": entry " << item.command << " \"" << item.text
                        << "\" is enabled and the tool does nothing with it";
                }
                CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
            }
        }
        return seen;
    }
};

TEST_P(CommandWalkTest, EveryEnabledCommandReachesAHandlerAndNoGreyedOneDoes) {
    const bool dgn = GetParam();
    CKestApp app;
    SaveSite();
    ASSERT_TRUE(Start(app, std::string(dgn ? "/dgn " : "/dwg ") + m_site));
    ASSERT_NE(app.GetCurrentDocument(), nullptr);
    ASSERT_EQ(app.GetCurrentDocument()->m_arrVisees.GetCount(), 4);
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    // The quantities, the shares and the rule books open from their commands.
    for (const auto& [command, viewClass] : std::map<std::uint32_t, std::string>{
             {6363, "CMetresView"}, {6415, "CMetresView"}, {6452, "CTantiemeView"}, {6470, "CVerifView"}}) {
        frame.UpdateCommandStates();
        EXPECT_TRUE(frame.IsCommandAnswered(command)) << command;
        EXPECT_TRUE(frame.OnCommand(platform::MakeCommand(command, platform::kNotifyClicked), nullptr))
            << command;
        QCoreApplication::processEvents();
        bool open = false;
        for (QMdiSubWindow* child : frame.MdiArea()->subWindowList()) {
            const auto* view = dynamic_cast<const platform::FrameView*>(child->widget());
            open = open || (view && view->ViewClassName() == viewClass);
        }
        EXPECT_TRUE(open) << command << " opens no " << viewClass;
    }
    for (const auto& t : app.m_pRuntime->Templates())
        EXPECT_TRUE(app.OpenViewOfClass(t->ViewClass())) << t->ViewClass();

    // A profile of the user's beside the default one, with fewer buttons.
    CUserProfileDictionary& profiles = GetUserProfiles();
    auto own = std::make_unique<CUserProfile>();
    own->m_strName = "Chantier";
    RegisterAllCategories(*own);
    for (const auto& category : own->m_arCategories)
        for (std::size_t i = 0; i < category->m_arButtons.size(); i += 3)
            category->m_arButtons[i]->m_bVisible = 0;
    profiles.m_arProfiles.push_back(std::move(own));

    // Per category (by its place in the ribbon; -1 the application menu), its
    // name and the commands shown with the view that shows it first.
    std::map<int, Counts> counts;
    std::map<int, std::string> names;
    std::vector<int> order;
    XCommandRegistry::SetProbing(true);
    for (int p = -1; p < static_cast<int>(profiles.m_arProfiles.size()); ++p) {
        profiles.m_nCurrent = p;
        profiles.SelectCurrent();
        frame.RebuildRibbon();
        for (QMdiSubWindow* child : frame.MdiArea()->subWindowList()) {
            frame.MdiArea()->setActiveSubWindow(child);
            QCoreApplication::processEvents();
            frame.UpdateCommandStates();
            const auto* view = dynamic_cast<const platform::FrameView*>(child->widget());
            const std::string viewClass = view ? view->ViewClassName() : "?";
            platform::Ribbon* ribbon = frame.Ribbon();
            for (int i = 0; i < ribbon->CategoryCount(); ++i) {
                if (!ribbon->IsCategoryVisible(i)) continue;
                const std::string name = ribbon->Category(i)->Name().toStdString();
                Counts* tally = nullptr;
                if (p == -1 && !counts.count(i)) {
                    order.push_back(i);
                    names[i] = name;
                    tally = &counts[i];
                }
                Walk(frame, CategoryCommands(ribbon->Category(i)),
                     std::string(dgn ? "DGN" : "DWG") + ", profile " + std::to_string(p) + ", " + viewClass +
                         ", " + name,
                     tally);
            }
            std::vector<Clickable> menu;
            MenuCommands(ribbon->ApplicationMenu(), true, menu);
            for (platform::RibbonButton* b : ribbon->QuickAccess())
                Collect(b, true, menu);
            for (platform::RibbonButton* b : ribbon->TabElements())
                Collect(b, true, menu);
            const bool first = p == -1 && !counts.count(-1);
            if (first) {
                order.push_back(-1);
                names[-1] = "Menu de l'application";
            }
            Walk(frame, menu, viewClass + ", application menu", first ? &counts[-1] : nullptr);
        }
        // The categories no view showed wait for a link, a tool or no site:
        // walked with the drawing view, as they would show there.
        for (QMdiSubWindow* child : frame.MdiArea()->subWindowList()) {
            const auto* view = dynamic_cast<const platform::FrameView*>(child->widget());
            if (!view || (view->ViewClassName() != "CDwgViewer" && view->ViewClassName() != "CDgnViewer"))
                continue;
            frame.MdiArea()->setActiveSubWindow(child);
            QCoreApplication::processEvents();
            frame.UpdateCommandStates();
            platform::Ribbon* ribbon = frame.Ribbon();
            for (int i = 0; i < ribbon->CategoryCount(); ++i) {
                if (ribbon->IsCategoryVisible(i)) continue;
                const std::string name = ribbon->Category(i)->Name().toStdString();
                Counts* tally = nullptr;
                if (p == -1 && !counts.count(i)) {
                    order.push_back(i);
                    names[i] = name + " (hidden)";
                    tally = &counts[i];
                }
                Walk(frame, CategoryCommands(ribbon->Category(i)),
                     std::string(dgn ? "DGN" : "DWG") + ", profile " + std::to_string(p) + ", hidden " + name,
                     tally);
            }
        }
    }
    EXPECT_GT(WalkContextMenus(frame, dgn ? "DGN" : "DWG"), 0u);
    // No handler declined a command the walk found enabled.
    for (std::uint32_t id : XCommandRegistry::DeclinedIds())
        for (const auto& [category, tally] : counts)
            EXPECT_FALSE(tally.enabled.count(id)) << id << " is enabled and its handler declines it";
    XCommandRegistry::SetProbing(false);
    profiles.m_arProfiles.pop_back();
    profiles.m_nCurrent = -1;
    profiles.SelectCurrent();

    std::printf("Commands per category (%s mode, default profile): enabled / greyed\n", dgn ? "DGN" : "DWG");
    for (int i : order) {
        const Counts& c = counts[i];
        std::printf("  %-30s %4zu / %4zu\n", names[i].c_str(), c.enabled.size(), c.greyed.size());
    }
    // The commands built today do show.
    EXPECT_FALSE(counts[frame.CategoryIndex(ribbon::kCatCarnet)].enabled.empty());
    EXPECT_FALSE(counts[frame.CategoryIndex(ribbon::kCatCalculs)].enabled.empty());
    EXPECT_EQ(app.ExitInstance(), 0);
}

// What a click leaves for the user to see: the main window's picture (its
// views, the status bar, the command bar, the ribbon's ticks and greyed
// buttons), the boxes, dialogs, menus and windows it opened (answered by
// closing them), the clipboard, the files beside the site and the current
// document and tool.
class ClickWitness {
public:
    ClickWitness(CMainFrame& frame, CKestApp& app, const std::vector<std::string>& messages, fs::path folder)
        : m_frame(frame), m_app(app), m_messages(messages), m_folder(std::move(folder)) {
        XModalDialog::SetResponder([this](XModalDialog&) {
            ++m_windows;
            return 2;
        });
        GModalDialog::SetResponder([this](GModalDialog&) {
            ++m_windows;
            return 2;
        });
        CFolderDialog::SetResponder([this](QFileDialog&) {
            ++m_windows;
            return 2;
        });
        XPopupMenu::SetResponder([this](const XPopupMenu&) {
            ++m_windows;
            return 0;
        });
        // A window run modally by Qt itself is closed as the user would.
        m_closer.setInterval(5);
        QObject::connect(&m_closer, &QTimer::timeout, [this] {
            // A prompt of a drawing view is answered by Escape.
            for (QMdiSubWindow* child : m_frame.MdiArea()->subWindowList()) {
                auto* window = dynamic_cast<XCadViewWidget*>(child->widget());
                CCadView* drawing = window ? window->View() : nullptr;
                if (auto* dwg = dynamic_cast<CDwgViewer*>(drawing);
                    dwg && dwg->GetInputMode() != CDwgViewer::kModeIdle) {
                    ++m_windows;
                    dwg->OnChar(27, 1, 0);
                    return;
                }
                if (auto* dgn = dynamic_cast<CDgnViewer*>(drawing);
                    dgn && dgn->GetInputMode() != CDgnViewer::kModeIdle) {
                    ++m_windows;
                    dgn->OnChar(27, 1, 0);
                    return;
                }
            }
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) modal = QApplication::activePopupWidget();
            if (!modal) return;
            if (modal != m_closing) {
                ++m_windows;
                m_closing = modal;
                m_tries = 0;
            }
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (dialog && ++m_tries < 5)
                dialog->reject();
            else
                modal->hide();
        });
        m_closer.start();
        QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, &m_closer,
                         [this] { ++m_copies; });
    }
    ~ClickWitness() {
        XModalDialog::SetResponder({});
        GModalDialog::SetResponder({});
        CFolderDialog::SetResponder({});
        XPopupMenu::SetResponder({});
    }
    ClickWitness(const ClickWitness&) = delete;
    ClickWitness& operator=(const ClickWitness&) = delete;

    // The state before a click, the message pane emptied so that a message
    // said again shows as said.
    void Before() {
        if (XStatusBar* bar = m_frame.StatusBar()) bar->SetPaneText(0, QString());
        // A dialog of the last click may be made again at the same address.
        m_closing = nullptr;
        Settle();
        m_state = Take();
    }

    // What the click showed or changed; empty when nothing.
    std::string After() {
        Settle();
        const State now = Take();
        std::string seen;
        const auto note = [&seen](bool changed, const char* what) {
            if (changed) seen += std::string(seen.empty() ? "" : ", ") + what;
        };
        note(now.boxes != m_state.boxes, "a message box");
        note(now.windows != m_state.windows, "a dialog, a menu or a prompt");
        note(now.tops != m_state.tops, "a window");
        note(now.picture != m_state.picture, "the main window's picture");
        note(now.copies != m_state.copies, "the clipboard");
        note(now.files != m_state.files, "the files beside the site");
        note(now.document != m_state.document || now.modified != m_state.modified, "the document");
        note(now.tool != m_state.tool, "the current tool");
        // The help's question-mark cursor waits for the next click.
        if (QWhatsThis::inWhatsThisMode()) {
            note(true, "the help's cursor");
            QWhatsThis::leaveWhatsThisMode();
        }
        // The windows it left open go, so that the next click starts alike.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != &m_frame && top->isVisible() && !m_state.tops.count(top) &&
                top->windowType() != Qt::ToolTip)
                top->hide();
        return seen;
    }

private:
    struct State {
        std::size_t boxes = 0;
        int windows = 0;
        std::set<QWidget*> tops;
        QImage picture;
        int copies = 0;
        std::map<std::string, std::uintmax_t> files;
        const void* document = nullptr;
        bool modified = false;
        int tool = 0;
    };

    void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        m_frame.UpdateCommandStates();
        QCoreApplication::processEvents();
    }

    State Take() const {
        State s;
        s.boxes = m_messages.size();
        s.windows = m_windows;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != &m_frame && top->isVisible() && top->windowType() != Qt::ToolTip) s.tops.insert(top);
        s.picture = m_frame.grab().toImage();
        s.copies = m_copies;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(m_folder, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            if (it->is_regular_file(ec))
                s.files[it->path().string()] =
                    it->file_size(ec) ^ static_cast<std::uintmax_t>(
                                            fs::last_write_time(it->path(), ec).time_since_epoch().count());
        }
        s.document = m_app.GetCurrentDocument();
        s.modified = m_app.GetCurrentDocument() && m_app.GetCurrentDocument()->IsModified();
        s.tool = CDrawTool::GetCurrentId();
        return s;
    }

    CMainFrame& m_frame;
    CKestApp& m_app;
    const std::vector<std::string>& m_messages;
    fs::path m_folder;
    QTimer m_closer;
    QWidget* m_closing = nullptr;
    int m_tries = 0;
    int m_windows = 0;
    int m_copies = 0;
    State m_state;
};

// What the user can see to click: the shown categories, the application
// menu, the quick-access bar and the tab row.
std::vector<Clickable> ShownCommands(CMainFrame& frame) {
    std::vector<Clickable> commands;
    platform::Ribbon* ribbon = frame.Ribbon();
    for (int i = 0; i < ribbon->CategoryCount(); ++i)
        if (ribbon->IsCategoryVisible(i)) {
            const std::vector<Clickable> of = CategoryCommands(ribbon->Category(i));
            commands.insert(commands.end(), of.begin(), of.end());
        }
    MenuCommands(ribbon->ApplicationMenu(), true, commands);
    for (platform::RibbonButton* b : ribbon->QuickAccess())
        Collect(b, true, commands);
    for (platform::RibbonButton* b : ribbon->TabElements())
        Collect(b, true, commands);
    return commands;
}

// The "Fenêtres" entry of a view, which brings it to the front: the view in
// front already is where the click leaves the user.
bool BringsToFront(std::uint32_t id, const std::string& viewClass) {
    static const std::map<std::uint32_t, std::set<std::string>> kWindows = {
        {1348, {"CCarnetView"}},
        {1349, {"CStationView"}},
        {56427, {"CCalculView"}},
        {56426, {"CPadView"}},
        {6065, {"CCodeView"}},
        {6452, {"CTantiemeView"}},
        {56428, {"CDwgViewer", "CDgnViewer"}}};
    const auto at = kWindows.find(id);
    return at != kWindows.end() && at->second.count(viewClass);
}

// Clicks that still leave the window as it was, each with the part of the
// program that is to answer it.
bool StillSilent(std::uint32_t id, const std::string& viewClass) {
    static const std::set<std::pair<std::uint32_t, std::string>> kSilent = {
        // The drawing's "Sélectionner tout" and "Coller dwg": the drawing
        // clipboard and selection commands of the application.
        {57642, "CDwgViewer"},
        {57642, "CDgnViewer"},
        {4240, "CDwgViewer"},
        // The DGN view's "Rafraîchir" redraws the picture it had: its line
        // is the DGN view's own, posted again after other commands.
        {32851, "CDgnViewer"},
        // The results pad's commands on an empty pad.
        {1644, "CPadView"},
        {57634, "CPadView"},
        {57635, "CPadView"},
    };
    return kSilent.count({id, viewClass}) != 0;
}

// The commands that end the session or the site, clicked apart.
bool EndsTheSite(std::uint32_t id) {
    switch (id) {
    case 57600: // Nouveau
    case 57601: // Ouvrir
    case 57602: // Fermer
    case 6081:  // Fermer, the field book's
    case 57665: // Quitter
        return true;
    default:
        return id >= 57616 && id <= 57631; // the recent sites
    }
}

TEST_P(CommandWalkTest, EveryEnabledCommandShowsWhatItDidOrWhyNot) {
    const bool dgn = GetParam();
    const std::string mode = dgn ? "DGN" : "DWG";
    CKestApp app;
    SaveSite();
    ASSERT_TRUE(Start(app, std::string(dgn ? "/dgn " : "/dwg ") + m_site));
    ASSERT_NE(app.GetCurrentDocument(), nullptr);
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    for (const auto& t : app.m_pRuntime->Templates())
        EXPECT_TRUE(app.OpenViewOfClass(t->ViewClass())) << t->ViewClass();
    ResumeModalLoops();

    const QList<QMdiSubWindow*> views = frame.MdiArea()->subWindowList();
    std::set<std::string> done; // "view class/id" for a view's command, the id for a program one
    std::size_t clicked = 0;
    std::vector<std::string> silent;
    for (QMdiSubWindow* child : views) {
        if (!frame.MdiArea()->subWindowList().contains(child)) continue;
        const auto* view = dynamic_cast<const platform::FrameView*>(child->widget());
        const std::string viewClass = view ? view->ViewClassName() : "?";
        auto* book = dynamic_cast<CCarnetView*>(child->widget());
        // The field book's commands are clicked without a selection, then
        // with two rows chosen.
        for (int pass = 0; pass < (book ? 2 : 1); ++pass) {
            frame.MdiArea()->setActiveSubWindow(child);
            QCoreApplication::processEvents();
            frame.UpdateCommandStates();
            const std::vector<Clickable> commands = ShownCommands(frame);
            std::vector<const XCommandTable*> own;
            if (const auto* scopes = dynamic_cast<const XCommandScopes*>(child->widget()))
                for (const std::string& scope : scopes->CommandScopes())
                    for (const XCommandTable* t : XCommandRegistry::TablesOf(scope))
                        own.push_back(t);
            ClickWitness witness(frame, app, m_messages, m_dir.Path());
            for (const Clickable& c : commands) {
                if (!c.enabled || c.id == 0 || EndsTheSite(c.id) || BringsToFront(c.id, viewClass)) continue;
                if (!frame.MdiArea()->subWindowList().contains(child)) break;
                const bool held = std::any_of(own.begin(), own.end(),
                                              [&c](const XCommandTable* t) { return t->Holds(c.id); });
                const std::string key =
                    held ? viewClass + "/" + std::to_string(pass) + "/" + std::to_string(c.id)
                         : std::to_string(c.id);
                if (!done.insert(key).second) continue;
                frame.MdiArea()->setActiveSubWindow(child);
                if (book) {
                    book->SetSelectedRecords(pass == 0 ? std::vector<std::uint32_t>{}
                                                       : std::vector<std::uint32_t>{0, 1});
                }
                frame.UpdateCommandStates();
                if (!frame.IsCommandAnswered(c.id)) continue; // greyed by the last click
                // The selection tool is current whenever no other is: choosing
                // it again leaves the view as the user wants it.
                const bool idle = c.id == 6048 && CDrawTool::GetCurrentId() == CDrawTool::kSelection;
                witness.Before();
                frame.OnCommand(platform::MakeCommand(c.id, platform::kNotifyClicked), nullptr);
                const std::string seen = witness.After();
                ++clicked;
                if (seen.empty() && !idle && !StillSilent(c.id, viewClass))
                    silent.push_back(mode + ", " + viewClass +
                                     (book ? pass ? " (two rows)" : " (no row)" : "") + ": " +
                                     std::to_string(c.id) + " \"" + c.label.toStdString() + "\"");
                CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
            }
        }
    }
    for (const std::string& s : silent)
        ADD_FAILURE() << s << " changes nothing and says nothing";
    std::printf("%s mode: %zu clicks, %zu silent\n", mode.c_str(), clicked, silent.size());
    EXPECT_GT(clicked, 200u);
    EXPECT_EQ(app.ExitInstance(), 0);
}

// Without a site, what needs one is greyed and the rest answers.
TEST_P(CommandWalkTest, WithoutASiteEveryEnabledCommandShowsWhatItDid) {
    const bool dgn = GetParam();
    CKestApp app;
    m_script = {{2, ""}}; // the start dialog closed: no site, the program stays
    ASSERT_TRUE(Start(app, dgn ? "/dgn" : "/dwg"));
    ASSERT_EQ(app.GetCurrentDocument(), nullptr);
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    ResumeModalLoops();
    frame.UpdateCommandStates();
    // The file menu's drawing entries need a site.
    for (std::uint32_t id : {6063u, 34762u, 11393u, 34250u, 34725u, 34827u, 34306u, 34615u, 35274u})
        EXPECT_FALSE(frame.IsCommandAnswered(id)) << id << " is enabled without a site";
    ClickWitness witness(frame, app, m_messages, m_dir.Path());
    std::set<std::uint32_t> done;
    std::size_t clicked = 0;
    for (const Clickable& c : ShownCommands(frame)) {
        if (!c.enabled || c.id == 0 || EndsTheSite(c.id) || !done.insert(c.id).second) continue;
        frame.UpdateCommandStates();
        if (!frame.IsCommandAnswered(c.id)) continue;
        witness.Before();
        frame.OnCommand(platform::MakeCommand(c.id, platform::kNotifyClicked), nullptr);
        ++clicked;
        EXPECT_NE(witness.After(), "") << (dgn ? "DGN" : "DWG") << ", no site: " << c.id << " \""
                                       << c.label.toStdString() << "\" changes nothing and says nothing";
        ASSERT_EQ(app.GetCurrentDocument(), nullptr) << c.id << " opened a site";
    }
    EXPECT_GT(clicked, 10u);
    EXPECT_EQ(app.ExitInstance(), 0);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, CommandWalkTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Dgn" : "Dwg"); });

} // namespace
