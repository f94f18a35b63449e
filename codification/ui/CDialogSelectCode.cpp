/*
 * Shows codes as pages of buttons and gives back the name of the one picked, with deletion and
 * editing from a menu and, for symbols, reordering by drag and drop. The XCodePicker holds the
 * filters and the current page, and the dialog only mirrors it. A filter change therefore sets the
 * picker's field, calls Refill, then ShowButtons, with FillCategories first when the categories
 * may differ. The symbol dialog extends the same path by overriding ShowButtons. The result is
 * written through the caller's string reference.
 */
#include "codification/ui/CDialogSelectCode.h"

#include "codification/CCode.h"
#include "codification/CCodeOrder.h"
#include "codification/ui/CLookupCodeDialog.h"
#include "codification/ui/CSelectThemesDialog.h"
#include "codification/ui/XSymbolButton.h"
#include "document/DocumentMessages.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/CodeGenerationSections.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "ui/XMessageBox.h"
#include "ui/XPopupMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QListWidget>

namespace {

// These command ids are also the ids of the texts shown in the menu.
constexpr int kMenuDelete = 1652, kMenuConfiguration = 55157;

} // namespace

CDialogSelectCode::CDialogSelectCode(CKestDoc& document, int kind, std::string& name, QWidget* parent)
    : CDialogSelectCode(document, kind, name, parent, kTemplateId, false) {}

// Sets the picker's starting filters from the options, then the stored theme and side, then the
// presets, so a later source replaces an earlier one. With symbols set, the picker is built for
// symbols and the kind is left to the derived class.
CDialogSelectCode::CDialogSelectCode(CKestDoc& document, int kind, std::string& name, QWidget* parent,
                                     unsigned templateId, bool symbols)
    : GDialog(templateId, parent), m_doc(document), m_strName(name),
      m_pPicker(std::make_unique<XCodePicker>(*CodificationOf(&document), symbols ? CCode::kSymbol : kind,
                                              symbols)) {
    const XGeneralOptions& o = kst::document::DocumentOptions();
    m_pPicker->m_bTriParCategorie = o.m_bCodeTriParCategorie != 0;
    m_pPicker->m_bAlignementADroite = o.m_bCodeAlignementADroite != 0;
    std::int32_t side = 0;
    ReadKeyCodificationTheme(m_pPicker->m_strTheme, side);
    const XCodePickerPresets& presets = CodePickerPresets();
    if (!presets.theme.empty()) m_pPicker->m_strTheme = presets.theme;
    m_pPicker->m_strCategory = presets.classe;
    const std::vector<std::string> themes = CodificationOf(&document)->GetThemeList();
    // A theme the codification does not list, such as a stored one since removed, is replaced by
    // text 33395, which is accepted without being in the list.
    if (m_pPicker->m_strTheme != GetString(33395) &&
        std::find(themes.begin(), themes.end(), m_pPicker->m_strTheme) == themes.end())
        m_pPicker->m_strTheme = GetString(33395);
    // With alignments on the right the side is fixed at 1, the value the right button sets, and
    // the stored side is ignored.
    m_pPicker->m_nSide = m_pPicker->m_bAlignementADroite ? 1 : side;
    // Sorting comes before the first Refill, made in OnInitDialog, so that the pages are built
    // from the ordered codes.
    CodificationOf(&document)->SortCodesByOrder();
    DrawingOf(&document)->UpdateAllViews(nullptr, 48);
}

CDialogSelectCode::~CDialogSelectCode() = default;

bool CDialogSelectCode::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    // Under this option OnCommand never changes m_nSide, so a button for all sides would have no
    // effect on it.
    if (m_pPicker->m_bAlignementADroite)
        if (QWidget* all = GetDlgItem(kSideAll)) all->hide();
    if (auto* left = qobject_cast<QAbstractButton*>(GetDlgItem(kSideLeft))) left->setCheckable(true);
    if (QWidget* theme = GetDlgItem(kTheme))
        platform::SetControlText(theme, QString::fromStdString(m_pPicker->m_strTheme));
    // FillCategories may clear a category that no longer exists, so it has to run before Refill
    // filters on it.
    FillCategories();
    m_pPicker->Refill();
    ShowButtons();
    return result;
}

