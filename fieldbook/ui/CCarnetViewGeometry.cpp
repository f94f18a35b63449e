// The field book's geometric and computation commands: base change,
// rotation, homothety, change of coordinate system, geographic positions,
// angles and station height from coordinates, face two, the area report,
// the exchange with an outside point table and the point sent to the
// instrument.
#include "fieldbook/ui/CCarnetView.h"

#include "compute/CCalculFormule.h"
#include "compute/CCalculVavo.h"
#include "document/ExternalPointTable.h"
#include "document/PlaneFolding.h"
#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocSelection.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ViseeSystemChange.h"
#include "fieldbook/ui/CCalculSurfaceDialog.h"
#include "fieldbook/ui/CChangementBaseDialog.h"
#include "fieldbook/ui/CHomothetieDialog.h"
#include "fieldbook/ui/CRotationDialog.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CTableParametresProjection.h"
#include "geodesy/GrilleTransformation.h"
#include "grids/data/CDataSet.h"
#include "platform/gui/Beep.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QApplication>

#include <algorithm>
#include <memory>
#include <numbers>

namespace {

// RunGeometryCommand has a case for every value here, and an id outside this list falls to its
// default and comes back as not handled. The unsigned 32-bit base matches the type of that
// method's parameter.
enum : std::uint32_t {
    kChangeBase = 6189,
    kRotation = 6190,
    kHomothety = 6191,
    kSystemChange = 59402,
    kLatLon = 6945,
    kAngles = 6846,
    kStationZ = 6438,
    kFaceTwo = 6428,
    kSurface = 6106,
    kExportExternal = 6352,
    kImportExternal = 6351,
    kSendToInstrument = 2158,
    kRecompute = 34840,
    kGeodesicProjection = 34841,
    kDoublePoints = 11416,
    kFoldPlanes = 35216,
    kAttachPlane = 35218,
};

// These are text numbers for GetString. The ones named as questions are shown in Yes/No boxes, the
// others in plain error or information boxes.
constexpr unsigned kLatLonQuestion = 58736;
constexpr unsigned kLatLonOtherSystem = 53001;
constexpr unsigned kAnglesQuestion = 54251;
constexpr unsigned kFaceTwoQuestion = 54256;
constexpr unsigned kExportQuestion = 54269;
constexpr unsigned kImportQuestion = 54267;
constexpr unsigned kCannotOpenSource = 54268;
constexpr unsigned kRecomputeQuestion = 25449;
constexpr unsigned kProjectionQuestion = 25450;
constexpr unsigned kDoublePointsQuestion = 26176;
constexpr unsigned kSucceeded = 54566;
// The one result of Execute that RunFieldBookComputation counts as success; any other value ends
// the run without the success message.
constexpr int kDone = 1;
// Computation types handed to MakeNewCalcul. The second one also makes RunFieldBookComputation
// call the projection dialog first.
constexpr int kTypeDoublePoints = 13, kTypeGeodesicProjection = 14;
// The area dialog's point list: at most this many characters, its end included.
constexpr int kSurfaceListSize = 2048;

// The dialog hook is a function-local static, so it exists from the first call, whatever the
// start-up order of other files. One hook serves all views, and it stays empty until
// SetSystemChangeDialog fills it, so callers test it before use.
CCarnetView::SystemChangeDialog& SystemDialog() {
    static CCarnetView::SystemChangeDialog dialog;
    return dialog;
}

CCarnetView::GeodesicProjectionDialog& ProjectionDialog() {
    static CCarnetView::GeodesicProjectionDialog dialog;
    return dialog;
}

CCarnetView::LatLonSystemDialog& LatLonDialog() {
    static CCarnetView::LatLonSystemDialog dialog;
    return dialog;
}

// Only an explicit Yes counts as agreement. The text goes in as an argument of "%s", so a percent
// sign inside a translated text is not read as a format.
bool Ask(unsigned question) {
    return XMessageBox(kMbYesNo | kMbIconQuestion, "%s", GetString(question).c_str()) == platform::kIdYes;
}

// Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair to a
// scope keeps them matched on every early return. Do not copy an instance: each copy would restore
// once more.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// A centre typed as a coordinate list with two values gives no Z: the
// homothety then scales about height 0, not about the -1 that the lookup
// leaves for a missing value.
bool CentreGivesZ(const std::string& text) {
    // Leading blanks are skipped, and text that does not open with a bracket, such as a point
    // name, is taken to give a Z. For a list the commas decide: "(10, 20)" has one and returns
    // false, "(10, 20, 5)" has two and returns true.
    const std::size_t open = text.find_first_not_of(" \t");
    if (open == std::string::npos || text[open] != '(') return true;
    return std::count(text.begin(), text.end(), ',') >= 2;
}

// The document model expects radians, while the dialog gives the user's angle unit. Without
// application services the angle is read as gradians: 100 becomes 100 * pi / 200, a quarter turn.
double UserAngleToRadian(double angle) {
    if (const XAppServices* app = GetAppServices()) return app->AngleToRadian(angle);
    return angle * std::numbers::pi / 200.0;
}

// The outside point table, opened on the source the user chooses, with the
// configured column names.
bool OpenPointTable(CDataSet& set, bool& x, bool& y, bool& z) {
    // The configured names have to be in place before the columns are looked for. Without
    // application services the set keeps the names it already has.
    if (XAppServices* app = GetAppServices()) set.SetColumnNames(app->GetOptions());
    return set.DetectPointColumns(nullptr, x, y, z);
}

} // namespace

