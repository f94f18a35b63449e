/*
 * Edits clones of the user's ribbon profiles and gives them to the dictionary on OK. Choosing a
 * profile fills the category list, and choosing a category fills the tree with its customizable
 * buttons. The controls show one category at a time, m_pCategory, and Commit writes their ticks
 * back to it before they are refilled. m_pProfile and m_pCategory point into m_arProfiles, so they
 * are cleared before a profile is erased or the vector is handed over.
 */
#include "frame/options/CProfilsDialog.h"

#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XDocSite.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ImageFiles.h"
#include "settings/Texts.h"
#include "ui/controls/BitmapRegistry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

constexpr unsigned kNoneText = 33270; // "Aucun"

// The function-local static makes the registration happen once per process, however many dialogs
// are built. Tree() casts the control to QTreeWidget, so the factory has to create that class.
void RegisterTreeControl() {
    static const bool once = [] {
        platform::RegisterControlClass("SysTreeView32",
                                       [](const platform::ControlTemplate&, QWidget* parent) {
                                           auto* tree = new QTreeWidget(parent);
                                           tree->setHeaderHidden(true);
                                           tree->setColumnCount(1);
                                           return static_cast<QWidget*>(tree);
                                       });
        return true;
    }();
    (void)once;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Asks through the current document when there is one, else through the application. False means
// no name was given, and the caller gives up.
bool AskName(std::string& name) {
    XAppServices* app = GetAppServices();
    if (!app) return false;
    if (CKestDoc* doc = app->GetCurrentDocument())
        return SiteOf(doc)->SaisieGeneriqueTexte(name, "Nom du profil");
    return app->AskText(name, "Nom du profil");
}

} // namespace

// The categories and buttons are held by unique_ptr, so each is copied into an object of its own.
// Profile and category members are copied one by one: a member added to either class must be added
// here too, or it is lost when OK puts the clones in the dictionary. Buttons use their copy
// constructor.
std::unique_ptr<CUserProfile> CloneProfile(const CUserProfile& profile) {
    auto copy = std::make_unique<CUserProfile>();
    copy->m_strName = profile.m_strName;
    for (const auto& c : profile.m_arCategories) {
        auto category = std::make_unique<CCategoryProfile>();
        category->m_nCategoryId = c->m_nCategoryId;
        category->m_nImageResId = c->m_nImageResId;
        category->m_bVisible = c->m_bVisible;
        category->m_bKnown = c->m_bKnown;
        category->m_bCustomizable = c->m_bCustomizable;
        for (const auto& b : c->m_arButtons)
            category->m_arButtons.push_back(std::make_unique<CButtonProfile>(*b));
        copy->m_arCategories.push_back(std::move(category));
    }
    return copy;
}

// "Zoom\Fit\Tip" gives "Zoom\Fit", and "Zoom" comes back unchanged.
std::string ProfileButtonText(const std::string& caption) {
    const std::size_t slash = caption.rfind('\\');
    return slash == std::string::npos ? caption : caption.substr(0, slash);
}

CProfilsDialog::CProfilsDialog(CUserProfileDictionary& dictionary, std::function<void()> rebuild,
                               QWidget* parent)
    : GDialog(kTemplateId, parent), m_dictionary(dictionary), m_rebuild(std::move(rebuild)) {
    RegisterTreeControl();
    for (const auto& p : m_dictionary.m_arProfiles)
        m_arProfiles.push_back(CloneProfile(*p));
    const int n = static_cast<int>(m_arProfiles.size());
    // An index outside the list becomes -1, which stands for the default profile throughout this
    // dialog.
    m_nCurrent = m_dictionary.m_nCurrent >= 0 && m_dictionary.m_nCurrent < n ? m_dictionary.m_nCurrent : -1;
}

