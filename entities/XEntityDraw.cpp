// Screen drawing of the entity base: colours, pens, arcs, segments, labels,
// markers and grips, and the base pick and rectangle tests.
#include "entities/XEntity.h"

#include "entities/InsertTransform.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityLineType.h"
#include "entities/XEntityView.h"
#include "geodesy/XMath.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Colours hold red in the low byte, green in the next and blue in the third: 0x0000FF is red and
// 0x00FFFF yellow.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kYellow = 0x00FFFF;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlue = 0xFF0000;

// Slot 0 of both tables is a filler, since TableColor reads them from 1. Index 7 has a colour in
// the DGN table but none in the DWG one, where it takes the ink.
constexpr std::uint32_t kDwgTable[7] = {0, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF};
constexpr std::uint32_t kDgnTable[8] = {0,        0xFF0000, 0x00FF00, 0x0000FF,
                                        0x00FFFF, 0xFF00FF, 0x007FFF, 0xFFFF00};

// The mask clears the top byte that the inversion sets, so black gives 0xFFFFFF and not
// 0xFFFFFFFF.
std::uint32_t Complement(std::uint32_t c) {
    return (~c) & 0xFFFFFF;
}

// The current document goes before the entity's own, so an entity of another document is coloured
// with the current one's palette. Null when there is neither, which TableColor accepts.
const XEntityDocument* ColourDocument(const XEntity& e) {
    const XEntityDocument* current = XEntityDocument::GetCurrent();
    return current ? current : e.m_pDoc;
}

} // namespace

// Turns a colour index into a colour. Index 1 is red in DWG numbering but blue in DGN; 8 to 256
// come from the document's palette in both. What has no entry (0, a negative index, one above 256,
// DWG's 7, or a palette index without a document) falls back to the caller's ink.
std::uint32_t TableColor(int index, bool dgn, std::uint32_t ink, const XEntityDocument* doc) {
    if (index >= 8 && index <= 256) {
        std::uint32_t c;
        if (doc && doc->GetPaletteColor(index, c)) return c;
        return ink;
    }
    if (dgn) return index >= 1 && index <= 7 ? kDgnTable[index] : ink;
    return index >= 1 && index <= 6 ? kDwgTable[index] : ink;
}

// Ink is white only on a dark screen; a print gets black whatever the screen's background is.
std::uint32_t XEntity::InkColor(bool printing) {
    return XDisplaySettings::Current().darkBackground && !printing ? kWhite : 0x000000;
}

std::uint32_t XEntity::GetPenColor(bool printing) const {
    const XEntityDocument* doc = ColourDocument(*this);
    const bool dgn = doc && doc->IsDgnCodification();
    const std::uint32_t ink = InkColor(printing);
    int c = m_nColor;
    // By block is resolved before by layer, so a block colour of -1 goes on to the entity's layer
    // on the next line. The other order would leave that -1 to TableColor, which gives the ink. In
    // DGN, 0 is not by block and stays 0.
    if (!dgn && c == 0) c = InsertTransform::Current().blockColor;
    if (c == -1 && m_pLayer) c = m_pLayer->GetLayerColor();
    std::uint32_t rgb = (dgn && c == 0) ? ink : TableColor(c, dgn, ink, doc);
    // The screen's background is not the paper's: printed ink stays as it is.
    if (!printing && rgb == XDisplaySettings::Current().backgroundColour) rgb = Complement(rgb);
    return rgb;
}