// The new hook replaces the previous one for every view. Passing an empty one makes the system
// change command do nothing.
void CCarnetView::SetSystemChangeDialog(SystemChangeDialog dialog) {
    SystemDialog() = std::move(dialog);
}

void CCarnetView::SetLatLonSystemDialog(LatLonSystemDialog dialog) {
    LatLonDialog() = std::move(dialog);
}

const CCarnetView::LatLonSystemDialog& CCarnetView::GetLatLonSystemDialog() {
    return LatLonDialog();
}

void CCarnetView::SetGeodesicProjectionDialog(GeodesicProjectionDialog dialog) {
    ProjectionDialog() = std::move(dialog);
}

bool CCarnetView::RunFieldBookComputation(int type) {
    CKestDoc& doc = *m_pKestDoc;
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    // A record of its own, never filed in the sheet; it goes when the run ends.
    std::unique_ptr<CCalculVavo> record = MakeNewCalcul(&fieldBook, type);
    if (!record) return false;
    record->m_wFlags |= CCalculVavo::kAltimetrie;
    // The projection needs its dialog to fill the record, so a missing hook or a refusal ends the
    // run before anything is computed. For the double points type the first test fails and no
    // dialog is called.
    if (type == kTypeGeodesicProjection && (!ProjectionDialog() || !ProjectionDialog()(doc, *record)))
        return false;
    int result = 0;
    {
        // The inner block ends the wait cursor before the redraw and the message box, so the user
        // does not answer a box under an hourglass.
        WaitCursor wait;
        result = record->Execute();
    }
    // The redraw comes before the result is tested, so the view is refreshed after a failed run
    // too.
    RedrawAll();
    if (result != kDone) return false;
    XMessageBox(kMbIconInformation, "%s", GetString(kSucceeded).c_str());
    if (fieldBook.GetViseeOptions().m_bCalculDoRegen) fieldBook.RebuildCodedObjects();
    return true;
}