// Rebuilds the category rows from the picker and selects the current category again if it is still
// among them.
void CDialogSelectCode::FillCategories() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kCategories));
    if (!list) return;
    list->clear();
    for (const std::string& row : m_pPicker->CategoryList())
        list->addItem(QString::fromStdString(row));
    const auto found = list->findItems(QString::fromStdString(m_pPicker->m_strCategory), Qt::MatchExactly);
    // Row 0 stands for no category filter. A category that is not found falls back to it, and the
    // next line clears the stored name so that the list and the filter agree.
    list->setCurrentRow(!m_pPicker->m_strCategory.empty() && !found.isEmpty() ? list->row(found.front()) : 0);
    if (list->currentRow() == 0) m_pPicker->m_strCategory.clear();
}

// Slot i of the page is the control kFirstButton + i. A null slot has no code: its button is
// blanked and disabled.
void CDialogSelectCode::ShowButtons() {
    const auto& buttons = m_pPicker->Buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (QWidget* b = GetDlgItem(kFirstButton + static_cast<int>(i))) {
            platform::SetControlText(b,
                                     buttons[i] ? QString::fromStdString(buttons[i]->m_strCode) : QString());
            b->setEnabled(buttons[i] != nullptr);
        }
}

// Button numbers start at 1, the slots at 0. A number off the page or an empty slot does nothing.
void CDialogSelectCode::ClickButton(int n, bool ctrl) {
    if (n < 1 || static_cast<std::size_t>(n) > m_pPicker->Buttons().size()) return;
    CCode* code = m_pPicker->Buttons()[static_cast<std::size_t>(n - 1)];
    if (!code) return;
    if (!ctrl) {
        // The name is written before the dialog ends, since the caller reads its string as soon as
        // DoModal returns.
        m_strName = m_pPicker->Choose(n);
        EndDialog(platform::kIdOk);
        return;
    }
    XPopupMenu menu;
    menu.AppendItem(kMenuDelete, GetString(1652));
    menu.AppendItem(kMenuConfiguration, GetString(55157));
    const int command = menu.TrackCommand(this, QCursor::pos());
    if (command == kMenuConfiguration) {
        code->Edit();
    } else if (command == kMenuDelete) {
        // Only an explicit Yes goes on; with another answer the code stays and nothing is marked
        // as modified.
        if (XMessageBox(36, "%s", FillText(GetString(25419), {code->m_strCode}).c_str()) != platform::kIdYes)
            return;
        const std::ptrdiff_t index = CodificationOf(&m_doc)->FindCodeIndex(code->m_strCode);
        // The code is found by its pointer, not its name, so exactly the clicked one is removed.
        // The loop stops there because the removal changes the count and the positions.
        for (std::ptrdiff_t i = 0; i < CodificationOf(&m_doc)->m_arrCodes.GetCount(); ++i)
            if (CodificationOf(&m_doc)->m_arrCodes.GetAt(i) == code) {
                CodificationOf(&m_doc)->m_arrCodes.RemoveAt(i);
                break;
            }
        (void)index;
        DrawingOf(&m_doc)->SetModifiedFlag(true);
        CodificationOf(&m_doc)->m_bCodificationModified = true;
        // The page still holds the removed code's pointer until Refill rebuilds it, so ShowButtons
        // must not run first.
        m_pPicker->Refill();
        ShowButtons();
        DrawingOf(&m_doc)->UpdateAllViews(nullptr, 49);
    }
}

