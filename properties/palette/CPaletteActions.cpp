/*
 * Turns a click on a row into calls on the palette target. RunPaletteRow drops clicks in edit mode
 * and quick repeats, hands tool rows to their tool, then treats the fixed rows, the stack and the
 * item macros in that order. An action that ran to its end goes through Complete, which returns
 * from a temporary page and asks the instrument to measure. The clock and the time of the last
 * click are shared by every palette model.
 */
#include "properties/palette/CPaletteActions.h"

#include "codification/CCode.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "settings/Texts.h"

namespace {

std::int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

PaletteClock& Clock() {
    static PaletteClock clock = SteadyMilliseconds;
    return clock;
}

std::optional<std::int64_t>& LastClick() {
    static std::optional<std::int64_t> last;
    return last;
}

std::string Trimmed(std::string_view s) {
    return std::string(TrimPaletteBlanks(s));
}

// The open code at a stack row: the stack lists them latest first.
const CCode* OpenCodeAtRow(const CKestDoc* document, std::size_t row) {
    if (!document) return nullptr;
    // With three open codes, row 0 is index 2 and row 2 is index 0; a row past the end gives null.
    const std::size_t count = CodificationOf(document)->GetOpenCodeCount();
    return row < count ? CodificationOf(document)->GetOpenCodeAt(count - 1 - row) : nullptr;
}

// Neither a pole-mounted companion nor a plain data link: an instrument that measures.
bool Measures(const PaletteLinkState& link) {
    const bool plain =
        (link.family == 0 || link.family == 18) && (link.protocol == 13 || link.protocol == 16);
    return !plain;
}

// Ends a temporary page switch. The pending page is cleared before the target is told, so a view
// refilling from that call finds the switch finished. If the pages have changed and the old index
// is no longer valid, the current page stays.
void SwitchBack(CPaletteModel& model, XPaletteTarget& target) {
    if (model.m_nPendingPage < 0) return;
    if (model.IsValidPage(model.m_nPendingPage)) model.m_nCurrentPage = model.m_nPendingPage;
    model.m_nPendingPage = -1;
    target.PageChanged(model.m_nCurrentPage);
}

// Returns to the earlier page even when no instrument runs; only the measure depends on the link.
// A link that does not measure gets no command, except family 18 with protocol 16, which gets an
// unspoken one.
void Complete(CPaletteModel& model, XPaletteTarget& target) {
    SwitchBack(model, target);
    const auto link = target.LinkState();
    if (!link.running) return;
    if (Measures(link))
        target.RequestMeasure(link.recording ? kCmdEnregistrer : kCmdDemandeMesure, true);
    else if (link.family == 18 && link.protocol == 16)
        target.RequestMeasure(kCmdDemandeMesure, false);
}

// Compares with the application's own texts; a type that matches none of them opens the line
// chooser.
PaletteChooser ChooserOfType(const std::string& type) {
    if (type == GetString(57792)) return PaletteChooser::Point;
    if (type == GetString(57793)) return PaletteChooser::Symbol;
    if (type == GetString(57794) || type == GetString(26171)) return PaletteChooser::OrientedSymbol;
    return PaletteChooser::Line;
}

// The text between the end of from and the start of to (empty when out of order).
std::string Between(const std::string& s, std::size_t from, std::size_t to) {
    return from <= to ? Trimmed(std::string_view(s).substr(from, to - from)) : std::string();
}

void RunStackItem(CPaletteModel& model, std::size_t index, const CMacroItem& item, XPaletteTarget& target,
                  const CKestDoc* document) {
    const CCode* open = OpenCodeAtRow(document, index);
    const auto link = target.LinkState();
    // Locating starts no tool and asks for no measure. It needs an open code with a last
    // observation; the object is selected only if the code already has one.
    if (model.m_bLocate) {
        if (!open || !open->m_pLastVisee) return;
        target.CenterOnObservation(*open->m_pLastVisee);
        if (open->m_pCode) target.SelectCodedObject(*open->m_pCode);
        return;
    }
    // While the detector runs with detection alignment on, a click only names the alignment code,
    // and open codes of another type are ignored.
    if (link.detectorRunning && link.detectionAlignment) {
        if (!open || open->m_nType != CCode::kAlignment) return;
        target.SetDetectionAlignmentCode(item.m_strName);
        return;
    }
    target.SelectCodeTool(false);
    target.ClearSelection();
    PaletteCodeToolStart start;
    start.code = item.m_strName;
    start.colour = item.m_nColour;
    if (open) {
        if (open->m_pCode) start.continueObject = true;
        // The links of the open code are passed on only when no instrument link runs; otherwise
        // setLinks stays false.
        if (!link.running) {
            start.setLinks = true;
            start.links = open->m_strLiaison;
        }
    }
    target.StartCodeTool(start);
    Complete(model, target);
}

} // namespace

// An empty function brings the steady clock back.
void SetPaletteClock(PaletteClock clock) {
    Clock() = clock ? std::move(clock) : PaletteClock(SteadyMilliseconds);
}

