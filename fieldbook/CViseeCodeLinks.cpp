// The observation's ties to the coded objects of the drawing: its code text
// rebuilt from them, their shape attributes, the offset operators of the code
// entry, and the construction references kept in ATTRIBH.
#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "fieldbook/CViseeStation.h"
#include "fieldbook/XOpenXCode.h"
#include "fieldbook/XViseeCodeNode.h"
#include "fieldbook/XViseeHolders.h"
#include "geodesy/XMath.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/CShapeAttribute.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <utility>

using platform::text::Format;

namespace {

// Index into the ten free texts, where the construction reference stands, such as "!M!S1:P4!";
// RenamePoint rewrites it and UpdateCogoRadius reads it.
constexpr int kAttribH = 7; // ATTRIBH

// Empty items are dropped, so the marks at both ends add nothing: "!M!S1:P4!" gives "M" and
// "S1:P4".
std::vector<std::string> SplitItems(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // The start may equal the size for one last pass, which finds nothing; the step past the end
    // then stops the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('!', start), text.size());
        if (end > start) items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// Unlike SplitItems, this keeps empty fields, because position carries the meaning: ":P4" gives ""
// and "P4", so the point stays the second field. The result has at least one field, even for an
// empty item.
std::vector<std::string> SplitFields(const std::string& item) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = item.find(':', start);
        fields.push_back(item.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

bool IsIn(std::int32_t value, std::initializer_list<std::int32_t> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

// Whether this node ends the object's open code.
bool ClosesEntry(const XViseeCodedObject& object, std::int32_t liaison) {
    // The answer depends on the kind of object first, since the same liaison number can close one
    // kind and not another: 0 closes an Alignement but not, by its number, a Symbole.
    switch (object.GetCodedKind()) {
    case XViseeCodedObject::Kind::Alignement:
        return IsIn(liaison, {0, 3, 4, 8, 9});
    case XViseeCodedObject::Kind::Symbole:
        return IsIn(liaison, {-7, -5, 3, 4, 5, 6, 7, 8}) || object.GetCodeInfo().firstOption;
    case XViseeCodedObject::Kind::CodePoint:
        return true;
    default:
        return false;
    }
}

// Writes whole centimetres, rounded, with the sign kept: 1.25 with 'A' gives "A125", and -0.3 with
// 'Z' gives "Z-30". Only an exact zero is left out.
void AppendOperator(std::string& code, char letter, double metres) {
    if (metres != 0.0) code += Format("%c%.0lf", letter, metres * 100.0);
}

// The point moved square to the line from the origin, to its left for a
// positive k (k is the shift over the distance from the origin).
void ShiftAcross(double& x, double& y, double ox, double oy, double k) {
    // Both old coordinates are kept because each new one depends on the other. From origin (0, 0),
    // the point (0, 10) with k = 0.1 goes to (-1, 10), one metre to the left of the line.
    const double x0 = x, y0 = y;
    x = x0 + (oy - y0) * k;
    y = y0 + (x0 - ox) * k;
}

// The point moved along the line from the origin, away from it for a positive k.
void ShiftAlong(double& x, double& y, double ox, double oy, double k) {
    // Each axis uses only itself, so the update can be done in place. From origin (0, 0), the
    // point (3, 4) with k = 0.2 goes to (3.6, 4.8), one metre farther out.
    x += (x - ox) * k;
    y += (y - oy) * k;
}

} // namespace

// Builds the text in list order, one entry per code vertex: separator, name and liaison,
// reference, parameters, operators, then block texts. The open list is changed on the way, as
// objects enter it at their first node and leave it at a closing one, so the caller's order of
// observations decides the names.
void CVisee::ExtractCodes(XOpenCodeList& open) {
    m_strCode.clear();
    std::string comment;
    const XViseeCodeNode* previous = nullptr;
    const std::vector<XViseeCodeNode*> nodes = m_codeVertices; // the messages below may run events
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const XViseeCodeNode* node = nodes[i];
        // A node that is no code vertex, or has no owner, writes nothing but still becomes the
        // previous node for the pivot test below.
        XViseeCodedObject* object = node->IsCodeVertex() ? node->GetOwnerObject() : nullptr;
        if (!object) {
            previous = node;
            continue;
        }
        const XViseeCodeValues v = node->GetCodeValues();
        // The name is copied, since the entry may be removed from the list a few lines below.
        const std::string name = open.FindOrAdd(*object).name;
        // "=" says that this node pivots on the one just before it; "/" merely separates two codes
        // on the same point.
        if (!m_strCode.empty()) m_strCode += previous && node->GetPivotNode() == previous ? "=" : "/";
        // A negative liaison is not written: name "12" with liaison 3 gives "12.3", with liaison
        // -5 just "12".
        m_strCode += v.liaison < 0 ? name : Format("%s.%d", name.c_str(), v.liaison);
        if (ClosesEntry(*object, v.liaison)) open.Remove(object);
        // The reference is written as the name of its owner's open entry. When it has no owner, or
        // the owner is not in the open list at this moment, the user is told with the code built
        // so far, and the text goes on without the reference.
        if (const XViseeCodeNode* reference = node->GetReferenceNode()) {
            const XViseeCodedObject* owner = reference->GetOwnerObject();
            if (XOpenXCode* entry = owner ? open.Find(owner) : nullptr)
                m_strCode += entry->name;
            else
                CViseeDocument::ShowCurrentMessage(
                    FillMessage(GetString(54181), {m_strStation, m_strPoint, m_strCode}), kMbIconInformation);
        }
        // At most six parameters are written, whatever count the node gives.
        for (int k = 0; k < std::min(v.nbParam, 6); ++k)
            m_strCode += Format(".%d", v.params[static_cast<std::size_t>(k)]);
        AppendOperator(m_strCode, 'S', v.symetrie);
        AppendOperator(m_strCode, 'P', v.prolongement);
        AppendOperator(m_strCode, 'X', v.excLigne);
        AppendOperator(m_strCode, 'A', v.ajoutDist);
        AppendOperator(m_strCode, 'Z', v.deltaZ);
        // The side is carried by the letter, so the number is written without a sign: 0.5 gives
        // "G50" and -0.5 gives "D50".
        if (v.excVisee > 0.0)
            m_strCode += Format("G%.0lf", v.excVisee * 100.0);
        else if (v.excVisee < 0.0)
            m_strCode += Format("D%.0lf", -v.excVisee * 100.0);
        // The text holds one comment, at its very end; when several nodes carry one, the last
        // non-empty one is kept.
        if (!v.commentaire.empty()) comment = v.commentaire;
        if (object->GetCodedKind() == XViseeCodedObject::Kind::Symbole) {
            const std::vector<const XViseeCodeNode*> objectNodes = object->GetCodeNodes();
            std::vector<std::string> texts;
            // Only the symbol's first node carries the block texts, so a symbol of several points
            // does not repeat them. Texts "A" and "B" are written "!A!B!".
            if (!objectNodes.empty() && objectNodes.front() == node &&
                object->GetFirstBlockAttributes(texts) && !texts.empty()) {
                m_strCode += "!";
                for (const std::string& t : texts)
                    m_strCode += t + "!";
            }
        }
        previous = node;
        // An associated code's node follows its main node and writes nothing.
        const XViseeCodedObject::CodeInfo info = object->GetCodeInfo();
        // "Aucun" as the associated name counts as no association.
        if (info.found && info.associatedCount > 0 && info.associatedName != "Aucun") {
            std::size_t j = i + 1;
            while (j < nodes.size() && !nodes[j]->IsCodeVertex())
                ++j;
            // The next code vertex is taken as the associated node and skipped. It also becomes
            // the previous node, so that a node pivoting on it still gets "=".
            if (j < nodes.size()) {
                previous = nodes[j];
                i = j;
            } else {
                i = nodes.size();
            }
        }
    }
    if (!comment.empty()) m_strCode += "  " + comment;
}

// Collects the matching attributes in a and the sort attributes in b, in the order of the nodes,
// then picks the n-th. The pointers returned belong to the shape records. The table name is
// compared exactly, the field names without regard to case.
const CShapeAttribute* CVisee::FindShapeAttribute(const std::string& table, const std::string& field, int n,
                                                  const std::string* sortField, bool ascending) const {
    std::string sort;
    if (sortField) {
        sort = *sortField;
        constexpr std::string_view kDesc = " DESC";
        if (sort.size() >= kDesc.size() &&
            platform::text::EqualsNoCase(std::string_view(sort).substr(sort.size() - kDesc.size()), kDesc)) {
            sort.resize(sort.size() - kDesc.size());
            // The suffix wins over the argument: "NUM DESC" sorts on NUM downwards even when
            // ascending is true.
            ascending = false;
        }
    }
    // A sort field that is empty, or only " DESC", leaves the order of the nodes.
    const bool sorted = sortField != nullptr && !sort.empty();
    std::vector<const CShapeAttribute*> a, b;
    for (const XViseeCodeNode* node : m_codeVertices) {
        const XViseeCodedObject* object = node->IsCodeVertex() ? node->GetOwnerObject() : nullptr;
        std::string name;
        std::vector<const CShapeAttribute*> attributes;
        if (!object || !object->GetShapeRecord(name, attributes) || name != table) continue;
        for (const CShapeAttribute* attribute : attributes) {
            if (!attribute || !attribute->m_pDesc) continue;
            if (platform::text::EqualsNoCase(attribute->m_pDesc->m_strName, field)) {
                // Without a sort the first match is the answer, so the other nodes need not be
                // read.
                if (n == 1 && !sorted) return attribute;
                a.push_back(attribute);
            }
            if (sorted && platform::text::EqualsNoCase(attribute->m_pDesc->m_strName, sort))
                b.push_back(attribute);
        }
    }
    // a[i] and b[i] are paired by position only, which needs as many sort values as values. When
    // the counts differ, no sort is done and n counts in the order of the nodes, even for a
    // descending request.
    if (sorted && !a.empty() && a.size() == b.size() && n <= static_cast<int>(a.size())) {
        const bool text = b.front()->m_pDesc->m_nFieldType == kShapeString;
        std::vector<std::size_t> order(a.size());
        std::iota(order.begin(), order.end(), 0);
        // The sort runs on indexes so that a can follow the order of b. Equal keys keep the order
        // of the nodes; a value that does not start with a number sorts as 0 in a numeric field.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) {
            if (text) return b[l]->m_strValue < b[r]->m_strValue;
            return std::strtod(b[l]->m_strValue.c_str(), nullptr) <
                   std::strtod(b[r]->m_strValue.c_str(), nullptr);
        });
        std::vector<const CShapeAttribute*> sortedA;
        for (std::size_t k : order)
            sortedA.push_back(a[k]);
        a = std::move(sortedA);
        // Descending order counts from the end: of 5 values, n = 1 becomes 5. An n of 0 becomes 6
        // and is refused by the range test below.
        if (!ascending) n = static_cast<int>(a.size()) - n + 1;
    }
    if (n < 1 || n > static_cast<int>(a.size())) return nullptr;
    return a[static_cast<std::size_t>(n - 1)];
}

