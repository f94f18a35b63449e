// The field book's commands: the table of the ids the view answers with
// their enabling rules, and what each one does.
#include "fieldbook/ui/CCarnetView.h"

#include "building/quantities/CCritere.h"
#include "document/CKestDoc.h"
#include "document/PlaneFolding.h"
#include "document/XAppServices.h"
#include "fieldbook/CListeImplantation.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/XViseeCodeNode.h"
#include "fieldbook/ui/CCarnetSaisieCoordonnees.h"
#include "fieldbook/ui/CCodeDialog.h"
#include "fieldbook/ui/CCstePrismeDialog.h"
#include "fieldbook/ui/CNewListeImplantationDialog.h"
#include "fieldbook/ui/CNomStationDialog.h"
#include "fieldbook/ui/CRemplacerCodeDialog.h"
#include "fieldbook/ui/CSelectionDialog.h"
#include "fieldbook/ui/CSelectionViseeDialog.h"
#include "fieldbook/ui/CTrierViseesDialog.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"
#include "ui/XPopupMenu.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <unordered_set>

namespace {

constexpr unsigned kQuestion = kMbYesNo | kMbIconQuestion;

// The rows a long loop goes over before it shows its progress.
constexpr std::size_t kProgressRows = 5000;

// The values are the ribbon's command ids, so a number changed here loses its button. An id the
// view answers has to stand in kCarnetCommands as well and be handled in RunCommand; one that
// depends on the view's state also needs its rule in IsCommandEnabled.
enum : std::uint32_t {
    kCopy = 57634,
    kCut = 57635,
    kPaste = 57637,
    kSelectAll = 57642,
    kSelectList = 6152,
    kSelectCode = 6134,
    kSelectCritere = 35168,
    kDeleteCritere = 35169,
    kSort = 6153,
    kAdd = 6024,
    kDelete = 6025,
    kSearchMode = 34051,
    kSearchField = 32937,
    kSearch = 6100,
    kSearchNext = 6101,
    kZoom = 7240,
    kHideVisee = 32934,
    kHideStation = 32935,
    kHideKnown = 32936,
    kProperties = 6027,
    kKnowledgeMenu = 34855,
    kKnownXY = 7241,
    kKnownZ = 7242,
    kUnknownXY = 7243,
    kUnknownZ = 7244,
    kReplaceCodes = 6144,
    kSetStation = 6131,
    kRenumber = 34816,
    kSetCode = 6132,
    kSetHp = 6187,
    kSetCstePrisme = 34746,
    kSetCsteAntenne = 11408,
    kResetAvCanne = 35273,
    kCreateStations = 6137,
    kShiftMenu = 34856,
    kShiftUp = 6252,
    kShiftDown = 6253,
    kCoordinates = 6080,
    kStakeOutLog = 6490,
    kKml = 34440,
    kImportGroup = 34848,
    kExportGroup = 34849,
    kListChooser = 4195,
    kListNew = 4193,
    kListRename = 4199,
    kListDelete = 4197,
    kListAdd = 4194,
    kListRemove = 4196,
    kListFilter = 4201,
    kListImport = 34061,
    kStationZ = 6438,
    // The plane projections wait for the plane chooser of the drawing view.
    kAttachPlane = 35218,
    kFoldPlanes = 35216,
    kUnlinked = 34869,
    kExtractLinked = 6932,
};

// The field book's import entries and the program's import command of each
// format: the "Carnet" ones run the command under their own id, those of the
// stake-out lists' "Importer carnet" group the command of the "Carnet" entry
// of the same format. A format without a reader has no command answering it,
// and its entry stays greyed.
constexpr std::pair<std::uint32_t, std::uint32_t> kImportEntries[] = {
    {6034, 6034},  // LEICA
    {6035, 6035},  // Trimble
    {7262, 7262},  // NMEA
    {6869, 6869},  // "*.jsr"
    {34063, 6151}, // SOKKIA
    {34068, 6155}, // TOPCON
    {34069, 6861}, // TOPCON FS2
    {34070, 6188}, // ZEISS
    {34071, 6196}, // NIKON
    {34073, 6429}, // NIKON DR2
    {34075, 6157}, // VALMIRO
    {34077, 6141}, // text
    {34079, 6960}, // Fennock
};

// The entries of the stake-out lists' group, which needs a current list.
constexpr bool IsStakeOutImport(std::uint32_t id) {
    // The range may be wider than the table, since the caller has already found an entry through
    // ImportCommandOf: 34064 falls inside it but has no entry and never gets here. The "Carnet"
    // ids such as 6034 or 7262 lie below it and need no current list.
    return id >= 34063 && id <= 34079;
}

// The texts of the commands, beside the ribbon's.
constexpr unsigned kRenumberPrompt = 61020;
constexpr unsigned kRenumberQuestion = 61021;
constexpr unsigned kAntennaPrompt = 61022;
constexpr unsigned kShiftUpQuestion = 54257;
constexpr unsigned kShiftDownQuestion = 54258;
constexpr unsigned kMenuProperties = 61024;
constexpr unsigned kMenuZoom = 55130;
constexpr unsigned kMenuStation = 61025;
constexpr unsigned kMenuCode = 61026;
constexpr unsigned kMenuHp = 61027;
constexpr unsigned kMenuKnownXY = 55134;
constexpr unsigned kMenuKnownZ = 55135;
constexpr unsigned kMenuUnknownXY = 55136;
constexpr unsigned kMenuUnknownZ = 55137;
constexpr unsigned kMenuRfuText = 61028;
constexpr unsigned kMenuStations = 61029;
constexpr unsigned kMenuStationZ = 61030;

// The commands that change or compute the chosen observations: without one
// they say so rather than do nothing.
constexpr std::uint32_t kOnVisees[] = {kCopy,
                                       kCut,
                                       kProperties,
                                       kKnownXY,
                                       kKnownZ,
                                       kUnknownXY,
                                       kUnknownZ,
                                       kSetStation,
                                       kRenumber,
                                       kSetCode,
                                       kSetHp,
                                       kSetCstePrisme,
                                       kSetCsteAntenne,
                                       kResetAvCanne,
                                       kCreateStations,
                                       kShiftUp,
                                       kShiftDown,
                                       6189,
                                       6190,
                                       6191,
                                       59402,
                                       6945,
                                       6846,
                                       6352};

// The row menu's RFU entry has no ribbon id of its own.
constexpr int kMenuRfu = -2;

// The view's update hints: 32 zooms the drawing on an observation, 16 tells
// the other views that the rows were reordered.
constexpr int kHintZoom = 32;
constexpr int kHintReordered = 16;

// OnCommand, BuildRowMenu and ShowRowMenu all consult this table. The ids written as bare numbers
// have no case of their own in RunCommand: they fall to its default, which offers them to
// RunGeometryCommand first and then to the import entries.
const XCommandTable kCarnetCommands(CCarnetView::kCarnetScope, XCommandTable::kView,
                                    {kCopy,          kCut,
                                     kPaste,         kSelectAll,
                                     kSelectList,    kSelectCode,
                                     kSelectCritere, kDeleteCritere,
                                     kSort,          kAdd,
                                     kDelete,        kSearchMode,
                                     kSearchField,   kSearch,
                                     kSearchNext,    kZoom,
                                     kHideVisee,     kHideStation,
                                     kHideKnown,     kProperties,
                                     kKnowledgeMenu, kKnownXY,
                                     kKnownZ,        kUnknownXY,
                                     kUnknownZ,      kReplaceCodes,
                                     kSetStation,    kRenumber,
                                     kSetCode,       kSetHp,
                                     kSetCstePrisme, kSetCsteAntenne,
                                     kResetAvCanne,  kCreateStations,
                                     kShiftMenu,     kShiftUp,
                                     kShiftDown,     kCoordinates,
                                     kStakeOutLog,   kKml,
                                     kImportGroup,   kExportGroup,
                                     kListChooser,   kListNew,
                                     kListRename,    kListDelete,
                                     kListAdd,       kListRemove,
                                     kListFilter,    kListImport,
                                     kUnlinked,      kExtractLinked,
                                     6034,           6035,
                                     7262,           6869,
                                     34063,          34068,
                                     34069,          34070,
                                     34071,          34073,
                                     34075,          34077,
                                     34079,          6189,
                                     6190,           6191,
                                     59402,          6945,
                                     6846,           kStationZ,
                                     6428,           kAttachPlane,
                                     kFoldPlanes,    6106,
                                     6352,           6351,
                                     2158,           34840,
                                     34841,          11416});

// One reader serves all the views, kept in a function's static so that it exists at its first use
// whatever the order of initialisation. It is empty until the setter has run, and calling an empty
// std::function throws, so callers test it first.
std::function<std::string(std::uint32_t)>& RibbonReader() {
    static std::function<std::string(std::uint32_t)> reader;
    return reader;
}

std::function<bool(std::uint32_t)>& ImportRunner() {
    static std::function<bool(std::uint32_t)> runner;
    return runner;
}

std::function<void()>& StakeOutListsHandler() {
    static std::function<void()> handler;
    return handler;
}

// Qt stacks its override cursors, so one set needs exactly one restore. The destructor gives it
// back on an early return or an exception, and a nested WaitCursor leaves the outer one in force.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The status-bar progress of a loop over many rows, closed when it goes.
class RowProgress {
public:
    // Below kProgressRows, or without application services, m_app stays null and the other methods
    // do nothing: 4999 rows show no progress, 5000 do.
    RowProgress(std::size_t rows, const std::string& caption)
        : m_app(rows >= kProgressRows ? GetAppServices() : nullptr), m_rows(rows) {
        if (m_app) m_app->BeginProgress(caption);
    }
    ~RowProgress() {
        if (m_app) m_app->EndProgress();
    }
    // A copy would end the same progress a second time when it is destroyed.
    RowProgress(const RowProgress&) = delete;
    RowProgress& operator=(const RowProgress&) = delete;
    // Takes the number of rows done so far, not an increment.
    void Step(std::size_t done) {
        if (!m_app || done % 1000 != 0) return;
        // A percentage in whole numbers: with 12000 rows, done = 3000 gives 3000 * 100 / 12000 =
        // 25. Multiplying first matters, as 3000 / 12000 alone would be 0.
        m_app->StepProgress(static_cast<int>(done * 100 / std::max<std::size_t>(m_rows, 1)), {});
    }

private:
    XAppServices* m_app;
    std::size_t m_rows;
};

bool Ask(unsigned question) {
    // The text goes in as the argument of "%s" and not as the format, so a percent sign in it is
    // shown as it is. An answer other than Yes counts as a refusal.
    return XMessageBox(kQuestion, "%s", GetString(question).c_str()) == platform::kIdYes;
}

std::string Filled(unsigned id, std::initializer_list<std::string_view> arguments) {
    return FillMessage(GetString(id), arguments);
}

// A count message: its "%d" is the count, its "%s" the name.
std::string Counted(unsigned id, std::size_t count, const std::string& name) {
    // The count goes in before the name, so a list whose name itself contains "%d" keeps it. A
    // text without "%d" is simply filled with the name.
    std::string text = GetString(id);
    if (const std::size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(count));
    return FillMessage(text, {name});
}

} // namespace

