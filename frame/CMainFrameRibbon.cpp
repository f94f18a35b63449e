// The main window's ribbon: its bar, the categories built from the current
// profile, which of them the active view shows, the context categories of
// the drawing tools and the category each view had last.
#include "fieldbook/CListeImplantation.h"
#include "frame/CMainFrame.h"

#include "document/CKestDoc.h"
#include "document/XAppServices.h"
#include "frame/CommandUpdateTriggers.h"
#include "frame/XDockablePane.h"
#include "frame/XPaneMesureDialog.h"
#include "frame/ribbon/CUserProfileDictionary.h"
#include "frame/ribbon/RibbonCategoryRules.h"
#include "frame/ribbon/RibbonIds.h"
#include "frame/ribbon/RibbonPanelLayouts.h"
#include "frame/ribbon/RibbonTooltip.h"
#include "instruments/CGPSParam.h"
#include "instruments/GPSSection.h"
#include "instruments/LinkKinds.h"
#include "platform/gui/FrameView.h"
#include "platform/gui/ImageFiles.h"
#include "platform/gui/Ribbon.h"
#include "platform/system/CommandCancel.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "settings/XGeneralOptions.h"
#include "ui/controls/BitmapRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string_view>

#include <algorithm>
#include <utility>

namespace {

// Cell sizes before scaling: LoadCategoryImages asks for the strips at these sizes and then scales
// them by the ribbon's screen factor, so code that cuts a strip must take its cell from the image
// height and not from here.
constexpr QSize kSmallImage(16, 16);
constexpr QSize kLargeImage(32, 32);

QString Text(std::uint32_t id) {
    return QString::fromStdString(GetString(id));
}

// Falls back on the default profile when none is chosen, so callers always have one to read. Texts
// and image numbers are copied into the buttons as they are built; another profile therefore shows
// only after RebuildRibbon.
CUserProfile& CurrentProfile() {
    CUserProfileDictionary& d = GetUserProfiles();
    return d.m_pCurrentProfile ? *d.m_pCurrentProfile : d.m_defaultProfile;
}

// Empty for a null widget and for one that is not a FrameView. The remembered categories are keyed
// by this name, so two windows of the same class share one memory.
std::string ViewClassOf(const QWidget* view) {
    const auto* v = dynamic_cast<const platform::FrameView*>(view);
    return v ? v->ViewClassName() : std::string();
}

void SetTooltip(platform::RibbonButton* button, std::uint32_t commandId) {
    // 0 and the unsigned forms of -1 and -2 are not commands with a text, so no string is looked
    // up for them and the button keeps the tooltip it has.
    if (commandId == 0 || commandId == 0xFFFFFFFF || commandId == 0xFFFFFFFE) return;
    const auto [description, tooltip] = SplitCommandText(GetString(commandId));
    button->SetTooltipInfo(QString::fromStdString(description), QString::fromStdString(tooltip));
}

// A tab-row element or one of its menu's entries: a button without image.
platform::RibbonButton* PlainButton(std::uint32_t commandId, std::uint32_t textId,
                                    std::uint32_t tooltipId = 0) {
    // The two -1 mean no small and no large image. The button is created without a parent; the
    // callers hand it to the ribbon or to another button.
    auto* b = new platform::RibbonButton(commandId, Text(textId), -1, -1);
    if (tooltipId) b->SetTooltipInfo(QString(), Text(tooltipId));
    return b;
}

// The permanent categories after Menu and Fichier, in the build order.
constexpr std::int32_t kViewCategories[] = {ribbon::kCatCarnet,       ribbon::kCatImplantationCarnet,
                                            ribbon::kCatStation,      ribbon::kCatCalculs,
                                            ribbon::kCatTantieme,     ribbon::kCatResultats,
                                            ribbon::kCatCodification, ribbon::kCatDessin,
                                            ribbon::kCatObjets,       ribbon::kCatOutils};
// Built after the view categories. New categories are appended, so the order of the two arrays is
// the order of the tabs the first time; a rebuild finds the tabs made and keeps their places.
constexpr std::int32_t kDrawingCategories[] = {
    ribbon::kCatBrindel,      ribbon::kCatAppareil, ribbon::kCatImplantationDessin, ribbon::kCatOrientation,
    ribbon::kCatLocalisation, ribbon::kCatSondeur,  ribbon::kCatDetection};

} // namespace

// The ribbon has to exist before the application menu, the quick access buttons and the tab row
// are filled, because all three are put into it. No category is made here: that is the work of
// RebuildRibbon.
bool CMainFrame::CreateRibbonBar() {
    // The File menu of the first main window stays above the ribbon.
    auto* top = new QWidget(this);
    auto* column = new QVBoxLayout(top);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_pMenuBar = new QMenuBar(top);
    column->addWidget(m_pMenuBar);
    m_pRibbon = new platform::Ribbon(top);
    column->addWidget(m_pRibbon);
    // The main window takes ownership of the column and, through it, of the menu bar and the
    // ribbon.
    setMenuWidget(top);
    BuildFileMenu();
    BuildApplicationMenu();
    if (Options().m_bQuickToolbarActive != 0) {
        const std::pair<std::uint32_t, std::uint32_t> quick[] = {
            {57600, 55166}, {57601, 55167}, {57603, 55170}, {57664, 55219}, {57666, 55162}};
        for (const auto& [command, text] : quick)
            m_pRibbon->AddQuickAccess(PlainButton(command, text));
    }
    BuildTabRow();
    return true;
}

// Fills the menu from the profile's main menu category: a command the profile does not hold gets
// no entry. Each entry carries its command id as object name, which the context help and the
// greying read back, so a new entry must be named the same way.
void CMainFrame::BuildApplicationMenu() {
    QToolButton* button = m_pRibbon->ApplicationButton();
    button->setText(QStringLiteral("K"));
    button->setToolTip(Text(33493) + QStringLiteral("\n") + Text(33494));
    QMenu* menu = m_pRibbon->ApplicationMenu();
    menu->clear();
    const CCategoryProfile* profile = CurrentProfile().FindCategory(ribbon::kCatMenuPrincipal);
    QImage small, large;
    if (profile) LoadCategoryImages(*profile, small, large);
    // Returns null when the profile lacks the command, so that a caller can tell whether an entry
    // was really added.
    const auto add = [&](QMenu* into, std::uint32_t command) -> QMenu* {
        const CButtonProfile* b = profile ? profile->FindButton(command) : nullptr;
        if (!b) return nullptr;
        QAction* action = into->addAction(Text(static_cast<std::uint32_t>(b->m_nTextId)));
        action->setObjectName(QString::number(command));
        // The small strip is a row of square cells, so its height is the side of one. With a side
        // of 16, image 3 starts at x = 48 and needs a strip at least 64 wide; a number beyond the
        // strip leaves the entry without icon. With no strip the side is 0 and the cutting is
        // skipped.
        const int side = small.height();
        if (side > 0 && b->m_nSmallImage >= 0 && (b->m_nSmallImage + 1) * side <= small.width())
            action->setIcon(QIcon(QPixmap::fromImage(small.copy(b->m_nSmallImage * side, 0, side, side))));
        connect(action, &QAction::triggered, this, [this, command] {
            OnCommand(platform::MakeCommand(command, platform::kNotifyClicked), nullptr);
        });
        return into;
    };
    // A button whose sub-items open from it: it becomes a sub-menu.
    const auto addMenu = [&](std::uint32_t command) -> QMenu* {
        // The id is stored as the name of the sub-menu. The sub-menu itself sends no command, it
        // only opens.
        const CButtonProfile* b = profile ? profile->FindButton(command) : nullptr;
        if (!b) return nullptr;
        QMenu* sub = menu->addMenu(Text(static_cast<std::uint32_t>(b->m_nTextId)));
        sub->setObjectName(QString::number(command));
        return sub;
    };
    for (std::uint32_t c : {57600u, 57601u, 6081u, 6117u, 57603u, 57604u})
        add(menu, c);
    menu->addSeparator();
    add(menu, 34053);
    menu->addSeparator();
    XAppServices* app = GetAppServices();
    // The order of the tests matters, since add has a side effect: the entry is made only when
    // there are operator names, and the separator only when the entry was made, so two separators
    // do not follow each other.
    if (app && !app->GetOperatorNames().empty() && add(menu, 6539)) menu->addSeparator();
    if (QMenu* help = addMenu(34862)) {
        for (std::uint32_t c : {57666u, 34305u, 57664u})
            add(help, c);
        help->addSeparator();
        // 34862 comes back as an entry inside its own sub-menu, because clicking the sub-menu's
        // title opens it and does not send the command.
        for (std::uint32_t c : {34665u, 34862u})
            add(help, c);
        help->addSeparator();
        for (std::uint32_t c : {6803u, 7254u})
            add(help, c);
    }
    if (QMenu* print = addMenu(57607)) {
        print->addSection(Text(33497));
        for (std::uint32_t c : {6085u, 6098u, 6159u, 6086u, 6088u, 6087u, 6090u})
            add(print, c);
        print->addSeparator();
        for (std::uint32_t c : {6089u, 57606u})
            add(print, c);
    }
    // The recent sites, listed when the menu opens.
    QMenu* recent = menu->addMenu(Text(55208));
    // GreyUnanswered recognises the sub-menu by this name and keeps it open, since it has no
    // entries to judge by until it is shown.
    recent->setObjectName(QStringLiteral("55208"));
    recent->setMinimumWidth(300);
    // The list is rebuilt at each opening, so it follows the current recent files. Without a
    // provider the menu stays empty.
    connect(recent, &QMenu::aboutToShow, this, [this, recent] {
        recent->clear();
        if (!m_recentFiles) return;
        for (const std::string& path : m_recentFiles()) {
            QAction* entry =
                recent->addAction(QString::fromStdString(std::filesystem::path(path).filename().string()));
            entry->setToolTip(QString::fromStdString(path));
            entry->setEnabled(static_cast<bool>(m_openRecentFile));
            // The path is captured by value: the list it comes from is gone once this loop ends.
            // The opener is tested again at the click because it may have been taken away since
            // the menu opened.
            connect(entry, &QAction::triggered, this, [this, path] {
                if (m_openRecentFile) m_openRecentFile(path);
            });
        }
    });
    // The bottom row of the menu: the links, the options and leaving.
    menu->addSeparator();
    // Pairs of a command and the text that names it. Unlike the entries above, these are added
    // without asking the profile.
    const std::pair<std::uint32_t, std::uint32_t> bottom[] = {{6183, 1668},   {32943, 4252}, {6772, 54864},
                                                              {34220, 58991}, {6096, 33498}, {57665, 33499}};
    for (const auto& [command, text] : bottom) {
        QAction* action = menu->addAction(Text(text));
        action->setObjectName(QString::number(command));
        // The init-capture copies the id out of the structured binding, which C++17 does not allow
        // to be captured directly.
        connect(action, &QAction::triggered, this, [this, command = command] {
            OnCommand(platform::MakeCommand(command, platform::kNotifyClicked), nullptr);
        });
    }
}