QComboBox* CProfilsDialog::Combo(int id) const {
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

QTreeWidget* CProfilsDialog::Tree() const {
    return qobject_cast<QTreeWidget*>(GetDlgItem(kButtons));
}

bool CProfilsDialog::OnInitDialog() {
    // Cleared before the lists are filled, because FillProfiles leads to Commit, which must find
    // no category to write to.
    m_pProfile = nullptr;
    m_pCategory = nullptr;
    const bool result = GDialog::OnInitDialog();
    if (QTreeWidget* tree = Tree()) tree->setIconSize(QSize(kImageSide, kImageSide));
    FillProfiles();
    return result;
}

void CProfilsDialog::FillProfiles() {
    QComboBox* list = Combo(kProfiles);
    if (!list) return;
    {
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItem(Q(GetString(kNoneText)));
        for (const auto& p : m_arProfiles)
            list->addItem(Q(p->m_strName));
        list->setCurrentIndex(m_nCurrent + 1 < list->count() ? m_nCurrent + 1 : 0);
    }
    OnProfileChoice();
}

void CProfilsDialog::OnProfileChoice() {
    QComboBox* list = Combo(kProfiles);
    QComboBox* categories = Combo(kCategories);
    QTreeWidget* tree = Tree();
    if (!list || !categories || !tree) return;
    // The choices shown belong to the profile being left.
    Commit();
    // Emptied only after Commit, which reads the ticks from the tree's items.
    tree->clear();
    {
        const QSignalBlocker quiet(categories);
        categories->clear();
    }
    m_pCategory = nullptr;
    m_nSelected = list->currentIndex();
    if (m_nSelected <= 0 || m_nSelected > static_cast<int>(m_arProfiles.size())) {
        // The default profile has nothing to choose here.
        m_pProfile = nullptr;
        return;
    }
    m_pProfile = m_arProfiles[static_cast<std::size_t>(m_nSelected - 1)].get();
    {
        // Categories that can't be customized are left out, so a line number is not a category
        // index. Each line carries its category id, which OnCategoryChoice looks up.
        const QSignalBlocker quiet(categories);
        for (const auto& c : m_pProfile->m_arCategories)
            if (c->m_bCustomizable)
                categories->addItem(Q(GetString(static_cast<std::uint32_t>(c->m_nCategoryId))),
                                    QVariant(c->m_nCategoryId));
        if (categories->count() > 0) categories->setCurrentIndex(0);
    }
    // With no customizable category the tree stays empty and m_pCategory null, so Commit changes
    // nothing.
    if (categories->count() > 0) OnCategoryChoice();
}

void CProfilsDialog::OnCategoryChoice() {
    QComboBox* categories = Combo(kCategories);
    QTreeWidget* tree = Tree();
    if (!categories || !tree) return;
    // The tree and the ribbon box still show the previous category here, and m_pCategory still
    // points to it.
    Commit();
    tree->clear();
    m_pCategory = nullptr;
    if (!m_pProfile || categories->currentIndex() < 0) return;
    m_pCategory = m_pProfile->GetCategory(categories->currentData().toInt());
    if (!m_pCategory) return;
    BuildImages(*m_pCategory);
    // The strip is one row of square cells: 96 pixels wide at 32 a cell gives 3, and a button
    // whose image number is 3 or more gets no icon.
    const int cells = m_images.isNull() ? 0 : m_images.width() / kImageSide;
    for (std::size_t i = 0; i < m_pCategory->m_arButtons.size(); ++i) {
        const CButtonProfile& b = *m_pCategory->m_arButtons[i];
        if (!b.m_bCustomizable) continue;
        auto* item = new QTreeWidgetItem(tree);
        item->setText(0, Q(ProfileButtonText(GetString(static_cast<std::uint32_t>(b.m_nTextId)))));
        // Skipped buttons make rows and indices differ: if button 1 of 0, 1, 2 is fixed, rows 0
        // and 1 hold indices 0 and 2. Commit finds the button by this stored index.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, b.m_bVisible ? Qt::Checked : Qt::Unchecked);
        // The large image number is preferred, and the small one serves when the large is
        // negative.
        const int image = b.m_nLargeImage >= 0 ? b.m_nLargeImage : b.m_nSmallImage;
        if (image >= 0 && image < cells)
            item->setIcon(
                0, QIcon(QPixmap::fromImage(m_images.copy(image * kImageSide, 0, kImageSide, kImageSide))));
    }
    if (auto* ribbon = qobject_cast<QAbstractButton*>(GetDlgItem(kRibbon)))
        ribbon->setChecked(m_pCategory->m_bVisible != 0);
}

// Builds the strip OnCategoryChoice cuts its icons from, with the cell of each image number
// holding that button's icon id. The strip is reset first, so a category without images doesn't
// show the previous one's.
void CProfilsDialog::BuildImages(const CCategoryProfile& category) {
    m_images = QImage();
    BitmapRegistry* icons = BitmapRegistry::getInstance();
    const int max = category.GetMaxImage();
    // Without image indices no button shows a picture: the category's own
    // strip would have nothing to give.
    if (!icons || max < 0) return;
    // Cells run from 0 to max, hence max + 1 entries; a cell no button claims stays -1. If two
    // buttons share a cell, the later one's icon is used.
    std::vector<int> ids(static_cast<std::size_t>(max) + 1, -1);
    for (const auto& b : category.m_arButtons) {
        if (b->m_nIconId < 0) continue;
        const int cell = b->m_nLargeImage >= 0 ? b->m_nLargeImage : b->m_nSmallImage;
        if (cell >= 0 && cell <= max) ids[static_cast<std::size_t>(cell)] = b->m_nIconId;
    }
    const std::string path = icons->getRibbonImage(std::to_string(category.m_nCategoryId) + "#P", ids,
                                                   QSize(kImageSide, kImageSide));
    if (!path.empty()) m_images = platform::ReadImageFile(Q(path)).convertToFormat(QImage::Format_ARGB32);
}

// Copies the ribbon box and the ticks into m_pCategory and does nothing when it is null. It must
// run while the controls still show that category; buttons absent from the tree keep their
// visibility.
void CProfilsDialog::Commit() {
    if (!m_pCategory) return;
    if (auto* ribbon = qobject_cast<QAbstractButton*>(GetDlgItem(kRibbon)))
        m_pCategory->m_bVisible = ribbon->isChecked() ? 1 : 0;
    if (QTreeWidget* tree = Tree())
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = tree->topLevelItem(i);
            const int index = item->data(0, Qt::UserRole).toInt();
            if (index >= 0 && index < static_cast<int>(m_pCategory->m_arButtons.size()))
                m_pCategory->m_arButtons[static_cast<std::size_t>(index)]->m_bVisible =
                    item->checkState(0) == Qt::Checked ? 1 : 0;
        }
}