void CCarnetView::SetRibbonReader(std::function<std::string(std::uint32_t)> reader) {
    RibbonReader() = std::move(reader);
}

void CCarnetView::SetStakeOutListsChanged(std::function<void()> handler) {
    StakeOutListsHandler() = std::move(handler);
}

// Replaces the runner for all the views at once. Without one IsCommandEnabled greys the import
// entries and RunImport returns at once.
void CCarnetView::SetImportRunner(std::function<bool(std::uint32_t)> runner) {
    ImportRunner() = std::move(runner);
}

// 0 can stand for "no entry" because no command of the table is 0. For example 34063 gives 6151,
// while 6034 gives itself.
std::uint32_t CCarnetView::ImportCommandOf(std::uint32_t id) {
    for (const auto& [entry, command] : kImportEntries)
        if (entry == id) return command;
    return 0;
}

std::vector<std::string> CCarnetView::CommandScopes() const {
    // The base grid's scope stays listed beside the view's own because OnCommand and
    // IsCommandEnabled hand on to KestArrayView the ids they do not settle.
    return {kCarnetScope, KestArrayView::kCommandScope};
}

// The three filter boxes are ticked while their rows are shown.
int CCarnetView::CommandCheck(std::uint32_t id) const {
    // The flags say what is hidden and the boxes what is shown, hence the inversion: m_hide.known
    // set gives 0, an unticked box. -1 is the answer for an id that is no filter box.
    switch (id) {
    case kHideVisee:
        return m_hide.sights ? 0 : 1;
    case kHideStation:
        return m_hide.stations ? 0 : 1;
    case kHideKnown:
        return m_hide.known ? 0 : 1;
    default:
        return -1;
    }
}