void ResetPaletteClickGuard() {
    LastClick().reset();
}

void RunPaletteRow(CPaletteModel& model, const CCmdMenuItem& row, XPaletteTarget& target,
                   const CKestDoc* document) {
    if (model.m_nDisplayMode == CPaletteModel::kEditMode) return;
    const auto link = target.LinkState();
    const std::int64_t now = Clock()();
    // A dropped click does not move the stored time. With a link running and clicks at 0, 1500 and
    // 2100 ms, the second is dropped and the third runs, being measured from the first. Clicks
    // made without a link are recorded too, so they count once one is running.
    if (link.running && LastClick() && now - *LastClick() < 2000) return;
    LastClick() = now;

    if (row.m_nKind != kPaletteItemRow) {
        target.ToolCommand(row.m_nKind, row.m_nId);
        return;
    }
    bool completed = true;
    const auto fixed = [&](int id) { return row.m_strText == GetString(id); };
    // Fixed rows are recognised by their text alone. The stack skips this test, so an open code
    // bearing the same text is still treated as a code.
    if (model.m_nDisplayMode != CPaletteModel::kStackMode) {
        if (fixed(57791)) {
            target.SetInput(model.m_strLastCommand);
            Complete(model, target);
            return;
        }
        const std::pair<int, PaletteChooser> choosers[] = {{57792, PaletteChooser::Point},
                                                           {57793, PaletteChooser::Symbol},
                                                           {57794, PaletteChooser::OrientedSymbol},
                                                           {57795, PaletteChooser::Line}};
        for (const auto& [id, chooser] : choosers)
            if (fixed(id)) {
                // A cancelled chooser leaves a pending page pending and asks for no measure.
                if (target.ChooseCode(chooser, nullptr, nullptr, -1)) Complete(model, target);
                return;
            }
    }
    auto& items = model.GetCurrentItems();
    std::size_t index = 0;
    // The item is found by the row's text, and the first of equal names is taken.
    while (index < items.size() && items[index]->m_strName != row.m_strText)
        ++index;
    if (index == items.size()) return;
    const CMacroItem& item = *items[index];
    if (model.m_nDisplayMode == CPaletteModel::kStackMode) {
        RunStackItem(model, index, item, target, document);
        return;
    }

    std::string macro = Trimmed(item.m_strMacro);
    // The sign cuts the macro and holds back completion for a typed macro: "ABC£" types "ABC" but
    // asks for no measure. A macro beginning with the sign is kept whole.
    const auto pound = macro.find("\xC2\xA3"); // "£" in UTF-8
    if (pound != std::string::npos && pound > 0) {
        macro.resize(pound);
        completed = false;
    }
    const auto type = macro.find("TYPE="), theme = macro.find("THEME="), classe = macro.find("CLASSE=");
    const auto palette = macro.find("PALETTE=");
    if (!macro.empty() && type != std::string::npos && theme != std::string::npos &&
        classe != std::string::npos) {
        // The keys are expected in the order TYPE, THEME, CLASSE: "TYPE=x THEME=Roads CLASSE=A"
        // gives "x", "Roads" and "A". Here completion depends on the chooser's answer alone.
        const std::string kind = Between(macro, type + 5, theme);
        const std::string themeText = Between(macro, theme + 6, classe);
        const std::string classText = Trimmed(std::string_view(macro).substr(classe + 7));
        const PaletteChooser chooser = ChooserOfType(kind);
        completed = target.ChooseCode(chooser, &themeText, &classText, kind == GetString(26171) ? 4 : -1);
    } else if (!macro.empty() && palette != std::string::npos) {
        const int page = model.FindPage(std::string_view(macro).substr(palette + 8));
        if (page >= 0) {
            // Only the first switch records where to return: going from page 0 to 2 and then to 5
            // still comes back to 0. Completion waits until an item on the page reached finishes
            // its action. An unknown page name changes nothing here and completes at once.
            if (model.m_nPendingPage < 0) model.m_nPendingPage = model.m_nCurrentPage;
            model.m_nCurrentPage = static_cast<std::int16_t>(page);
            target.PageChanged(page);
            completed = false;
        }
    } else if (link.running && Measures(link) && !macro.empty()) {
        // With a measuring instrument the macro is typed without making the code tool current; the
        // measure follows from Complete.
        target.SetInput(macro);
        model.m_strLastCommand = macro;
    } else {
        target.SelectCodeTool(true);
        if (!macro.empty()) {
            target.SetInput(macro);
            model.m_strLastCommand = macro;
        } else {
            PaletteCodeToolStart start;
            start.code = item.m_strName;
            start.colour = item.m_nColour;
            start.confirmNewObject = true;
            start.setLinks = true;
            start.links = {item.m_strLink1, item.m_strLink2, item.m_strLink3};
            target.StartCodeTool(start);
        }
    }
    if (completed) Complete(model, target);
}
