#include "platform/drawing/Layout.h"

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DxfFiler.h"

namespace platform::drawing {

void Layout::SetLayoutName(const std::string& name) {
    AssertWriteEnabled();
    m_name = name;
}
void Layout::SetTabOrder(int order) {
    AssertWriteEnabled();
    m_tabOrder = order;
}
void Layout::SetBlockTableRecordId(ObjectId block) {
    AssertWriteEnabled();
    m_block = block.GetHandle();
}

void Layout::DxfOutFields(DxfOut& out) const {
    // Plot settings as a new layout has them: A3 landscape, millimetres.
    out.Subclass("AcDbPlotSettings");
    out.Str(1, "");
    out.Str(2, "none_device");
    out.Str(4, "ISO_A3_(420.00_x_297.00_MM)");
    out.Str(6, "");
    for (int c : {40, 41, 42, 43})
        out.Real(c, 7.5);
    out.Real(44, 420);
    out.Real(45, 297);
    for (int c : {46, 47, 48, 49, 140, 141})
        out.Real(c, 0);
    out.Real(142, 1);
    out.Real(143, 1);
    out.Int(70, 688);
    out.Int(72, 1);
    out.Int(73, 0);
    out.Int(74, 5);
    out.Str(7, "");
    out.Int(75, 16);
    out.Int(76, 0);
    out.Int(77, 2);
    out.Int(78, 300);
    out.Real(147, 1);
    out.Real(148, 0);
    out.Real(149, 0);
    out.Subclass("AcDbLayout");
    out.Str(1, m_name);
    out.Int(70, 1);
    out.Int(71, m_tabOrder);
    out.Point2(10, 0, 0);
    out.Point2(11, 420, 297);
    out.Point(12, Point3d(0, 0, 0));
    out.Point(14, Point3d(1e20, 1e20, 1e20));
    out.Point(15, Point3d(-1e20, -1e20, -1e20));
    out.Real(146, 0);
    out.Point(13, Point3d(0, 0, 0));
    out.Point(16, Point3d(1, 0, 0));
    out.Point(17, Point3d(0, 1, 0));
    out.Int(76, 0);
    out.HandleRef(330, BlockTableRecordId());
}

void Layout::DxfInFields(DxfIn& in) {
    bool layoutPart = false;
    for (const DxfTag& t : in.Tags()) {
        if (t.code == 100) layoutPart = t.value == "AcDbLayout";
        if (!layoutPart) continue;
        if (t.code == 1) m_name = DxfIn::Text(t);
        if (t.code == 71) m_tabOrder = int(DxfIn::IntOf(t));
        if (t.code == 330) m_block = DxfIn::HandleOf(t);
    }
    if (m_name.empty()) in.Fail("présentation sans nom");
}

void Layout::ResolveReferences(DxfResolver& resolver) {
    auto* block = dynamic_cast<BlockTableRecord*>(resolver.Optional(m_block, this));
    m_block = block ? block->GetHandle() : 0;
}

} // namespace platform::drawing