// The row is filled without consulting the profile. Its buttons belong to no category, so
// UpdateCommandStates greys them in a loop of their own.
void CMainFrame::BuildTabRow() {
    auto* help = PlainButton(57669, 26457, 26456);
    m_pRibbon->AddTabElement(help);
    // This button exists only when the option was on as the row was built. UpdateCommandStates
    // looks it up by its command and changes its text, so it has to cope with its absence.
    if (Options().m_bClicDroitLogiciel != 0) m_pRibbon->AddTabElement(PlainButton(1376, 57749, 57750));
    m_pRibbon->AddTabElement(PlainButton(34173, 58817, 58816));
    auto* windows = PlainButton(32947, 33490, 33491);
    windows->SetTooltipInfo(Text(33492), Text(33491));
    // The button has no command to send by itself: a click opens its menu.
    windows->SetDefaultCommand(false);
    // A pair of zeros stands for a separator. Ids may repeat what the row or the application menu
    // already offers, as 57669 does.
    const std::pair<std::uint32_t, std::uint32_t> entries[] = {
        {59393, 55211}, {33093, 33502}, {33105, 33550}, {34435, 57798}, {34167, 33500}, {0, 0},
        {34305, 57747}, {57670, 55162}, {57669, 26456}, {0, 0},         {57664, 55219}, {34838, 26000},
        {0, 0},         {34665, 25146}, {0, 0},         {6803, 55212},  {7254, 33488}};
    for (const auto& [command, text] : entries) {
        if (command == 0)
            windows->AddSubSeparator();
        else
            windows->AddSubItem(PlainButton(command, text));
    }
    m_pRibbon->AddTabElement(windows);
}

// Both images are emptied first, so a profile without icons or a missing registry leaves null
// images and not those of an earlier call.
void CMainFrame::LoadCategoryImages(const CCategoryProfile& profile, QImage& small, QImage& large) const {
    small = large = QImage();
    BitmapRegistry* icons = BitmapRegistry::getInstance();
    if (profile.GetMaxImage() < 0 || !icons) return;
    const std::string id = std::to_string(profile.m_nCategoryId);
    const double factor = m_pRibbon ? m_pRibbon->ScreenFactor() : 1.0;
    // The strip is asked for under the category id followed by "#L" or "#S", so a category with id
    // 12 has "12#L" for the large cells and "12#S" for the small ones. The two must differ, or one
    // size would be taken for the other.
    const auto strip = [&](const char* kind, bool wide, QSize cell) {
        const std::string path = icons->getRibbonImage(id + kind, profile.ImageIds(wide), cell);
        return platform::Ribbon::ScaleStrip(platform::ReadImageFile(QString::fromStdString(path)), factor);
    };
    large = strip("#L", true, kLargeImage);
    small = strip("#S", false, kSmallImage);
}

// Gives -1 for a category that has no tab. The indexes are positions in the ribbon and shift when
// a tab is removed, so they should be looked up again and not kept across a rebuild.
int CMainFrame::CategoryIndex(std::int32_t categoryId) const {
    auto it = m_categoryIndex.find(categoryId);
    return it == m_categoryIndex.end() ? -1 : it->second;
}

// Makes the tab or finds it again; a tab found keeps its place but loses its panels, so a builder
// can run any number of times without doubling them. The name is set again because its text may
// have changed.
int CMainFrame::GetOrAddCategory(std::int32_t categoryId) {
    const QString name = Text(static_cast<std::uint32_t>(categoryId));
    int index = CategoryIndex(categoryId);
    platform::RibbonCategory* category = m_pRibbon->Category(index);
    if (category) {
        category->SetName(name);
        category->RemoveAllPanels();
    } else {
        index = m_pRibbon->AddCategory(name, QImage(), QImage());
        m_categoryIndex[categoryId] = index;
        category = m_pRibbon->Category(index);
    }
    // Read from the profile of the time it is first shown: a change of
    // profile builds the ribbon again.
    if (const CCategoryProfile* p = CurrentProfile().GetCategory(categoryId); p && p->HasIcons())
        category->SetImageSource([this, categoryId](QImage& small, QImage& large) {
            // The profile is looked up again when the images are wanted, which may be long after
            // this call, so no pointer to a profile entry is kept in the function.
            if (const CCategoryProfile* now = CurrentProfile().GetCategory(categoryId); now && now->HasIcons())
                LoadCategoryImages(*now, small, large);
        });
    return index;
}

// Gives null when the profile does not show the command. The builders rely on this: they list all
// the commands a panel may hold and drop the panel if none was added.
platform::RibbonButton* CMainFrame::AddRibbonButton(const CCategoryProfile* profile,
                                                    platform::RibbonPanel* panel, std::uint32_t commandId) {
    const CButtonProfile* b = profile ? profile->FindButton(commandId) : nullptr;
    if (!b || !panel) return nullptr;
    auto* button = new platform::RibbonButton(commandId, Text(static_cast<std::uint32_t>(b->m_nTextId)),
                                              b->m_nSmallImage, b->m_nLargeImage);
    SetTooltip(button, commandId);
    panel->Add(button);
    // The button must be in the panel first, because its category, whose strips it takes its image
    // from, is found through its owner.
    button->ApplyImages(platform::RibbonCategory::Owning(button));
    return button;
}

platform::RibbonButton* CMainFrame::AddRibbonSubItem(const CCategoryProfile* profile,
                                                     platform::RibbonButton* parent,
                                                     std::uint32_t commandId) {
    // Same filter as AddRibbonButton, but the item is not yet in the ribbon when it takes its
    // image, so the category is found through the parent button. The parent therefore has to be in
    // its panel already.
    const CButtonProfile* b = profile ? profile->FindButton(commandId) : nullptr;
    if (!b || !parent) return nullptr;
    auto* item = new platform::RibbonButton(commandId, Text(static_cast<std::uint32_t>(b->m_nTextId)),
                                            b->m_nSmallImage, b->m_nLargeImage);
    SetTooltip(item, commandId);
    item->ApplyImages(platform::RibbonCategory::Owning(parent));
    parent->AddSubItem(item);
    return item;
}

// Like the other builders, returns -1 when the profile has no such category. RebuildRibbon takes
// that as the order to remove the tab if one exists.
int CMainFrame::BuildFichierCategory() {
    const CCategoryProfile* profile = CurrentProfile().FindCategory(ribbon::kCatFichier);
    if (!profile) return -1;
    const int index = GetOrAddCategory(ribbon::kCatFichier);
    platform::RibbonCategory* category = m_pRibbon->Category(index);
    platform::RibbonPanel* panel = category->AddPanel(Text(33533), 8);
    panel->SetKeys(QStringLiteral("fi"));
    for (std::uint32_t c : {57600u, 57601u})
        if (platform::RibbonButton* b = AddRibbonButton(profile, panel, c)) b->SetAlwaysLarge(true);
    // A panel that received nothing is removed, so the tab shows no empty frame.
    if (panel->ElementCount() == 0) category->RemovePanel(panel);
    for (platform::RibbonPanel* p : category->Panels())
        for (platform::RibbonButton* b : p->Buttons())
            b->ApplyImages(category);
    return index;
}

// The eight commands are candidates: those the profile lacks are skipped by AddRibbonButton, and
// the rest keep the order of the list.
int CMainFrame::BuildMenuCategory() {
    const CCategoryProfile* profile = CurrentProfile().FindCategory(ribbon::kCatMenu);
    if (!profile) return -1;
    const int index = GetOrAddCategory(ribbon::kCatMenu);
    platform::RibbonCategory* category = m_pRibbon->Category(index);
    platform::RibbonPanel* panel = category->AddPanel(Text(33505), 8);
    panel->SetKeys(QStringLiteral("do"));
    for (std::uint32_t c : {1348u, 1349u, 56427u, 56426u, 56428u, 6065u, 6452u, 4894u})
        if (platform::RibbonButton* b = AddRibbonButton(profile, panel, c)) {
            b->SetAlwaysLarge(true);
            b->ApplyImages(category);
        }
    if (panel->ElementCount() == 0) category->RemovePanel(panel);
    return index;
}