// The exported colour does not depend on the display: the ink is white and nothing is inverted
// against the background. The numbering comes from the entity's own document, while the palette
// may be the current document's.
std::uint32_t XEntity::GetJsonColor() const {
    if (!m_pLayer) return kWhite;
    const XEntityDocument* palette = ColourDocument(*this);
    if (m_pDoc && m_pDoc->IsDgnCodification()) {
        int c = m_nColor == -1 ? m_pLayer->GetLayerColor() : m_nColor;
        return c == 0 ? kWhite : TableColor(c, true, kWhite, palette);
    }
    const int block = InsertTransform::Current().blockColor;
    int c = m_nColor;
    // Both 0 and -2 stand for by block here. An entity by layer on layer "0" also takes the
    // block's colour: with a block colour of 3 it comes out green, whatever the layer's own
    // colour.
    if (c == 0 || c == -2)
        c = block;
    else if (c == -1)
        c = m_pLayer->GetLayerName() == "0" ? block : m_pLayer->GetLayerColor();
    return TableColor(c, false, kWhite, palette);
}

// The cases go by priority: highlight first, then single colour, then a missing layer, and last
// the layer's pen with the line type's dashes. Nothing is selected into a device, so the pen can
// be computed without drawing.
XPen ComputeEntityPen(const XEntity& e, const XEntityView& view, bool printing) {
    const XDisplaySettings& s = XDisplaySettings::Current();
    const int least = s.penWidth;
    if (s.singleColour) {
        if (e.m_bHighlighted) return XPen{XPen::kDash, least, kYellow, {}, false};
        return XPen{XPen::kSolid, least, XEntity::InkColor(printing), {}, false};
    }
    if (e.m_bHighlighted) return XPen{XPen::kDash, least, kYellow, {}, false};
    // An entity without a layer has no style or colour to take, so it shows as wide red dashes, on
    // paper too. The code below may then use m_pLayer without a test.
    if (!e.m_pLayer) return XPen{XPen::kDash, 4, kRed, {}, false};

    XPen pen{e.m_pLayer->GetLayerPenStyle(), 0, e.GetPenColor(printing), {}, false};
    if (pen.width < least) pen.width = least;

    // One element alone cannot alternate a dash and a gap, so such a line type keeps the layer's
    // style.
    if (s.simplified || !e.m_pLineType || e.m_pLineType->GetLineTypeDashes().size() < 2) return pen;
    const XEntityDocument* doc = e.m_pDoc;
    const double scale = view.GetScale();
    const double refDenominator = doc ? doc->GetReferenceScaleDenominator() : 1.0;
    // Both values are divisors below. When one is zero or nearly so the dashes are left out and
    // the layer's style stands.
    if (scale > 1e-5 && refDenominator > 1e-5) {
        const auto& elements = e.m_pLineType->GetLineTypeDashes();
        const double factor = (doc ? doc->GetLineTypeScaleFactor() : 1.0) *
                              (doc ? doc->GetScaleDenominator() : 1.0) / refDenominator;
        // At most eleven lengths; a length of 0 pixels takes the one kept
        // before it with it (none for the first), and near the start also
        // the one after it.
        const std::size_t count = std::min<std::size_t>(elements.size(), 11);
        // Lengths are whole pixels without sign; the order alone tells dash from gap. An element
        // of -2 units at 0.5 units per pixel, with factors of 1, gives 4. Lengths of 8, 2, 0, 2
        // become 8, 2: the zero takes the 2 before it away, and the last 2 is the gap after the 8.
        std::vector<int> kept;
        for (std::size_t i = 0; i < count; ++i) {
            const int length =
                static_cast<int>(std::fabs(elements[i] / scale * factor) * e.GetLineTypeScale());
            if (length != 0) {
                kept.push_back(length);
                continue;
            }
            if (!kept.empty()) kept.pop_back();
            if (i < 2) ++i;
        }
        // When no length is left the layer's style stays, as a user style needs at least one dash.
        // Flat caps keep a dash from running into the gap beside it.
        if (!kept.empty()) {
            pen.style = XPen::kUser;
            pen.dashes = std::move(kept);
            pen.flatCaps = true;
        }
    }
    return pen;
}