void CVisee::ApplyOffsetOperators(double a, double l1, double p, double x, double s, double l2, double z,
                                  const CViseeStation* station, const CVisee* reference) {
    double X = m_dXpt, Y = m_dYpt;
    constexpr double kNear = 0.0001;
    // Both distances are measured from the stored point, before any operator moves it, and serve
    // as divisors below. A distance under kNear skips its whole group, as the line would have no
    // usable direction.
    const double d1 = station ? std::hypot(X - station->GetStationX(), Y - station->GetStationY()) : 0.0;
    const double d2 = reference ? std::hypot(X - reference->m_dXpt, Y - reference->m_dYpt) : 0.0;
    if (station && d1 >= kNear) {
        const double xs = station->GetStationX(), ys = station->GetStationY();
        // The order matters, since each operator starts from the point the last one left.
        if (l1 != 0.0) ShiftAcross(X, Y, xs, ys, l1 / d1);
        if (a != 0.0) ShiftAlong(X, Y, xs, ys, a / d1);
    }
    if (reference && d2 >= kNear) {
        const double rx = reference->m_dXpt, ry = reference->m_dYpt;
        if (x != 0.0) {
            // The offset works on copies, so a refused computation leaves X and Y as they were.
            double x1 = rx, y1 = ry, x2 = X, y2 = Y;
            if (ComputeExcentrement(x1, y1, 0.0, x2, y2, x, true)) {
                X = x2;
                Y = y2;
            }
        }
        if (p != 0.0) ShiftAlong(X, Y, rx, ry, p / d2);
        if (l2 != 0.0) ShiftAcross(X, Y, rx, ry, l2 / d2);
        // The point goes to the other side of the reference: with the reference at (0, 0), the
        // point at (0, 10) and s = 4, it lands on (0, -4).
        if (s != 0.0) {
            const double x0 = X, y0 = Y;
            X = rx + (rx - x0) * s / d2;
            Y = ry + (ry - y0) * s / d2;
        }
    }
    const double Z = m_dZpt + z;
    // An exact comparison, so operators that are all zero neither touch the sighting nor mark the
    // document.
    if (X == m_dXpt && Y == m_dYpt && Z == m_dZpt) return;
    SetCoord(X, Y, Z);
    if (CViseeDocument* doc = CViseeDocument::GetCurrent()) doc->MarkCoordinatesComputed();
}