int CMainFrame::BuildCalculsCategory() {
    const CCategoryProfile* profile = CurrentProfile().FindCategory(ribbon::kCatCalculs);
    if (!profile) return -1;
    const int index = GetOrAddCategory(ribbon::kCatCalculs);
    platform::RibbonCategory* category = m_pRibbon->Category(index);
    // One row per panel: the text id of its name, its icon, its keys and its commands in display
    // order.
    struct Panel {
        std::uint32_t name;
        int icon;
        const char* keys;
        std::initializer_list<std::uint32_t> commands;
    };
    const Panel panels[] = {{33509, 0, "ed", {57634, 57637, 57635, 57642}},
                            {33510, 1, "st", {56436, 56437}},
                            {25395, 7, "ca", {34818}},
                            {33526, 7, "ca", {6039, 6037, 6036, 6498, 56438}}};
    for (const Panel& p : panels) {
        platform::RibbonPanel* panel = category->AddPanel(Text(p.name), p.icon);
        panel->SetKeys(QString::fromLatin1(p.keys));
        for (std::uint32_t c : p.commands)
            if (platform::RibbonButton* b = AddRibbonButton(profile, panel, c); b && c == 57634)
                b->SetAlwaysLarge(true);
        if (panel->ElementCount() == 0) category->RemovePanel(panel);
    }
    return index;
}

namespace {

// A panel's layout as the registrations describe it: elements separated by
// ";", each a command id followed by "large" and "menu" as they apply and by
// its sub-items in brackets, separated by "," ("|" a separator); a sub-item
// may open a menu of its own the same way.
struct LayoutItem {
    std::uint32_t command = 0; // 0: a separator
    bool large = false;
    // The button opens its menu on a click and has no command of its own to send.
    bool menu = false;
    bool right = false; // the text beside the image
    std::vector<LayoutItem> items;
};

// Consumes the text through the reference, which is how a nested call tells its caller where it
// stopped. "6025 large [6025, 35169]" with ';' gives one item with command 6025, large set and two
// sub-items.
std::vector<LayoutItem> ParseLayout(std::string_view& text, char separator) {
    std::vector<LayoutItem> out;
    while (!text.empty()) {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        // The closing bracket ends the list but is left in the text; the caller that opened the
        // bracket removes it.
        if (text.empty() || text.front() == ']') break;
        LayoutItem item;
        // A separator is an item whose command stays 0.
        if (text.front() == '|') {
            text.remove_prefix(1);
        } else {
            std::size_t n = 0;
            while (n < text.size() && std::isdigit(static_cast<unsigned char>(text[n])))
                ++n;
            // stoul throws when there is no digit, so an element must begin with its command id:
            // "6080;;6167" would throw at the empty element, while a blank after the last
            // separator is skipped above and ends the list.
            item.command = static_cast<std::uint32_t>(std::stoul(std::string(text.substr(0, n))));
            text.remove_prefix(n);
            while (!text.empty() && text.front() != separator && text.front() != ']') {
                if (text.front() == '[') {
                    text.remove_prefix(1);
                    // Sub-items are separated by commas at each depth. In "34855 menu [7241,
                    // 7242], 6144" the inner call consumes the comma between 7241 and 7242, so the
                    // outer one sees only the comma before 6144.
                    item.items = ParseLayout(text, ',');
                    if (!text.empty()) text.remove_prefix(1); // "]"
                    continue;
                }
                if (text.substr(0, 5) == "large")
                    item.large = true, text.remove_prefix(5);
                else if (text.substr(0, 4) == "menu")
                    item.menu = true, text.remove_prefix(4);
                else
                    text.remove_prefix(1);
            }
        }
        out.push_back(std::move(item));
        // The separator is consumed after the item is stored, so the next turn starts on the next
        // element or on its leading blanks.
        if (!text.empty() && text.front() == separator) text.remove_prefix(1);
    }
    return out;
}

} // namespace

// The profile must not be null, since the filling of menus reads it directly; the builders return
// before this point when there is none. The profile decides what appears, the layout only the
// order and the shape.
void CMainFrame::AddRibbonLayout(const CCategoryProfile* profile, platform::RibbonPanel* panel,
                                 std::string_view layout) {
    // Separators only between entries that the profile shows.
    const std::function<void(platform::RibbonButton*, const std::vector<LayoutItem>&)> fill =
        [&](platform::RibbonButton* button, const std::vector<LayoutItem>& items) {
            // A separator is held back until a visible entry follows it. For "6152, |, 6153" with
            // 6153 hidden none is drawn; leading ones are dropped because the menu is still empty,
            // and several in a row become one.
            bool pending = false;
            for (const LayoutItem& item : items) {
                if (item.command == 0) {
                    pending = !button->SubItems().empty();
                    continue;
                }
                // Hidden entries are skipped before the pending separator is spent, so it stays
                // available for the next entry that shows.
                if (!profile->FindButton(item.command)) continue;
                if (pending) button->AddSubSeparator();
                pending = false;
                platform::RibbonButton* sub = AddRibbonSubItem(profile, button, item.command);
                if (sub && !item.items.empty()) {
                    // An item marked menu just opens its sub-menu; without the mark it also sends
                    // its own command.
                    sub->SetDefaultCommand(!item.menu);
                    fill(sub, item.items);
                }
            }
        };
    for (const LayoutItem& element : ParseLayout(layout, ';')) {
        platform::RibbonButton* button =
            element.command ? AddRibbonButton(profile, panel, element.command) : nullptr;
        // A button the profile hides takes its whole menu with it, even when some of the sub-items
        // are visible in the profile.
        if (!button) continue;
        if (element.large) button->SetAlwaysLarge(true);
        if (element.right) button->SetTextOnRight(true);
        if (!element.items.empty()) {
            button->SetDefaultCommand(!element.menu);
            fill(button, element.items);
        }
    }
}

// The search group: an edit box and the button that finds the next one,
// after a label when one is given.
static void AddSearchGroup(const CCategoryProfile* profile, platform::RibbonPanel* panel, std::uint32_t label,
                           std::uint32_t edit, int image) {
    // Label and edit box are added whatever the profile holds, so the panel is not empty even
    // where the search button 6101 is missing.
    if (label) panel->AddLabel(Text(label));
    panel->AddEdit(edit, QString(), 70);
    if (!profile || !profile->FindButton(6101)) return;
    // Built by hand and not with AddRibbonButton, because it has no text and takes its image
    // number from the caller, not from the profile.
    auto* button = new platform::RibbonButton(6101, QString(), image, -1);
    SetTooltip(button, 6101);
    panel->Add(button);
    button->ApplyImages(platform::RibbonCategory::Owning(button));
}

int CMainFrame::BuildCarnetCategory() {
    const CCategoryProfile* profile = CurrentProfile().FindCategory(ribbon::kCatCarnet);
    if (!profile) return -1;
    const int index = GetOrAddCategory(ribbon::kCatCarnet);
    platform::RibbonCategory* category = m_pRibbon->Category(index);
    category->RemoveAllPanels();
    // The two helpers frame each panel below: one creates it with its keys, the other removes it
    // again if it stayed empty, so done must come after the last addition to the panel.
    const auto panelOf = [&](std::uint32_t name, int icon, const char* keys) {
        platform::RibbonPanel* panel = category->AddPanel(Text(name), icon);
        panel->SetKeys(QString::fromLatin1(keys));
        return panel;
    };
    const auto done = [&](platform::RibbonPanel* panel) {
        if (panel->ElementCount() == 0) category->RemovePanel(panel);
    };
    platform::RibbonPanel* panel = panelOf(33509, 0, "ed");
    AddRibbonLayout(profile, panel,
                    "57634 large; 57637; 57635; 57642 [57642, 6152, 6134, 35168, |, 6153]; 6024 large; "
                    "6025 large [6025, 35169]");
    done(panel);

    panel = panelOf(33511, 2, "re");
    panel->AddLabel(Text(58772));
    if (auto* combo = qobject_cast<QComboBox*>(panel->AddCombo(34051, QString(), 74))) {
        combo->setEditable(false);
        for (std::uint32_t item : {59423u, 59424u, 59411u})
            combo->addItem(Text(item));
        combo->setCurrentIndex(1);
        // activated is sent for a choice made by the user, so the setCurrentIndex above sends no
        // command.
        connect(combo, QOverload<int>::of(&QComboBox::activated), this,
                [this](int) { OnCommand(platform::MakeCommand(34051, platform::kNotifySelChange), nullptr); });
    }
    AddSearchGroup(profile, panel, 0, 32937, 14);
    if (auto* edit = panel->findChild<QLineEdit*>(QStringLiteral("32937")))
        connect(edit, &QLineEdit::textEdited, this,
                [this] { OnCommand(platform::MakeCommand(32937, platform::kNotifyChange), nullptr); });
    AddRibbonLayout(profile, panel, "7240");
    done(panel);

    panel = panelOf(33515, 12, "fi");
    // The boxes are added without asking the profile, so this panel is kept in any case;
    // UpdateCommandStates enables them and sets their ticks.
    for (const auto& [id, text] : {std::pair{32934u, 33516u}, {32935u, 33513u}, {32936u, 33517u}})
        panel->AddCheck(id, Text(text));
    done(panel);

    panel = panelOf(33518, 20, "cr");
    AddRibbonLayout(
        profile, panel,
        "6080; 6167; 34853 large menu [6027, |, 34855 menu [7241, 7242, 7243, 7244], |, 6144, |, 6131, "
        "34816, 6132, 35218, 6187, 34746, 11408, 35273, |, 6137, 34856 menu [6252, 6253], |, 6932]; "
        "34854 large menu [34840, 34841, 35216, 11416, |, 6438, 6846, 6945, |, 6189, 6190, 6191]");
    done(panel);

    panel = panelOf(33545, 13, "ou");
    AddRibbonLayout(
        profile, panel,
        "34848 large menu [6151, |, 6035, |, 7262, |, 6034, |, 6155, 6861, |, 6188, |, 6196, 6429, |, "
        "6157, |, 6141, |, 6251, |, 6696, |, 6960, |, 6351, |, 34463, 34464, |, 6260]; "
        "34849 large menu [34748, 34857 menu [6149, 6150, |, 6049, |, 6156, |, 6158], |, 34251, |, "
        "6142, |, 6961, |, 34440, |, 6362, |, 6352]");
    done(panel);

    panel = panelOf(33521, 5, "ou");
    AddRibbonLayout(profile, panel,
                    "34851 large menu [6033, 6040, 6041, 6471, 6490, 6428, 34869]; "
                    "34852 large menu [6538, 6698, 6699, 6871, 6933]; 6026 large");
    done(panel);
    return index;
}