// Settles the view's own cases first, then the import entries, and leaves the rest to the base
// grid. Nothing here opens a dialog or changes the view, so it can be asked at any time, as
// BuildRowMenu does for its entries.
bool CCarnetView::IsCommandEnabled(std::uint32_t id) const {
    if (!m_pKestDoc) return false;
    switch (id) {
    // Adding and deleting are greyed while the category filter's array is shown, and
    // DeleteByCriterion refuses it too; the list filter does not grey them. Adding also needs a
    // current row, because the new one goes right after it.
    case kAdd:
        return !IsFilteredArrayShown() && GetCurrentRecord() >= 0;
    case kDelete:
        return !IsFilteredArrayShown();
    case kSearchNext:
        // The search text is shared by the views, so a text typed for one field book enables
        // "next" in another.
        return !SearchText().empty();
    case kListImport:
        return m_pKestDoc->GetCurrentStakeOutList() != nullptr;
    case kUnlinked:
        return m_pKestDoc->m_nCodificationState != 0;
    case kAttachPlane:
    case kFoldPlanes:
        return bool(PlaneListDialogHook());
    default:
        break;
    }
    // An import entry needs both an installed runner and something that answers the command behind
    // it. For 34063 the question is put for 6151, and only after a current stake-out list has been
    // found.
    if (const std::uint32_t command = ImportCommandOf(id)) {
        if (IsStakeOutImport(id) && !m_pKestDoc->GetCurrentStakeOutList()) return false;
        return ImportRunner() && XCommandRegistry::IsAnswered(command, nullptr);
    }
    return KestArrayView::IsCommandEnabled(id);
}

// Without marked rows GetSelectedRecords falls back on the current one, so the result is empty
// only when that is missing too. Rows without an observation are dropped: a position in this list
// is not a row index.
std::vector<CVisee*> CCarnetView::GetSelectedVisees() const {
    std::vector<CVisee*> list;
    for (int r : GetSelectedRecords())
        if (CVisee* v = GetRowVisee(r)) list.push_back(v);
    return list;
}

// Keeps a null for a row without an observation, so that entry i is row i. The selection methods
// turn positions in this list into marks and rely on it; a caller that reads the observations has
// to test them.
std::vector<CVisee*> CCarnetView::GetDisplayedVisees() const {
    std::vector<CVisee*> list;
    const std::size_t n = m_pRows ? m_pRows->GetCount() : 0;
    list.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        list.push_back(GetRowVisee(static_cast<int>(i)));
    return list;
}

// Marks are indices into the array shown at the moment, and go stale when its rows move. Nothing
// is redrawn here: callers follow with RedrawAll.
void CCarnetView::SetSelectedRecords(std::vector<std::uint32_t> records) {
    m_rows.SetMarks(std::move(records));
}

// Returning true means the command is taken, which includes a greyed one that did nothing. The
// enabling test comes before Take, so that a greyed command never reaches RunCommand from here.
bool CCarnetView::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const std::uint32_t id = platform::CommandId(wParam);
    // A command the view greys is not taken: a click that reaches it anyway
    // (a shortcut, a stale button) only beeps.
    if (kCarnetCommands.Holds(id) && !IsCommandEnabled(id)) {
        // A probe only asks who answers the id, so it must stay silent.
        if (!XCommandRegistry::IsProbing()) platform::Beep();
        return true;
    }
    // Of the three outcomes only kRun does work: kPass hands the whole wParam to the base grid,
    // and kProbe answers yes without running anything.
    switch (kCarnetCommands.Take(id)) {
    case XCommandTake::kPass:
        return KestArrayView::OnCommand(wParam, sender);
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    RunCommand(id);
    return true;
}

