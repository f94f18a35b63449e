/*
 * Carries a layout's plot settings, name, tab order and block link to and from its DXF record.
 * Writing puts out a plot-settings section and then a layout section; reading follows the subclass
 * markers to tell them apart, since codes such as 1, 70 and 76 occur in both with different
 * meanings. The setters assert write access before they change a field, while reading assigns the
 * fields directly. The block is kept as a bare handle, which ResolveReferences must check once
 * DxfInFields has stored it.
 */
#include "platform/drawing/Layout.h"

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DxfFiler.h"

#include <iterator>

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
    // Only the handle is kept, and BlockTableRecordId pairs it with this layout's own database, so
    // the id must belong to that database. A null id stores 0.
    m_block = block.GetHandle();
}

void Layout::SetPlot(const PlotSettings& plot) {
    AssertWriteEnabled();
    m_plot = plot;
}

double PlotSettings::Scale() const {
    // The ratio of numerator to denominator counts when the standard-scale flag is off or the
    // index is 16. A new layout has flags 688 = 512 + 128 + 32 + 16, so the flag is on, but its
    // index 16 still selects the ratio, 1 / 1.
    if (!(flags & kUseStandardScale) || standardScale == 16) {
        return denominator > 0 && numerator > 0 ? numerator / denominator : 1.0;
    }
    // The standard scales a file may name, paper over drawing; scaled to
    // fit has none (0).
    static const double kRatio[] = {0,          1.0 / 1536, 1.0 / 768, 1.0 / 384, 1.0 / 192, 1.0 / 128, 1.0 / 96,
                                    1.0 / 64,   1.0 / 48,   1.0 / 32,  1.0 / 24,  1.0 / 16,  1.0 / 12,  1.0 / 4,
                                    1.0 / 2,    1.0,        1.0,       1.0 / 2,   1.0 / 4,   1.0 / 5,   1.0 / 8,
                                    1.0 / 10,   1.0 / 16,   1.0 / 20,  1.0 / 30,  1.0 / 40,  1.0 / 50,  1.0 / 100,
                                    2.0,        4.0,        8.0,       10.0,      100.0,     1000.0,    1.0 / 8};
    // Index 21 gives 1 / 10, one paper unit for ten drawing units. Index 0 and those outside the
    // table give 1, so scaled to fit cannot be told from full size by this result; ScaleToFit
    // tells it.
    if (standardScale > 0 && standardScale < static_cast<int>(std::size(kRatio)))
        return kRatio[standardScale];
    return 1.0;
}

void Layout::DxfOutFields(DxfOut& out) const {
    const PlotSettings& p = m_plot;
    out.Subclass("AcDbPlotSettings");
    out.Str(1, p.pageSetupName);
    out.Str(2, p.configName);
    out.Str(4, p.mediaName);
    out.Str(6, p.viewName);
    for (int i = 0; i < 4; ++i)
        out.Real(40 + i, p.margins[i]);
    out.Real(44, p.paperWidth);
    out.Real(45, p.paperHeight);
    out.Real(46, p.originX);
    out.Real(47, p.originY);
    out.Real(48, p.windowMin[0]);
    out.Real(49, p.windowMin[1]);
    out.Real(140, p.windowMax[0]);
    out.Real(141, p.windowMax[1]);
    out.Real(142, p.numerator);
    out.Real(143, p.denominator);
    out.Int(70, p.flags);
    out.Int(72, p.paperUnits);
    out.Int(73, p.rotation);
    out.Int(74, p.plotType);
    out.Str(7, p.styleSheet);
    out.Int(75, p.standardScale);
    out.Int(76, p.shadePlot);
    out.Int(77, p.shadeResLevel);
    out.Int(78, p.shadeDpi);
    // A derived value: ReadPlotTag has no case for 147, so after reading the scale is worked out
    // again from the flags, the index and the ratio.
    out.Real(147, p.Scale());
    out.Real(148, p.paperImageOriginX);
    out.Real(149, p.paperImageOriginY);
    out.Subclass("AcDbLayout");
    out.Str(1, m_name);
    // Apart from the tab order and the block reference, the values from here on are constants.
    // DxfInFields takes only codes 1, 71 and 330 from this section, so a new member written here
    // needs a matching read there.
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
    bool layoutPart = false, plotPart = false;
    for (const DxfTag& t : in.Tags()) {
        if (t.code == 100) {
            layoutPart = t.value == "AcDbLayout";
            plotPart = t.value == "AcDbPlotSettings";
            continue;
        }
        if (plotPart) {
            ReadPlotTag(t);
            continue;
        }
        // Tags before the first marker or under another subclass are passed over. This matters for
        // 330, which in DXF also names an object's owner ahead of the markers.
        if (!layoutPart) continue;
        if (t.code == 1) m_name = DxfIn::Text(t);
        if (t.code == 71) m_tabOrder = int(DxfIn::IntOf(t));
        // Stored without a lookup, as the block record may come later in the file.
        if (t.code == 330) m_block = DxfIn::HandleOf(t);
    }
    if (m_name.empty()) in.Fail("présentation sans nom");
}