void CVisee::RenamePoint(const std::string& oldName, const std::string& newName) {
    if (m_strPoint == oldName) m_strPoint = newName;
    // The const form is read first because the other one would make room for all ten texts on an
    // observation that has none.
    if (std::as_const(m_strAttrib)[kAttribH].empty()) return;
    std::string& attrib = m_strAttrib[kAttribH];
    const std::vector<std::string> items = SplitItems(attrib);
    // Every construction reference names its point in the second field; the
    // M and C ones too, which UpdateCogoRadius follows to the renamed point.
    if (items.size() < 2 || (items[0] != "I" && items[0] != "B" && items[0] != "M" && items[0] != "C"))
        return;
    std::string rebuilt = "!" + items[0] + "!";
    bool replaced = false;
    for (std::size_t i = 1; i < items.size(); ++i) {
        std::vector<std::string> fields = SplitFields(items[i]);
        // Only the second field is compared, not the station before it. Renaming P4 to P9 turns
        // "!M!S1:P4!" into "!M!S1:P9!".
        if (fields.size() >= 2 && fields[1] == oldName) {
            fields[1] = newName;
            replaced = true;
        }
        for (std::size_t f = 0; f < fields.size(); ++f)
            rebuilt += (f ? ":" : "") + fields[f];
        rebuilt += "!";
    }
    // The rebuilt text has lost any empty items, so it is stored only when a name really changed.
    if (replaced) attrib = rebuilt;
}