// Runs a command without asking whether it is enabled; OnCommand and ShowRowMenu test that
// beforehand, and another caller has to do the same.
void CCarnetView::RunCommand(std::uint32_t id) {
    if (!m_pKestDoc) return;
    CKestDoc& doc = *m_pKestDoc;
    // One test for the commands of kOnVisees, made before a dialog or question opens. A current
    // row is enough to pass it, since GetSelectedVisees falls back on that row.
    if (std::find(std::begin(kOnVisees), std::end(kOnVisees), id) != std::end(kOnVisees) &&
        GetSelectedVisees().empty())
        return TellNoVisee();
    switch (id) {
    case kCopy:
        CopyToClipboard(false);
        return;
    case kCut:
        CopyToClipboard(true);
        return;
    case kPaste:
        PasteFromClipboard();
        return;
    case kSelectAll:
        m_rows.MarkAll();
        RedrawAll();
        return;
    case kSelectList:
        OnSelectionParListe();
        return;
    case kSelectCode:
        OnSelectionParCode();
        return;
    case kSelectCritere:
        OnCritere(false);
        return;
    case kDeleteCritere:
        OnCritere(true);
        return;
    case kSort:
        OnTri();
        return;
    case kAdd: {
        const int current = GetCurrentRecord();
        if (current < 0) return TellNoVisee();
        // An open cell editor belongs to a row that is about to move, so its text is committed
        // first; when EndCellEdit refuses it, nothing is inserted.
        if (m_pEditor && !EndCellEdit()) return;
        // Marks are row indices, and those after the insertion point would otherwise designate the
        // neighbouring observation.
        m_rows.ClearMarkedRows();
        // The new row goes below the current one: with row 4 current it becomes row 5, which is
        // scrolled to and selected. When the insertion fails the view stays where it is, with its
        // marks cleared.
        if (InsertRowAt(current + 1)) {
            m_rows.SetFirstRecord(current + 1);
            m_rows.SelectRow(m_rows.GetCurrentBand(), 0);
            RedrawAll();
        }
        return;
    }
    case kDelete:
        DeleteSelection(true);
        return;
    case kSearchMode: {
        // The mode is recognised by the text of the ribbon control, compared with the same string
        // resources. Any other text, including the empty one of a missing reader, means a search
        // by point.
        const std::string mode = RibbonReader() ? RibbonReader()(kSearchMode) : std::string();
        m_nSearchMode = mode == GetString(59423)   ? kCarnetSearchStation
                        : mode == GetString(59411) ? kCarnetSearchCode
                                                   : kCarnetSearchPoint;
        return;
    }
    case kSearchField:
    case kSearch: {
        const std::string text = RibbonReader() ? RibbonReader()(kSearchField) : std::string();
        // The field's text is cut before the comparison because the stored one is at most
        // kCarnetSearchMax characters. Uncut, a longer text would never compare equal, and each
        // command of the field would start the search again from the top.
        if (CutToChars(text, kCarnetSearchMax) == SearchText()) return;
        // The text is stored even when empty: that is what clears the search and greys
        // kSearchNext. Only a new text starts from the top; going on from the current row is left
        // to kSearchNext.
        SetSearchText(text);
        if (!SearchText().empty()) FindNext(true);
        return;
    }
    case kSearchNext:
        if (!SearchText().empty()) FindNext(false);
        return;
    case kZoom:
        if (CVisee* v = GetRowVisee(GetCurrentRecord()))
            doc.UpdateAllViews(this, kHintZoom, v);
        else
            TellNoVisee();
        return;
    case kHideVisee:
    case kHideStation:
    case kHideKnown: {
        // A reference to the one flag behind the button, so that the toggle below serves the three
        // of them. The flag has to change before ApplyCategoryFilter, which rebuilds the shown
        // rows from m_hide.
        bool& hide = id == kHideVisee ? m_hide.sights : id == kHideStation ? m_hide.stations : m_hide.known;
        hide = !hide;
        ApplyCategoryFilter();
        // The book may hold no row of the kind: the bar says what the box did.
        if (XAppServices* app = GetAppServices(); app && id != kHideVisee)
            app->SetStatusText(
                GetString(id == kHideStation ? (hide ? 79765 : 79764) : (hide ? 79767 : 79766)));
        return;
    }
    case kProperties:
        OnRowDoubleClick();
        return;
    case kKnowledgeMenu:
        return;
    case kKnownXY:
    case kKnownZ:
    case kUnknownXY:
    case kUnknownZ:
        OnConnaissance(id);
        return;
    case kReplaceCodes:
        OnRemplacerCodes();
        return;
    case kSetStation:
        OnAffecterStation();
        return;
    case kRenumber:
        RenumberSelection();
        return;
    case kSetCode:
        OnAffecterCode();
        return;
    case kSetHp:
        OnHauteurPrisme();
        return;
    case kSetCstePrisme:
        OnConstantePrisme();
        return;
    case kSetCsteAntenne:
        OnConstanteAntenne();
        return;
    case kResetAvCanne:
        // The lambda may hold the document by reference because OnSelectionQuestion calls it
        // before returning. Its result decides whether the grid is redrawn.
        OnSelectionQuestion(
            24495, [&doc](const std::vector<CVisee*>& s) { return doc.ClearPoleTiltOfSelection(s); });
        return;
    case kCreateStations:
        OnSelectionQuestion(54261, [&doc](const std::vector<CVisee*>& s) {
            for (const CVisee* v : s)
                doc.AddStationFromVisee(*v);
            return !s.empty();
        });
        return;
    case kShiftMenu:
        return;
    case kShiftUp:
    case kShiftDown:
        OnDecalerCodes(id == kShiftUp);
        return;
    case kCoordinates: {
        CCarnetSaisieCoordonnees dialog(doc, this);
        dialog.DoModal();
        doc.SetModifiedFlag(true);
        RedrawAll();
        return;
    }
    case kStakeOutLog:
        if (Ask(54249)) doc.ReportStakeOutLog();
        return;
    case kKml:
        // This command is not one of kOnVisees, so the list handed over can be empty when there is
        // no current row.
        doc.ExportKml(GetSelectedVisees());
        return;
    case kUnlinked:
        if (!Ask(26095)) return;
        doc.ReinterpretUncodedVisees();
        RedrawAll();
        return;
    case kExtractLinked: {
        if (!Ask(54271)) return;
        // The document takes rows of its own array: the selection is read
        // through the shown rows, which a filter may have cut.
        const std::vector<CVisee*> chosen = GetSelectedVisees();
        // A set of the chosen observations, so that the pass over the whole document looks each
        // one up in constant time instead of scanning the selection.
        const std::unordered_set<const CVisee*> wanted(chosen.begin(), chosen.end());
        std::vector<std::int32_t> rows;
        // The rows come out in document order, whatever the order of selection. If a filter shows
        // the document's rows 2, 5 and 9 and the shown rows 2 and 0 are chosen, the result is 2
        // and 9.
        for (std::ptrdiff_t i = 0; i < doc.m_arrVisees.GetCount(); ++i)
            if (wanted.count(doc.m_arrVisees[i])) rows.push_back(static_cast<std::int32_t>(i));
        if (doc.ExtractLinkedCodes(rows) > 0) RedrawAll();
        return;
    }
    // The group and menu buttons only open their entries. They have cases of their own so that
    // they do not fall through to the default and its lookups.
    case kImportGroup:
    case kExportGroup:
        return;
    case kListChooser:
        ChooseStakeOutList(ChosenStakeOutList());
        return;
    case kListNew:
        NewStakeOutList();
        return;
    case kListRename:
        RenameStakeOutList(ChosenStakeOutList());
        return;
    case kListDelete:
        DeleteStakeOutList(ChosenStakeOutList());
        return;
    case kListAdd:
        AddToStakeOutList(ChosenStakeOutList());
        return;
    case kListRemove:
        RemoveFromStakeOutList(ChosenStakeOutList());
        return;
    case kListFilter:
        ToggleListFilter(ChosenStakeOutList());
        return;
    default:
        // The geometric commands are tried first, and an id they take ends here. An id that
        // neither they nor the import table knows does nothing.
        if (RunGeometryCommand(id)) return;
        if (const std::uint32_t command = ImportCommandOf(id)) RunImport(command);
        return;
    }
}

void CCarnetView::RunImport(std::uint32_t command) {
    if (!m_pKestDoc || !ImportRunner()) return;
    // The flag goes down however the import ends, an exception included.
    struct Importing {
        // A reference to the document's own flag, so the document has to outlive the runner's
        // call.
        bool& flag;
        explicit Importing(bool& f) : flag(f) { flag = true; }
        ~Importing() { flag = false; }
        Importing(const Importing&) = delete;
        Importing& operator=(const Importing&) = delete;
    } importing(m_pKestDoc->m_bImportFromCarnet);
    ImportRunner()(command);
}

// --- Selections ---