bool CCarnetView::RunGeometryCommand(std::uint32_t id) {
    // True means the id belongs to this method, not that data changed: a cancelled dialog, an
    // empty selection or a failed computation also returns true. False is left for an unknown id
    // or a view without a document, and this test must precede the dereferences below.
    if (!m_pKestDoc) return false;
    CKestDoc& doc = *m_pKestDoc;
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocSelection& docSelection = *SelectionOf(&doc);
    switch (id) {
    case kChangeBase: {
        const std::vector<CVisee*> selection = GetSelectedVisees();
        if (selection.empty()) return true;
        double dx = 0, dy = 0, dz = 0;
        CChangementBaseDialog dialog(&dx, &dy, &dz, this);
        if (dialog.DoModal() != platform::kIdOk) return true;
        if (docSelection.TranslateSelection(selection, dx, dy, dz)) RedrawAll();
        return true;
    }
    case kRotation: {
        // This test only spares the user a useless dialog. RotateSelection reads the selection
        // again itself, after the dialog has closed.
        if (GetSelectedVisees().empty()) return true;
        std::string centre = "(0.0, 0.0)";
        double angle = 0;
        CRotationDialog dialog(fieldBook, &centre, &angle, this);
        if (dialog.DoModal() == platform::kIdOk) RotateSelection(centre, angle);
        return true;
    }
    case kHomothety: {
        if (GetSelectedVisees().empty()) return true;
        std::string centre = "(0.0, 0.0, 0.0)";
        double ratio = 1;
        std::int32_t withZ = 0;
        CHomothetieDialog dialog(fieldBook, &centre, &ratio, &withZ, this);
        // Only the lowest bit of the dialog's flag is read: 1 or 3 scales the heights as well, 0
        // or 2 does not.
        if (dialog.DoModal() == platform::kIdOk) ScaleSelection(centre, ratio, (withZ & 1) != 0);
        return true;
    }
    case kSystemChange: {
        if (GetSelectedVisees().empty() || !SystemDialog()) return true;
        CTableParametresProjection table;
        // The table must outlive the whole change, because ChangeSystemOfSelection passes on its
        // address rather than a copy.
        XDocFieldBook::LoadProjectionTable(table);
        XSystemChoice choice;
        if (!SystemDialog()(table, choice)) return true;
        ChangeSystemOfSelection(table, choice);
        return true;
    }
    case kLatLon: {
        const std::vector<CVisee*> selection = GetSelectedVisees();
        if (selection.empty() || !Ask(kLatLonQuestion) || !LatLonDialog()) return true;
        std::string name, grid, geoid;
        if (!LatLonDialog()(name, grid, geoid)) return true;
        CAssociationEllipseProjection system;
        // The geoid is the one chosen in the dialog or none: the system's
        // own, which the dialog showed as missing, is not opened.
        if (!system.Load(name, false)) {
            // The name is not in the table: the site's own system stands in.
            if (const CAssociationEllipseProjection* current = fieldBook.GetCoordinateSystem())
                system = *current;
            // The message names the system that will really be used, so it has to come after the
            // replacement above.
            XMessageBox(kMbIconInformation, "%s",
                        FillText(GetString(kLatLonOtherSystem), {system.m_strNom}).c_str());
        }
        // Both grids are loaded after the fallback, since that assignment replaces the whole
        // system object. An empty grid name leaves the system's transformation grid as it is,
        // whereas the geoid name is passed on even when empty.
        if (!grid.empty()) system.LoadGrilleTransformation(grid);
        system.LoadGrilleGeoide(geoid);
        WaitCursor wait;
        if (docSelection.ComputeGeographicOfSelection(selection, system)) RedrawAll();
        return true;
    }
    case kAngles: {
        const std::vector<CVisee*> selection = GetSelectedVisees();
        if (selection.empty() || !Ask(kAnglesQuestion)) return true;
        if (docSelection.ComputeAnglesFromCoordinates(selection)) RedrawAll();
        return true;
    }
    case kStationZ:
        // This works on the current row, not on the selection, and tells the user when that row
        // holds no visee.
        if (CVisee* visee = GetRowVisee(GetCurrentRecord())) {
            if (docSelection.ComputeStationZ(visee)) RedrawAll();
        } else {
            TellNoVisee();
        }
        return true;
    case kFaceTwo:
        if (!Ask(kFaceTwoQuestion)) return true;
        // No selection is passed and no result is read, so the redraw is unconditional.
        docSelection.ConvertFaceTwoVisees();
        RedrawAll();
        return true;
    case kSurface: {
        std::string list;
        CCalculSurfaceDialog dialog(doc, &list, kSurfaceListSize, this);
        if (dialog.DoModal() == platform::kIdOk) docSelection.ReportSurface(list, nullptr, true);
        return true;
    }
    case kExportExternal:
        ExportToExternalTable();
        return true;
    case kImportExternal:
        UpdateFromExternalTable();
        return true;
    case kRecompute:
        // Any answer other than No starts the computation, whereas Ask goes on only with Yes.
        if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s", GetString(kRecomputeQuestion).c_str()) ==
            platform::kIdNo)
            return true;
        {
            WaitCursor wait;
            // The coded objects are rebuilt after the visees, so that they follow the new results,
            // and only when the option asks for it. The redraw comes last to show both.
            fieldBook.CalculVisees();
            if (fieldBook.GetViseeOptions().m_bCalculDoRegen) fieldBook.RebuildCodedObjects();
        }
        RedrawAll();
        return true;
    case kGeodesicProjection:
    case kDoublePoints: {
        // The two commands share one path; the id picks the question here and the computation type
        // below.
        const unsigned question = id == kDoublePoints ? kDoublePointsQuestion : kProjectionQuestion;
        if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s", GetString(question).c_str()) == platform::kIdNo)
            return true;
        RunFieldBookComputation(id == kDoublePoints ? kTypeDoublePoints : kTypeGeodesicProjection);
        return true;
    }
    case kFoldPlanes:
        if (FoldPlaneFromDialog(doc)) RedrawAll();
        return true;
    case kAttachPlane:
        if (AttachSelectionToPlane(doc, GetSelectedVisees())) RedrawAll();
        return true;
    case kSendToInstrument:
        // A row without a visee is passed over silently here, unlike in the station height
        // command.
        if (const CVisee* visee = GetRowVisee(GetCurrentRecord())) docSelection.SendViseeToInstrument(visee);
        return true;
    default:
        return false;
    }
}