// Lists the site's stake-out lists again in the combo and keeps the choice where it can. Does
// nothing while the category has no panels, since the combo is then not found by its name.
void CMainFrame::FillStationCombo() {
    auto* combo = m_pRibbon ? m_pRibbon->findChild<QComboBox*>(QStringLiteral("4195")) : nullptr;
    if (!combo) return;
    // Clearing and refilling change the current index; the blocker keeps that from reaching
    // whatever listens to the combo.
    const QSignalBlocker quiet(combo);
    // Read before clear(), which would empty it.
    const QString chosen = combo->currentText();
    combo->clear();
    combo->addItem(Text(52085));
    const CKestDoc* doc = CurrentDocument();
    if (doc)
        for (std::ptrdiff_t i = 0; i < doc->m_arrListesImplantation.GetCount(); ++i)
            combo->addItem(QString::fromStdString(doc->m_arrListesImplantation.GetAt(i)->m_strName));
    // The current list when there is one; else the choice stays where it was.
    int index = -1;
    // findText gives -1 for a name that is no longer listed, and the combo then shows no choice.
    // If two lists share a name, the first one is shown.
    if (const CListeImplantation* current = doc ? doc->GetCurrentStakeOutList() : nullptr)
        index = combo->findText(QString::fromStdString(current->m_strName));
    else if (!chosen.isEmpty())
        index = combo->findText(chosen);
    combo->setCurrentIndex(index);
}

// The controls are found by their id as object name, combos before edit boxes. An unknown id and
// an empty field both give an empty string, so a caller cannot tell them apart by the result.
std::string CMainFrame::RibbonControlText(std::uint32_t id) const {
    const QString name = QString::number(id);
    if (!m_pRibbon) return {};
    if (const auto* combo = m_pRibbon->findChild<QComboBox*>(name)) return combo->currentText().toStdString();
    if (const auto* edit = m_pRibbon->findChild<QLineEdit*>(name)) return edit->text().toStdString();
    return {};
}

int CMainFrame::BuildStakeoutListCategory() {
    const CCategoryProfile* profile = CurrentProfile().FindCategory(ribbon::kCatImplantationCarnet);
    if (!profile) return -1;
    const int index = GetOrAddCategory(ribbon::kCatImplantationCarnet);
    platform::RibbonCategory* category = m_pRibbon->Category(index);
    category->RemoveAllPanels();
    const auto panelOf = [&](std::uint32_t name, int icon, const char* keys) {
        platform::RibbonPanel* panel = category->AddPanel(Text(name), icon);
        // An empty key string leaves the panel without keys of its own.
        if (*keys) panel->SetKeys(QString::fromLatin1(keys));
        return panel;
    };
    const auto done = [&](platform::RibbonPanel* panel) {
        if (panel->ElementCount() == 0) category->RemovePanel(panel);
    };
    platform::RibbonPanel* panel = panelOf(33509, 0, "ed");
    AddRibbonLayout(profile, panel, "4193 large; 4197 large; 4199 large");
    done(panel);
    panel = panelOf(58789, 1, "");
    AddRibbonLayout(profile, panel, "4194; 4196");
    // "Aucune", then the site's stake-out lists in order, none chosen.
    if (auto* combo = qobject_cast<QComboBox*>(panel->AddCombo(4195, QString(), 94))) {
        combo->setEditable(false);
        connect(combo, QOverload<int>::of(&QComboBox::activated), this,
                [this](int) { OnCommand(platform::MakeCommand(4195, platform::kNotifySelChange), nullptr); });
    }
    // Called only now because it finds the combo through the ribbon, so the combo has to be in its
    // panel first.
    FillStationCombo();
    done(panel);
    panel = panelOf(26016, 3, "");
    AddRibbonLayout(profile, panel, "4201");
    done(panel);
    panel = panelOf(33545, 13, "ou");
    AddRibbonLayout(
        profile, panel,
        "34061 large menu [34063, |, 34064, |, 34065, |, 34067, |, 34068, 34069, |, 34070, |, 34071, "
        "34073, |, 34075, |, 34077, |, 34079]");
    done(panel);
    return index;
}

// Builds a tab from a table of panels. The extra function runs after a panel's layout and before
// the test for emptiness, so a row with an empty layout survives when extra puts a control in it.
int CMainFrame::BuildLayoutCategory(std::int32_t categoryId, std::initializer_list<PanelLayout> panels,
                                    const std::function<void(platform::RibbonPanel*, std::size_t)>& extra) {
    const CCategoryProfile* profile = CurrentProfile().FindCategory(categoryId);
    if (!profile) return -1;
    const int index = GetOrAddCategory(categoryId);
    platform::RibbonCategory* category = m_pRibbon->Category(index);
    category->RemoveAllPanels();
    std::size_t n = 0;
    for (const PanelLayout& p : panels) {
        platform::RibbonPanel* panel = category->AddPanel(Text(p.name), p.icon);
        if (*p.keys) panel->SetKeys(QString::fromLatin1(p.keys));
        AddRibbonLayout(profile, panel, p.layout);
        if (extra) extra(panel, n);
        // Counts rows of the table, not panels kept: extra sees index 1 for the second row even if
        // the first panel was dropped for being empty. Inserting a row means adjusting the index
        // tested in the caller's function.
        ++n;
        if (panel->ElementCount() == 0) category->RemovePanel(panel);
    }
    return index;
}

// The profile may be null here, but the function below runs only after BuildLayoutCategory has
// found the same category, so it is then valid.
int CMainFrame::BuildStationCategory() {
    const CCategoryProfile* profile = CurrentProfile().FindCategory(ribbon::kCatStation);
    return BuildLayoutCategory(
        ribbon::kCatStation,
        {{33509, 0, "ed", "57634 large; 57637; 57635; 57642; 56429 right; 56430 right"},
         {33511, 2, "re", ""},
         {33513, 6, "st", "56431; 6695; 6703; 6944"},
         {33521, 5, "ou", "6062; 6702; 6979"}},
        [&](platform::RibbonPanel* panel, std::size_t i) {
            // Row 1 has an empty layout and gets the search group; the test must follow its
            // position in the table.
            if (i != 1) return;
            AddSearchGroup(profile, panel, 58799, 32939, 6);
            // The station list searches as the name is typed.
            if (auto* edit = panel->findChild<QLineEdit*>(QStringLiteral("32939")))
                connect(edit, &QLineEdit::textEdited, this,
                        [this] { OnCommand(platform::MakeCommand(32939, platform::kNotifyChange), nullptr); });
        });
}

int CMainFrame::BuildTantiemeCategory() {
    return BuildLayoutCategory(
        ribbon::kCatTantieme,
        {{33509, 0, "ed", "57634 large; 57637; 57635; 57642"},
         {33535, 28, "st", "6454; 6455; 6448; 6449"},
         {33536, 28, "st", "6445; 6446; 6456"},
         {33537, 29, "st", "6451; 6447"}},
        [&](platform::RibbonPanel* panel, std::size_t i) {
            // For row 1 the combo comes after the four buttons of the layout. Command 6450 is laid
            // out by a second call so that it stands behind the combo.
            if (i != 1) return;
            // Filled by the shares view.
            if (auto* combo = qobject_cast<QComboBox*>(panel->AddCombo(32946, QString(), 100)))
                combo->setEditable(false);
            AddRibbonLayout(CurrentProfile().FindCategory(ribbon::kCatTantieme), panel, "6450");
        });
}

int CMainFrame::BuildResultatsCategory() {
    return BuildLayoutCategory(ribbon::kCatResultats, {{33509, 0, "ed", "57634 large; 57637; 57635; 57642"},
                                                       {33528, 8, "pe", "1644; 1639; 1635"},
                                                       {33530, 5, "ut", "57636; 6241"},
                                                       {33531, 10, "im", "6113"}});
}