void CCarnetView::OnSelectionParListe() {
    // The chosen points are added to the present marks and replace none. Cancelling the dialog
    // leaves the selection as it was.
    std::string text;
    CSelectionDialog dialog(*m_pKestDoc, &text, 256, this);
    if (dialog.DoModal() != platform::kIdOk) return;
    WaitCursor wait;
    CKestDoc::XPointList list;
    m_pKestDoc->ParsePointFormula(text, list);
    const std::vector<CVisee*> rows = GetDisplayedVisees();
    // Maps an observation to its shown row, to spare a scan of the grid for each point of the
    // formula. A point that a filter hides has no entry and is passed over.
    std::unordered_map<const CVisee*, std::uint32_t> rowOf;
    rowOf.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rowOf.emplace(rows[i], static_cast<std::uint32_t>(i));
    // Old marks stay in front and new ones follow in the order of the formula, each row once:
    // marks 4, 1 and a formula reaching rows 1 and 7 give 4, 1, 7. The order counts, since
    // GetSelectedVisees hands the observations on in it.
    std::vector<std::uint32_t> marks = m_rows.Marks();
    std::unordered_set<std::uint32_t> marked(marks.begin(), marks.end());
    for (const CVisee* v : list.points)
        if (const auto at = rowOf.find(v); at != rowOf.end() && marked.insert(at->second).second)
            marks.push_back(at->second);
    // Has to come after the loop, which still reads the pointers of list.points.
    CKestDoc::DeleteUnattachedEntities(list);
    SetSelectedRecords(std::move(marks));
    RedrawAll();
}

void CCarnetView::OnSelectionParCode() {
    std::string code;
    CCodeDialog dialog(&code, this, CCodeDialog::kSelection);
    if (dialog.DoModal() != platform::kIdOk) return;
    SelectByCode(code);
}

// Adds the rows of the code to the present marks, unlike SelectByCriterion, which replaces them.
// Choosing two codes one after the other therefore selects the rows of both.
void CCarnetView::SelectByCode(const std::string& code) {
    std::vector<std::uint32_t> marks = m_rows.Marks();
    std::unordered_set<std::uint32_t> marked(marks.begin(), marks.end());
    // The positions returned refer to the displayed rows, nulls included, so they serve directly
    // as marks. The set keeps a row already marked from being marked twice.
    for (std::uint32_t r : SelectCarnetByCode(GetDisplayedVisees(), code))
        if (marked.insert(r).second) marks.push_back(r);
    SetSelectedRecords(std::move(marks));
    RedrawAll();
}

// Replaces the selection with the rows that meet the criterion and returns whether it could be
// evaluated to the end, not whether it found a row. A result of true with no mark left is
// possible, and DeleteByCriterion tests for it.
bool CCarnetView::SelectByCriterion(const std::string& criterion, XCritereMode mode) {
    const std::vector<CVisee*> rows = GetDisplayedVisees();
    WaitCursor wait;
    RowProgress progress(rows.size(), GetString(35168));
    const std::function<bool(std::size_t)> step = [&progress](std::size_t done) {
        progress.Step(done);
        return true;
    };
    XCritereResult result = SelectCarnetByCriterion(rows, criterion, &step);
    std::vector<std::uint32_t> selection = std::move(result.selection);
    // The mode is applied only to a complete result. After a failure the rows found so far are
    // marked as they are, and the caller learns of it from the return value.
    if (!result.failed) selection = ApplyCritereMode(rows, std::move(selection), mode);
    SetSelectedRecords(std::move(selection));
    RedrawAll();
    return !result.failed;
}

// The order is fixed: select, ask, settle the coded objects, then delete the rows. The coded
// objects are dealt with while the observations still exist, since both are reached through their
// nodes.
bool CCarnetView::DeleteByCriterion(const std::string& criterion, XCritereMode mode) {
    if (IsFilteredArrayShown()) {
        platform::Beep();
        return false;
    }
    // A criterion that failed on a row ends the command with its rows chosen.
    if (!SelectByCriterion(criterion, mode)) return false;
    // The criterion's rows only: the current row alone is no selection here.
    std::vector<CVisee*> selected;
    // Reads the marks directly instead of calling GetSelectedVisees, whose fallback would offer
    // the current row for deletion when the criterion matched nothing.
    for (std::uint32_t r : m_rows.Marks())
        if (CVisee* v = GetRowVisee(static_cast<int>(r))) selected.push_back(v);
    // Stops before the question, and before DeleteSelection(false), which is called here on the
    // strength of that question alone.
    if (selected.empty()) return false;
    if (XMessageBox(kMbOkCancel | kMbIconQuestion, "%s", GetString(54334).c_str()) != platform::kIdOk)
        return false;
    WaitCursor wait;
    // An object goes with the last of its observations; one that keeps
    // other observations only lets go of the deleted ones, as a deletion
    // row by row does.
    const std::unordered_set<const CVisee*> going(selected.begin(), selected.end());
    // Goes from the last chosen row to the first. For an object held by observations A, B and C,
    // choosing A and B only detaches those two, while choosing the three deletes it with the first
    // of them visited.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        CVisee* visee = *it;
        std::vector<XViseeCodedObject*> whole;
        for (const XViseeCodeNode* node : visee->GetCodeVertices()) {
            // Only a code vertex that has an owner object matters. An object reached through
            // several vertices of the same observation enters the list once, so DeleteObject is
            // not called twice on it.
            XViseeCodedObject* object = node && node->IsCodeVertex() ? node->GetOwnerObject() : nullptr;
            if (!object || std::find(whole.begin(), whole.end(), object) != whole.end()) continue;
            bool all = true;
            // One observation that stays is enough to keep the object. Null nodes and nodes
            // without an observation have no say.
            for (const XViseeCodeNode* n : object->GetCodeNodes())
                if (const CVisee* v = n ? n->GetNodeVisee() : nullptr; v && !going.count(v)) all = false;
            if (all) whole.push_back(object);
        }
        // The deletions wait until the walk over the code vertices is over, as deleting an object
        // may change the very list being walked.
        for (XViseeCodedObject* object : whole)
            object->DeleteObject();
        // What is left now are objects that keep other observations; this one lets go of them
        // before its row is deleted.
        visee->DetachCodeObjects();
    }
    // Works on the marks set by SelectByCriterion, so nothing in between may change them. False
    // because the user has already confirmed.
    return DeleteSelection(false);
}

void CCarnetView::OnCritere(bool deletion) {
    // The criterion is this command's: the editor only edits its text.
    CCritere critere;
    int mode = 0;
    CSelectionViseeDialog dialog(&critere, &mode, this, deletion);
    if (dialog.DoModal() != platform::kIdOk) return;
    // The number is brought into the range 0 to 2 before the cast, so that it names one of the
    // three modes: 7 becomes 2 and -1 becomes 0.
    const auto m = static_cast<XCritereMode>(std::clamp(mode, 0, 2));
    if (deletion)
        DeleteByCriterion(critere.GetText(), m);
    else
        SelectByCriterion(critere.GetText(), m);
}