void XEntity::SelectPen(XDeviceContext& dc, const XEntityView& view) {
    XPen pen = ComputeEntityPen(*this, view, dc.IsPrinting());
    XPen previous = dc.SelectPen(pen);
    dc.SetTextColor(pen.color);
    PenState& pens = HeldPens();
    // Only the first pen replaced is remembered. A second SelectPen before RestorePen would
    // otherwise store the entity's own pen as the previous one, and the context would never get
    // its first pen back.
    if (!pens.previousPen) pens.previousPen = std::move(previous);
    pens.pen = std::move(pen);
}

// Does nothing when no pen is held, so an extra call is harmless. DrawPens may also give a slot
// whose record is already gone, hence the second test.
void XEntity::RestorePen(XDeviceContext& dc) {
    std::unique_ptr<PenState>* held = DrawPens(false);
    if (!held || !*held) return;
    std::unique_ptr<PenState>& pens = *held;
    if (pens->previousPen) dc.SelectPen(*pens->previousPen);
    // Both pens are emptied before the release, which lets a record go only when none of its four
    // pens is set. A vector pen still held keeps the record alive.
    pens->previousPen.reset();
    pens->pen.reset();
    ReleasePensIfDone();
}

namespace {

// The pen records let go after a draw, kept for the next entity's: a
// redraw of a large drawing would otherwise ask the heap for one and give it
// back at every entity. A handful suffices: only nested drawings hold more
// than one at a time.
template <class State> std::vector<std::unique_ptr<State>>& SparePenStates() {
    thread_local std::vector<std::unique_ptr<State>> spare;
    return spare;
}

// Whether this thread keeps the pens, read at every draw: a plain number,
// which the thread reads without the guard of the pens' own record.
thread_local int t_keptPens = 0;

} // namespace

// Gives the entity's record, made on first use or taken from the spare ones. Spare records hold no
// pens, because ReleasePensIfDone puts only empty ones there. The reference is good until the
// record is released.
XEntity::PenState& XEntity::HeldPens() {
    std::unique_ptr<PenState>& pens = *DrawPens(true);
    if (!pens) {
        auto& spare = SparePenStates<PenState>();
        if (spare.empty()) {
            pens = std::make_unique<PenState>();
        } else {
            pens = std::move(spare.back());
            spare.pop_back();
        }
    }
    return *pens;
}

void XEntity::ReleasePensIfDone() {
    std::unique_ptr<PenState>* held = DrawPens(false);
    if (!held) return;
    std::unique_ptr<PenState>& pens = *held;
    if (pens && !pens->pen && !pens->previousPen && !pens->vectorPen && !pens->previousVectorPen) {
        auto& spare = SparePenStates<PenState>();
        // Beyond 16 spare records the extra one is freed. In both cases the slot ends up null,
        // which the test below and the reuse of slots in DrawPens rely on.
        if (spare.size() < 16)
            spare.push_back(std::move(pens));
        else
            pens.reset();
    }
    // The table entry goes only when pens are held by entity; a thread's slot stays for the next
    // draw. DrawPens has already unlocked the table, so ForgetOwnPens can lock it again.
    if (!pens && t_keptPens == 0) ForgetOwnPens();
}

// Any thread may draw, each with its own entities: the table is guarded.
// Its slots do not move as others come and go.
struct XEntity::OwnPens {
    // Covers finding, adding and removing slots, not the records: these are used after the lock is
    // released, by the thread that draws the entity.
    std::mutex mutex;
    std::unordered_map<const XEntity*, std::unique_ptr<PenState>> byEntity;
};

XEntity::OwnPens& XEntity::PensHeldByEntities() {
    // Never destroyed: entities that static objects own go after it.
    static OwnPens* pens = new OwnPens;
    return *pens;
}

void XEntity::ForgetOwnPens() const {
    if (!m_bHoldsPens) return;
    OwnPens& own = PensHeldByEntities();
    // Declared outside the locked block, so that the record is destroyed after the mutex is
    // released and other threads do not wait for it.
    std::unique_ptr<PenState> gone;
    {
        const std::lock_guard<std::mutex> lock(own.mutex);
        if (auto it = own.byEntity.find(this); it != own.byEntity.end()) {
            gone = std::move(it->second);
            own.byEntity.erase(it);
        }
        m_bHoldsPens = false;
    }
}