// Without GIS data the row 59083 has an empty layout, so its panel gets no element and is removed.
int CMainFrame::BuildCodificationCategory() {
    const CCategoryProfile* profile = CurrentProfile().FindCategory(ribbon::kCatCodification);
    const int index = BuildLayoutCategory(
        ribbon::kCatCodification,
        {{33533, 25, "fi",
          "6066 [6066, 34751, 34813]; 6102; 6905 [6905, |, 6077, 34866, 34749, 34867, 34868]; 6067; 6122"},
         {33509, 0, "", "57634 large; 57637; 57635; 57642; 6068; 6069; 6495 right"},
         {33534, 26, "mo",
          "6082 large menu [6160, 6161, 6162, 6163, 32945, 34824, |, 34865]; 6083 large menu [6164, 6165, "
          "6166]; 6880; "
          "6906; 34177 large menu [34177, 34825]; 34246"},
         {57778, 26, "mo", "34814"},
         {25316, 26, "mo", "34763"},
         {59083, 26, "mo", m_bGisData ? "34283 large menu [34283, 11406]; 34832" : ""},
         {57788, 5, "", "34322; 34317"},
         {33530, 5, "ut", "6090"}},
        [&](platform::RibbonPanel* panel, std::size_t i) {
            if (i != 1) return;
            panel->AddLabel(Text(59411));
            // The edit box goes in before the last layout call, so that 34166 and its menu stand
            // to the right of it.
            panel->AddEdit(33475, QString(), 70);
            AddRibbonLayout(profile, panel, "34166 [34166, |, 34891]");
        });
    return index;
}

// The layouts are put together from pieces, and both variants must close the bracket that the
// common part opens: the display text ends in "1253", followed by "]" or by further entries and
// "]". The strings are locals; their c_str() is read before this function returns.
int CMainFrame::BuildDessinCategory(bool dgn) {
    const std::string edition =
        std::string("6048 large [6048, |, 35238, 35239, 35240, |, 6381, 6152, 34811, ") +
        (m_bGisData ? "34809, " : "") +
        "|, 57642]; 32851 large; 6265 large [6265, |, 6078, "
        "6766, 6767, 6770, |, 6847]";
    const std::string affichage =
        std::string(
            "6057 large [6057, 6053, 6054, 6073, 6074, 6075, 6050, 6097]; 6050; 1253 large [7085, |, 1253") +
        (dgn ? "]" : ", 7088, 7091, |, 34705, 34706, 34707, 34708, 34709, 34710, 34711]");
    const std::string information =
        std::string("6281; 6274; 15057 menu [6769, 35219, |, 34734, 35226, |, 32853") +
        (dgn ? "]" : ", 32854, 32855, 32857, 32856]");
    const char* exports =
        dgn ? "6063 [6063, 34762, 11393, |, 34250, 34725, |, 34827, 34306, |, 34615]; "
              "6056 large [34053, 34281, 34828, |, 11409, 847]"
            : "6063 [6063, 34762, |, 34250, 34725, |, 34827, |, 34306, |, 34615, 35274]; "
              "6056 large [34053, 6949, 11407, 35215, |, 34828, |, 11409, 847, 32901]; 4239; 4240";
    return BuildLayoutCategory(ribbon::kCatDessin, {{33509, 0, "ed", edition.c_str()},
                                                    {33515, 3, "af", "34738; 34176"},
                                                    {33541, 17, "af", affichage.c_str()},
                                                    {33542, 23, "co", information.c_str()},
                                                    {33544, 12, "co", "6055 [6055, 6771]; 6247 large"},
                                                    {33545, 13, "im", exports}});
}

// The DWG variant of the first panel has the button 6868 and its menu in addition; the rest is
// common to both.
int CMainFrame::BuildObjetsCategory(bool dgn) {
    return BuildLayoutCategory(
        ribbon::kCatObjets,
        {{33548, 14, "en",
          dgn ? "6058; 6045; 6802; 34664 large [34664, |, 34701]"
              : "6058; 6045; 6802; 6868 large [6868, 6955]; 34664 large [34664, |, 34701]"},
         {33509, 27, "en", "34159; 34160"},
         {33550, 15, "ob",
          "6862; 6704 large [6704, |, 34318, 34319, 34320, 34321, |, 34764, 34833, |, 34810]; 34810; 6764"}});
}

namespace {

// What the field-work panels read of a link.
XFieldLink FieldLinkOf(const CRecepThreadInfo& link) {
    // The values are copied, but defines keeps a reference to the link, so the result must not
    // outlive it. The builders use it within their own call.
    XFieldLink f;
    f.gnss = link.IsGPS();
    f.family = link.FormatFichier;
    f.protocol = link.FluxProtocol;
    f.hasTargets = !link.Targets.empty();
    // The correction mode is read from the stored GPS settings and only for a GNSS link; otherwise
    // the field keeps its default.
    if (f.gnss) {
        CGPSParam gps;
        ReadKeyGPS(gps);
        f.correctionMode = gps.Method;
    }
    f.defines = [&link](std::string_view key) { return !link.Command(key).empty(); };
    return f;
}

// The entries of a button's menu that stand for its sub-items, in order.
std::vector<QAction*> SubActions(const platform::RibbonButton* button) {
    // Separators are left out so that position i here matches position i of SubItems(). Callers
    // still check the length, since a button without a menu gives an empty list.
    std::vector<QAction*> out;
    if (button->SubMenu())
        for (QAction* a : button->SubMenu()->actions())
            if (!a->isSeparator()) out.push_back(a);
    return out;
}

// Calls f on every button of the panel and their sub-items, with the menu
// entry that shows a sub-item (null for a panel button).
void ForEachButton(platform::RibbonPanel* panel,
                   const std::function<void(platform::RibbonButton*, QAction*)>& f) {
    // Goes down depth first: f sees an item before the items of its own menu, so it may change the
    // item's text before the walk goes on.
    const std::function<void(platform::RibbonButton*)> walk = [&](platform::RibbonButton* button) {
        const std::vector<QAction*> actions = SubActions(button);
        const std::vector<platform::RibbonButton*> items = button->SubItems();
        for (std::size_t i = 0; i < items.size(); ++i) {
            f(items[i], i < actions.size() ? actions[i] : nullptr);
            walk(items[i]);
        }
    };
    for (platform::RibbonButton* b : panel->Buttons()) {
        f(b, nullptr);
        walk(b);
    }
}

// Greys what no handler answers now; true when the button leads somewhere.
// A split button whose own command is not answered opens its menu instead,
// until its command is answered again.
bool GreyUnanswered(platform::RibbonButton* button, const std::function<bool(std::uint32_t)>& answered) {
    // Sub-items are judged first, because a button's state depends on whether something in its
    // menu can still be used. The menu entry gets the same state as the button it stands for.
    const std::vector<platform::RibbonButton*> items = button->SubItems();
    const std::vector<QAction*> actions = SubActions(button);
    bool anyItem = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool on = GreyUnanswered(items[i], answered);
        if (i < actions.size()) actions[i]->setEnabled(on);
        anyItem = anyItem || on;
    }
    const bool own = answered(button->CommandId());
    if (items.empty()) {
        button->setEnabled(own);
        return own;
    }
    // The layout's choice, read before any greying changed it.
    static const char* const kMenuOnly = "kstMenuOnly";
    // Stored once, at the first pass. SetDefaultCommand below alters how the menu pops up, so
    // reading the mode again later would take a split button that was switched to its menu for one
    // made that way by the layout.
    if (!button->property(kMenuOnly).isValid())
        button->setProperty(kMenuOnly, button->SubMenu() && button->popupMode() == QToolButton::InstantPopup);
    const bool menuOnly = button->property(kMenuOnly).toBool();
    // Own command unanswered and an item answered: the click opens the menu. Neither answered: the
    // button keeps its command but is greyed below. Own command answered again: the next pass
    // gives the click back to it.
    if (!menuOnly) button->SetDefaultCommand(own || !anyItem);
    // A button that only opens a menu needs an answered item; its own command being answered does
    // not count, as a click would lead to a menu with nothing to choose.
    const bool on = anyItem || (own && !menuOnly);
    button->setEnabled(on);
    return on;
}

// The same for a menu whose entries are named by their command ids: a
// sub-menu is open while one of its entries is.
bool GreyUnanswered(QMenu* menu, const std::function<bool(std::uint32_t)>& answered) {
    bool any = false;
    // Section titles count as separators in Qt and are skipped with them.
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        if (QMenu* sub = a->menu()) {
            // The recent sites are listed only when their menu opens.
            if (sub->objectName() == QLatin1String("55208")) {
                // Counts as usable without looking inside, because its entries do not exist until
                // it opens.
                any = true;
                continue;
            }
            const bool on = GreyUnanswered(sub, answered);
            a->setEnabled(on);
            any = any || on;
            continue;
        }
        bool numeric = false;
        const std::uint32_t id = a->objectName().toUInt(&numeric);
        // An entry whose name is not a number carries no command to ask about. It keeps its state,
        // and that state counts for the menu above.
        if (!numeric) {
            any = any || a->isEnabled();
            continue;
        }
        a->setEnabled(answered(id));
        any = any || a->isEnabled();
    }
    return any;
}

} // namespace