// --- Sort and renumbering ---

void CCarnetView::OnTri() {
    std::int16_t numeric = 1;
    CTrierViseesDialog dialog(&numeric, this);
    if (dialog.DoModal() != platform::kIdOk) return;
    // Only the lowest bit of the dialog's value is read: 1 sorts numerically, 0 does not, and
    // other bits are ignored.
    SortSelection((numeric & 1) != 0);
}

bool CCarnetView::SortSelection(bool numeric) {
    if (!m_pKestDoc) return false;
    std::vector<std::uint32_t> selection;
    for (int r : GetSelectedRecords())
        selection.push_back(static_cast<std::uint32_t>(r));
    // A working copy: SortCarnetSelection reorders this list only, and when it returns false none
    // of the arrays has been touched. The new order is then written to whichever array is on
    // display.
    std::vector<CVisee*> rows = GetDisplayedVisees();
    WaitCursor wait;
    if (!SortCarnetSelection(rows, selection, numeric)) return false;
    if (m_pRows == m_pDocRows.get()) {
        // The document owns its observations: they are taken out and put
        // back in the new order, none destroyed.
        std::vector<std::unique_ptr<CVisee>> owned =
            m_pKestDoc->m_arrVisees.TakeIf([](const CVisee&) { return true; });
        // Finds the owning pointer of an observation from its address, so that ownership can be
        // moved back in the sorted order.
        std::unordered_map<const CVisee*, std::unique_ptr<CVisee>*> holder;
        holder.reserve(owned.size());
        for (auto& p : owned)
            holder.emplace(p.get(), &p);
        // The sorted rows have to be a permutation of what was taken out: at() throws for an
        // observation that is not in the map, and one left out of the rows would be destroyed with
        // "owned" at the end of the block.
        for (CVisee* v : rows)
            m_pKestDoc->m_arrVisees.Add(std::move(*holder.at(v)));
    } else if (m_pRows == m_pListRows.get() && m_pList) {
        *m_pList = rows;
    } else if (m_pRows == m_pFilteredRows.get()) {
        // Only the filter's own array takes the new order; the document's rows keep theirs.
        m_filtered = rows;
    }
    // After the sort the old indices designate other observations, so the marks go before anything
    // is redrawn.
    m_rows.ClearMarkedRows();
    SetDocumentModified(true);
    m_pKestDoc->UpdateAllViews(this, kHintReordered);
    RedrawAll();
    return true;
}

bool CCarnetView::RenumberSelection(const std::string& start) {
    if (!m_pKestDoc) return false;
    const std::vector<CVisee*> selection = GetSelectedVisees();
    if (selection.empty()) return false;
    std::string text = start;
    // A start given by the caller skips this prompt but not the confirmation below. An empty entry
    // is refused as a cancelled one is, so the document never gets an empty first number.
    if (text.empty() && !m_pKestDoc->SaisieGeneriqueTexte(text, GetString(kRenumberPrompt))) return false;
    if (text.empty()) return false;
    if (XMessageBox(kQuestion, "%s", Filled(kRenumberQuestion, {text}).c_str()) != platform::kIdYes)
        return false;
    WaitCursor wait;
    if (!m_pKestDoc->RenumberSelection(selection, text)) return false;
    RedrawAll();
    return true;
}

// --- Codes ---

void CCarnetView::OnRemplacerCodes() {
    std::string searched, replacement;
    CRemplacerCodeDialog dialog(&searched, &replacement, this);
    if (dialog.DoModal() != platform::kIdOk) return;
    ReplaceCodes(searched, replacement);
}

void CCarnetView::ReplaceCodes(const std::string& searched, const std::string& replacement) {
    if (!m_pKestDoc) return;
    // An empty search text would be found at position 0 of any code, and the user would be
    // questioned on each row.
    if (searched.empty()) return platform::Beep();
    if (XMessageBox(kQuestion, "%s", Filled(54259, {searched, replacement}).c_str()) != platform::kIdYes)
        return;
    // Read once for the whole run. Replacing a code moves no row, so i stays the row index used to
    // scroll.
    const std::vector<CVisee*> rows = GetDisplayedVisees();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        CVisee* v = rows[i];
        if (!v || v->m_strCode.find(searched) == std::string::npos) continue;
        // Brings the row into view before the question, which does not name it itself.
        m_rows.SetFirstRecord(static_cast<int>(i));
        RedrawAll();
        const int answer = XMessageBox(kMbYesNoCancel | kMbIconQuestion, "%s", GetString(54260).c_str());
        // Cancel ends the run but keeps the replacements already accepted. No only skips the row,
        // without marking the document as modified.
        if (answer == platform::kIdCancel) break;
        if (answer != platform::kIdYes) continue;
        ReplaceFirstOccurrence(v->m_strCode, searched, replacement);
        m_pKestDoc->MarkDataModified();
    }
    RedrawAll();
}

void CCarnetView::OnAffecterCode() {
    std::vector<CVisee*> selection = GetSelectedVisees();
    if (selection.empty()) return;
    std::string code;
    CCodeDialog dialog(&code, this, CCodeDialog::kAffectation);
    if (dialog.DoModal() != platform::kIdOk) return;
    // The grid is redrawn only when the document reports a change, as with the other setters that
    // work on a selection.
    if (m_pKestDoc->SetCodeOfSelection(selection, code)) RedrawAll();
}

void CCarnetView::OnAffecterStation() {
    std::vector<CVisee*> selection = GetSelectedVisees();
    if (selection.empty()) return;
    std::string name;
    CNomStationDialog dialog(&name, this);
    if (dialog.DoModal() != platform::kIdOk) return;
    // The name is given to one observation after another and the grid redrawn once at the end, not
    // for each row.
    for (CVisee* v : selection)
        m_pKestDoc->SetViseeStation(name, v);
    RedrawAll();
}

void CCarnetView::OnDecalerCodes(bool up) {
    OnSelectionQuestion(up ? kShiftUpQuestion : kShiftDownQuestion,
                        [this, up](const std::vector<CVisee*>& s) {
                            return up ? m_pKestDoc->ShiftCodesUp(s) : m_pKestDoc->ShiftCodesDown(s);
                        });
}

// --- Values ---

void CCarnetView::OnHauteurPrisme() {
    // The marked rows, else the current one; without either the command says
    // what it needs instead of doing nothing.
    const std::vector<CVisee*> selection = GetSelectedVisees();
    if (selection.empty()) {
        TellNoVisee();
        return;
    }
    if (m_pKestDoc->SetHauteurPrismeOfSelection(selection)) RedrawAll();
}