// The pens the entities drawn by this thread hold, while it keeps them:
// as many as drawings nest, a few. A deque, so that a slot stays where it
// is while a nested drawing adds another.
struct XEntity::ThreadPens {
    // Number of PensOfThisThread objects alive on this thread. They may nest, and the slots last
    // until the outermost one ends.
    int scopes = 0;
    // A pair with a null record is a free slot, which another entity may take over.
    std::deque<std::pair<const XEntity*, std::unique_ptr<PenState>>> held;
};

XEntity::ThreadPens& XEntity::PensKeptByThread() {
    thread_local ThreadPens pens;
    return pens;
}

XEntity::PensOfThisThread::PensOfThisThread() {
    ++PensKeptByThread().scopes;
    // Kept equal to scopes, so that DrawPens can choose its storage without touching the thread's
    // record.
    ++t_keptPens;
}

XEntity::PensOfThisThread::~PensOfThisThread() {
    --t_keptPens;
    ThreadPens& pens = PensKeptByThread();
    // The end of the outermost scope drops the records still held without selecting their previous
    // pens again. RestorePen must therefore have run before it.
    if (--pens.scopes == 0) pens.held.clear();
}

// Finds the slot of this entity's pens: in the shared table by default, in the thread's own list
// while a PensOfThisThread lives. With make false, null means that no slot was found; with make
// true the result is never null, but the record in the slot may be.
std::unique_ptr<XEntity::PenState>* XEntity::DrawPens(bool make) const {
    if (t_keptPens == 0) {
        // An entity that holds nothing is answered here without taking the lock.
        if (!m_bHoldsPens && !make) return nullptr;
        OwnPens& own = PensHeldByEntities();
        const std::lock_guard<std::mutex> lock(own.mutex);
        // The subscript adds an empty slot when the entity has none; HeldPens then fills it.
        std::unique_ptr<PenState>& pens = own.byEntity[this];
        m_bHoldsPens = true;
        return &pens;
    }
    ThreadPens& kept = PensKeptByThread();
    // A plain search is enough for the few slots that nested drawings use, and it takes no lock.
    for (auto& [entity, pens] : kept.held)
        if (entity == this) return &pens;
    if (!make) return nullptr;
    // A slot let go is taken again.
    for (auto& slot : kept.held)
        if (!slot.second) {
            slot.first = this;
            return &slot.second;
        }
    return &kept.held.emplace_back(this, nullptr).second;
}

const std::optional<XPen>& XEntity::GetCurrentPen() const {
    // Returned when nothing is held, so that the reference is valid in that case too. A reference
    // to a held pen must not be kept past RestorePen.
    static const std::optional<XPen> none;
    const std::unique_ptr<PenState>* pens = DrawPens(false);
    return pens && *pens ? (*pens)->pen : none;
}

bool XEntity::SegmentOnScreen(const XEntityView& view, const double a[3], const double b[3], XDevicePoint& pa,
                              XDevicePoint& pb) {
    double ea[3], eb[3];
    // Both ends are converted before either output is written, so a failure leaves pa and pb as
    // they were.
    if (!view.WorldToEye(a, ea) || !view.WorldToEye(b, eb)) return false;
    view.EyeToScreen(ea, pa);
    view.EyeToScreen(eb, pb);
    return true;
}

void XEntity::DrawSegment(XDeviceContext& dc, const XEntityView& view, double x1, double y1, double z1,
                          double x2, double y2, double z2) {
    const double a[3] = {x1, y1, z1}, b[3] = {x2, y2, z2};
    XDevicePoint pa, pb;
    if (!SegmentOnScreen(view, a, b, pa, pb)) return;
    dc.DrawLine(pa, pb);
    MarkDrawn();
}