// Builds a tab from panel descriptions. Elements are handled in order, and a retext works on
// buttons already in the panel, so it must come after the layout that adds them.
int CMainFrame::BuildPanelsCategory(std::int32_t categoryId, const std::vector<XPanelLayout>& panels) {
    const CCategoryProfile* profile = CurrentProfile().FindCategory(categoryId);
    if (!profile) return -1;
    const int index = GetOrAddCategory(categoryId);
    platform::RibbonCategory* category = m_pRibbon->Category(index);
    category->RemoveAllPanels();
    for (const XPanelLayout& p : panels) {
        platform::RibbonPanel* panel =
            category->AddPanel(p.name ? Text(p.name) : QString::fromStdString(p.fixedName), p.icon);
        if (!p.keys.empty()) panel->SetKeys(QString::fromStdString(p.keys));
        for (const XRibbonElement& e : p.elements) {
            const QString text = QString::fromStdString(e.text);
            switch (e.kind) {
            case XRibbonElement::kLayout:
                AddRibbonLayout(profile, panel, e.text);
                break;
            case XRibbonElement::kLabel:
                panel->AddLabel(text);
                break;
            case XRibbonElement::kEdit:
                panel->AddEdit(e.id, text, e.width);
                break;
            case XRibbonElement::kCheck:
                panel->AddCheck(e.id, text);
                break;
            case XRibbonElement::kCombo:
                if (auto* combo = qobject_cast<QComboBox*>(panel->AddCombo(e.id, QString(), e.width))) {
                    combo->setEditable(false);
                    for (const std::string& item : e.items)
                        combo->addItem(QString::fromStdString(item));
                    combo->setCurrentIndex(e.current);
                    // A choice is the list's command, as the fixed lists send theirs.
                    const std::uint32_t id = e.id;
                    connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this, id](int) {
                        OnCommand(platform::MakeCommand(id, platform::kNotifySelChange), nullptr);
                    });
                }
                break;
            case XRibbonElement::kButton: {
                // Made directly from the element, so it appears even if the profile has no entry
                // for its command. Its text comes from the description too.
                auto* button = new platform::RibbonButton(e.id, text, e.image, -1);
                SetTooltip(button, e.id);
                panel->Add(button);
                button->ApplyImages(category);
                break;
            }
            case XRibbonElement::kRetext:
                // Reaches each button and sub-item of the panel with that id, so one retext can
                // change several. An empty text or tooltip leaves the present one. The menu entry
                // is changed along with the button, since it has a text of its own.
                ForEachButton(panel, [&](platform::RibbonButton* b, QAction* entry) {
                    if (b->CommandId() != e.id) return;
                    if (!e.text.empty()) {
                        b->setText(text);
                        if (entry) entry->setText(text);
                    }
                    if (!e.tooltip.empty()) {
                        b->SetTooltipInfo(QString(), QString::fromStdString(e.tooltip));
                        if (entry) entry->setToolTip(b->toolTip());
                    }
                });
                break;
            }
        }
        // A menu entry of its button's own command stands for the command's
        // next registration ("ATR" opens "Normal", "Axe" holds "Ligne").
        for (platform::RibbonButton* b : panel->Buttons()) {
            // Runs after all the elements, so where a second registration exists its text replaces
            // one set by a retext on the same sub-item.
            const std::vector<QAction*> actions = SubActions(b);
            const std::vector<platform::RibbonButton*> items = b->SubItems();
            for (std::size_t i = 0; i < items.size() && i < actions.size(); ++i) {
                if (items[i]->CommandId() != b->CommandId()) continue;
                int seen = 0;
                // The count goes up only for a visible entry of this command, as the tests before
                // it stop the evaluation. With visible entries "A" and "B" in that order the
                // sub-item becomes "B"; with just one it keeps its text.
                for (const auto& registered : profile->m_arButtons)
                    if (registered->m_nCommandId == b->CommandId() && registered->m_bVisible && ++seen == 2) {
                        const QString second = Text(static_cast<std::uint32_t>(registered->m_nTextId));
                        items[i]->setText(second);
                        actions[i]->setText(second);
                        break;
                    }
            }
        }
        if (panel->ElementCount() == 0) category->RemovePanel(panel);
    }
    return index;
}

// The panels follow the link as it is at this moment; without a site a default link is described.
// A change of instrument reaches them at the next build.
int CMainFrame::BuildAppareilCategory() {
    const CKestDoc* doc = CurrentDocument();
    return BuildPanelsCategory(ribbon::kCatAppareil,
                               AppareilPanels(doc ? FieldLinkOf(doc->m_linkInstrument) : XFieldLink{}));
}

int CMainFrame::BuildImplantationCategory() {
    return BuildPanelsCategory(ribbon::kCatImplantationDessin, ImplantationDessinPanels());
}

// A null pointer asks for the panels without antenna. The antenna's description is a local whose
// address is used only during the call.
int CMainFrame::BuildLocalisationCategory() {
    const CKestDoc* doc = CurrentDocument();
    if (!doc || !doc->m_linkGpsAntenne.IsGPS())
        return BuildPanelsCategory(ribbon::kCatLocalisation, LocalisationPanels(nullptr));
    const XFieldLink antenna = FieldLinkOf(doc->m_linkGpsAntenne);
    return BuildPanelsCategory(ribbon::kCatLocalisation, LocalisationPanels(&antenna));
}

namespace {

// Gathers the codes and the delay that the detection and the Sondeur tabs both start from, so the
// two are built from the same options.
XDetectionCodes DetectionCodesOf(const XGeneralOptions& o) {
    return {o.m_strDetectionCodePoint, o.m_strDetectionCodeAssocie, o.m_strDetectionCodeAlignement,
            o.m_wDetectionDelai};
}

} // namespace

int CMainFrame::BuildDetectionCategory() {
    return BuildPanelsCategory(ribbon::kCatDetection, DetectionPanels(DetectionCodesOf(Options())));
}

int CMainFrame::BuildSondeurCategory() {
    return BuildPanelsCategory(ribbon::kCatSondeur, SondeurPanels(DetectionCodesOf(Options())));
}

int CMainFrame::BuildOutilsCategory(bool dgn) {
    return BuildPanelsCategory(ribbon::kCatOutils, OutilsPanels(dgn));
}

int CMainFrame::BuildLorvex200Category() {
    return BuildPanelsCategory(ribbon::kCatLorvex, Lorvex200Panels());
}

// Positions in the names match those in the site's list because none is skipped. The current index
// stays -1 without a site, or when the current network is not in the list.
int CMainFrame::BuildBrindelCategory() {
    std::vector<std::string> networks;
    int current = -1;
    if (const CKestDoc* doc = CurrentDocument())
        for (std::ptrdiff_t i = 0; i < doc->m_arrReseaux.GetCount(); ++i) {
            networks.push_back(doc->m_arrReseaux.GetAt(i)->m_strName);
            if (doc->m_arrReseaux.GetAt(i) == doc->GetCurReseau()) current = static_cast<int>(i);
        }
    return BuildPanelsCategory(ribbon::kCatBrindel, BrindelPanels(networks, current));
}

int CMainFrame::BuildEmptyCategory(std::int32_t categoryId) {
    // The panels of these categories belong to their views and tools.
    if (!CurrentProfile().FindCategory(categoryId)) return -1;
    return GetOrAddCategory(categoryId);
}

