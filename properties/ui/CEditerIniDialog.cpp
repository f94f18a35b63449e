/*
 * Edits the pages, items and font of a palette model held by a list widget that the dialog creates
 * for itself. Control notifications arrive in OnCommand, which hands each to one operation; the
 * operations change the current page of the model and then refill the list, because a list row
 * serves as the index of its item in the page. When the set of pages changes, the combo is
 * relisted first and a page is selected after it. OK writes the model to the palette file and
 * closes only if that succeeds. The dialogs opened for items, codes, pages and colours all run
 * through RunItemDialog.
 */
#include "properties/ui/CEditerIniDialog.h"

#include "properties/ui/PropertiesAsks.h"

#include "codification/CCode.h"
#include "codification/ui/CSelectionCodesDialog.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "document/XDocSite.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "properties/ui/CCommandBar.h"
#include "properties/ui/PaletteItemDialogs.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/DialogScaling.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The predefined icons: the check and the string of the item's name.
constexpr std::pair<int, unsigned> kPredefined[] = {
    {CEditerIniDialog::kLast, 57791},     {CEditerIniDialog::kPoint, 57792},
    {CEditerIniDialog::kPunctual, 57793}, {CEditerIniDialog::kOriented, 57794},
    {CEditerIniDialog::kLine, 57795},
};

// Shown by the two operations that need exactly one selected item, moving and modifying; deleting
// and colouring accept several and take their message from the string table.
constexpr const char* kSelectOne = "Vous devez sélectionner une icône dans la liste";

// Zero doubles as "not a predefined check": OnCommand uses it to tell these clicks from the other
// buttons, and SetPredefined to refuse a foreign id.
unsigned PredefinedName(int checkId) {
    for (const auto& [id, name] : kPredefined)
        if (id == checkId) return name;
    return 0;
}

// Null both for a control the dialog does not have and for one that is not a button, so callers
// test the result before using it.
QAbstractButton* Button(const platform::Dialog& dialog, int id) {
    return qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id));
}

} // namespace

CEditerIniDialog::CEditerIniDialog(CKestDoc* doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc) {}

CEditerIniDialog::~CEditerIniDialog() = default;

// The order matters: the list must exist before FillPages and SelectPage, which return at once
// without it, and the controls are filled from the model that SetPaletteMode has loaded.
bool CEditerIniDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    // The palette list of its own stands where the template keeps its place.
    m_pList = new CCmdListBox(this);
    // The placeholder only lends its geometry, then is hidden so that it does not show along with
    // the list.
    if (QWidget* place = GetDlgItem(kItems)) {
        m_pList->setGeometry(place->geometry());
        place->hide();
    }
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The document is set before the mode, because setting the editing mode loads and refills the
    // palette at once.
    m_pList->SetDocument(m_pDoc);
    m_pList->SetPaletteMode(CPaletteModel::kEditMode);
    CPaletteModel& model = m_pList->Model();
    if (auto* fonts = qobject_cast<QComboBox*>(GetDlgItem(kFont))) {
        // Filling the combo changes its index. Unblocked, that could come back as a font change
        // and run ApplyFont while the size and bold controls do not yet show the model's values.
        const QSignalBlocker block(fonts);
        fonts->addItems(QFontDatabase().families());
        // A face that is not installed gives index -1: the combo shows no choice, and ApplyFont
        // leaves the stored face alone until the user picks one.
        fonts->setCurrentIndex(fonts->findText(QString::fromStdString(model.m_strFontFace)));
    }
    platform::SetControlText(GetDlgItem(kSize), QString::number(model.m_nFontHeight));
    if (QAbstractButton* bold = Button(*this, kBold)) bold->setChecked(model.m_bFontBold != 0);
    if (auto* pages = qobject_cast<QComboBox*>(GetDlgItem(kPages)); pages && pages->lineEdit()) {
        // The typed text is the page's name, never an entry of its own.
        pages->setInsertPolicy(QComboBox::NoInsert);
        // textEdited is emitted for the user's typing only, not when code sets the text, so the
        // relisting done by RenamePage does not call RenamePage again.
        connect(pages->lineEdit(), &QLineEdit::textEdited, this,
                [this](const QString& text) { RenamePage(text.toStdString()); });
    }
    FillPages(0);
    SelectPage(0);
    return result;
}