void XEntity::DrawArc(XDeviceContext& dc, const XEntityView& view, const double centre[3], double start,
                      double end, double radius, double z1, double z2) {
    const double p = view.GetScale();
    // A radius under two pixels is drawn as a single dot, as its chords could not be told apart.
    if (radius < 2 * p) {
        double eye[3];
        if (view.WorldToEye(centre, eye)) {
            XDevicePoint c;
            view.EyeToScreen(eye, c);
            dc.DrawLine(c, c);
        }
        MarkDrawn();
        return;
    }
    // Angles are in radians and the arc turns counter-clockwise from start. A start of 3 and an
    // end of 1 give an end of about 7.28; equal angles give a full turn.
    while (end <= start)
        end += 2 * M_PI;
    const double sweep = end - start;
    if (radius * sweep < 1e-5) return;
    // The step is the angle whose chord strays one pixel from the arc. For a radius of 100 at 1
    // unit per pixel, q is 0.99 and the step about 0.283, so a full circle takes 23 chords.
    const double q = 1 - p / radius;
    const double step = (q >= -1 && q <= 1 && p > 0) ? 2 * std::acos(q) : sweep;
    // The limit applies before the cast: when p is lost in rounding against a huge radius, q is 1,
    // the step 0 and the quotient infinite, which no int can hold. The result is then a million
    // chords.
    const int n = static_cast<int>(std::min(std::floor(sweep / step) + 1, 1e6));
    const double da = sweep / n, dz = (z2 - z1) / n;
    const auto clip = view.GetEyeClipRect();
    const double box[4] = {clip[0], clip[1], clip[2], clip[3]};

    // Consecutive visible chords are gathered into one polyline, so that a dash pattern runs on
    // across them instead of starting again at each chord.
    std::vector<XDevicePoint> line;
    auto flush = [&] {
        if (line.size() >= 2) dc.DrawPolyline(line);
        line.clear();
    };
    auto toEye = [&](double angle, double z, double out[3]) {
        const double w[3] = {centre[0] + radius * std::cos(angle), centre[1] + radius * std::sin(angle), z};
        return view.WorldToEye(w, out);
    };
    double prev[3];
    if (!toEye(start, z1, prev)) return;
    for (int i = 1; i <= n; ++i) {
        double next[3];
        // A point the view cannot convert ends the arc, but what was gathered before it is still
        // drawn.
        if (!toEye(start + da * i, z1 + dz * i, next)) break;
        // The clip works on copies. The unclipped end must remain in next, as the following chord
        // starts there.
        double x1 = prev[0], y1 = prev[1], x2 = next[0], y2 = next[1];
        if (!ClipSegmentToRect(box, x1, y1, x2, y2)) {
            flush();
        } else {
            const double e1[3] = {x1, y1, prev[2]}, e2[3] = {x2, y2, next[2]};
            XDevicePoint d1, d2;
            view.EyeToScreen(e1, d1);
            view.EyeToScreen(e2, d2);
            // A start that differs from the last point means that the arc comes back into the
            // window, so a new run begins.
            if (line.empty() || !(line.back() == d1)) {
                flush();
                line.push_back(d1);
            }
            line.push_back(d2);
            // The chord's end was cut, so the arc leaves the window here and nothing may be joined
            // to this run.
            if (x2 != next[0] || y2 != next[1]) flush();
        }
        std::copy(next, next + 3, prev);
    }
    flush();
    MarkDrawn();
}

