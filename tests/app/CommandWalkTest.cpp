// Every command the ribbon, the application menu and the context menus let
// the user click reaches a handler through the program's own routing, and
// none that a handler answers shows greyed: for every profile, with every
// view of a site holding observations, stations, codes and a drawing, in both
// drawing back-ends. The commands are taken while the registry probes, so the
// walk runs none of them.
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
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
#include "ui/XPopupMenu.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"
#include "view/ui/XCadViewWidget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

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
};

// A button sends its own command unless it only opens its menu; an entry of
// its menu can be clicked when the entry and the button both can.
void Collect(platform::RibbonButton* button, bool reachable, std::vector<Clickable>& out) {
    const bool on = reachable && button->isEnabled();
    const std::vector<platform::RibbonButton*> items = button->SubItems();
    const bool menuOnly = !items.empty() && button->popupMode() == QToolButton::InstantPopup;
    if (!menuOnly) out.push_back({button->CommandId(), on});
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
            out.push_back({box->objectName().toUInt(), box->isEnabled()});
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
        if (numeric) out.push_back({id, reachable && a->isEnabled()});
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

INSTANTIATE_TEST_SUITE_P(BackEnds, CommandWalkTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Dgn" : "Dwg"); });

} // namespace
