/*
 * Runs the dialogs that edit a palette: choosing the page an item opens, adding a page filled from
 * the document's codes, editing one item and picking a background colour. Each dialog holds a
 * reference to the caller's data and writes to it in OnOK, just before EndDialog, so a cancelled
 * dialog leaves that data as it was. The item editor works on a copy: the controls are read into
 * it before a sub-dialog runs and shown from it again once that dialog is accepted.
 */
#include "properties/ui/PaletteItemDialogs.h"

#include "codification/CCode.h"
#include "codification/ui/CCodeDeportDialog.h"
#include "codification/ui/CDialogSelectCode.h"
#include "codification/ui/CEditerFiltreDialog.h"
#include "document/CodeIconFolder.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FileDialog.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QComboBox>

#include <algorithm>

namespace {

// The page dialog both searches for this prefix and writes it, so one spelling must serve both or
// a saved macro would not find its page again.
constexpr std::string_view kPaletteMacro = "PALETTE=";

std::string Text(const platform::Dialog& dialog, int id) {
    return platform::ControlText(dialog.GetDlgItem(id)).toStdString();
}

void SetText(platform::Dialog& dialog, int id, const std::string& text) {
    platform::SetControlText(dialog.GetDlgItem(id), QString::fromStdString(text));
}

} // namespace

// --- The page an item opens ---

CSelectionPaletteDialog::CSelectionPaletteDialog(const PalettePages& pages, std::string& macro,
                                                 QWidget* parent)
    : GDialog(kTemplateId, parent), m_pages(pages), m_macro(macro) {}

bool CSelectionPaletteDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kPage));
    if (!combo) return result;
    std::string target;
    // Everything after the prefix, to the end of the macro, is the page name: "PALETTE=Trees"
    // gives "Trees". Without the prefix the target stays empty and the first page remains the
    // default.
    if (const std::size_t at = m_macro.find(kPaletteMacro); at != std::string::npos)
        target = m_macro.substr(at + kPaletteMacro.size());
    int chosen = 0;
    for (const auto& page : m_pages) {
        // The count is read before addItem, so it is the index this page is about to get. When two
        // pages share the name, the later one is chosen.
        if (page->m_strName == target) chosen = combo->count();
        combo->addItem(QString::fromStdString(page->m_strName));
    }
    // An empty combo gets index -1, which OnOK answers with a beep.
    combo->setCurrentIndex(combo->count() > 0 ? chosen : -1);
    return result;
}

// Without a selected page the dialog stays open. The macro is replaced as a whole, not just the
// part after the prefix.
void CSelectionPaletteDialog::OnOK() {
    const auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kPage));
    if (!combo || combo->currentIndex() < 0) return platform::Beep();
    m_macro = std::string(kPaletteMacro) + combo->currentText().toStdString();
    EndDialog(platform::kIdOk);
}

// --- A new page ---

namespace {

// A control that is missing or is not a button counts as unticked.
bool Ticked(const platform::Dialog& dialog, int id) {
    const auto* button = qobject_cast<const QAbstractButton*>(dialog.GetDlgItem(id));
    return button && button->isChecked();
}

} // namespace

CDialogAjouterPalette::CDialogAjouterPalette(PalettePages& pages, const CKestDoc* doc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pages(pages), m_pDoc(doc) {}

bool CDialogAjouterPalette::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    // Entry 0 of both combos is the neutral choice, and OnOK reads index 0 as "no filter"; real
    // themes must therefore start at 1.
    if (auto* themes = qobject_cast<QComboBox*>(GetDlgItem(kTheme))) {
        themes->addItem(QString::fromStdString(GetString(33395)));
        if (m_pDoc)
            for (const std::string& theme : CodificationOf(m_pDoc)->GetThemeList())
                themes->addItem(QString::fromStdString(theme));
        themes->setCurrentIndex(0);
    }
    if (auto* direction = qobject_cast<QComboBox*>(GetDlgItem(kDirection))) {
        // The order matters: OnOK compares the combo's index itself with a code's m_nSens, so
        // "Droite" stands for 1 and "Gauche" for 2.
        direction->addItems({QString::fromStdString(GetString(33395)), "Droite", "Gauche"});
        direction->setCurrentIndex(0);
    }
    return result;
}

