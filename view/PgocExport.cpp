/*
 * Turns the coded objects of a document into the text of a PGOC file and writes it.
 * CollectPgocNodes copies what is needed from the entities into plain records, FormatPgocFile
 * builds the whole text from those and the depth limits, and WritePgocFile converts and stores it;
 * ExportPgocFile chains them. Formatting needs no document, and the file is touched only once the
 * text is complete, so a cancelled export leaves an existing file as it was.
 */
#include "view/PgocExport.h"

#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCodePoint.h"
#include "codification/objects/XSymbole.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "fieldbook/CDetectionData.h"
#include "fieldbook/CVisee.h"
#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"
#include "settings/CShapeAttribute.h"
#include "view/PgocNames.h"

double PgocNodeDepth(const XPgocNode& node, const XPgocDepthLimits& limits) {
    double depth = 0;
    // A code point ignores the limits: its parameter comes first (paramA 85 gives 0.85), then the
    // depth recorded with its observation.
    if (node.kind == XPgocNodeKind::CodePoint) {
        if (node.paramCount > 0) return node.paramA / 100.0;
        return node.hasObservation ? node.observationDepth : 0.0;
    }
    if (limits.set && node.hasObservation) {
        // Only a depth outside the limits is kept. With limits 0.4 and 1.2, an observation at
        // 101.5 over a node at 100 gives 1.5, which is written; 0.8, or a limit itself, leaves 0.
        const double measured = node.observationZ - node.z;
        if (measured < limits.min || measured > limits.max) depth = measured;
    }
    // A parameter replaces the measured depth, even with a paramA of 0, which leaves the field
    // empty.
    if (node.paramCount > 0) depth = node.paramA / 100.0;
    return depth;
}