// Rebuilds the tabs in a fixed order: build or find each one, note the last permanent tab, remove
// those the profile no longer has, then show what suits the active view. Removal comes after all
// the building, because it shifts the indexes that the builders return.
void CMainFrame::RebuildRibbon() {
    if (!m_pRibbon) return;
    CKestDoc* doc = CurrentDocument();
    XAppServices* app = GetAppServices();
    const bool dgn = app && !app->IsDwgMode();
    // The index each builder gave, by category id; -1 marks one that the profile does not hold.
    std::map<std::int32_t, int> built;
    // Menu and Fichier are built before any site too, so that they keep the
    // first places; which of them shows follows the site.
    built[ribbon::kCatMenu] = BuildMenuCategory();
    built[ribbon::kCatFichier] = BuildFichierCategory();
    // The others, or only their tabs while the panels wait (each builder
    // gives no category where the profile has none, and finds its tab made).
    m_deferredRibbon.clear();
    // While panels wait, only the tab is made and the builder is queued. The profile is asked
    // before queuing, so a hidden category gives -1 and leaves nothing to run later.
    const auto build = [&](std::int32_t id, std::function<int()> fill) {
        if (!m_bDeferRibbonPanels) return fill();
        if (!CurrentProfile().FindCategory(id)) return -1;
        m_deferredRibbon.push_back(std::move(fill));
        return GetOrAddCategory(id);
    };
    for (std::int32_t id : kViewCategories)
        built[id] = build(id, [this, id, dgn] {
            return id == ribbon::kCatCalculs              ? BuildCalculsCategory()
                   : id == ribbon::kCatCarnet             ? BuildCarnetCategory()
                   : id == ribbon::kCatImplantationCarnet ? BuildStakeoutListCategory()
                   : id == ribbon::kCatStation            ? BuildStationCategory()
                   : id == ribbon::kCatTantieme           ? BuildTantiemeCategory()
                   : id == ribbon::kCatResultats          ? BuildResultatsCategory()
                   : id == ribbon::kCatCodification       ? BuildCodificationCategory()
                   : id == ribbon::kCatDessin             ? BuildDessinCategory(dgn)
                   : id == ribbon::kCatObjets             ? BuildObjetsCategory(dgn)
                   : id == ribbon::kCatOutils             ? BuildOutilsCategory(dgn)
                                                          : BuildEmptyCategory(id);
        });
    // In DWG mode this id has no entry in built, so the removal below does not touch it; whether
    // an existing tab shows is settled by UpdateRibbonCategories.
    if (dgn) built[ribbon::kCatLorvex] = build(ribbon::kCatLorvex, [this] { return BuildLorvex200Category(); });
    for (std::int32_t id : kDrawingCategories)
        built[id] = build(id, [this, id] {
            return id == ribbon::kCatBrindel              ? BuildBrindelCategory()
                   : id == ribbon::kCatAppareil           ? BuildAppareilCategory()
                   : id == ribbon::kCatImplantationDessin ? BuildImplantationCategory()
                   : id == ribbon::kCatOrientation        ? BuildPanelsCategory(id, OrientationPanels())
                   : id == ribbon::kCatLocalisation       ? BuildLocalisationCategory()
                   : id == ribbon::kCatSondeur            ? BuildSondeurCategory()
                   : id == ribbon::kCatDetection          ? BuildDetectionCategory()
                                                          : BuildEmptyCategory(id);
        });
    // The last category of the list that exists wins: with Outils at 11 and Detection at 18 the
    // result is 18. SaveViewCategoryOf does not remember a tab beyond it.
    m_nLastPermanentCategory = -1;
    for (std::int32_t id :
         {ribbon::kCatOutils, ribbon::kCatLorvex, ribbon::kCatBrindel, ribbon::kCatDetection})
        if (auto it = built.find(id); it != built.end() && it->second >= 0)
            m_nLastPermanentCategory = it->second;
    // A category the profile hides now goes from the ribbon; those after it
    // move down by one.
    std::vector<int> gone;
    for (auto it = m_categoryIndex.begin(); it != m_categoryIndex.end();) {
        auto b = built.find(it->first);
        if (b != built.end() && b->second < 0 && it->second >= 0) {
            gone.push_back(it->second);
            // Taken out of the map before the ribbon drops the tab, so that the renumbering in
            // RemoveRibbonCategory meets only the categories that stay.
            it = m_categoryIndex.erase(it);
        } else {
            ++it;
        }
    }
    // Sorting through reverse iterators gives descending order. With 3 and 7 to remove, 7 goes
    // first and 3 is still right; the other way round, the old 7 would have become 6.
    std::sort(gone.rbegin(), gone.rend());
    for (int index : gone)
        RemoveRibbonCategory(index);
    // The active view keeps its categories (a save rebuilds the ribbon).
    const QMdiSubWindow* active = m_pMdi ? m_pMdi->currentSubWindow() : nullptr;
    const auto* view = active ? dynamic_cast<const platform::FrameView*>(active->widget()) : nullptr;
    UpdateRibbonCategories(doc, view ? view->ViewKind() : 0, true, view ? view->ViewMode() : 0);
}

// The flag is cleared first, so a later RebuildRibbon builds its panels at once. The builders find
// their tabs already made and fill them in place, so no index changes.
void CMainFrame::BuildDeferredRibbon() {
    m_bDeferRibbonPanels = false;
    // The queue is emptied before its functions run, so none of them can run twice.
    const auto fills = std::exchange(m_deferredRibbon, {});
    if (fills.empty()) return;
    for (const auto& fill : fills)
        fill();
    // The new buttons have not been through the greying yet.
    UpdateCommandStates();
}

// An index without a category gives false, as does a frame without ribbon.
bool CMainFrame::IsContextCategory(int index) const {
    const platform::RibbonCategory* c = m_pRibbon ? m_pRibbon->Category(index) : nullptr;
    return c && c->IsContext();
}

// The answer comes from the m_linkState callback. Without a site or without that callback, the
// state keeps its default.
bool CMainFrame::InstrumentConnected() const {
    XRibbonState state;
    CKestDoc* doc = CurrentDocument();
    state.hasDocument = doc != nullptr;
    if (doc && m_linkState) m_linkState(doc, state);
    return state.linkRunning;
}

// Decides which tabs show for the site and view given, then which one is active, then the panes
// that depend on them. Visibility has to be settled first, because the choice of the active tab
// looks only at visible ones.
void CMainFrame::UpdateRibbonCategories(CKestDoc* doc, int viewKind, bool hideContext, int viewMode) {
    if (!m_pRibbon) return;
    XRibbonState state;
    state.hasDocument = doc != nullptr;
    state.hasPath = doc && !doc->GetPathName().empty();
    state.viewKind = viewKind;
    state.viewMode = viewMode;
    XAppServices* app = GetAppServices();
    state.dgnMode = app && !app->IsDwgMode();
    if (doc) {
        state.linkProtocol = doc->m_linkInstrument.FluxProtocol;
        state.detectorFamily = doc->m_linkDetecteur.FormatFichier;
        if (m_linkState) m_linkState(doc, state);
    }
    // Covers the categories of the map; those made for a tool are not in it and keep their
    // visibility.
    for (const auto& [id, index] : m_categoryIndex)
        m_pRibbon->ShowCategory(index, IsCategoryShown(id, state));
    const int implantation = CategoryIndex(ribbon::kCatImplantationDessin);
    const int orientation = CategoryIndex(ribbon::kCatOrientation);
    // In mode 5 the implantation tab comes to the front, in mode 4 the orientation tab, but only
    // if hideContext is false. Otherwise the view gets back the tab it had.
    if (!hideContext && (viewMode == 5 || viewMode == 4)) {
        // Only where the link measures: its category may be hidden above.
        const int field = viewMode == 5 ? implantation : orientation;
        if (m_pRibbon->IsCategoryVisible(field)) ShowCategory(field, true);
    } else {
        RestoreViewCategory();
    }
    // The measurement pane follows the tablet layout when it is asked to.
    if (Options().m_wMesurePaneMode != 0 && m_pMesure) {
        // A link of family 0 or 18 whose protocol is Logiciel or Socket does without the pane. A
        // running link of family 18 over a socket hides it, the same family over another protocol
        // shows it in a drawing view.
        const bool withoutPane =
            (doc && (doc->m_linkInstrument.FormatFichier == 0 || doc->m_linkInstrument.FormatFichier == 18) &&
             (state.linkProtocol == links::kProtocolLogiciel ||
              state.linkProtocol == links::kProtocolSocket));
        m_pMesure->setVisible(viewKind == ribbon::kViewDessin3 && doc && state.linkRunning && !withoutPane);
    }
    // Without a site the palettes have nothing to work on, and the Fichier tab is brought up
    // whatever the rule above decided. If the profile has no such tab the index is -1 and
    // ShowCategory returns.
    if (!doc) {
        for (QWidget* pane : {static_cast<QWidget*>(m_pObjets), static_cast<QWidget*>(m_pPile),
                              static_cast<QWidget*>(m_pProprietes)})
            if (pane) pane->hide();
        ShowCategory(CategoryIndex(ribbon::kCatFichier), true);
    }
    m_pRibbon->update();
    LockPanes(Options().m_bVerouiller != 0);
    // Comes last, since a change of site or view also changes which commands are answered.
    UpdateCommandStates();
}

void CMainFrame::ShowCategory(int index, bool activate) {
    if (!m_pRibbon || !m_pRibbon->Category(index)) return;
    m_pRibbon->ShowCategory(index, true);
    // A minimised ribbon gets the tab but does not switch to it.
    if (activate && !m_pRibbon->IsMinimized()) m_pRibbon->SetActiveCategory(index);
}

// Finds or creates the tab of a tool and returns it empty for the caller to fill. It is not
// entered in m_categoryIndex, so the rules for permanent tabs pass it by. A second request while
// it is active throws CommandCancel unless reuse is set, so the caller must let that exception
// through.
platform::RibbonCategory* CMainFrame::ShowContextCategory(std::int32_t nameId, const std::string& contextName,
                                                          std::uint32_t contextId, std::uint32_t colour,
                                                          const CCategoryProfile* profile, bool reuse) {
    if (!m_pRibbon) return nullptr;
    int index = m_pRibbon->FindContext(contextId);
    if (index < 0) {
        // A profile given by the caller comes first. The current one is only the fallback, and the
        // images are loaded only when the tab is created.
        if (!profile) profile = CurrentProfile().GetCategory(nameId);
        QImage small, large;
        if (profile && profile->HasIcons()) LoadCategoryImages(*profile, small, large);
        // Colours come as the system gives them: red in the low byte.
        const QColor c(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                       static_cast<int>((colour >> 16) & 0xFF));
        index =
            m_pRibbon->AddContextCategory(Text(static_cast<std::uint32_t>(nameId)),
                                          QString::fromStdString(contextName), contextId, c, small, large);
        m_pRibbon->Category(index)->SetData(contextId);
    } else if (index == m_pRibbon->ActiveCategory() && !reuse) {
        // Asked again while it shows: the tool's command ends.
        throw platform::CommandCancel();
    }
    platform::RibbonCategory* category = m_pRibbon->Category(index);
    category->SetName(Text(static_cast<std::uint32_t>(nameId)));
    // Done for a tab found again as well, so the caller can add its panels without doubling them.
    category->RemoveAllPanels();
    return category;
}

void CMainFrame::ActivateContextCategory(std::uint32_t contextId) {
    if (!m_pRibbon) return;
    // Must come before the hiding, which can change the active tab and so the one to remember.
    SaveViewCategory(false);
    // An id of 0 only hides the tool tabs, and if none was showing there is nothing to redraw.
    const bool hidden = m_pRibbon->HideAllContextCategories();
    if (contextId == 0 && !hidden) return;
    if (contextId != 0) {
        m_pRibbon->ShowContextCategories(contextId);
        m_pRibbon->SetActiveCategory(m_pRibbon->FindContext(contextId));
    }
    m_pRibbon->update();
}

