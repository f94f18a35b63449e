// GIS objects of the drawing turned into coded objects of the codification,
// by hand for one code or by the stored import rules.
#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/CShapeToObjectRule.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XSymbole.h"
#include "document/CKestDoc.h"
#include "document/GisFiles.h"
#include "document/XAppServices.h"
#include "entities/XPoint.h"
#include "entities/XShape.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/CShapeRecord.h"
#include "settings/XGeneralOptions.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <set>

namespace {

constexpr unsigned kInformation = 64;
constexpr unsigned kQuestionYesNo = 36;
constexpr int kYes = 6;
constexpr std::uint32_t k25D = 0x80000000u;

// The 2.5D flag is the top bit, so 0x80000001 (a 2.5D point) is negative as stored. The tests
// below therefore compare the unsigned form.
std::uint32_t Type(std::int32_t type) {
    return static_cast<std::uint32_t>(type);
}

bool IsPointType(std::int32_t type) {
    const std::uint32_t t = Type(type);
    return t == 1 || t == (1 | k25D) || t == 2001 || t == 3001;
}

// The ranges take more than line strings: code 3, a polygon, passes too, and so goes to
// MakeAlignment. With the flag removed, 0x80000003 gives 3 and passes the same way.
bool IsLineType(std::int32_t type) {
    const std::uint32_t t = Type(type);
    if (t >= 2 && t <= 4) return true;
    if ((t & k25D) && (t & ~k25D) >= 2 && (t & ~k25D) <= 4) return true;
    return (t >= 2002 && t <= 2004) || (t >= 3002 && t <= 3004);
}

// Heights decide whether a vertex lands on an existing observation only for
// the geometries that carry them.
bool HasHeights(std::int32_t type) {
    // A plain 2 or 3 answers false even if its vertices hold a height, while 0x80000002 and 3002
    // answer true.
    const std::uint32_t t = Type(type);
    if (t == 1008 || t == 1009 || t == 1010 || t == 1013 || (t >= 3002 && t <= 3005)) return true;
    return (t & k25D) && (t & ~k25D) >= 2 && (t & ~k25D) <= 4;
}

// A polygon closes on its first node. The shapefile polygon codes are
// accepted beside the GDAL ones, so that a polygon read either way closes.
bool IsPolygonType(std::int32_t type) {
    const std::uint32_t t = Type(type);
    return t == 3 || t == (3 | k25D) || t == 2003 || t == 3003 || t == 5 || t == 15 || t == 25;
}

bool DuplicateSwitch() {
    XAppServices* app = GetAppServices();
    return app && app->GetOptions().m_bDupliquerVisee != 0;
}

// Takes ownership of the object, so a caller that still needs it must keep the raw pointer from
// before the move. The document is set first, before the object joins the drawing. Without a main
// offset, or when its layer does not exist, the object goes in through the plain AddEntity.
void AddCodedObject(CKestDoc& doc, const CCode& code, std::unique_ptr<XCode> object) {
    object->m_pDoc = static_cast<XEntityDocument*>(&doc);
    // On the layer of the code's main offset, as the coding puts it.
    const CDeport* main = code.GetDeport(0);
    if (main && doc.FindLayerByName(main->m_strPlan)) {
        doc.AddEntityToLayer(main->m_strPlan, std::move(object));
        return;
    }
    doc.AddEntity(std::move(object));
}

// The GIS object's record becomes the coded object's own, and the GIS
// object leaves the drawing (its members' drawing objects with it): the
// coded object now stands for it.
// A record that cannot follow keeps its GIS object in the drawing, so that
// no value is lost.
void HandOverShape(CKestDoc& doc, XCode& object, XShape& shape) {
    XShape* data = object.CreateShapeData();
    CShapeRecord* to = data ? data->GetRecord() : nullptr;
    const CShapeRecord* from = shape.GetRecord();
    // Fields are copied below as a whole array, which only makes sense between records of the same
    // table. Returning here leaves the GIS object untouched.
    if (!to || !from || to->m_strTable != from->m_strTable) return;
    to->m_arrFields = from->m_arrFields;
    data->m_nGeometryType = shape.m_nGeometryType;
    // Both callers make this their last use of the shape, and must go on doing so, since it may
    // have left the drawing when the function returns.
    if (doc.IsInEntityList(&shape)) doc.RemoveEntity(&shape);
}

// Only the first point among the members is used. The checks come before the symbol is created, so
// a refusal adds no coded object.
bool MakeSymbol(CKestDoc& doc, const CCode& code, XShape& shape) {
    if (code.m_nType != CCode::kSymbol || !shape.HasRecord()) return false;
    const XPoint* point = nullptr;
    for (const auto& member : shape.Members())
        if ((point = dynamic_cast<const XPoint*>(member.get()))) break;
    if (!point) return false;
    double at[3] = {point->m_x, point->m_y, point->m_z};
    std::vector<CVisee*> found;
    // The heights argument is false whatever the geometry type, unlike in MakeAlignment, so a
    // symbol's point does not depend on its height to land on an existing observation.
    FindOrCreateObservationAt(doc, at, found, false, DuplicateSwitch());
    if (found.empty()) return false;
    CVisee* visee = found.front();
    const bool ponctuel = code.TestOption(CCode::kPonctuel);
    // The suffix and the node's link below must agree: code "12" gives "12.0" with link 0 when
    // kPonctuel is set, otherwise "12.5" with link 5.
    visee->m_strCode = code.m_strCode + (ponctuel ? ".0" : ".5");

    auto owned = std::make_unique<XSymbole>(code);
    XSymbole* symbol = owned.get();
    AddCodedObject(doc, code, std::move(owned));
    auto node = std::make_unique<CCodeVertex>();
    node->SetVisee(visee);
    // Coordinates come from the observation and not from the GIS point, so that the node sits
    // exactly on the observation even when an existing one was found near it.
    node->m_dX = visee->m_dXpt, node->m_dY = visee->m_dYpt, node->m_dZ = visee->m_dZpt;
    node->m_nLiaison = ponctuel ? 0 : 5;
    symbol->AddVertex(node, 1);
    HandOverShape(doc, *symbol, shape);
    // Drawn at once, as the alignments are: a symbol left without graphics
    // would show nothing until the next regeneration.
    symbol->Regenerate(1);
    return true;
}

// Works in two passes: the first collects one list of observations from the members, the second
// gives each observation its code and a node. The alignment is created between the two, once the
// list is known to be long enough.
bool MakeAlignment(CKestDoc& doc, const CCode& code, XShape& shape) {
    if (code.m_nType != CCode::kAlignment || !shape.HasRecord()) return false;
    const bool heights = HasHeights(shape.m_nGeometryType);
    const bool duplicate = DuplicateSwitch();
    std::vector<CVisee*> visees;
    const auto take = [&](double x, double y, double z) {
        double at[3] = {x, y, z};
        FindOrCreateObservationAt(doc, at, visees, heights, duplicate);
    };
    // Points and polyline vertices run into the same list in member order, so a shape of several
    // parts gives one alignment. Members of other types add nothing.
    for (const auto& member : shape.Members()) {
        if (const auto* point = dynamic_cast<const XPoint*>(member.get()))
            take(point->m_x, point->m_y, point->m_z);
        else if (const auto* line = dynamic_cast<const XPolyline*>(member.get()))
            for (const auto& vertex : line->GetVertexList())
                take(vertex->m_x, vertex->m_y, vertex->m_z);
    }
    // Tested before anything is added, so that no alignment with a single node or none enters the
    // drawing.
    if (visees.size() < 2) return false;
    const bool polygon = IsPolygonType(shape.m_nGeometryType);
    auto owned = std::make_unique<XAlignement>(code, false);
    XAlignement* object = owned.get();
    AddCodedObject(doc, code, std::move(owned));
    for (std::size_t i = 0; i < visees.size(); ++i) {
        CVisee* visee = visees[i];
        const bool last = i + 1 == visees.size();
        // Link 1 leads on to the next node, 3 closes on the first and 0 ends the line. Three
        // vertices of code "12" give 12.1, 12.1, 12.3 for a polygon and 12.1, 12.1, 12.0 for an
        // open line.
        const int link = !last ? 1 : polygon ? 3 : 0;
        visee->m_strCode = code.m_strCode + "." + std::to_string(link);
        auto node = std::make_unique<CCodeVertex>();
        node->SetVisee(visee);
        node->m_dX = visee->m_dXpt, node->m_dY = visee->m_dYpt, node->m_dZ = visee->m_dZpt;
        node->m_nLiaison = link;
        object->AddVertex(node, 1);
    }
    HandOverShape(doc, *object, shape);
    // The result is that of the drawing alone: the object, its nodes and its record are already in
    // place by then.
    return object->Regenerate(1);
}

} // namespace