// Handles the category list, the code buttons and the filter controls itself, and passes the rest
// to GDialog.
bool CDialogSelectCode::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifySelChange && id == kCategories) {
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(kCategories));
        const int row = list ? list->currentRow() : 0;
        // Row 0, or no row at all, gives an empty category, which lifts the filter.
        m_pPicker->m_strCategory = row > 0 ? list->item(row)->text().toStdString() : std::string();
        m_pPicker->Refill();
        ShowButtons();
        return true;
    }
    if (code != platform::kNotifyClicked) return GDialog::OnCommand(wParam, sender);
    const int buttons = static_cast<int>(m_pPicker->ButtonCount());
    if (id >= kFirstButton && id < kFirstButton + buttons) {
        // The ids map to 1-based numbers: 3075 gives 3075 - 3073 + 1 = 3, the third button.
        ClickButton(id - kFirstButton + 1, QApplication::keyboardModifiers() & Qt::ControlModifier);
        return true;
    }
    switch (id) {
    case kTheme:
        if (QWidget* button = GetDlgItem(kTheme)) {
            // The chooser works on local copies. The multiple-themes option is stored back even
            // after a cancel, whereas the theme changes only on OK.
            bool multi = kst::document::DocumentOptions().m_bThemesMultiples != 0;
            std::string theme = m_pPicker->m_strTheme;
            // The chooser opens over the button, from its top left corner in screen coordinates,
            // at least 160 wide and 240 high.
            const QRect place(button->mapToGlobal(QPoint(0, 0)), QSize(std::max(button->width(), 160), 240));
            CSelectThemesDialog chooser(theme, CodificationOf(&m_doc)->GetThemeList(), place, multi, this);
            const bool chosen = chooser.DoModal() == platform::kIdOk;
            kst::document::DocumentOptions().m_bThemesMultiples = multi ? 1 : 0;
            if (chosen) {
                m_pPicker->m_strTheme = theme;
                platform::SetControlText(button, QString::fromStdString(theme));
                // The categories on offer can depend on the theme, so they are rebuilt before the
                // page.
                FillCategories();
                m_pPicker->Refill();
                ShowButtons();
            }
        }
        return true;
    case 31:
        // Paging leaves the filters alone, so no Refill is needed; the buttons are redrawn only if
        // the call returns true.
        if (m_pPicker->Next()) ShowButtons();
        return true;
    case 30:
        if (m_pPicker->Previous()) ShowButtons();
        return true;
    case kSideAll:
    case kSideRight:
    case kSideLeft:
        if (auto* left = qobject_cast<QAbstractButton*>(GetDlgItem(kSideLeft)))
            left->setChecked(id == kSideLeft);
        // The left flag follows the button pressed in both modes, but the side filter moves only
        // when alignments are not fixed on the right: 0 for all, 1 for right, 2 for left.
        m_pPicker->m_bGauche = id == kSideLeft;
        if (!m_pPicker->m_bAlignementADroite)
            m_pPicker->m_nSide = id == kSideAll ? 0 : id == kSideRight ? 1 : 2;
        m_pPicker->Refill();
        ShowButtons();
        return true;
    case kInvisibles:
        if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(kInvisibles)))
            m_pPicker->m_bInvisibles = box->isChecked();
        FillCategories();
        m_pPicker->Refill();
        ShowButtons();
        return true;
    case platform::kIdOk:
        // The theme and side are stored first; the break then lets the base class handle OK as
        // usual.
        WriteKeyCodificationTheme(m_pPicker->m_strTheme, m_pPicker->m_nSide);
        break;
    default:
        break;
    }
    return GDialog::OnCommand(wParam, sender);
}

// The kTemplateId passed here is this class's own, 9235, which hides the base's 11350.
CDialogSelectCodeBloc::CDialogSelectCodeBloc(CKestDoc& document, int kind, std::string& name, QWidget* parent,
                                             bool filterFree)
    : CDialogSelectCode(document, kind, name, parent, kTemplateId, true), m_nKindAsked(kind),
      m_bFilterFree(filterFree) {
    // Called from the constructor, before OnInitDialog looks the buttons up as XSymbolButton.
    RegisterSymbolButtonPlaceholder();
    using P = XCodePicker;
    // Kind 1 starts on the oriented symbols, -1 on the punctual ones and other values on all. When
    // the box is fixed, the first two use their "Inv" rows.
    if (filterFree)
        m_pPicker->m_nSymbolFilter = kind == 1 ? P::kOriente : kind == -1 ? P::kPonctuel : P::kTous;
    else
        m_pPicker->m_nSymbolFilter = kind == 1 ? P::kOrienteInv : kind == -1 ? P::kPonctuelInv : P::kTous;
    // A preset no greater than kTousInv replaces the row derived from the kind; a larger value
    // leaves that row in place.
    const std::uint16_t preset = CodePickerPresets().displayKind;
    if (preset <= P::kTousInv) m_pPicker->m_nSymbolFilter = preset;
}

bool CDialogSelectCodeBloc::OnInitDialog() {
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kFilter))) {
        // The six rows must follow the order of the picker's filter values, because the row index
        // is used directly as m_nSymbolFilter here and in OnCommand.
        for (std::uint32_t id = 26165; id <= 26170; ++id)
            combo->addItem(QString::fromStdString(GetString(id)));
        combo->setCurrentIndex(m_pPicker->m_nSymbolFilter);
        combo->setEnabled(m_bFilterFree);
    }
    const bool result = CDialogSelectCode::OnInitDialog();
    // The handlers belong to the buttons, not to the codes they show, so they are set once and
    // stay valid when the page changes.
    for (std::size_t i = 0; i < m_pPicker->ButtonCount(); ++i)
        if (auto* button = dynamic_cast<XSymbolButton*>(GetDlgItem(kFirstButton + static_cast<int>(i))))
            button->SetDropHandler([this](int source, int target) { MoveCode(source, target); });
    return result;
}