void CCarnetView::OnConstantePrisme() {
    const std::vector<CVisee*> selection = GetSelectedVisees();
    if (selection.empty()) return;
    double constant = 0;
    CCstePrismeDialog dialog(&constant, this);
    if (dialog.DoModal() != platform::kIdOk) return;
    if (m_pKestDoc->SetCstePrismeOfSelection(selection, constant)) RedrawAll();
}

void CCarnetView::OnConstanteAntenne() {
    const std::vector<CVisee*> selection = GetSelectedVisees();
    if (selection.empty()) return;
    double constant = 0;
    if (!m_pKestDoc->SaisieGenerique(GetString(kAntennaPrompt), constant)) return;
    if (m_pKestDoc->SetCsteAntenneOfSelection(selection, constant)) RedrawAll();
}

void CCarnetView::OnConnaissance(std::uint32_t id) {
    // The four ids come down to two choices, plane or altitude and known or unknown. kUnknownZ,
    // for instance, gives plan = false and known = false, asks 54255 and calls
    // SetKnownZOfSelection(s, false).
    const bool plan = id == kKnownXY || id == kUnknownXY;
    const bool known = id == kKnownXY || id == kKnownZ;
    const unsigned question = id == kKnownXY     ? 54252
                              : id == kKnownZ    ? 54254
                              : id == kUnknownXY ? 54253
                                                 : 54255;
    OnSelectionQuestion(question, [this, plan, known](const std::vector<CVisee*>& s) {
        return plan ? m_pKestDoc->SetKnownPlanOfSelection(s, known)
                    : m_pKestDoc->SetKnownZOfSelection(s, known);
    });
}

// The frame shared by the commands that need one confirmation: it reads the selection once, asks,
// and passes that same list to the work. A work that returns false leaves the grid undrawn.
void CCarnetView::OnSelectionQuestion(unsigned question,
                                      const std::function<bool(const std::vector<CVisee*>&)>& work) {
    const std::vector<CVisee*> selection = GetSelectedVisees();
    if (selection.empty() || !Ask(question)) return;
    if (work(selection)) RedrawAll();
}

// --- Stake-out lists ---

std::string CCarnetView::ChosenStakeOutList() const {
    // Without a reader the name is empty, which the callers treat like any name that matches no
    // list.
    return RibbonReader() ? RibbonReader()(kListChooser) : std::string();
}

CListeImplantation* CCarnetView::FindStakeOutList(const std::string& name) const {
    if (!m_pKestDoc) return nullptr;
    // The first list of that name wins. The pointer returned belongs to the document and holds
    // only until the list is removed from its array.
    for (std::ptrdiff_t i = 0; i < m_pKestDoc->m_arrListesImplantation.GetCount(); ++i)
        if (CListeImplantation* list = m_pKestDoc->m_arrListesImplantation.GetAt(i); list->m_strName == name)
            return list;
    return nullptr;
}

void CCarnetView::StakeOutListsChanged() {
    if (StakeOutListsHandler()) StakeOutListsHandler()();
}

void CCarnetView::ChooseStakeOutList(const std::string& chosen) {
    // A text that names no list, such as "Aucune", gives null here, and null is also how the
    // document is told that there is no current list.
    CListeImplantation* list = FindStakeOutList(chosen);
    m_pKestDoc->SetCurListeImplantation(list);
    // While the list filter is on, the grid follows the chooser; while it is off, the choice
    // changes only the document's current list and the rows shown stay the same.
    if (m_bListFilter) ShowViseeList(list ? &list->m_arrVisees : nullptr);
    if (m_bListFilter && !list) SetListFilter(true);
    RedrawAll();
}

void CCarnetView::NewStakeOutList() {
    CNewListeImplantationDialog dialog(*m_pKestDoc, CNewListeImplantationDialog::kCreation, {}, this);
    if (dialog.DoModal() == platform::kIdOk) StakeOutListsChanged();
}

void CCarnetView::RenameStakeOutList(const std::string& chosen) {
    if (!FindStakeOutList(chosen)) {
        XMessageBox(kMbIconError, "%s", GetString(58728).c_str());
        return;
    }
    CNewListeImplantationDialog dialog(*m_pKestDoc, CNewListeImplantationDialog::kRenaming, chosen, this);
    if (dialog.DoModal() == platform::kIdOk) StakeOutListsChanged();
}

void CCarnetView::DeleteStakeOutList(const std::string& chosen) {
    CListeImplantation* list = FindStakeOutList(chosen);
    if (!list) {
        XMessageBox(kMbIconError, "%s", GetString(58728).c_str());
        return;
    }
    if (XMessageBox(kQuestion, "%s", Filled(58729, {chosen}).c_str()) != platform::kIdYes) return;
    // The document's current list and the shown rows both refer to the list, so they are released
    // before it leaves the array.
    if (m_pKestDoc->GetCurrentStakeOutList() == list) m_pKestDoc->SetCurListeImplantation(nullptr);
    if (m_pList == &list->m_arrVisees) ShowViseeList(nullptr);
    // The document gives up ownership here, and the local pointer keeps the list alive until the
    // method returns, past the refilled chooser and the redraw.
    std::unique_ptr<CListeImplantation> gone = m_pKestDoc->m_arrListesImplantation.Remove(list);
    m_pKestDoc->SetModifiedFlag(true);
    StakeOutListsChanged();
    RedrawAll();
}

bool CCarnetView::AddToStakeOutList(const std::string& chosen) {
    CListeImplantation* list = FindStakeOutList(chosen);
    if (!list) {
        if (XMessageBox(kMbYesNo | kMbIconInformation, "%s", GetString(58899).c_str()) != platform::kIdYes)
            return false;
        CNewListeImplantationDialog dialog(*m_pKestDoc, CNewListeImplantationDialog::kCreation, {}, this);
        if (dialog.DoModal() != platform::kIdOk) return false;
        StakeOutListsChanged();
        // The new list is the current one: the adding runs again on it.
        list = m_pKestDoc->GetCurrentStakeOutList();
        // The dialog may have been confirmed without leaving a current list, and there is then
        // nothing to add to.
        if (!list) return false;
    }
    const std::vector<CVisee*> selection = GetSelectedVisees();
    // The flag kStakeOutMember stands for membership of the current list only, so adding to
    // another list leaves the observations' flags alone.
    const bool current = m_pKestDoc->GetCurrentStakeOutList() == list;
    for (CVisee* v : selection) {
        list->AddVisee(v);
        if (current) {
            v->m_nFlags |= CVisee::kStakeOutMember;
            v->UpdateMirror();
        }
    }
    if (!selection.empty()) m_pKestDoc->SetModifiedFlag(true);
    XMessageBox(kMbIconInformation, "%s", Counted(58730, selection.size(), list->m_strName).c_str());
    RedrawAll();
    return !selection.empty();
}