bool CCarnetView::RotateSelection(const std::string& centre, double angle) {
    const std::vector<CVisee*> selection = GetSelectedVisees();
    double cx = 0, cy = 0;
    // The tests run left to right, so the centre is looked up only when there is something to
    // turn. The angle is compared while still in the user's unit; zero means no work and returns
    // false.
    if (selection.empty() || angle == 0.0 || !m_pFieldBook->GetPointCoordXY(cx, cy, centre)) return false;
    if (!m_pSelection->RotateSelection(selection, cx, cy, UserAngleToRadian(angle))) return false;
    RedrawAll();
    return true;
}

bool CCarnetView::ScaleSelection(const std::string& centre, double ratio, bool withZ) {
    const std::vector<CVisee*> selection = GetSelectedVisees();
    double cx = 0, cy = 0, cz = 0;
    // A ratio of exactly 1 would leave every point in place, so it is refused before the lookup.
    if (selection.empty() || ratio == 1.0 || !m_pFieldBook->GetPointCoord(cx, cy, cz, centre)) return false;
    // With ratio 2, a height of 10 scaled about 0 gives 20; scaled about -1 it would give -1 + 2 *
    // 11 = 21.
    if (!CentreGivesZ(centre)) cz = 0.0;
    if (!m_pSelection->ScaleSelection(selection, cx, cy, cz, ratio, withZ)) return false;
    RedrawAll();
    return true;
}

bool CCarnetView::ChangeSystemOfSelection(const CTableParametresProjection& table,
                                          const XSystemChoice& choice) {
    const std::vector<CVisee*> selection = GetSelectedVisees();
    if (selection.empty()) return false;
    // This pointer owns the grid for the length of the method, while the change record below only
    // borrows it. It stays null when no grid was chosen, and that null is what the conversion
    // receives.
    std::unique_ptr<GrilleTransformation> grid;
    if (!choice.grid.empty()) {
        std::string name = choice.grid;
        grid = std::make_unique<GrilleTransformation>(name);
    }
    XSystemChange change;
    change.table = &table;
    change.depart = choice.depart;
    change.arrivee = choice.arrivee;
    change.altitude = choice.altitude;
    change.grid = grid.get();
    WaitCursor wait;
    const XSystemChangeResult result = ChangeSystemOfVisees(selection, change);
    // Only a completed conversion marks the field book as modified and redraws; every other
    // outcome returns false without a message.
    if (result != XSystemChangeResult::kConverted) return false;
    m_pFieldBook->MarkDataModified();
    RedrawAll();
    return true;
}

bool CCarnetView::ExportToExternalTable() {
    const std::vector<CVisee*> selection = GetSelectedVisees();
    if (selection.empty() || !Ask(kExportQuestion)) return false;
    CDataSet set;
    bool x = false, y = false, z = false;
    // The column flags are filled because the helper asks for them, but the export does not use
    // them; only the opening result counts.
    if (!OpenPointTable(set, x, y, z)) {
        XMessageBox(kMbIconError, "%s", GetString(kCannotOpenSource).c_str());
        return false;
    }
    // True means that at least one visee was written, so an export that wrote none returns false.
    return ExportViseesToExternalTable(selection, set) > 0;
}

bool CCarnetView::UpdateFromExternalTable() {
    if (!Ask(kImportQuestion)) return false;
    CDataSet set;
    bool x = false, y = false, z = false;
    if (!OpenPointTable(set, x, y, z)) {
        XMessageBox(kMbIconError, "%s", GetString(kCannotOpenSource).c_str());
        return false;
    }
    WaitCursor wait;
    // The leading "::" is needed because the member of the same name hides the free function. X
    // and Y are taken only as a pair: a table with X but no Y updates neither, while Z depends on
    // its own column. The displayed visees are used, whatever is selected.
    const int changed = ::UpdateFromExternalTable(*m_pFieldBook, GetDisplayedVisees(), set, x && y, z);
    RedrawAll();
    return changed > 0;
}
