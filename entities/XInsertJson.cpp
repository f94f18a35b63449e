/*
 * Maps an insert's fields to named dictionary entries and exports the insert as JSON and GML. The
 * JSON form nests the block's members, written under the insert's composed transformation, inside
 * the insert's own object. The GML form adds the insertion point after the base part.
 */
#include "entities/InsertTransform.h"
#include "entities/XBlock.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XInsert.h"
#include "entities/XPoint.h"
#include "settings/XDico.h"

namespace {

constexpr std::int16_t kAttributeDefinition = 9;

} // namespace

void XInsert::BindSymboleRecord(XDico& dico, XInsert* prototype) {
    dico.AddCategory("SYMBOLE", prototype);
    // m_insertion is an array, and no member pointer can name one element of it, so each axis gets
    // a function returning its address. A value stored through that address does not pass through
    // SetInsertion and leaves the attributes where they are.
    auto insertion = [](int axis) {
        return XDicoRef<double>::Of<XInsert>([axis](XInsert& r) { return &r.m_insertion[axis]; });
    };
    dico.AddDouble("SYX", insertion(0));
    dico.AddDouble("SYY", insertion(1));
    dico.AddDouble("SYZ", insertion(2));
    dico.AddString("SYNOM", &XInsert::m_blockName, 256);
    dico.AddDouble("SYECHELLEX", &XInsert::m_scaleX);
    dico.AddDouble("SYECHELLEY", &XInsert::m_scaleY);
    dico.AddDouble("SYECHELLEZ", &XInsert::m_scaleZ);
}

bool XInsert::WriteJsonGeometry() {
    ClearJson();
    const XEntityDocument* current = XEntityDocument::GetCurrent();
    if (!current || !current->IsJsonExchangeOn()) return false;
    XBlock* block = m_pDoc ? m_pDoc->FindBlock(m_blockName) : nullptr;
    if (!block) return false;
    std::string members;
    {
        InsertTransformScope scope;
        ComposeInsertTransform(Compose::kJson);
        for (XEntity* member : block->GetEntities()) {
            if (!member || member->m_nKind == kAttributeDefinition) continue;
            // The test is exact: a member facing (0, 0, -1), or tilted at all, is left out.
            const double* n = member->GetDirection();
            if (n[0] != 0 || n[1] != 0 || n[2] != 1) continue;
            if (member->m_pLayer && !member->m_pLayer->IsLayerOn()) continue;
            member->WriteJsonGeometry();
            if (member->GetJson().empty()) continue;
            if (!members.empty()) members += ",\n";
            members += member->GetJson();
        }
    }
    if (members.empty()) return false;
    // WriteJson leaves its object open; the last brace appended below closes it.
    WriteJson(Json());
    Json() += "\"entities\": [\n";
    Json() += members;
    Json() += "]\n}\n";
    return true;
}

bool XInsert::WriteGml(std::string& out, const std::string& id, int dimension, const XGmlTarget& target) {
    if (!XEntity::WriteGml(out, id, dimension, target)) return false;
    return WriteGmlPoint(out, id, dimension, target, m_insertion, "        ");
}