void CDialogSelectCodeBloc::MoveCode(int source, int target) {
    const auto& buttons = m_pPicker->Buttons();
    // Turns a control id into the code now shown there, or null for an empty slot or an id outside
    // the page.
    auto codeOf = [&](int id) -> CCode* {
        const int i = id - kFirstButton;
        return i >= 0 && static_cast<std::size_t>(i) < buttons.size() ? buttons[static_cast<std::size_t>(i)]
                                                                      : nullptr;
    };
    std::vector<CCode*> codes;
    for (std::ptrdiff_t i = 0; i < CodificationOf(&m_doc)->m_arrCodes.GetCount(); ++i)
        codes.push_back(CodificationOf(&m_doc)->m_arrCodes.GetAt(i));
    // The vector is a local copy, so only what MoveCodeOrder changes in the codes themselves
    // lasts, and the sort then applies it to the codification. If it returns false, nothing is
    // sorted or marked as modified.
    if (!MoveCodeOrder(codes, codeOf(source), codeOf(target))) return;
    CodificationOf(&m_doc)->SortCodesByOrder();
    DrawingOf(&m_doc)->SetModifiedFlag(true);
    CodificationOf(&m_doc)->m_bCodificationModified = true;
    m_pPicker->Refill();
    ShowButtons();
}

// The base sets the caption and enabled state first; this adds the drawing and the label below it.
// Empty slots are passed on as null so that a symbol from the previous page does not remain.
void CDialogSelectCodeBloc::ShowButtons() {
    CDialogSelectCode::ShowButtons();
    const XGeneralOptions& options = kst::document::DocumentOptions();
    const bool descriptionOnly = options.m_bCodeDescriptionOnly != 0;
    const auto& buttons = m_pPicker->Buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (auto* button = dynamic_cast<XSymbolButton*>(GetDlgItem(kFirstButton + static_cast<int>(i))))
            ShowSymbolCode(*button, *DrawingOf(&m_doc), buttons[i], options.m_bCodeSensLeve != 0);
        if (QWidget* label = GetDlgItem(kFirstName + static_cast<int>(i))) {
            const CCode* c = buttons[i];
            // A code "ARB" described as "Tree" is labelled "ARB: Tree", or just "Tree" when the
            // option asks for descriptions only.
            const std::string text = !c                ? std::string()
                                     : descriptionOnly ? c->m_strDescription
                                                       : c->m_strCode + ": " + c->m_strDescription;
            platform::SetControlText(label, QString::fromStdString(text));
        }
    }
}

bool CDialogSelectCodeBloc::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandId(wParam) == kFilter &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        // The symbol filter is set before the categories and the page are rebuilt, as both are
        // asked of the picker.
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kFilter)))
            m_pPicker->m_nSymbolFilter = combo->currentIndex();
        FillCategories();
        m_pPicker->Refill();
        ShowButtons();
        return true;
    }
    return CDialogSelectCode::OnCommand(wParam, sender);
}

void CDialogSelectCodeBloc::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const int row = m_pPicker->m_nSymbolFilter;
    // Only one printable character other than a space, on a punctual row, starts a search. Enter
    // and Escape are not printable, so they still reach the base class.
    if (typed.size() != 1 || !typed[0].isPrint() || typed[0].isSpace() ||
        (row != XCodePicker::kPonctuel && row != XCodePicker::kPonctuelInv))
        return CDialogSelectCode::keyPressEvent(event);
    // The search starts from the typed character in a local string, so cancelling it leaves the
    // caller's name untouched and the picker open.
    std::string name = typed.toStdString();
    CLookupCodeDialog search(m_doc, name, row, this);
    if (search.DoModal() != platform::kIdOk) return;
    m_strName = name;
    OnOK();
}

bool RunCodePicker(CKestDoc& document, int kind, std::string& name, QWidget* parent) {
    CDialogSelectCode dialog(document, kind, name, parent);
    return dialog.DoModal() == platform::kIdOk;
}

// The filter box is free here, by the constructor's default, so the kind only sets the starting
// row. The name is meaningful only when the result is true.
bool RunSymbolPicker(CKestDoc& document, int kind, std::string& name, QWidget* parent) {
    CDialogSelectCodeBloc dialog(document, kind, name, parent);
    return dialog.DoModal() == platform::kIdOk;
}
