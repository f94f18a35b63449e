/*
 * Connects a grid to a database recordset whose sort and filter texts the user can change from a
 * column menu. The first update hands the shown columns to the recordset, loads the stored
 * defaults and requeries before the base class's own initial update. Later menu commands change
 * the recordset's texts and go through RequeryAndReset, which fetches the rows again and rebuilds
 * the row windows and the layout. Defaults are stored under the layout name, so views with the
 * same layout name share them.
 */
#include "grids/ui/KestAdoListeView.h"

#include "grids/data/XAdoRecordset.h"
#include "grids/data/XSqlCondition.h"
#include "grids/ui/CAdoFiltrerDialog.h"
#include "grids/ui/CAdoTrierDialog.h"
#include "platform/gui/Beep.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"
#include "ui/XPopupMenu.h"

namespace {
constexpr int kCopy = 57634, kCut = 57635, kPaste = 57637, kSelectAll = 57642;
// Ids from the two ranges have no case in OnCommand and reach OnNavigationCommand through its
// default branch.
const XCommandTable kAdoCommands(KestAdoListeView::kCommandScope, XCommandTable::kView,
                                 {6856, kCopy, kCut, kPaste, kSelectAll}, {{103, 106}, {59648, 59651}});
// Longest default text, in bytes: saving cuts a longer one here, and reading asks for one more.
constexpr std::size_t kDefaultLength = 1023;
} // namespace

// The base gets the address of m_dico before that member is constructed, so the base constructor
// may store the pointer but not use the dictionary.
KestAdoListeView::KestAdoListeView(int viewKind, const std::string& layoutName, XAdoRecordset* recordset,
                                   QWidget* parent)
    : XAdoListeView(layoutName, recordset, &m_dico, nullptr, parent), m_nViewKind(viewKind) {}

bool KestAdoListeView::OnCommand(std::uint32_t wParam, QWidget*) {
    const std::uint32_t id = platform::CommandId(wParam);
    // A probe is answered true without running anything; any other result but kRun returns false,
    // leaving the command unhandled.
    if (const XCommandTake take = kAdoCommands.Take(id); take != XCommandTake::kRun)
        return take == XCommandTake::kProbe;
    switch (id) {
    case 6856:
        if (m_pRecordset && m_pRecordset->IsOpen())
            XMessageBoxId(kMbIconInformation, 54317, m_pRecordset->GetRecordCount());
        return true;
    case kCopy:
    case kCut:
        if (CanCopy()) CopyToClipboard(id == kCut);
        return true;
    case kPaste:
        PasteFromClipboard();
        return true;
    case kSelectAll:
        OnCornerClick();
        return true;
    default:
        return OnNavigationCommand(static_cast<int>(id));
    }
}

void KestAdoListeView::UpdateFrameForView() {
    platform::UpdateRibbonCategories(m_nViewKind, false, 0);
    OnRecordsetHook();
}

// ---- Defaults ----

bool KestAdoListeView::ReadDefault(bool sort, std::string& text) {
    // Without a layout the key is the bare prefix; the save methods write nothing in that case.
    const std::string layout = m_pLayout ? m_pLayout->GetName() : std::string();
    std::string value;
    if (!ReadKeyString(std::string(sort ? kDefaultSortKey : kDefaultFilterKey) + layout, value,
                       kDefaultLength + 1, ""))
        return false;
    // An empty value skips the grammar and counts as success, so it clears the caller's text.
    if (!value.empty() && m_pRecordset) {
        std::vector<std::string> columns;
        for (const auto& c : m_pRecordset->Columns())
            columns.push_back(c->m_strName);
        XSqlCondition parsed;
        std::string error;
        const bool ok = sort ? ParseSqlSort(value, columns, parsed, error)
                             : ParseSqlFilter(value, columns, parsed, error);
        if (!ok) {
            // Sort and filter each have a flag, so one refusal does not silence the other's
            // message. A refusal leaves the caller's text as it was.
            bool& refused = sort ? m_bSortRefused : m_bFilterRefused;
            if (!refused)
                XMessageBox(kMbIconExclamation, "%s",
                            FillMessage(GetString(sort ? 61185 : 61184), {layout, error}).c_str());
            refused = true;
            return false;
        }
    }
    text = value;
    return true;
}

void KestAdoListeView::LoadDefaultSort() {
    ReadDefault(true, m_strDefaultSort);
}

void KestAdoListeView::LoadDefaultFilter() {
    ReadDefault(false, m_strDefaultFilter);
}

void KestAdoListeView::SaveDefaultSort() {
    if (m_pLayout)
        WriteKeyString(kDefaultSortKey + m_pLayout->GetName(), m_strDefaultSort.substr(0, kDefaultLength));
}

void KestAdoListeView::SaveDefaultFilter() {
    if (m_pLayout)
        WriteKeyString(kDefaultFilterKey + m_pLayout->GetName(),
                       m_strDefaultFilter.substr(0, kDefaultLength));
}