// False means refused before any shape was treated. Once the loop is entered the answer is true,
// even after a cancel or a failed shape. The ask flag governs only the confirmation: the message
// about parameters and the question after a failure appear regardless.
bool ConvertShapesToCodedObjects(CKestDoc& doc, CCode& code, const std::vector<XShape*>& shapes, bool ask) {
    if (code.HasParameters()) {
        doc.ShowMessage(
            "Vous devez choisir un code qui n'a pas de paramètres obligatoires, aucune association "
            "réalisée",
            kInformation);
        return false;
    }
    // The first shape fixes the table and geometry for the whole list, so it must have a record.
    // The others are checked one by one during conversion.
    if (shapes.empty() || !shapes.front() || !shapes.front()->HasRecord()) return false;
    const XShape& first = *shapes.front();
    const std::string table = first.GetRecord()->m_strTable;
    if (ask &&
        doc.ShowMessage(platform::text::Format("Voulez-vous associer la table SIG %s au code %s et générer "
                                               "l'ensemble des objets topographiques correspondants?",
                                               table.c_str(), code.m_strCode.c_str()),
                        kQuestionYesNo) != kYes)
        return false;
    if (code.m_strTable != table || code.m_nGeometrie == 0) {
        CShapeRecordDesc* to = doc.m_shapeDirectory.Find(table);
        if (!to) return false;
        // The use count moves from the old table to the new one and never drops below 0 here. When
        // only the geometry was unset, both are the same table: a count of 2 goes to 1 and back to
        // 2.
        if (CShapeRecordDesc* from = doc.m_shapeDirectory.Find(code.m_strTable);
            from && from->m_nUseCount > 0)
            --from->m_nUseCount;
        ++to->m_nUseCount;
        code.m_strTable = table;
        code.m_nGeometrie = first.m_nGeometryType;
        to->BuildDefaultList(code.m_arrChamps, -1);
    }

    XAppServices* app = GetAppServices();
    if (app) app->BeginCancellableProgress("Importation de données SIG");
    const std::string text = platform::text::Format("ShapeFile %s", code.m_strTable.c_str());
    std::set<const XShape*> done;
    const std::size_t count = shapes.size();
    for (std::size_t n = 0; n < count; ++n) {
        if (app) {
            // Multiplied before dividing, as these are integers: the second of four shapes shows
            // 25, where n / count would stay at 0.
            app->StepProgress(static_cast<int>(100 * n / count), text);
            if (app->IsProgressCancelled()) break;
        }
        XShape* shape = shapes[n];
        // A repeated pointer is skipped before it is read, because its shape may already have left
        // the drawing on its first turn.
        if (!shape || !done.insert(shape).second) continue;
        bool made = false;
        if (IsPointType(shape->m_nGeometryType))
            made = MakeSymbol(doc, code, *shape);
        else if (IsLineType(shape->m_nGeometryType))
            made = MakeAlignment(doc, code, *shape);
        // A type that is neither point nor line leaves made false and asks the question too.
        // Stopping keeps what was already converted.
        if (!made && doc.ShowMessage("Erreur d'affectation. Voulez-vous continuer?", kQuestionYesNo) != kYes)
            break;
    }
    if (app) app->EndProgress();
    // Reached after a break as well, since earlier shapes may have changed the drawing.
    doc.SetModifiedFlag(true);
    doc.m_bCodificationModified = true;
    return true;
}