void XEntity::DrawText(XDeviceContext& dc, XDevicePoint a, XDevicePoint b, const std::string& text) {
    // The ends are swapped so that the text reads from left to right and never upside down.
    if (b.x < a.x) std::swap(a, b);
    const double angle = std::atan2(double(b.y - a.y), double(b.x - a.x));
    // Device y grows downwards: a clockwise turn on the device is a
    // counter-clockwise escapement of the text.
    const int escapement = 3600 - static_cast<int>(angle * 1800.0 / M_PI);
    const int w = dc.TextWidth(text);
    // The middle of the text's width falls a third of the way from a to b. With a at 0, b at 90
    // and a width of 40, x is 30 - 20 = 10 and the text spans 10 to 50.
    const int x = a.x + (b.x - a.x) / 3 - static_cast<int>(std::cos(angle) * w / 2);
    const int y = a.y + (b.y - a.y) / 3 - static_cast<int>(std::sin(angle) * w / 2);
    // A line rising at 45 degrees has a negative angle and gives about 3600 + 450; the remainder
    // brings it back to about 450.
    dc.DrawText(x, y, text, escapement % 3600);
}

void XEntity::DrawDirectionAxes(XDeviceContext& dc, const double point[3], const double direction[3],
                                const XEntityView& view, const std::string& label) {
    const XDisplaySettings& s = XDisplaySettings::Current();
    if (s.markerSize < 5) return;
    Eigen::Vector3d dir(direction[0], direction[1], direction[2]);
    if (dir.norm() <= 1e-12) return;
    // Pixels times units per pixel: the axes keep their size on the screen at any zoom.
    const double length = s.markerSize * view.GetScale();
    const Eigen::Vector3d d = dir.normalized() * length;
    // The direction turned by 90 degrees in plan. For a vertical direction it is zero, and the
    // second axis shrinks to a point.
    const Eigen::Vector3d n(-d.y(), d.x(), 0);
    const Eigen::Vector3d o(point[0], point[1], point[2]);
    const std::uint32_t colour =
        (s.singleColour || !s.dwgBackEnd) ? InkColor(dc.IsPrinting()) : Complement(s.backgroundColour);
    const XPen previous = dc.SelectPen(XPen{XPen::kSolid, s.penWidth, colour, {}, false});
    auto segment = [&](const Eigen::Vector3d& p, const Eigen::Vector3d& q) {
        DrawSegment(dc, view, p.x(), p.y(), p.z(), q.x(), q.y(), q.z());
    };
    const Eigen::Vector3d e1 = o + d, e2 = o + n;
    segment(o, e1);
    // Each barb goes a fifth of the length back and a fifth sideways, so it makes 45 degrees with
    // its axis.
    segment(e1, e1 - (d + n) / 5);
    segment(e1, e1 - (d - n) / 5);
    segment(o, e2);
    segment(e2, e2 - (n - d) / 5);
    segment(e2, e2 - (n + d) / 5);
    if (!label.empty()) {
        const Eigen::Vector3d f = o + 3 * d;
        XDevicePoint a, b;
        const double wa[3] = {e1.x(), e1.y(), e1.z()}, wb[3] = {f.x(), f.y(), f.z()};
        view.WorldToScreen(wa, a);
        view.WorldToScreen(wb, b);
        dc.SetTextColor(colour);
        DrawText(dc, a, b, label);
    }
    dc.SelectPen(previous);
}

void XEntity::DrawAngleAxes(XDeviceContext& dc, double x, double y, double z, double angle,
                            const XEntityView& view, const std::string& label) {
    const XDisplaySettings& s = XDisplaySettings::Current();
    if (s.markerSize < 5) return;
    const double length = s.markerSize * view.GetScale();
    const XPen previous = dc.SelectPen(XPen{XPen::kSolid, s.penWidth, InkColor(dc.IsPrinting()), {}, false});
    // Measured from the axis direction, which leaves 18 degrees between the barb and the shaft.
    constexpr double kBarb = 2.827433388230814; // 162 degrees
    for (double a : {angle, angle + M_PI / 2}) {
        const double ex = x + length * std::cos(a), ey = y + length * std::sin(a);
        DrawSegment(dc, view, x, y, z, ex, ey, z);
        for (double side : {kBarb, -kBarb})
            DrawSegment(dc, view, ex, ey, z, ex + length / 4 * std::cos(a + side),
                        ey + length / 4 * std::sin(a + side), z);
        // The exact comparison holds because the first value of the loop is a copy of angle. It
        // puts the label on the first axis alone.
        if (a == angle && !label.empty()) {
            const double wa[3] = {x, y, z},
                         wb[3] = {x + 2 * length * std::cos(a), y + 2 * length * std::sin(a), z};
            XDevicePoint pa, pb;
            view.WorldToScreen(wa, pa);
            view.WorldToScreen(wb, pb);
            DrawText(dc, pa, pb, label);
        }
    }
    dc.SelectPen(previous);
}