// Relists the page names without selecting a page in the model: signals are blocked, and a caller
// that wants another page calls SelectPage itself. RenamePage relies on this to refresh a name
// while staying on its page.
void CEditerIniDialog::FillPages(int select) {
    auto* pages = qobject_cast<QComboBox*>(GetDlgItem(kPages));
    if (!pages || !m_pList) return;
    const QSignalBlocker block(pages);
    pages->clear();
    for (const auto& page : m_pList->Model().m_arrPages)
        pages->addItem(QString::fromStdString(page->m_strName));
    pages->setCurrentIndex(select);
}

// The index must be settled before the refill and the checks, since both read the current page. An
// index of -1, from a combo without a choice, goes the same way as one that is too large.
void CEditerIniDialog::SelectPage(int index) {
    if (!m_pList) return;
    CPaletteModel& model = m_pList->Model();
    model.m_nCurrentPage = static_cast<std::int16_t>(index);
    model.CurrentPage(); // an index outside the palette comes back to the first page
    m_pList->Refill();
    UpdatePredefinedChecks();
}

// An item counts as predefined by its name alone, compared without regard to case, so an item the
// user named that way ticks the check too. setChecked does not emit a click, so SetPredefined is
// not triggered from here.
void CEditerIniDialog::UpdatePredefinedChecks() {
    const auto& items = m_pList->Model().GetCurrentItems();
    for (const auto& [id, name] : kPredefined) {
        const std::string text = GetString(name);
        const bool present = std::any_of(items.begin(), items.end(), [&](const auto& item) {
            return platform::text::EqualsNoCase(item->m_strName, text);
        });
        if (QAbstractButton* check = Button(*this, id)) check->setChecked(present);
    }
}

// Acts only when the page differs from the wanted state: on without a match appends an item, off
// with a match erases the first one, and the other two cases leave the items as they are. The
// check is set as well, so that a call from code and a click by the user end alike.
void CEditerIniDialog::SetPredefined(int checkId, bool on) {
    const unsigned name = PredefinedName(checkId);
    if (!name || !m_pList) return;
    const std::string text = GetString(name);
    auto& items = m_pList->Model().GetCurrentItems();
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) {
        return platform::text::EqualsNoCase(item->m_strName, text);
    });
    if (!on && found != items.end())
        items.erase(found);
    else if (on && found == items.end())
        items.push_back(std::make_unique<CMacroItem>(text, std::string(), CodificationOf(m_pDoc)));
    if (QAbstractButton* check = Button(*this, checkId)) check->setChecked(on);
    m_pList->Refill();
}

// Gives -1 for an empty selection and also for several selected rows, so callers need one test for
// both.
int CEditerIniDialog::SelectedItem() const {
    if (!m_pList) return -1;
    const QList<QListWidgetItem*> chosen = m_pList->selectedItems();
    return chosen.size() == 1 ? m_pList->row(chosen.front()) : -1;
}

// Swaps the owning pointers, so the item objects themselves stay where they are. With five items,
// moving row 3 up exchanges it with row 2, while moving row 4 down would need row 5 and returns
// false without a message.
bool CEditerIniDialog::MoveSelected(bool up) {
    const int row = SelectedItem();
    if (row < 0) {
        XMessageBox(kMbIconInformation, "%s", kSelectOne);
        return false;
    }
    auto& items = m_pList->Model().GetCurrentItems();
    const int other = up ? row - 1 : row + 1;
    if (other < 0 || other >= static_cast<int>(items.size())) return false;
    std::swap(items[static_cast<std::size_t>(row)], items[static_cast<std::size_t>(other)]);
    m_pList->Refill();
    // The refill rebuilds the rows, so the selection is set again on the new position; pressing
    // the same button repeatedly then keeps moving the same item.
    m_pList->clearSelection();
    if (QListWidgetItem* moved = m_pList->item(other)) moved->setSelected(true);
    return true;
}

bool CEditerIniDialog::DeleteSelected() {
    std::vector<int> rows;
    for (QListWidgetItem* item : m_pList->selectedItems())
        rows.push_back(m_pList->row(item));
    if (rows.empty()) {
        XMessageBox(kMbIconInformation, "%s", GetString(26111).c_str());
        return false;
    }
    // The count is put in by hand and the finished text goes through "%s", so a percent sign left
    // in the string is not read as a format.
    std::string question = GetString(26075);
    if (const std::size_t at = question.find("%d"); at != std::string::npos)
        question.replace(at, 2, std::to_string(rows.size()));
    if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s", question.c_str()) != platform::kIdYes) return false;
    auto& items = m_pList->Model().GetCurrentItems();
    // Highest row first, so that an erase never shifts a row still to be erased. With a, b, c, d,
    // e and rows 1 and 3, d goes and then b, leaving a, c, e; in ascending order the second erase
    // would take e instead of d.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows)
        if (row >= 0 && row < static_cast<int>(items.size())) items.erase(items.begin() + row);
    m_pList->Refill();
    return true;
}