void CProfilsDialog::OnNew() {
    std::string name;
    // An empty name asks again; only a refused question leaves without a profile.
    for (;;) {
        name.clear();
        if (!AskName(name)) return;
        if (!name.empty()) break;
    }
    // What the user ticked so far stays with its profile.
    Commit();
    auto profile = std::make_unique<CUserProfile>();
    profile->m_strName = name;
    RegisterAllCategories(*profile);
    m_arProfiles.push_back(std::move(profile));
    // The ticks are already committed, so FillProfiles finds nothing to write. The list goes back
    // to the profile at m_nCurrent, not to the new one.
    m_pProfile = nullptr;
    m_pCategory = nullptr;
    FillProfiles();
}

void CProfilsDialog::OnDelete() {
    if (!m_pProfile || m_nSelected <= 0) return;
    const std::size_t index = static_cast<std::size_t>(m_nSelected - 1);
    const std::string question =
        FillText("Voulez-vous supprimer le profil %s", {m_arProfiles[index]->m_strName});
    if (kst::document::TellUser(question, kst::document::kIconQuestionYesNo) != platform::kIdYes) return;
    // Both pointers lead into the profile about to be destroyed, and the Commit reached through
    // FillProfiles would write through them.
    m_pProfile = nullptr;
    m_pCategory = nullptr;
    // With the current index at 2, deleting 0 makes it 1, deleting 2 makes it -1, and deleting 3
    // leaves it at 2.
    m_arProfiles.erase(m_arProfiles.begin() + static_cast<std::ptrdiff_t>(index));
    // The current profile keeps designating the same one, or the default
    // one when it was the profile deleted.
    if (m_nCurrent == static_cast<int>(index))
        m_nCurrent = -1;
    else if (m_nCurrent > static_cast<int>(index))
        --m_nCurrent;
    FillProfiles();
}

// Commands of the dialog's own four controls count as handled whatever their notification code;
// the rest go to the base class.
bool CProfilsDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    switch (id) {
    case kNew:
        if (code == platform::kNotifyClicked) OnNew();
        return true;
    case kDelete:
        if (code == platform::kNotifyClicked) OnDelete();
        return true;
    case kProfiles:
        if (code == platform::kNotifySelChange) OnProfileChoice();
        return true;
    case kCategories:
        if (code == platform::kNotifySelChange) OnCategoryChoice();
        return true;
    default:
        return GDialog::OnCommand(wParam, sender);
    }
}

void CProfilsDialog::OnOK() {
    Commit();
    // Worked out before the profiles are moved out, since the size tested here is 0 afterwards.
    const bool user = m_pProfile && m_nSelected > 0 && m_nSelected <= static_cast<int>(m_arProfiles.size());
    m_dictionary.m_arProfiles = std::move(m_arProfiles);
    m_arProfiles.clear();
    m_pProfile = nullptr;
    m_pCategory = nullptr;
    m_dictionary.m_nCurrent = user ? m_nSelected - 1 : -1;
    // The dictionary holds its new list and index before the selection is applied, and the ribbon
    // is rebuilt after that, so it sees the final choice.
    m_dictionary.SelectCurrent();
    if (m_rebuild) m_rebuild();
    GDialog::OnOK();
}

int RunProfilsDialog(std::function<void()> rebuild) {
    CProfilsDialog dialog(GetUserProfiles(), std::move(rebuild));
    return dialog.DoModal();
}