void XEntity::DrawHandles(XDeviceContext& dc, const XEntityView& view, int mode, int current) {
    if (mode != 1 && mode != 2) return;
    // Half the side of the square: a grip size of 6 gives 4, so a square of 8 pixels around the
    // vertex.
    const int half = XDisplaySettings::Current().gripSize / 2 + 1;
    const XPen previous = dc.SelectPen(XPen{XPen::kSolid, 0, kBlue, {}, false});
    // Vertices are numbered from 1, and current uses the same numbers, so 0 marks none of them in
    // red.
    for (int i = 1; i <= GetVertexCount(); ++i) {
        const auto v = GetVertex(i);
        XDevicePoint p;
        view.WorldToScreen(v.data(), p);
        const XDeviceRect r{p.x - half, p.y - half, p.x + half, p.y + half};
        dc.FillRect(r, i == current ? kRed : kBlue);
        dc.FrameRect(r);
    }
    dc.SelectPen(previous);
}

// ---- Picking ----

namespace {

// Whether two closed intervals overlap in both directions, with a positive
// width or height.
bool BoxesOverlap(const double a[4], const double b[4]) {
    const double w = std::min(a[2], b[2]) - std::max(a[0], b[0]);
    const double h = std::min(a[3], b[3]) - std::max(a[1], b[1]);
    // The box of a horizontal line has no height and still counts, since its width is positive.
    // Boxes that share an edge overlap; those that meet at one corner do not. An inverted box
    // gives a negative width and matches nothing.
    return w >= 0 && h >= 0 && (w > 0 || h > 0);
}

} // namespace

// Returns the number of the vertex hit, from 1, or -2 when only the box is hit, or 0. The vertex
// test writes result as it goes: after a hit it holds that vertex, otherwise the last one tried.
int XEntity::BaseHitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                         const XEntityView* view) {
    const auto dir = view ? view->GetViewDirection() : std::array<double, 3>{0, 0, 1};
    const double h = tolerance / 2;
    if (m_pLayer && (m_pLayer->IsLayerFrozen() || !m_pLayer->IsLayerOn())) return 0;
    // With a view, an entity that was not drawn cannot be picked.
    if (view && !m_bDrawn) return 0;
    if (vertexTest) {
        const Eigen::Vector3d d = Eigen::Vector3d(dir[0], dir[1], dir[2]).normalized();
        const Eigen::Vector3d p(pick[0], pick[1], pick[2]);
        for (int i = 1; i <= GetVertexCount(); ++i) {
            const auto v = GetVertex(i);
            std::copy(v.begin(), v.end(), result);
            const Eigen::Vector3d w = p - Eigen::Vector3d(v[0], v[1], v[2]);
            // The cross product with a unit direction is the distance to the pick line, so depth
            // does not count. Seen from above, an offset of (3, 4, 10) gives 5.
            if (w.cross(d).norm() < h) return i;
        }
    }
    double box[4] = {m_extents.xmin, m_extents.ymin, m_extents.xmax, m_extents.ymax};
    // An entity in a block has its box in the block's coordinates, and must be placed before it is
    // compared with the pick.
    if (GetOwnerBlock()) ApplyInsertTransformToBox(box);
    double square[4] = {pick[0] - h, pick[1] - h, pick[0] + h, pick[1] + h};
    if (view) {
        double eyeBox[4], eyeSquare[4];
        if (!view->WorldRectToEye(box, eyeBox) || !view->WorldRectToEye(square, eyeSquare)) return 0;
        std::copy(eyeBox, eyeBox + 4, box);
        std::copy(eyeSquare, eyeSquare + 4, square);
    }
    return BoxesOverlap(box, square) ? -2 : 0;
}