bool CEditerIniDialog::DeletePage() {
    CPaletteModel& model = m_pList->Model();
    if (model.m_arrPages.size() < 2) {
        platform::Beep();
        return false;
    }
    if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s",
                    "Voulez-vous supprimer la palette en cours d'édition") != platform::kIdYes)
        return false;
    // Called for its effect on the index: one outside the palette is brought back in range before
    // it is added to begin().
    model.CurrentPage();
    model.m_arrPages.erase(model.m_arrPages.begin() + model.m_nCurrentPage);
    FillPages(0);
    SelectPage(0);
    return true;
}

void CEditerIniDialog::RenamePage(const std::string& name) {
    CPaletteModel& model = m_pList->Model();
    model.CurrentPage().m_strName = name;
    // Read after CurrentPage(), which may have corrected the index, so the combo is relisted on
    // the page that was really renamed.
    const int current = model.m_nCurrentPage;
    // Relisting puts the name back in the edit: the caret stays where the
    // user is typing.
    auto* pages = qobject_cast<QComboBox*>(GetDlgItem(kPages));
    QLineEdit* edit = pages ? pages->lineEdit() : nullptr;
    const int caret = edit ? edit->cursorPosition() : 0;
    FillPages(current);
    if (edit) edit->setCursorPosition(caret);
}

// Takes face, size and bold together into the model, whichever control changed. Without a chosen
// face nothing happens, nor with a size below 1; toInt gives 0 for empty or non-numeric text, so a
// size field cleared for retyping keeps the previous font.
void CEditerIniDialog::ApplyFont() {
    auto* fonts = qobject_cast<QComboBox*>(GetDlgItem(kFont));
    if (!fonts || fonts->currentIndex() < 0) return;
    const int size = platform::ControlText(GetDlgItem(kSize)).trimmed().toInt();
    if (size < 1) return;
    const QAbstractButton* bold = Button(*this, kBold);
    CPaletteModel& model = m_pList->Model();
    model.m_strFontFace = fonts->currentText().toStdString();
    model.m_nFontHeight = size;
    model.m_bFontBold = bold && bold->isChecked() ? 1 : 0;
    // The palette's rows take the typed size in the large-font layout only.
    m_pList->SetItemFont(model.m_strFontFace, IsLargeFontLayout() ? size : 1, model.m_bFontBold != 0);
}