void CMainFrame::HideContextCategories() {
    // The view's own tab comes back only if a tool tab was really hidden, so calling this with
    // none open does not move the user to another tab.
    if (m_pRibbon && m_pRibbon->HideAllContextCategories()) RestoreViewCategory();
}

void CMainFrame::SaveViewCategory(bool force) {
    SaveViewCategoryOf(ActiveView(), force);
}

void CMainFrame::SaveViewCategoryOf(QWidget* view, bool force) {
    if (!m_pRibbon || !CurrentDocument() || !view) return;
    const int active = m_pRibbon->ActiveCategory();
    // A tool's tab is remembered only on force, and even then not beyond the last permanent index.
    // That index is -1 when none of its candidate tabs exists, and nothing is stored then.
    if (active < 0 || (IsContextCategory(active) && !force) || active > m_nLastPermanentCategory) return;
    const std::string viewClass = ViewClassOf(view);
    // One entry per view class: a further save replaces the tab and does not add a line.
    for (ViewContext& v : m_arViewContexts)
        if (v.viewClass == viewClass) {
            v.category = active;
            return;
        }
    m_arViewContexts.push_back({viewClass, active});
}

// Tries the tab remembered for the view's class, then a default. Does nothing without an active
// view.
void CMainFrame::RestoreViewCategory() {
    QWidget* view = ActiveView();
    if (!m_pRibbon || !view) return;
    const std::string viewClass = ViewClassOf(view);
    int remembered = -1;
    for (const ViewContext& v : m_arViewContexts)
        if (v.viewClass == viewClass) remembered = v.category;
    CKestDoc* doc = CurrentDocument();
    const bool hasPath = doc && !doc->GetPathName().empty();
    const int count = m_pRibbon->CategoryCount();
    // The index is checked against the count, as tabs may have gone since. If the remembered tab
    // is hidden, the next visible one after it is taken: with 5 remembered and 0, 3 and 7 visible,
    // 7 comes up. If none follows, the default below applies.
    if (remembered >= 0 && remembered < count) {
        int k = hasPath ? 1 : 0;
        for (int i = 0; i < count; ++i) {
            if (!m_pRibbon->IsCategoryVisible(i)) continue;
            --k;
            if (i >= remembered && k <= 0) {
                ShowCategory(i, true);
                return;
            }
        }
    }
    // Without a memory: the first visible category, or with a saved site the
    // second (the first is Menu).
    int seen = 0;
    // With 0, 2 and 5 visible, a saved site gets 2 and an unsaved one gets 0. Tool tabs are not
    // counted.
    for (int i = 0; i < count; ++i) {
        if (!m_pRibbon->IsCategoryVisible(i) || IsContextCategory(i)) continue;
        if (++seen == (hasPath ? 2 : 1)) {
            ShowCategory(i, true);
            return;
        }
    }
    // Reached with a saved site that has a single visible permanent tab: there is no second one,
    // so the first is taken.
    for (int i = 0; i < count; ++i)
        if (m_pRibbon->IsCategoryVisible(i) && !IsContextCategory(i)) {
            ShowCategory(i, true);
            return;
        }
}

// Moves the memory of one view class from a given tab to the rightmost other visible one. With no
// other visible the memory becomes -1, which RestoreViewCategory treats as none.
void CMainFrame::ReplaceViewCategory(int index, const std::string& viewClass) {
    if (!m_pRibbon) return;
    int replacement = -1;
    for (int i = m_pRibbon->CategoryCount() - 1; i >= 0 && replacement < 0; --i)
        if (i != index && m_pRibbon->IsCategoryVisible(i)) replacement = i;
    for (ViewContext& v : m_arViewContexts)
        if (v.viewClass == viewClass && v.category == index) v.category = replacement;
}

void CMainFrame::OnApplicationLook(int look) {
    Options().m_nApparence = look;
    // The palette is computed from the look just stored, so the option and the window agree.
    setPalette(platform::Ribbon::PaletteForLook(look));
    update();
}

bool CMainFrame::IsCommandAnswered(std::uint32_t id) const {
    return XCommandRegistry::IsAnswered(id, dynamic_cast<const XCommandScopes*>(ActiveView()));
}

// Greys or opens each control according to whether its command is answered now. It has to run
// again after panels are built and after the site or the view changes, because new controls start
// without this state.
void CMainFrame::UpdateCommandStates() {
    if (!m_pRibbon) return;
    // Only what a handler answers now can be clicked: the active view's and
    // the program's, each by its own rule.
    const std::function<bool(std::uint32_t)> answered = [this](std::uint32_t id) {
        return IsCommandAnswered(id);
    };
    const auto* view = dynamic_cast<const XCommandScopes*>(ActiveView());
    for (int i = 0; i < m_pRibbon->CategoryCount(); ++i)
        for (platform::RibbonPanel* panel : m_pRibbon->Category(i)->Panels()) {
            for (platform::RibbonButton* b : panel->Buttons())
                GreyUnanswered(b, answered);
            for (QCheckBox* box : panel->findChildren<QCheckBox*>()) {
                // Boxes and combos carry their command id as object name, so a control added under
                // another name would be asked about as command 0.
                const std::uint32_t id = box->objectName().toUInt();
                box->setEnabled(answered(id));
                // The tick follows the view: a click must not toggle it twice.
                if (const int check = view ? view->CommandCheck(id) : -1; check >= 0) {
                    // Signals are blocked because setChecked would otherwise send the box's
                    // command as a click does. A negative answer from the view leaves the tick as
                    // it is.
                    const QSignalBlocker quiet(box);
                    box->setChecked(check == 1);
                }
            }
            for (QComboBox* combo : panel->findChildren<QComboBox*>())
                combo->setEnabled(answered(combo->objectName().toUInt()));
        }
    for (platform::RibbonButton* b : m_pRibbon->QuickAccess())
        GreyUnanswered(b, answered);
    for (platform::RibbonButton* b : m_pRibbon->TabElements())
        GreyUnanswered(b, answered);
    // The application menu has no ribbon buttons, so it goes through the overload that reads the
    // ids from the entries' names.
    if (QMenu* menu = m_pRibbon->ApplicationMenu()) GreyUnanswered(menu, answered);
    // Absent when the option kept it out of the tab row.
    if (platform::RibbonButton* b = m_pRibbon->FindByCommand(1376))
        b->setText(Text(platform::IsRightClickArmed() ? 57751 : 57749));
    TickViewCommands(*m_pRibbon, view);
}

// Every stored index above the removed tab moves down by one: after removing 4, a category at 6 is
// at 5 and a last permanent index of 9 becomes 8. The caller takes the removed category out of the
// map first if it was there, as RebuildRibbon does.
void CMainFrame::RemoveRibbonCategory(int index) {
    m_pRibbon->RemoveCategory(index);
    for (auto& [id, i] : m_categoryIndex)
        if (i > index) --i;
    if (m_nLastPermanentCategory > index) --m_nLastPermanentCategory;
    for (ViewContext& v : m_arViewContexts)
        if (v.category > index) --v.category;
}

// Replaces the Commandes tab with a new one under the given context. The tab is made but not
// brought to the front here. Where the profile lacks the category nothing changes, and a tab made
// earlier stays.
void CMainFrame::ShowCommandesContextCategory(const std::string& contextName, std::uint32_t contextId,
                                              std::uint32_t colour) {
    // The data value that marks the category, so that a second tool's call replaces the first's.
    constexpr std::uintptr_t kCommandesData = 34158;
    if (!m_pRibbon) return;
    const CCategoryProfile* profile = CurrentProfile().FindCategory(ribbon::kCatCommandes);
    if (!profile) return;
    // Goes from the last tab to the first, so removing one does not shift those still to be looked
    // at.
    for (int i = m_pRibbon->CategoryCount(); i-- > 0;)
        if (m_pRibbon->Category(i)->Data() == kCommandesData) RemoveRibbonCategory(i);
    QImage small, large;
    if (profile->HasIcons()) LoadCategoryImages(*profile, small, large);
    const QColor c(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                   static_cast<int>((colour >> 16) & 0xFF));
    const int index = m_pRibbon->AddContextCategory(Text(54990), QString::fromStdString(contextName),
                                                    contextId, c, small, large);
    platform::RibbonCategory* category = m_pRibbon->Category(index);
    // Without this mark the loop above could not find the tab at the next call, and a second one
    // would be added beside it.
    category->SetData(kCommandesData);
    struct Panel {
        std::uint32_t name;
        int icon;
        std::initializer_list<std::uint32_t> commands;
    };
    const Panel panels[] = {{33509, 0, {6792, 6795, 6265}},
                            {33501, 17, {6790, 6791, 6793, 6980, 6794, 6797, 7075, 1377}}};
    for (const Panel& p : panels) {
        platform::RibbonPanel* panel = category->AddPanel(Text(p.name), p.icon);
        panel->SetKeys(QStringLiteral("cm"));
        for (std::uint32_t command : p.commands)
            AddRibbonButton(profile, panel, command);
        if (panel->ElementCount() == 0) category->RemovePanel(panel);
    }
    // The buttons are new and have no state yet; this greys those that nothing answers.
    UpdateCommandStates();
}