void CVisee::UpdateCogoRadius() {
    // The radius is cleared first, so each early return, and a point that is not found, leaves 0.
    m_dCogoRayon = 0.0;
    const std::string& attrib = std::as_const(m_strAttrib)[kAttribH];
    if (attrib.empty()) return;
    const std::vector<std::string> items = SplitItems(attrib);
    if (items.size() < 2 || (items[0] != "M" && items[0] != "C")) return;
    const std::size_t colon = items[1].find(':');
    if (colon == std::string::npos) return;
    // An empty station, as in ":P4", accepts the point from any station.
    const std::string station = items[1].substr(0, colon);
    std::string point = items[1].substr(colon + 1);
    // Only the point's own field: a "!B!"-style item of more fields is not read here.
    const CViseeDocument* doc = CViseeDocument::GetCurrent();
    // The current document comes first; the observation's own serves only when there is none.
    if (!doc) doc = m_pDocument;
    if (!doc) return;
    // The first match in field-book order gives the radius, a distance in plan that ignores
    // heights.
    for (std::size_t i = 0, count = doc->GetViseeCount(); i < count; ++i) {
        const CVisee* other = doc->GetViseeAt(i);
        if (!other || other->m_strPoint != point || (!station.empty() && other->m_strStation != station))
            continue;
        m_dCogoRayon = std::hypot(m_dXpt - other->m_dXpt, m_dYpt - other->m_dYpt);
        return;
    }
}

bool CVisee::IsUsedByObject(const XViseeCodedObject& object) const {
    for (const XViseeCodeNode* node : object.GetCodeNodes())
        if (node && node->GetNodeVisee() == this) return true;
    return false;
}