void CDialogAjouterPalette::OnOK() {
    // Trimming comes first, so a name made of blanks is refused like an empty one and the dialog
    // stays open.
    const std::string name(platform::text::Trim(Text(*this, kName)));
    if (name.empty()) {
        XMessageBox(kMbIconInformation, "%s", GetString(57799).c_str());
        return;
    }
    // The page is built apart and joins the palette once complete. Without the fill box or without
    // a document it is added empty.
    auto page = std::make_unique<CMacroList>(name);
    if (Ticked(*this, kFill) && m_pDoc) {
        const auto* themes = qobject_cast<QComboBox*>(GetDlgItem(kTheme));
        const auto* direction = qobject_cast<QComboBox*>(GetDlgItem(kDirection));
        const std::string theme =
            themes && themes->currentIndex() > 0 ? themes->currentText().toStdString() : "";
        // A combo without a selection returns -1; raising it to 0 makes it mean any direction.
        const int sens = direction ? std::max(direction->currentIndex(), 0) : 0;
        for (const CCode* code : CodificationOf(m_pDoc)->m_arrCodes.Items()) {
            if (!theme.empty() && !code->IsInTheme(theme)) continue;
            if (sens != 0 && code->m_nSens != sens) continue;
            // Code types that the switch does not name keep this value and are taken whatever the
            // boxes say.
            bool taken = true;
            switch (code->m_nType) {
            case CCode::kPoint:
                taken = Ticked(*this, kPoint);
                break;
            case CCode::kSymbol:
                // A block code with neither orientation bit is always taken.
                if (code->TestOption(CCode::kPonctuel)) taken = Ticked(*this, kPunctual);
                // A code with both bits needs both boxes: punctual ticked and oriented unticked
                // gives true && false, so it is left out.
                if (code->TestOption(CCode::kOriente)) taken = taken && Ticked(*this, kOriented);
                break;
            case CCode::kAlignment:
                taken = Ticked(*this, kLine);
                break;
            case CCode::kMacro:
                taken = Ticked(*this, kMacro);
                break;
            default:
                break;
            }
            if (taken)
                page->m_arrItems.push_back(
                    std::make_unique<CMacroItem>(code->m_strCode, std::string(), CodificationOf(m_pDoc)));
        }
    }
    m_pages.push_back(std::move(page));
    EndDialog(platform::kIdOk);
}

// --- One item ---

CEditerIconeDialog::CEditerIconeDialog(CMacroItem& item, const PalettePages& pages, CKestDoc* doc,
                                       QWidget* parent)
    : GDialog(kTemplateId, parent), m_item(item), m_pages(pages), m_pDoc(doc), m_work(item) {}

bool CEditerIconeDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    Show();
    return result;
}

// Show and Read must list the same fields: one left out of Read would lose what the user typed,
// one left out of Show would hide what a sub-dialog changed.
void CEditerIconeDialog::Show() {
    SetText(*this, kName, m_work.m_strName);
    SetText(*this, kIcon, m_work.m_strIcon);
    SetText(*this, kMacro, m_work.m_strMacro);
    SetText(*this, kLink1, m_work.m_strLink1);
    SetText(*this, kLink2, m_work.m_strLink2);
    SetText(*this, kLink3, m_work.m_strLink3);
}

// Has to run before any step that ends in Show, which overwrites the controls with m_work and
// would wipe out text not yet read.
void CEditerIconeDialog::Read() {
    m_work.m_strName = Text(*this, kName);
    m_work.m_strIcon = Text(*this, kIcon);
    m_work.m_strMacro = Text(*this, kMacro);
    m_work.m_strLink1 = Text(*this, kLink1);
    m_work.m_strLink2 = Text(*this, kLink2);
    m_work.m_strLink3 = Text(*this, kLink3);
}