void KestAdoListeView::OnInitialUpdate() {
    CanRequery(m_pRecordset);
    // Called for its side effect, the column list it writes into the recordset, which has to be
    // there before the Requery below.
    if (OnRecord()) {
        LoadDefaultSort();
        LoadDefaultFilter();
        // Both defaults are set first so that a single query applies them together; with none set,
        // no query runs here.
        bool set = false;
        if (!m_strDefaultSort.empty()) {
            m_pRecordset->m_strSort = m_strDefaultSort;
            set = true;
        }
        if (!m_strDefaultFilter.empty()) {
            m_pRecordset->m_strFilter = m_strDefaultFilter;
            set = true;
        }
        if (set) m_pRecordset->Requery();
    }
    XAdoListeView::OnInitialUpdate();
}

// ---- Shown columns ----

bool KestAdoListeView::CanRequery(XAdoRecordset* recordset) {
    if (!recordset || !m_pLayout) return false;
    std::string list;
    int entries = 0;
    for (const auto& c : recordset->Columns()) {
        bool shown = false;
        // A column counts as shown when some view column carries its name as variable; the
        // qualifier plays no part in the match.
        for (int v = 0; v < ViewColumnCount(); ++v)
            if (const XWorkSheetColumn* col = GetColumn(v); col && col->variable == c->m_strName)
                shown = true;
        if (shown) {
            list += (c->m_strQualifier.empty() ? "" : c->m_strQualifier + ".") + c->m_strName + ", ";
            ++entries;
        }
        // The extra text goes in even when its own column is hidden, unless the list already
        // contains it.
        if (!c->m_strExtra.empty() && list.find(c->m_strExtra) == std::string::npos) {
            list += c->m_strExtra + ", ";
            ++entries;
        }
    }
    // Cuts the trailing ", ": "Nom, " has five characters and becomes "Nom". A list of four or
    // fewer leaves the recordset's columns unchanged.
    if (list.size() > 2 + 2) recordset->m_strColumns = list.substr(0, list.size() - 2);
    return entries > 0;
}

// ---- Column menu ----

void KestAdoListeView::AddColumnMenuItems(XPopupMenu& menu, int column) {
    // The item numbers are the cases of OnColumnMenuCommand, so both must change together.
    const bool sortable = IsColumnSortable(column), filterable = IsColumnFilterable(column);
    if (sortable) menu.AppendItem(1, "&Trier...");
    if (filterable) menu.AppendItem(2, "&Filtrer...");
    if (sortable || filterable) menu.AppendSeparator();
    if (m_pRecordset && !m_pRecordset->m_strSort.empty()) menu.AppendItem(3, "&Annuler le tri...");
    if (m_pRecordset && !m_pRecordset->m_strFilter.empty()) menu.AppendItem(4, "A&nnuler le filtre...");
    menu.AppendItem(5, "Tri par défaut");
    menu.AppendItem(6, "Filtre par défaut");
    menu.AppendSeparator();
    menu.AppendItem(7, "Enregistrer tri par défaut");
    menu.AppendItem(8, "Enregistrer filtre par défaut");
    if (sortable || filterable) menu.AppendSeparator();
}

// Needs a recordset, which OnColumnMenuCommand has checked. The row windows are reset after the
// query because it may return a different number of rows.
void KestAdoListeView::RequeryAndReset(bool first) {
    m_pRecordset->Requery();
    if (first) RecordFirst();
    ResetRowWindows();
    ApplyLayout();
}

void KestAdoListeView::OnColumnMenuCommand(int command, const std::string& variable) {
    if (!m_pRecordset) return;
    switch (command) {
    case 1: {
        CAdoTrierDialog dialog(*m_pRecordset, variable, this);
        if (dialog.DoModal() == platform::kIdOk) RequeryAndReset(true);
        return;
    }
    case 2: {
        XDicoVariable record;
        // A variable missing from the dictionary gives the dialog type 0.
        const int type = m_dico.GetVariable(variable, record) ? static_cast<int>(record.m_nType) : 0;
        CAdoFiltrerDialog dialog(m_pRecordset->m_strFilter, variable, type, this);
        if (dialog.DoModal() == platform::kIdOk) RequeryAndReset(false);
        return;
    }
    case 3:
        m_pRecordset->m_strSort.clear();
        break;
    case 4:
        m_pRecordset->m_strFilter.clear();
        break;
    case 5:
        LoadDefaultSort();
        // If the stored text was refused, this applies the default already held in memory.
        m_pRecordset->m_strSort = m_strDefaultSort;
        break;
    case 6:
        LoadDefaultFilter();
        m_pRecordset->m_strFilter = m_strDefaultFilter;
        break;
    // Commands 7 and 8 only store the current text, so they return before the requery that ends
    // the other cases.
    case 7:
        m_strDefaultSort = m_pRecordset->m_strSort;
        SaveDefaultSort();
        return;
    case 8:
        m_strDefaultFilter = m_pRecordset->m_strFilter;
        SaveDefaultFilter();
        return;
    default:
        return;
    }
    RequeryAndReset(false);
}

void KestAdoListeView::OnWheel(int delta) {
    EndEdit(-1, -1, -1);
    const int band = m_rows.GetCurrentBand();
    if (delta == 0) return;
    // A delta of 120 asks for code 2 with -1 row, and -240 for code 3 with 2 rows.
    if (!ScrollRows(band, delta > 0 ? 2 : 3, -delta / 120)) {
        platform::Beep();
        return;
    }
    RedrawPane(band, false, true);
    RedrawPane(band + 1, false, true);
    UpdateRowScrollPos(band);
}