bool CCarnetView::RemoveFromStakeOutList(const std::string& chosen) {
    CListeImplantation* list = FindStakeOutList(chosen);
    if (!list) {
        XMessageBox(kMbIconError, "%s", GetString(58728).c_str());
        return false;
    }
    const std::vector<CVisee*> selection = GetSelectedVisees();
    // This first pass only counts. The list is changed further down, once the marks have been
    // cleared.
    std::size_t found = 0;
    for (CVisee* v : selection) {
        if (std::find(list->m_arrVisees.begin(), list->m_arrVisees.end(), v) == list->m_arrVisees.end())
            continue;
        // The rows shown may be the list's own: they leave it after the loop.
        ++found;
    }
    if (found) {
        // Holds the observations themselves and not their rows: when the list is the array on
        // display, its indices shift with each removal.
        const std::unordered_set<CVisee*> leaving(selection.begin(), selection.end());
        // Cleared before the first removal, for the marks could otherwise point past the end of a
        // list that has become shorter.
        m_rows.ClearMarkedRows();
        for (CVisee* v : leaving)
            if (std::find(list->m_arrVisees.begin(), list->m_arrVisees.end(), v) != list->m_arrVisees.end()) {
                list->RemoveVisee(v);
                v->UpdateMirror();
            }
        m_pKestDoc->SetModifiedFlag(true);
    }
    // Shown even when none of the selected rows belonged to the list; the count is then 0 and the
    // document is not marked as modified.
    XMessageBox(kMbIconInformation, "%s", Counted(58731, found, list->m_strName).c_str());
    RedrawAll();
    return found > 0;
}

void CCarnetView::ToggleListFilter(const std::string& chosen) {
    CListeImplantation* list = FindStakeOutList(chosen);
    if (!list && !m_pKestDoc->GetCurrentStakeOutList()) {
        XMessageBox(kMbIconError, "%s", GetString(58728).c_str());
        return;
    }
    // While the filter is on, the button turns it off whatever name is chosen; a list is shown
    // only from the unfiltered state.
    if (m_bListFilter || !list)
        ShowViseeList(nullptr);
    else
        ShowViseeList(&list->m_arrVisees);
    RedrawAll();
}

// --- The row menu and the double click ---

XPopupMenu CCarnetView::BuildRowMenu() const {
    // Built afresh at each opening, so the greying reflects the moment. The closing loop goes over
    // a copy of the items because EnableItem changes the menu it reads from.
    XPopupMenu menu;
    const auto label = [](unsigned id) { return GetString(id); };
    menu.AppendItem(kProperties, label(kMenuProperties));
    menu.AppendItem(kZoom, label(kMenuZoom));
    menu.AppendSeparator();
    menu.AppendItem(kSetStation, label(kMenuStation));
    menu.AppendItem(kSetCode, label(kMenuCode));
    menu.AppendItem(kSetHp, label(kMenuHp));
    menu.AppendSeparator();
    menu.AppendItem(kKnownXY, label(kMenuKnownXY));
    menu.AppendItem(kKnownZ, label(kMenuKnownZ));
    menu.AppendItem(kUnknownXY, label(kMenuUnknownXY));
    menu.AppendItem(kUnknownZ, label(kMenuUnknownZ));
    menu.AppendSeparator();
    // Cast to an unsigned id, -2 becomes 4294967294, which the command table does not hold, so the
    // greying loop leaves this entry alone.
    menu.AppendItem(kMenuRfu, label(kMenuRfuText));
    menu.AppendSeparator();
    menu.AppendItem(kCreateStations, label(kMenuStations));
    menu.AppendItem(kStationZ, label(kMenuStationZ));
    // An entry greys as its ribbon button does: it runs only when enabled.
    for (const XPopupMenu::Item& item : std::vector<XPopupMenu::Item>(menu.Items()))
        if (const auto id = static_cast<std::uint32_t>(item.command);
            item.command && kCarnetCommands.Holds(id))
            menu.EnableItem(item.command, kCarnetCommands.Answers(id) && IsCommandEnabled(id));
    return menu;
}

void CCarnetView::ShowRowMenu(const QPoint& global) {
    // A result of 0 means the menu was closed without a choice. The command comes back as a return
    // value and is run below, after the menu has gone.
    const int command = BuildRowMenu().TrackCommand(this, global, false);
    if (command == 0) return;
    // Handled before the cast to a command id, as this entry is unknown to both the table and
    // RunCommand.
    if (command == kMenuRfu) {
        const std::vector<CVisee*> selection = GetSelectedVisees();
        if (selection.empty() || !Ask(58735)) return;
        if (m_pKestDoc->SetRfuAttributeOfSelection(selection)) RedrawAll();
        return;
    }
    if (const auto id = static_cast<std::uint32_t>(command);
        kCarnetCommands.Answers(id) && IsCommandEnabled(id))
        RunCommand(id);
}

void CCarnetView::OnGridRightClick(Qt::KeyboardModifiers, QPoint point) {
    // The menu acts on the selection or the current row; without a current row it does not open.
    if (GetCurrentRecord() < 0) return;
    ShowRowMenu(mapToGlobal(point));
}

void CCarnetView::TellNoVisee() {
    XMessageBox(kMbIconInformation, "%s", GetString(61031).c_str());
}

void CCarnetView::OnRowDoubleClick() {
    CVisee* v = GetRowVisee(GetCurrentRecord());
    // Reached from the double click, from the menu's properties entry and from the ribbon, so it
    // tests the row itself. It takes the current row only and ignores the other marked ones.
    if (!v || !m_pKestDoc) return platform::Beep();
    if (m_pKestDoc->EditViseeConnaissances(v)) RedrawAll();
}

void CCarnetView::mouseDoubleClickEvent(QMouseEvent* event) {
    // While a cell is being edited the double click belongs to the base grid, as do those of the
    // other buttons and those made without a current row.
    if (event->button() == Qt::LeftButton && m_pKestDoc && GetCurrentRecord() >= 0 && !m_pEditor) {
        OnRowDoubleClick();
        return;
    }
    KestArrayView::mouseDoubleClickEvent(event);
}