void Layout::ReadPlotTag(const DxfTag& t) {
    PlotSettings& p = m_plot;
    // Values out of their range keep the defaults: a damaged file plots as
    // a new layout would.
    auto real = [&](double& v, bool positive) {
        const double r = DxfIn::RealOf(t);
        // Zero passes as positive, and Scale covers a zero numerator or denominator. A NaN fails
        // the comparison and leaves the field as it was.
        if (!positive || r >= 0) v = r;
    };
    auto choice = [&](int& v, int lo, int hi) {
        const long n = DxfIn::IntOf(t);
        // The range is tested before the narrowing to int, so a value too large for int cannot
        // turn into an accepted one. With the range 0 to 3, a 7 changes nothing.
        if (n >= lo && n <= hi) v = static_cast<int>(n);
    };
    switch (t.code) {
    case 1:
        p.pageSetupName = DxfIn::Text(t);
        break;
    case 2:
        p.configName = DxfIn::Text(t);
        break;
    case 4:
        p.mediaName = DxfIn::Text(t);
        break;
    case 6:
        p.viewName = DxfIn::Text(t);
        break;
    case 7:
        p.styleSheet = DxfIn::Text(t);
        break;
    case 40:
    case 41:
    case 42:
    case 43:
        real(p.margins[t.code - 40], true);
        break;
    case 44:
        real(p.paperWidth, true);
        break;
    case 45:
        real(p.paperHeight, true);
        break;
    case 46:
        real(p.originX, false);
        break;
    case 47:
        real(p.originY, false);
        break;
    case 48:
        real(p.windowMin[0], false);
        break;
    case 49:
        real(p.windowMin[1], false);
        break;
    case 140:
        real(p.windowMax[0], false);
        break;
    case 141:
        real(p.windowMax[1], false);
        break;
    case 142:
        real(p.numerator, true);
        break;
    case 143:
        real(p.denominator, true);
        break;
    case 70:
        // The limit takes in the highest named flag, 32768. Bits without a name here are kept and
        // written back.
        choice(p.flags, 0, 0xFFFF);
        break;
    case 72:
        choice(p.paperUnits, 0, 2);
        break;
    case 73:
        choice(p.rotation, 0, 3);
        break;
    case 74:
        choice(p.plotType, 0, 5);
        break;
    case 75:
        // 34 is the last index of the table in PlotSettings::Scale; the two must change together.
        choice(p.standardScale, 0, 34);
        break;
    case 76:
        choice(p.shadePlot, 0, 3);
        break;
    case 77:
        choice(p.shadeResLevel, 0, 5);
        break;
    case 78:
        choice(p.shadeDpi, 100, 32767);
        break;
    case 148:
        real(p.paperImageOriginX, false);
        break;
    case 149:
        real(p.paperImageOriginY, false);
        break;
    default:
        break;
    }
}

void Layout::ResolveReferences(DxfResolver& resolver) {
    // The cast gives null for an object of another class as well as for a null pointer. The handle
    // then becomes 0, and BlockTableRecordId returns a null id.
    auto* block = dynamic_cast<BlockTableRecord*>(resolver.Optional(m_block, this));
    m_block = block ? block->GetHandle() : 0;
}

} // namespace platform::drawing