std::string PgocField(std::string_view text) {
    if (text.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(text);
    // For example, 5" tube is written as "5"" tube".
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

bool FormatPgocFile(const std::vector<XPgocNode>& nodes, const XPgocDepthLimits& limits,
                    const std::function<std::string()>& askProjection, std::string& text) {
    text = kPgocHeader;
    // Settled at the first node and kept for the others, so the question comes up at most once. A
    // list without nodes never asks and gives the header alone, with a true result.
    std::string projection;
    XUniqueNameRegister names;
    std::string number;
    for (const XPgocNode& node : nodes) {
        if (projection.empty()) {
            // Given a callback, PgocProjectionCode repeats until it gets a code, and Cancel could
            // not end the export. With null it returns an empty code, and the question is put once
            // just below.
            PgocProjectionCode(projection, node.coordinateSystem, nullptr);
            if (projection.empty()) {
                if (askProjection) projection = askProjection();
                if (projection.empty()) {
                    text.clear();
                    return false;
                }
            }
        }
        // Code points keep their number and stay out of the register: after a code point "12", a
        // first symbol "12" is still written "12" and a second one "12-1".
        if (node.kind == XPgocNodeKind::CodePoint)
            number = node.number;
        else
            MakeUniqueName(names, number, node.number);
        text += PgocField(number);
        text += platform::text::Format(";%.2lf;%.2lf;%.2lf;", node.x, node.y, node.z);
        const double depth = PgocNodeDepth(node, limits);
        if (depth > 0) text += platform::text::Format("%.2lf", depth);
        text += ';';
        text += PgocField(node.pgocCode);
        text += ';';
        text += PgocField(projection);
        text += ';';
        text += PgocField(node.comment);
        text += '\n';
    }
    return true;
}

bool WritePgocFile(const std::filesystem::path& file, std::string_view text) {
    return platform::WriteFileReplacing(file, platform::text::ToCp1252(text));
}

namespace {

// The node's "MAT": the object's shape record first, then the attribute
// values of its symbol ("TAG:value[placement]").
std::string MatOf(const XCode& object) {
    std::string table;
    std::vector<const CShapeAttribute*> attributes;
    // The first value that is not empty wins; an empty "MAT" in the shape record lets the search
    // go on to the symbol's attributes.
    if (object.GetShapeRecord(table, attributes))
        for (const CShapeAttribute* a : attributes)
            if (a && a->m_strName == "MAT" && !a->m_strValue.empty()) return a->m_strValue;
    if (const auto* symbol = dynamic_cast<const XSymbole*>(&object))
        for (const std::string& text : symbol->m_arrAttributes)
            if (text.rfind("MAT:", 0) == 0) {
                // "MAT:P12[3]" gives "P12"; "MAT:[3]" is empty once cut, and the loop goes on to
                // the next attribute.
                std::string value = text.substr(4);
                if (const auto bracket = value.find('['); bracket != std::string::npos) value.resize(bracket);
                if (!value.empty()) return value;
            }
    return {};
}

XPgocNode NodeOf(const CCodeVertex& vertex, XPgocNodeKind kind, const std::string& pgoc,
                 const std::string& mat) {
    XPgocNode node;
    node.kind = kind;
    node.pgocCode = pgoc;
    node.x = vertex.m_dX;
    node.y = vertex.m_dY;
    node.z = vertex.m_dZ;
    node.paramCount = vertex.m_nNbParam;
    node.paramA = vertex.m_nParam[0];
    node.comment = vertex.m_strCommentaire;
    // Without an observation, the number is left for "MAT" to supply, and the depth and coordinate
    // system keep their defaults.
    if (const CVisee* visee = vertex.GetVisee()) {
        node.hasObservation = true;
        node.number = visee->m_strPoint;
        node.observationZ = visee->m_dZpt;
        node.observationDepth = visee->GetDetection().m_dProfondeur;
        node.coordinateSystem = visee->m_strAttrib[3];
    }
    // The value belongs to the object, so all nodes of an alignment get the same number here;
    // MakeUniqueName tells them apart when the file is formatted.
    if (!mat.empty()) node.number = mat;
    return node;
}

} // namespace

std::vector<XPgocNode> CollectPgocNodes(const CKestDoc& doc) {
    std::vector<XPgocNode> nodes;
    const auto& entities = DrawingOf(&doc)->GetEntityList();
    for (std::ptrdiff_t i = 0; i < entities.GetCount(); ++i) {
        const auto* object = dynamic_cast<const XCode*>(entities.GetAt(i));
        if (!object || object->m_nKind != XCode::kKind || !object->GetCCode()) continue;
        std::string pgoc = object->m_strCodeName;
        // The call shortens pgoc in place ("C_BT_12" becomes "C_BT"), which is why it works on a
        // copy of the code name. An "AFF_REF" name passes too, with an empty code.
        if (!PgocObjectClass(pgoc)) continue;
        const std::string mat = MatOf(*object);
        if (dynamic_cast<const XAlignement*>(object)) {
            // Vertices are numbered from 1, the count included.
            for (int n = 1; n <= object->GetNodeCount(); ++n)
                if (const CCodeVertex* v = object->GetVertexAt(n))
                    nodes.push_back(NodeOf(*v, XPgocNodeKind::Alignment, pgoc, mat));
        } else if (object->GetNodeCount() > 0 && object->GetVertexAt(1)) {
            const XPgocNodeKind kind =
                dynamic_cast<const XSymbole*>(object) ? XPgocNodeKind::Symbol : XPgocNodeKind::CodePoint;
            // Whatever is not a symbol was given the kind CodePoint above, so this test drops the
            // objects of other types.
            if (kind == XPgocNodeKind::CodePoint && !dynamic_cast<const XCodePoint*>(object)) continue;
            nodes.push_back(NodeOf(*object->GetVertexAt(1), kind, pgoc, mat));
        }
    }
    return nodes;
}

XPgocDepthLimits PgocDepthLimits(const CKestDoc& doc) {
    constexpr int kReal = 4;
    const CVariableGlobale* min = CodificationOf(&doc)->FindGlobalVariable("PROFONDEUR_MIN");
    const CVariableGlobale* max = CodificationOf(&doc)->FindGlobalVariable("PROFONDEUR_MAX");
    // When either variable is missing or of another type, set stays false and PgocNodeDepth
    // ignores the measured heights of symbols and alignments.
    if (!min || !max || min->m_nType != kReal || max->m_nType != kReal) return {};
    return {true, min->m_dDouble, max->m_dDouble};
}

XPgocResult ExportPgocFile(const CKestDoc& doc, const std::filesystem::path& file,
                           const std::function<std::string()>& askProjection) {
    std::string text;
    if (!FormatPgocFile(CollectPgocNodes(doc), PgocDepthLimits(doc), askProjection, text))
        return XPgocResult::Cancelled;
    return WritePgocFile(file, text) ? XPgocResult::Written : XPgocResult::NotWritten;
}
