/*
 * Turns a dialog's answer into a selection of drawing objects, and starts the conversion of GIS
 * objects into coded ones. OnViewCommand claims a command from the shared table, runs the hook
 * that asks the user, and passes the answer to a Select method or to HandToSelectionList. The free
 * functions gather the objects by code name, by observation list or by GIS table. XShapeSelection
 * holds the state of the GIS case: ChooseTable must come before the field queries and Rebuild,
 * because they all read the candidates it fills.
 */
#include "view/CSelectionCommandsPart.h"

#include "building/quantities/CCritere.h"
#include "codification/objects/XCode.h"
#include "document/DocumentMessages.h"
#include "document/XCadDocCritere.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "entities/XShape.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/XViseeCodeNode.h"
#include "gis/ShapeFieldTypes.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "view/CDrawTool.h"
#include "view/ShapeCodeAssignment.h"
#include "view/ShapeRuleCriteria.h"

#include <algorithm>
#include <unordered_set>

namespace {

using Part = CSelectionCommandsPart;

// A new command needs its number here and a case in both switches below: without them
// IsCommandEnabled answers true and OnViewCommand ends in Decline.
const XCommandTable kSelectionCommands(Part::kCommandScope, XCommandTable::kView,
                                       {Part::kCmdByCode, Part::kCmdByVisees, Part::kCmdByCriterion,
                                        Part::kCmdQuantities, Part::kCmdByShape, Part::kCmdAssignShapes,
                                        Part::kCmdApplyShapeRules});

constexpr std::uint32_t kPointTwice = 61952;
constexpr std::uint32_t kNoShapeObjects = 61953;
constexpr std::uint32_t kNoShapeSelected = 61954;
constexpr int kHintContentChanged = 8;
constexpr std::uint32_t kApplyRulesQuestion = 61958;
constexpr std::uint32_t kNoShapes = 61959;
constexpr unsigned kInformation = 64;
constexpr unsigned kQuestionYesNo = 36;
constexpr int kYes = 6;

// Null is ignored, so the result of a failed dynamic_cast can be passed straight in. The order of
// first meeting is kept, at the price of a linear search for each item.
template <class T> void AppendOnce(std::vector<T*>& list, T* item) {
    if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

} // namespace

// The kind is compared before the cast, so dynamic_cast runs only on entities marked as coded
// objects. A name that no object carries gives an empty list.
std::vector<XCode*> CodedObjectsOfCode(const CKestDoc& doc, const std::string& name) {
    std::vector<XCode*> out;
    for (XEntity* e : DrawingOf(&doc)->GetEntityList().Items())
        if (e && e->m_nKind == XCode::kKind)
            if (auto* code = dynamic_cast<XCode*>(e); code && code->GetCodedName() == name)
                out.push_back(code);
    return out;
}

// Duplicates are judged by observation, not by point name: a list that resolves to A, B, A fails
// on the second A, while two different observations sharing a name pass.
std::uint32_t CheckViseeList(const CKestDoc& doc, const std::string& text) {
    XDocFieldBook::XPointList list;
    const int read = FieldBookOf(&doc)->ParsePointFormula(text, list);
    // A count of zero is a refusal that the reader has already explained, so 1 is returned without
    // a second message.
    std::uint32_t refused = read ? 0 : 1;
    if (read) {
        std::unordered_set<const CVisee*> seen;
        for (const CVisee* v : list.points)
            if (!seen.insert(v).second) {
                kst::document::TellUser(FillText(GetString(kPointTwice), {v->m_strPoint}), kInformation);
                refused = kPointTwice;
                break;
            }
    }
    // Also runs for a refused list, and after the last read of list.points; that is why the loop
    // above breaks instead of returning.
    XDocFieldBook::DeleteUnattachedEntities(list);
    return refused;
}

// An object with three nodes on the listed observations is appended once. A text that cannot be
// read gives an empty result and no message here, so CheckViseeList is the place to learn why.
std::vector<XCode*> CodedObjectsOfViseeList(const CKestDoc& doc, const std::string& text) {
    XDocFieldBook::XPointList list;
    std::vector<XCode*> out;
    if (FieldBookOf(&doc)->ParsePointFormula(text, list))
        for (const CVisee* v : list.points)
            for (const XViseeCodeNode* node : v->GetCodeVertices())
                if (node && node->IsCodeVertex())
                    AppendOnce(out, dynamic_cast<XCode*>(node->GetOwnerObject()));
    XDocFieldBook::DeleteUnattachedEntities(list);
    return out;
}

// The record wins whenever there is one; the pending name is asked for only without a record.
std::string ShapeTableName(const XShape& shape) {
    if (const CShapeRecord* record = shape.GetRecord()) return record->m_strTable;
    return shape.GetPendingTable();
}

std::string ShapeGeometryTypeName(std::int32_t type) {
    return GisGeometryTypeName(type);
}

// A shape still waiting for its record has a table name but gives no pairs, so it can be a
// candidate that offers neither field nor value.
std::vector<std::pair<std::string, std::string>> ShapeAttributes(const XShape& shape) {
    std::vector<std::pair<std::string, std::string>> out;
    if (const CShapeRecord* record = shape.GetRecord())
        for (const CShapeField& field : record->m_arrFields)
            out.emplace_back(field.m_strName, field.m_strText);
    return out;
}

// Empty fields or values are passed on as they are; Rebuild is what refuses them. With first off
// and second on the result is empty, which Rebuild treats as no condition at all.
std::vector<XShapeCriterion> ShapeRowsCriteria(bool first, const std::string& field1,
                                               const std::string& value1, bool second,
                                               const std::string& field2, const std::string& value2) {
    std::vector<XShapeCriterion> out;
    if (!first) return out;
    out.push_back({field1, value1});
    if (second) out.push_back({field2, value2});
    return out;
}

// Collects table names only; candidates and selection stay empty until ChooseTable. Objects in
// tables A, B, A give A, B.
XShapeSelection::XShapeSelection(const CKestDoc& doc) : m_doc(doc) {
    for (XEntity* e : DrawingOf(&doc)->GetEntityList().Items()) {
        auto* code = e && e->m_nKind == XCode::kKind ? dynamic_cast<XCode*>(e) : nullptr;
        if (!code || !code->GetShapeData()) continue;
        const std::string table = ShapeTableName(*code->GetShapeData());
        if (!table.empty() && std::find(m_tables.begin(), m_tables.end(), table) == m_tables.end())
            m_tables.push_back(table);
    }
}

// The candidates are plain pointers to the document's entities as they stand at this call; an
// object added later is seen only after another call.
void XShapeSelection::ChooseTable(const std::string& table) {
    m_candidates.clear();
    for (XEntity* e : DrawingOf(&m_doc)->GetEntityList().Items()) {
        auto* code = e && e->m_nKind == XCode::kKind ? dynamic_cast<XCode*>(e) : nullptr;
        if (code && code->GetShapeData() && ShapeTableName(*code->GetShapeData()) == table)
            m_candidates.push_back(code);
    }
    // A newly chosen table starts with everything selected, so criteria applied to the previous
    // table leave no trace.
    m_selected = m_candidates;
}

std::int32_t XShapeSelection::GeometryType() const {
    // The shape data needs no null test here, since ChooseTable admits only objects that have it.
    return m_candidates.empty() ? 0 : m_candidates.front()->GetShapeData()->m_nGeometryType;
}

// The first candidate speaks for the whole table: if it has no record, no field is offered even
// when later candidates have one.
std::vector<std::string> XShapeSelection::FieldNames() const {
    std::vector<std::string> out;
    if (m_candidates.empty()) return out;
    for (const auto& [name, value] : ShapeAttributes(*m_candidates.front()->GetShapeData()))
        out.push_back(name);
    return out;
}

// Values come from all candidates, not from the current selection, so the choices do not shrink as
// criteria narrow it. The case option applies to values; field names are compared exactly.
std::vector<std::string> XShapeSelection::FieldValues(const std::string& field, bool ignoreCase) const {
    std::vector<std::string> values;
    for (const XCode* code : m_candidates)
        for (const auto& [name, value] : ShapeAttributes(*code->GetShapeData()))
            if (name == field) values.push_back(value);
    return kst::view::DistinctFieldValues(values, ignoreCase);
}

bool XShapeSelection::Rebuild(const std::vector<XShapeCriterion>& criteria) {
    // Every criterion is checked before the clear below, otherwise a refusal would lose the
    // previous selection.
    for (const XShapeCriterion& c : criteria)
        if (c.field.empty() || c.value.empty()) return false;
    m_selected.clear();
    // Filters the candidates rather than the last selection, so loosening a criterion brings
    // objects back.
    for (XCode* code : m_candidates)
        if (kst::view::ShapeMatchesCriteria(ShapeAttributes(*code->GetShapeData()), criteria))
            AppendOnce(m_selected, code);
    return true;
}

CSelectionCommandsPart::CSelectionCommandsPart(CKestDoc& doc, CCadView& view) : m_doc(doc), m_view(view) {}

// OnViewCommand calls the dialog hooks without testing them and relies on this answer, so a hook
// called there must be tested here.
bool CSelectionCommandsPart::IsCommandEnabled(int command) const {
    switch (command) {
    case kCmdByCode:
        return bool(m_runCodeDialog);
    case kCmdByVisees:
        return bool(m_runViseesDialog);
    case kCmdByCriterion:
        return bool(m_runCriterionDialog);
    case kCmdQuantities:
        return bool(m_runQuantitiesDialog);
    case kCmdByShape:
        return bool(m_runShapeDialog);
    case kCmdAssignShapes:
        // Both hooks are needed because the dialog does its assigning through the second one.
        return m_runAssignDialog && m_assignShapesToCode;
    case kCmdApplyShapeRules:
        return bool(m_applyShapeRules);
    default:
        // Lets numbers of other parts through to the command table, which decides whose they are.
        return true;
    }
}

bool CSelectionCommandsPart::OnViewCommand(int command) {
    // A greyed command is not this part's to take: it reaches no handler.
    if (!IsCommandEnabled(command)) return false;
    switch (kSelectionCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    // A probe is answered with true before any dialog can open.
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    switch (command) {
    case kCmdByCode: {
        std::string name;
        if (m_runCodeDialog(name)) SelectByCode(name);
        break;
    }
    case kCmdByVisees: {
        std::string text;
        if (!m_runViseesDialog(text)) break;
        // This hook is optional and greys nothing, hence the test. The cursor is shown only once
        // the dialog has been answered.
        if (m_showWaitCursor) m_showWaitCursor(true);
        SelectByVisees(text);
        if (m_showWaitCursor) m_showWaitCursor(false);
        break;
    }
    case kCmdByCriterion: {
        // Set before the dialog opens, so the selection tool stays active even after Cancel.
        CDrawTool::SelectTool(CDrawTool::kSelection);
        CCritere criterion;
        if (m_runCriterionDialog(criterion)) SelectByCriterion(criterion);
        break;
    }
    case kCmdQuantities: {
        CCritere criterion;
        m_runQuantitiesDialog(criterion);
        break;
    }
    case kCmdByShape: {
        XShapeSelection selection(m_doc);
        if (selection.Tables().empty()) {
            DrawingOf(&m_doc)->ShowMessage(GetString(kNoShapeObjects), kInformation);
            break;
        }
        // The selection and the callback's target list live only for this call, so the dialog must
        // be finished with them when it returns. The answer can be ignored because the callback
        // has already done the work.
        m_runShapeDialog(selection,
                         [this](const std::vector<XCode*>& objects) { return HandToSelectionList(objects); });
        break;
    }
    case kCmdAssignShapes:
    case kCmdApplyShapeRules: {
        // Zero lets the command go on; anything else is the id of the text to show. The test
        // precedes both the question and the dialog.
        if (const std::uint32_t refused = RefuseShapeCommands(m_doc)) {
            DrawingOf(&m_doc)->ShowMessage(GetString(refused), kInformation);
            break;
        }
        if (command == kCmdApplyShapeRules) {
            if (DrawingOf(&m_doc)->ShowMessage(GetString(kApplyRulesQuestion), kQuestionYesNo) == kYes)
                m_applyShapeRules(true);
            break;
        }
        XShapeAssignment assignment(m_doc);
        if (assignment.Tables().empty()) {
            DrawingOf(&m_doc)->ShowMessage(GetString(kNoShapes), kInformation);
            break;
        }
        m_runAssignDialog(assignment);
        break;
    }
    default:
        kSelectionCommands.Decline(static_cast<std::uint32_t>(command));
        return false;
    }
    return true;
}

void CSelectionCommandsPart::SelectByCode(const std::string& name) {
    for (XCode* code : CodedObjectsOfCode(m_doc, name))
        m_view.Select(code, true, nullptr, false);
}

// Objects already selected are left alone. The views are told once after the loop rather than once
// per object, and also when nothing was found.
void CSelectionCommandsPart::SelectByVisees(const std::string& text) {
    for (XCode* code : CodedObjectsOfViseeList(m_doc, text))
        if (!m_view.IsSelected(code)) DrawingOf(&m_doc)->AddToSelection(code, nullptr, false, 0);
    DrawingOf(&m_doc)->UpdateAllViews(nullptr, kHintContentChanged);
}

// IsSelected is asked inside the loop, after the earlier additions, so that a second member of an
// object just added is recognised and skipped.
void CSelectionCommandsPart::SelectByCriterion(const CCritere& criterion) {
    std::vector<XEntity*> picked;
    criterion.SelectEntities(XCadDocCritere(DrawingOf(&m_doc)), picked, false);
    // A member of a coded object joins as its object: once, however many of
    // its members the criterion picks.
    for (XEntity* e : picked)
        if (e && !m_view.IsSelected(e)) DrawingOf(&m_doc)->AddToSelection(e, nullptr, false, 0);
    DrawingOf(&m_doc)->UpdateAllViews(nullptr, kHintContentChanged);
}

// False tells the shape dialog to stay open, so the user can change the criteria after the
// message.
bool CSelectionCommandsPart::HandToSelectionList(const std::vector<XCode*>& objects) {
    if (objects.empty()) {
        DrawingOf(&m_doc)->ShowMessage(GetString(kNoShapeSelected), kInformation);
        return false;
    }
    m_view.ShowSelectionList(std::vector<XEntity*>(objects.begin(), objects.end()));
    return true;
}