// A failing rule makes the result false but does not stop the following ones. A rule that finds no
// shape is not a failure.
bool ApplyShapeToObjectRules(CKestDoc& doc, bool report) {
    if (report) doc.PrintReportText(-1, "\nAffectation de données SIG\n");
    bool result = true;
    // A rule's conversion changes the drawing, never the rules: a copy of
    // the list keeps the walk safe all the same.
    std::vector<const CShapeToObjectRule*> rules;
    for (const CShapeToObjectRule* rule : doc.m_arrShapeRules.Items())
        if (rule) rules.push_back(rule);
    for (const CShapeToObjectRule* rule : rules) {
        CCode* code = doc.FindCode(rule->m_strCode);
        if (!code) {
            if (report)
                doc.PrintReport2(
                    -1, "Régle d'affectation sur table %s: le code %s n'est pas défini en bibliothèque\n",
                    rule->m_strLayer.c_str(), rule->m_strCode.c_str());
            result = false;
            continue;
        }
        std::vector<XShape*> shapes;
        // Collected at the rule's own turn, after the earlier rules have taken their converted
        // shapes out of the drawing.
        CollectRuleShapes(doc, shapes, *rule);
        if (shapes.empty()) continue;
        if (report)
            doc.PrintReport2(-1, "Affectation de %d méta-donnée(s) sur table %s: code %s\n",
                             static_cast<int>(shapes.size()), rule->m_strLayer.c_str(),
                             rule->m_strCode.c_str());
        // The report flag serves as the ask flag, so a run without report starts each conversion
        // without confirmation.
        if (!ConvertShapesToCodedObjects(doc, *code, shapes, report)) result = false;
    }
    return result;
}