// The refusals come before any change, so a false return leaves the nodes and the sketch vertex in
// place. True means that the ties are already cut; the caller still has to remove the observation.
bool CVisee::ConfirmDelete() {
    // A parcel boundary standing on the point is the surveyor's to change first.
    if (XViseeHolders::IsUsedByContour(*this)) {
        CViseeDocument::ShowCurrentMessage(
            "La visée est référencée par un contour supprimez cette référence avant de supprimer la visée",
            kMbIconInformation);
        return false;
    }
    if (!m_codeVertices.empty()) {
        const std::string text =
            Format("La visée de %s sur %s est référencée par un %d objet(s) topographique(s), sa suppression "
                   "entraînera la suppression des noeuds de ces objets: voulez-vous supprimer la visée?",
                   m_strStation.c_str(), m_strPoint.c_str(), static_cast<int>(m_codeVertices.size()));
        if (CViseeDocument::ShowCurrentMessage(text, kMbYesNo | kMbIconQuestion) != kIdYes) return false;
        DetachCodeObjects();
    }
    // The sketch vertex was held where the known point stood; it stays
    // where it is, free, once the point has gone.
    if (XSommetReseau* vertex = std::exchange(m_pSommetReseau, nullptr)) {
        // The member was emptied before these calls, so the observation no longer points to the
        // vertex while it is being let go. Only a known point had fixed its vertex, hence the
        // test.
        if (IsKnownXY()) XViseeHolders::UnfixSommet(vertex);
        XViseeHolders::ReleaseSommet(vertex);
    }
    return true;
}

namespace {

XViseeCodedObject* OwnerOf(const XViseeCodeNode* node) {
    return node && node->IsCodeVertex() ? node->GetOwnerObject() : nullptr;
}

} // namespace

void CVisee::RebuildCodeFromObjects(XOpenCodeList& open) {
    ExtractCodes(open);
}

void CVisee::UpdateCodes() {
    if (platform::IsOffUiThread()) {
        // The entity identity is posted, not a pointer. The qualified call is needed because
        // GetIdentity on CVisee returns the archive index. Without a document nothing is rebuilt.
        if (m_pDocument) m_pDocument->PostUpdateCodes(XEntity::GetIdentity());
        return;
    }
    // The objects first: a rebuild may replace the nodes it had on us.
    std::vector<XViseeCodedObject*> objects;
    objects.reserve(m_codeVertices.size());
    for (const XViseeCodeNode* node : m_codeVertices)
        if (XViseeCodedObject* object = OwnerOf(node)) objects.push_back(object);
    for (XViseeCodedObject* object : objects)
        object->RegenerateFromLibrary(1);
}

void CVisee::DeleteCodeObjects() {
    // The bound is the count at the start, so the loop ends even if a deletion adds nodes. The
    // front is read anew at each turn because deleting one object may take several nodes out of
    // the list.
    for (std::size_t n = m_codeVertices.size(); n > 0 && !m_codeVertices.empty(); --n) {
        const std::size_t before = m_codeVertices.size();
        if (XViseeCodedObject* object = OwnerOf(m_codeVertices.front())) object->DeleteObject();
        // An element that no object took away is passed over.
        if (m_codeVertices.size() == before) m_codeVertices.erase(m_codeVertices.begin());
    }
    m_codeVertices.clear();
}

void CVisee::DetachCodeObjects() {
    for (std::size_t n = m_codeVertices.size(); n > 0 && !m_codeVertices.empty(); --n) {
        XViseeCodeNode* node = m_codeVertices.front();
        const std::size_t before = m_codeVertices.size();
        if (XViseeCodedObject* object = OwnerOf(node)) {
            const std::vector<const XViseeCodeNode*> nodes = object->GetCodeNodes();
            // Found before anything is removed, since the object's node list changes below.
            const bool firstNode = !nodes.empty() && nodes.front() == node;
            if (object->GetCodedKind() != XViseeCodedObject::Kind::Symbole || firstNode) {
                // When the object does not remove the node itself, it is rebuilt from the
                // codification instead.
                if (!object->DeleteVertexNode(node)) object->RegenerateFromLibrary(1);
            } else {
                object->DeleteObject();
            }
        }
        // If the list has not shrunk, the front is taken out here; otherwise the next turn would
        // meet the same node again.
        if (m_codeVertices.size() == before) m_codeVertices.erase(m_codeVertices.begin());
    }
    m_codeVertices.clear();
}