int XEntity::HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                     const XEntityView* view) {
    return BaseHitTest(pick, result, tolerance, vertexTest, view);
}

// Looks at the box alone, without the layer and drawn tests of BaseHitTest. The rectangle must be
// ordered, minimum before maximum.
bool XEntity::BaseIntersectsRect(const double rect[4]) const {
    double box[4] = {m_extents.xmin, m_extents.ymin, m_extents.xmax, m_extents.ymax};
    if (GetOwnerBlock()) ApplyInsertTransformToBox(box);
    return BoxesOverlap(box, rect);
}

bool XEntity::IntersectsRect(const double rect[4]) const {
    return BaseIntersectsRect(rect);
}

bool XEntity::PointNearSegment(const double pick[3], const double a[3], const double b[3],
                               const double eye[3], double nearest[3], double tolerance, double* length) {
    const Eigen::Vector3d pa(a[0], a[1], a[2]), pb(b[0], b[1], b[2]);
    const Eigen::Vector3d seg = pb - pa;
    const double len = seg.norm();
    // Set before the length test, so the caller gets it even for a segment too short to pick.
    if (length) *length = len;
    if (len < 1e-5) return false;
    const Eigen::Vector3d u = seg / len;
    Eigen::Vector3d d(eye[0], eye[1], eye[2]);
    // Without a usable eye direction the pick is made from above.
    if (d.norm() < 1e-12) d = Eigen::Vector3d::UnitZ();
    d.normalize();
    const Eigen::Vector3d p(pick[0], pick[1], pick[2]);
    // Closest points of the segment's line (pa + t u) and the pick line (p + s d).
    const Eigen::Vector3d w = pa - p;
    const double b2 = u.dot(d), dd = u.dot(w), e = d.dot(w);
    const double denom = 1 - b2 * b2;
    // With u of length 1, t is a distance along the segment from pa. For a segment along X from
    // the origin, a pick at (3, 1, 5) and a vertical eye, dd is -3 and t is 3. The nearest point
    // is then (3, 0, 0), at distance 1.
    double t;
    if (std::fabs(denom) < 1e-12)
        t = -dd; // the segment runs along the pick line
    else
        t = (b2 * e - dd) / denom;
    const Eigen::Vector3d onSegment = pa + t * u;
    const Eigen::Vector3d rel = onSegment - p;
    // The part along the pick line is taken away, so only the offset seen on the screen counts.
    const double distance = (rel - rel.dot(d) * d).norm();
    // Written even when the answer is false, and not limited to the ends: it may lie up to the
    // tolerance beyond them on a hit, and further on a miss.
    nearest[0] = onSegment.x();
    nearest[1] = onSegment.y();
    nearest[2] = onSegment.z();
    return distance < tolerance && t >= -tolerance && t <= len + tolerance;
}

void XEntity::DrawPlainCross(XDeviceContext& dc, const XEntityView& view, const double p[3], bool withPen) {
    // The arms are in pixels, so the cross keeps its size at any zoom. With withPen false it takes
    // the pen already in the context.
    auto cross = [&] {
        XDevicePoint d;
        view.WorldToScreen(p, d);
        dc.DrawLine({d.x - 3, d.y}, {d.x + 2, d.y});
        dc.DrawLine({d.x, d.y - 3}, {d.x, d.y + 2});
    };
    if (withPen)
        DrawWithPen(dc, view, cross);
    else
        cross();
}
