/*
 * Edits a code filter held as one text, "TYPE=... THEME=... CLASSE=...". The constructor parses
 * the caller's string into a type, a list of themes and a class, and OnOK writes it back in the
 * same form. In between, a change of type or themes updates the matching member and then calls
 * FillClasses, because the classes on offer depend on both. The caller's string is not modified
 * before OnOK.
 */
#include "codification/ui/CEditerFiltreDialog.h"

#include "codification/CCode.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The type buttons and the word each writes.
constexpr std::pair<int, unsigned> kTypes[] = {
    {CEditerFiltreDialog::kPoints, 57792},   {CEditerFiltreDialog::kPunctual, 57793},
    {CEditerFiltreDialog::kOriented, 57794}, {CEditerFiltreDialog::kSymbols, 26171},
    {CEditerFiltreDialog::kLines, 57795},
};

std::string Trimmed(std::string_view text) {
    return std::string(platform::text::Trim(text));
}

// Splits at each bar and keeps empty items: "A|B" gives "A" and "B", "A|" gives "A" and an empty
// item, and an empty text gives one empty item. Callers must allow for the empty ones.
std::vector<std::string> SplitThemes(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        items.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return items;
}

// Punctual and oriented are subsets of the symbols, told apart by the code's options. An id
// without its own case counts as lines, that is alignments.
bool OfType(const CCode& code, int type) {
    switch (type) {
    case CEditerFiltreDialog::kPoints:
        return code.m_nType == CCode::kPoint;
    case CEditerFiltreDialog::kPunctual:
        return code.m_nType == CCode::kSymbol && code.TestOption(CCode::kPonctuel);
    case CEditerFiltreDialog::kOriented:
        return code.m_nType == CCode::kSymbol && code.TestOption(CCode::kOriente);
    case CEditerFiltreDialog::kSymbols:
        return code.m_nType == CCode::kSymbol;
    default:
        return code.m_nType == CCode::kAlignment;
    }
}

} // namespace

// Each value runs from the end of its tag to the start of the next. In "TYPE=Points
// THEME=Road|Water CLASSE=Trees", THEME= is at 12, so the type is the 12 - 0 - 5 = 7 characters
// from 5, "Points " before trimming.
CEditerFiltreDialog::CEditerFiltreDialog(CKestDoc& doc, std::string& filter, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_filter(filter) {
    const std::size_t type = filter.find("TYPE="), theme = filter.find("THEME="),
                      klass = filter.find("CLASSE=");
    // If a tag is missing or out of order, nothing is read and the members keep their initial
    // values.
    if (type == std::string::npos || theme == std::string::npos || klass == std::string::npos ||
        theme < type || klass < theme)
        return;
    const std::string word = Trimmed(std::string_view(filter).substr(type + 5, theme - type - 5));
    m_strThemes = Trimmed(std::string_view(filter).substr(theme + 6, klass - theme - 6));
    m_strClass = Trimmed(std::string_view(filter).substr(klass + 7));
    // Symbols are the fallback for a word that matches no other type, so the loop can skip them.
    m_nType = kSymbols;
    for (const auto& [id, text] : kTypes)
        if (id != kSymbols && word == GetString(text)) m_nType = id;
}

bool CEditerFiltreDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    for (const auto& [id, text] : kTypes)
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id))) {
            // Qt does not let the checked button of an exclusive group be unchecked directly, so
            // exclusivity is turned off and OnCommand keeps one type checked itself.
            button->setAutoExclusive(false);
            button->setChecked(id == m_nType);
        }
    if (auto* themes = qobject_cast<QListWidget*>(GetDlgItem(kThemes))) {
        // Without the block, the first selected row could run ThemesChanged, which would replace
        // m_strThemes with a half-filled selection.
        const QSignalBlocker block(themes);
        themes->setSelectionMode(QAbstractItemView::MultiSelection);
        const std::vector<std::string> chosen = SplitThemes(m_strThemes);
        // Text 33395 in place of theme names means all themes, so every row is selected.
        const bool all = m_strThemes == GetString(33395);
        for (const std::string& theme : CodificationOf(&m_doc)->GetThemeList()) {
            auto* item = new QListWidgetItem(QString::fromStdString(theme), themes);
            item->setSelected(all || std::find(chosen.begin(), chosen.end(), theme) != chosen.end());
        }
    }
    FillClasses();
    return result;
}

// Lists, without duplicates and in the order of the codes, the classes of the codes that have the
// chosen type and belong to at least one chosen theme.
void CEditerFiltreDialog::FillClasses() {
    auto* classes = qobject_cast<QListWidget*>(GetDlgItem(kClass));
    if (!classes) return;
    classes->clear();
    std::vector<std::string> names;
    const std::vector<CCode*> codes = CodificationOf(&m_doc)->m_arrCodes.Items();
    if (codes.empty()) names.push_back(GetString(33395));
    const bool all = m_strThemes == GetString(33395);
    const std::vector<std::string> themes = SplitThemes(m_strThemes);
    for (const CCode* code : codes) {
        if (!OfType(*code, m_nType)) continue;
        // Empty items from SplitThemes match nothing, so with no theme selected no code passes and
        // the list stays empty.
        if (!all && std::none_of(themes.begin(), themes.end(),
                                 [&](const std::string& t) { return !t.empty() && code->IsInTheme(t); }))
            continue;
        if (std::find(names.begin(), names.end(), code->m_strClasse) == names.end())
            names.push_back(code->m_strClasse);
    }
    for (const std::string& name : names)
        classes->addItem(QString::fromStdString(name));
    // Selects the class read from the filter again if it is still listed, otherwise the first row.
    const auto found = std::find(names.begin(), names.end(), m_strClass);
    if (!names.empty())
        classes->setCurrentRow(found != names.end() ? static_cast<int>(found - names.begin()) : 0);
}

// Joins the selected rows with bars, the form SplitThemes reads. Selecting every row gives all the
// names joined, not text 33395.
void CEditerFiltreDialog::ThemesChanged() {
    auto* themes = qobject_cast<QListWidget*>(GetDlgItem(kThemes));
    if (!themes) return;
    std::string text;
    for (int i = 0; i < themes->count(); ++i)
        if (themes->item(i)->isSelected())
            text += (text.empty() ? "" : "|") + themes->item(i)->text().toStdString();
    m_strThemes = text;
    FillClasses();
}

bool CEditerFiltreDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (code == platform::kNotifyClicked)
        for (const auto& [type, text] : kTypes)
            if (id == type) {
                // The type is stored before FillClasses, which filters on it. The loop sets every
                // type button, since Qt no longer unchecks the others.
                m_nType = type;
                for (const auto& [other, word] : kTypes)
                    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(other)))
                        button->setChecked(other == type);
                FillClasses();
                return true;
            }
    if (id == kThemes && code == platform::kNotifySelChange) {
        ThemesChanged();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

// The tags must keep this order, or the constructor would not read the text back. With no current
// row the class is left empty.
void CEditerFiltreDialog::OnOK() {
    std::string word;
    for (const auto& [id, text] : kTypes)
        if (id == m_nType) word = GetString(text);
    std::string klass;
    if (const auto* classes = qobject_cast<QListWidget*>(GetDlgItem(kClass));
        classes && classes->currentItem())
        klass = classes->currentItem()->text().toStdString();
    m_filter = "TYPE=" + word + " THEME=" + m_strThemes + " CLASSE=" + klass;
    EndDialog(platform::kIdOk);
}