bool CEditerIconeDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        const auto id = static_cast<int>(platform::CommandId(wParam));
        if (id == kPalette) {
            Read();
            // The page dialog writes into the working copy, so m_item stays untouched until OnOK.
            // After a cancel no Show is needed, since the controls still match what Read took.
            CSelectionPaletteDialog dialog(m_pages, m_work.m_strMacro, this);
            if (dialog.DoModal() == platform::kIdOk) Show();
            return true;
        }
        switch (id) {
        case kPoint:
            ChooseCode(false, CCode::kPoint);
            return true;
        case kPunctual:
            ChooseCode(true, -1);
            return true;
        case kOriented:
            ChooseCode(true, 1);
            return true;
        case kLine:
            ChooseCode(false, CCode::kAlignment);
            return true;
        case kBrowse:
            BrowseIcon();
            return true;
        default:
            break;
        }
        // The filter dialog needs a document to refer to; without one the click falls through to
        // GDialog.
        if (id == kFilter && m_pDoc) {
            Read();
            CEditerFiltreDialog dialog(*m_pDoc, m_work.m_strMacro, this);
            if (dialog.DoModal() == platform::kIdOk) Show();
            return true;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

// The meaning of kind depends on symbols: a code type such as CCode::kPoint for RunCodePicker, but
// -1 (punctual button) or 1 (oriented button) for RunSymbolPicker.
void CEditerIconeDialog::ChooseCode(bool symbols, int kind) {
    if (!m_pDoc) return platform::Beep();
    Read();
    std::string name;
    const bool chosen =
        symbols ? RunSymbolPicker(*m_pDoc, kind, name, this) : RunCodePicker(*m_pDoc, kind, name, this);
    if (!chosen || name.empty()) return;
    m_work.m_strName = name;
    // A code named "OAK" gets the icon "OAK.svg"; macro and links keep the values just read.
    m_work.m_strIcon = name + ".svg";
    Show();
}

void CEditerIconeDialog::BrowseIcon() {
    Read();
    platform::OpenFileRequest request;
    request.filter = "Image SVG (*.svg)|*.svg|Image Bitmap (*.bmp)|*.bmp||";
    request.defaultSuffix = "svg";
    if (m_pDoc) GetCodeIconFolder(*CodificationOf(m_pDoc), request.folder, false, false);
    const std::optional<std::string> path = platform::AskOpenFile(this, request);
    if (!path) return;
    // The palette keeps the file's name only: its folder is found again
    // among the icon folders.
    const std::size_t slash = path->find_last_of('/');
    // For "/icons/a.svg" the last slash is at 6 and "a.svg" is kept.
    if (slash == std::string::npos || slash == 0) return;
    m_work.m_strIcon = path->substr(slash + 1);
    Show();
}

void CEditerIconeDialog::OnOK() {
    Read();
    if (m_work.m_strName.empty()) {
        XMessageBox(kMbIconInformation, "%s", "Le nom de l'icône ne peut pas être vide");
        return;
    }
    // With an empty macro the name must be that of a code. Without a document that search cannot
    // succeed, so the item then needs a macro.
    if (m_work.m_strMacro.empty() && !(m_pDoc && CodificationOf(m_pDoc)->FindCode(m_work.m_strName))) {
        XMessageBox(kMbIconInformation, "%s",
                    "Le nom de l'icône doit correspondre à un code si le champ macro n'est pas renseigné");
        return;
    }
    // The caller's item changes here alone, after both checks have passed.
    m_item = m_work;
    EndDialog(platform::kIdOk);
}

// --- The background colour ---

CDialogCouleurDeFond::CDialogCouleurDeFond(std::uint32_t& colour, QWidget* parent)
    : GDialog(kTemplateId, parent), m_colour(colour) {
    RegisterGradientColorButton();
}

bool CDialogCouleurDeFond::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    // kNoPaletteColour is a marker, not a colour to display, so the button starts from
    // kDefaultColour instead.
    if (auto* button = dynamic_cast<XGradientColorButton*>(GetDlgItem(kColour)))
        button->SetColor(m_colour == kNoPaletteColour ? kDefaultColour : m_colour);
    return result;
}

void CDialogCouleurDeFond::OnOK() {
    // If the button is not found, the caller's colour is kept and the dialog still closes with OK.
    if (const auto* button = dynamic_cast<const XGradientColorButton*>(GetDlgItem(kColour)))
        m_colour = button->Color();
    EndDialog(platform::kIdOk);
}