bool CEditerIniDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    // Notifications can arrive before OnInitDialog has created the list; they go to the base
    // class, since the operations below use the list without testing it.
    if (!m_pList) return GDialog::OnCommand(wParam, sender);
    if (code == platform::kNotifyClicked) {
        if (PredefinedName(id)) {
            const QAbstractButton* check = Button(*this, id);
            SetPredefined(id, check && check->isChecked());
            return true;
        }
        switch (id) {
        case kUp:
        case kDown:
            MoveSelected(id == kUp);
            return true;
        case kDelete:
            DeleteSelected();
            return true;
        case kDeletePage:
            DeletePage();
            return true;
        case kRenamePage: {
            // The prompt edits a copy, and the page takes the name only when the prompt is
            // accepted.
            std::string name = m_pList->Model().CurrentPage().m_strName;
            if (m_pDoc && SiteOf(m_pDoc)->SaisieGeneriqueTexte(name, "Nom de la palette")) RenamePage(name);
            return true;
        }
        case kBold:
            ApplyFont();
            return true;
        case kAdd:
            AddItem();
            return true;
        case kModify:
            ModifyItem();
            return true;
        case kAddPage: {
            // The dialog receives the page array itself, so after OK the combo is relisted from it
            // and the first page is shown.
            CDialogAjouterPalette dialog(m_pList->Model().m_arrPages, m_pDoc, this);
            if (RunItemDialog(dialog) == platform::kIdOk) {
                FillPages(0);
                SelectPage(0);
            }
            return true;
        }
        case kBackground:
            SetSelectedBackground();
            return true;
        case kAddList:
            AddCodeList();
            return true;
        default:
            break;
        }
    }
    if (id == kPages && code == platform::kNotifySelChange) {
        if (auto* pages = qobject_cast<QComboBox*>(GetDlgItem(kPages))) SelectPage(pages->currentIndex());
        return true;
    }
    if ((id == kFont && code == platform::kNotifySelChange) ||
        (id == kSize && code == platform::kNotifyChange)) {
        ApplyFont();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

// The new item belongs to this function until OK; on any other answer it is destroyed and the page
// never sees it. Moving the pointer into the page leaves the object in place, so the dialog's
// reference to it stays valid.
void CEditerIniDialog::AddItem() {
    auto item = std::make_unique<CMacroItem>("", std::string(), CodificationOf(m_pDoc));
    CEditerIconeDialog dialog(*item, m_pList->Model().m_arrPages, m_pDoc, this);
    if (RunItemDialog(dialog) != platform::kIdOk) return;
    m_pList->Model().GetCurrentItems().push_back(std::move(item));
    m_pList->Refill();
}

// Returns 0 both when the dialog is not accepted and when it is accepted with no code chosen. A
// code "AB" becomes an item named "AB" with the icon "AB.svg".
int CEditerIniDialog::AddCodeList() {
    std::vector<CCode*> chosen;
    CSelectionCodesDialog dialog(m_pDoc, chosen, this);
    if (RunItemDialog(dialog) != platform::kIdOk) return 0;
    auto& items = m_pList->Model().GetCurrentItems();
    for (const CCode* code : chosen) {
        auto item = std::make_unique<CMacroItem>(code->m_strCode, std::string(), CodificationOf(m_pDoc));
        item->m_strIcon = code->m_strCode + ".svg";
        items.push_back(std::move(item));
    }
    m_pList->Refill();
    return static_cast<int>(chosen.size());
}

void CEditerIniDialog::ModifyItem() {
    const int row = SelectedItem();
    auto& items = m_pList->Model().GetCurrentItems();
    if (row < 0 || row >= static_cast<int>(items.size())) {
        XMessageBox(kMbIconInformation, "%s", kSelectOne);
        return;
    }
    // The dialog works on the page's own item, not on a copy, so after OK only the list has to be
    // redrawn.
    CEditerIconeDialog dialog(*items[static_cast<std::size_t>(row)], m_pList->Model().m_arrPages, m_pDoc,
                              this);
    if (RunItemDialog(dialog) == platform::kIdOk) m_pList->Refill();
}

// Works in two steps, the colour and then the question. Any answer but OK in the colour dialog
// means no colour and still leads to the question; only refusing the question leaves the items as
// they were.
bool CEditerIniDialog::SetSelectedBackground() {
    std::vector<CMacroItem*> chosen;
    std::vector<int> rows;
    auto& items = m_pList->Model().GetCurrentItems();
    for (QListWidgetItem* item : m_pList->selectedItems())
        if (const int row = m_pList->row(item); row >= 0 && row < static_cast<int>(items.size())) {
            // Both forms are kept: the item pointers receive the colour, and the row numbers
            // restore the selection once the refill has rebuilt the rows.
            chosen.push_back(items[static_cast<std::size_t>(row)].get());
            rows.push_back(row);
        }
    if (chosen.empty()) {
        XMessageBox(kMbIconInformation, "%s", GetString(26111).c_str());
        return false;
    }
    // The dialog starts from the colour of the first selected item, even if the others differ.
    std::uint32_t colour = chosen.front()->m_nColour;
    CDialogCouleurDeFond dialog(colour, this);
    if (RunItemDialog(dialog) != platform::kIdOk) colour = kNoPaletteColour;
    std::string question = GetString(26112);
    if (const std::size_t at = question.find("%d"); at != std::string::npos)
        question.replace(at, 2, std::to_string(chosen.size()));
    if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s", question.c_str()) != platform::kIdYes) return false;
    for (CMacroItem* item : chosen)
        item->m_nColour = colour;
    // The new pictures are drawn; the items stay selected.
    m_pList->Refill();
    for (int row : rows)
        if (QListWidgetItem* item = m_pList->item(row)) item->setSelected(true);
    return true;
}

// One runner for all instances, created on first use and returned by reference so that it can be
// assigned.
std::function<int(platform::Dialog&)>& CEditerIniDialog::ItemDialogRunner() {
    static std::function<int(platform::Dialog&)> runner;
    return runner;
}

int CEditerIniDialog::RunItemDialog(platform::Dialog& dialog) {
    return ItemDialogRunner() ? ItemDialogRunner()(dialog) : dialog.DoModal();
}

// A failed write leaves the dialog open with its edits intact, so the user can try again or
// cancel; SavePaletteFile has already reported it.
void CEditerIniDialog::OnOK() {
    if (m_pList && !m_pList->SavePaletteFile()) return;
    EndDialog(platform::kIdOk);
}

void EditPalette(CKestDoc& doc, QWidget* parent) {
    CEditerIniDialog dialog(&doc, parent);
    dialog.DoModal();
}
