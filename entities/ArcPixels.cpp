#include "entities/ArcPixels.h"

#include "entities/XEntity.h"
#include "entities/XEntityView.h"
#include "entities/XPainterDevice.h"
#include "entities/XPlanView.h"
#include "geodesy/XMath.h"
#include "platform/drawing/GsRaster.h"

#include <QImage>
#include <QLineF>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <utility>

// The walk below in the processor's own instructions, but for the address
// sanitizer, which sees into the compiler's stores and not into these.
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
#define KST_WALK_BY_MOVES 1
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#undef KST_WALK_BY_MOVES
#endif
#endif
#endif

namespace {

constexpr int kFar = 1 << 20;

struct Target {
    uchar* bits;
    qsizetype stride;
    int width, height;
    std::uint32_t colour;
    qsizetype row; // pixels a line
};

// Steps 0..steps of a chord whose pixels all lie in the picture, by their
// index from at: major each step, and minor more where the carry of rest
// by add reaches d.
[[gnu::always_inline]] inline void WalkIndex(const Target& t, qsizetype at, qsizetype major, qsizetype minor,
                                             int steps, std::int64_t rest, std::int64_t add, std::int64_t d) {
    auto* const pixels = reinterpret_cast<std::uint32_t*>(t.bits);
    const std::uint32_t colour = t.colour;
    const qsizetype both = major + minor;
#ifdef KST_WALK_BY_MOVES
    // The carry's two choices by moves, never jumps, which the compiler
    // makes of them as it sees fit; and each step's two outcomes made from
    // the last step's numbers alone, so that the carry waits on one addition
    // a pixel, not three. What is held is the rest less d, below none until
    // it carries.
    if (steps < 0) return;
    qsizetype left = steps;
    std::int64_t pending = rest - d;
    const std::int64_t carried = add - d;
    std::int64_t ifCarried;
    qsizetype crossed;
    asm volatile("1:\n\t"
                 "movl %[colour], (%[pixels],%[at],4)\n\t"
                 "lea (%[pending],%[carried]), %[ifCarried]\n\t"
                 "lea (%[at],%[both]), %[crossed]\n\t"
                 "add %[major], %[at]\n\t"
                 "add %[add], %[pending]\n\t"
                 "cmovns %[ifCarried], %[pending]\n\t"
                 "cmovns %[crossed], %[at]\n\t"
                 "sub $1, %[left]\n\t"
                 "jns 1b"
                 : [at] "+r"(at), [pending] "+r"(pending), [left] "+r"(left), [ifCarried] "=&r"(ifCarried),
                   [crossed] "=&r"(crossed)
                 : [pixels] "r"(pixels), [colour] "r"(colour), [carried] "r"(carried), [both] "r"(both),
                   [major] "r"(major), [add] "r"(add)
                 : "cc", "memory");
#else
    // Counted down to none, which costs a step less than up to last.
    for (int left = steps; left >= 0; --left) {
        pixels[at] = colour;
        rest += add;
        const std::int64_t carried = rest - d;
        const bool carry = carried >= 0;
        rest = carry ? carried : rest;
        at += carry ? both : major;
    }
#endif
}

// Steps first..last of the major axis (along x unless Steep): at the i-th
// the minor pixel is b0 + dir * (offset + (rest + i add) / d), carried
// without division or branches, which an arc's short chords of every
// slope would mispredict. A chord whose minor pixels all lie in the
// picture (Inside) walks its pixels' index without looking at each.
template <bool Steep, bool Inside>
void Walk(const Target& t, int first, int last, int b0, int dir, std::int64_t offset, std::int64_t rest,
          std::int64_t add, std::int64_t d) {
    uchar* const bits = t.bits;
    const qsizetype stride = t.stride;
    const std::uint32_t colour = t.colour;
    if constexpr (Inside) {
        const qsizetype row = t.row, major = Steep ? row : 1, minor = dir * (Steep ? 1 : row);
        const qsizetype b = b0 + dir * offset;
        WalkIndex(t, Steep ? first * row + b : b * row + first, major, minor, last - first, rest, add, d);
        return;
    }
    const int highB = (Steep ? t.width : t.height) - 1;
    for (int a = first; a <= last; ++a) {
        const int b = b0 + dir * static_cast<int>(offset);
        if (b >= 0 && b <= highB) {
            const int x = Steep ? b : a, y = Steep ? a : b;
            reinterpret_cast<std::uint32_t*>(bits + y * stride)[x] = colour;
        }
        rest += add;
        const bool carry = rest >= d;
        rest -= carry ? d : 0;
        offset += carry;
    }
}

// A chord whose pixels all lie in the picture, walked from its own end,
// step 0, with nothing to cut off.
[[gnu::always_inline]] inline void ChordInside(const Target& t, int x0, int y0, int x1, int y1) {
    int dx = x1 - x0, dy = y1 - y0;
    const bool steep = std::abs(dy) > std::abs(dx);
    if ((steep ? dy : dx) < 0) x0 = x1, y0 = y1, dx = -dx, dy = -dy;
    const std::int64_t da = steep ? dy : dx, db = steep ? dx : dy;
    // The carry the cut chords of PutChord start with, at their step 0.
    std::int64_t d = 1, add = 0, rest = 0;
    if (db > 0)
        d = 2 * da, add = 2 * db, rest = db - 1;
    else if (db < 0)
        d = da, add = -db, rest = da - 1;
    const qsizetype row = t.row, dir = db < 0 ? -1 : 1;
    WalkIndex(t, y0 * row + x0, steep ? row : 1, steep ? dir : dir * row, static_cast<int>(da), rest, add, d);
}

// The same, called, not inlined: in the loops of the arcs the compiler
// makes jumps of the C++ walk's choices.
[[gnu::noinline]] void PutChordInside(const Target& t, int x0, int y0, int x1, int y1) {
    ChordInside(t, x0, y0, x1, y1);
}

// Whether both ends lie in the picture, and so every pixel between them.
bool Inside(const Target& t, int x0, int y0, int x1, int y1) {
    return static_cast<unsigned>(x0) < static_cast<unsigned>(t.width) &&
           static_cast<unsigned>(x1) < static_cast<unsigned>(t.width) &&
           static_cast<unsigned>(y0) < static_cast<unsigned>(t.height) &&
           static_cast<unsigned>(y1) < static_cast<unsigned>(t.height);
}

// The painter's one-pixel line between whole pixels, in whole numbers:
// along the major axis each step from end to end, and in each step the
// minor pixel under the line at the step's middle (at its start for a
// falling line), a crossing exactly on a pixel's edge going to the side of
// the line's start. Steps are counted, not measured, so a chord costs what
// its pixels cost.
void PutChord(const Target& t, int x0, int y0, int x1, int y1) {
    if (Inside(t, x0, y0, x1, y1)) {
        // Most chords lie wholly in the picture.
        PutChordInside(t, x0, y0, x1, y1);
        return;
    }
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    int a0 = steep ? y0 : x0, b0 = steep ? x0 : y0, a1 = steep ? y1 : x1, b1 = steep ? x1 : y1;
    if (a1 < a0) std::swap(a0, a1), std::swap(b0, b1);
    const int first = std::max(a0, 0), last = std::min(a1, (steep ? t.height : t.width) - 1);
    if (first > last) return;
    const std::int64_t da = a1 - a0, db = b1 - b0, k = first - a0;
    std::int64_t n = 0, d = 1, add = 0;
    if (db > 0) {
        // Minor offset at step k: ceil((2k + 1) db / 2 da) - 1.
        d = 2 * da, add = 2 * db, n = (2 * k + 1) * db - 1;
    } else if (db < 0) {
        // Minor offset at step k: -ceil(k |db| / da).
        d = da, add = -db, n = k * add + da - 1;
    }
    const int dir = db < 0 ? -1 : 1;
    // From its own end (most chords) n is under d: no division.
    const std::int64_t offset = k ? n / d : 0, rest = k ? n % d : n;
    const bool inside = std::min(b0, b1) >= 0 && std::max(b0, b1) < (steep ? t.width : t.height);
    if (steep && inside)
        Walk<true, true>(t, first, last, b0, dir, offset, rest, add, d);
    else if (steep)
        Walk<true, false>(t, first, last, b0, dir, offset, rest, add, d);
    else if (inside)
        Walk<false, true>(t, first, last, b0, dir, offset, rest, add, d);
    else
        Walk<false, false>(t, first, last, b0, dir, offset, rest, add, d);
}

bool Near(int x, int y) {
    return std::abs(x) < kFar && std::abs(y) < kFar;
}

Target TargetOf(QImage& image, std::uint32_t colour) {
    const qsizetype stride = image.bytesPerLine();
    return {image.bits(), stride, image.width(), image.height(), colour | 0xFF000000u, stride / 4};
}

// Ends too far out for the whole numbers go to the line code that clips
// first, kept apart from the chords' own path, which the arcs' loops take
// in: a call for each of their short chords costs what its pixels cost.
[[gnu::noinline]] void LightFar(QImage& image, const Target& t, int x0, int y0, int x1, int y1) {
    const QLineF line(x0, y0, x1, y1);
    platform::drawing::RasterLines(image, image.rect(), &line, 1, t.colour);
}

[[gnu::always_inline]] inline void Light(QImage& image, const Target& t, int x0, int y0, int x1, int y1) {
    if (Near(x0, y0) && Near(x1, y1))
        PutChord(t, x0, y0, x1, y1);
    else
        LightFar(image, t, x0, y0, x1, y1);
}

} // namespace

int ArcChordCount(double sweep, double q) {
    if (q >= 0.5 && q < 1) {
        // 2 acos q = 4 asin s, s = sqrt y, y = (1 - q) / 2 (exact for these
        // q), and asin s / s = 1 + y / 6 + 3 y^2 / 40 + 5 y^3 / 112 +
        // 35 y^4 / 1152 + ...; with y at most 1/4 the terms left out, each
        // at most 63/2816 y^n, add up to under y^5 / (1 - y) / 40. The
        // margins hold the rounding of these few steps and of the library.
        const double y = (1 - q) / 2, s = std::sqrt(y);
        const double sum = 1 + y * (1.0 / 6 + y * (3.0 / 40 + y * (5.0 / 112 + y * (35.0 / 1152))));
        const double rest = y * y * y * y * y / (1 - y) / 40;
        const double fewest = sweep / (4 * s * (sum + rest) * (1 + 1e-12)),
                     most = sweep / (4 * s * sum * (1 - 1e-12));
        // sweep / step lies between these two: where they have the same
        // whole part it is the count's (under the million, the cut to a
        // whole number is floor's, and cheaper).
        if (fewest >= 0 && most < 1e6 && static_cast<int>(fewest) == static_cast<int>(most))
            return static_cast<int>(fewest) + 1;
    }
    const double step = q >= -1 && q <= 1 ? 2 * std::acos(q) : sweep;
    return static_cast<int>(std::min(std::floor(sweep / step) + 1, 1e6));
}

void LightChords(QImage& image, const XDevicePoint* ends, std::size_t count, std::uint32_t colour) {
    const Target target = TargetOf(image, colour);
    for (std::size_t i = 0; i < count; ++i) {
        const XDevicePoint a = ends[2 * i], b = ends[2 * i + 1];
        // A symbol's short lines lie in the picture, nearly all of them:
        // straight to their pixels, without the far ends' test first.
        if (Inside(target, a.x, a.y, b.x, b.y))
            PutChordInside(target, a.x, a.y, b.x, b.y);
        else
            Light(image, target, a.x, a.y, b.x, b.y);
    }
}

namespace {

// A view's two steps as the chords below take them: through its virtual
// calls, or inlined for the plain plan view of pictures and tests.
struct AnyView {
    const XEntityView& view;
    bool ToEye(const double world[3], double eye[3]) const { return view.WorldToEye(world, eye); }
    void ToScreen(const double eye[3], XDevicePoint& d) const { view.EyeToScreen(eye, d); }
    bool Within(const double[4], int) const { return false; }
    bool Holds(const double[3], double, const double[4], const Target&) const { return false; }
    static constexpr bool kEyeIsWorld = false;
};

struct PlanView {
    const XPlanView& view;
    bool ToEye(const double world[3], double eye[3]) const {
        XPlanView::PlanWorldToEye(world, eye);
        return true;
    }
    void ToScreen(const double eye[3], XDevicePoint& d) const { view.PlanEyeToScreen(eye, d); }
    // Whether the points of the clip box, which are the view's pixels and
    // a pixel beyond at most, all have whole numbers under bound.
    bool Within(const double box[4], int bound) const {
        return (box[2] - box[0]) / view.GetScaleX() < bound - 2 &&
               (box[3] - box[1]) / view.GetScaleY() < bound - 2;
    }
    // Whether the curve's square lies two pixels within the clip box and
    // the picture: all its vertices are in view and round to pixels of the
    // picture, the turns' rounding being far under a pixel.
    bool Holds(const double centre[3], double radius, const double box[4], const Target& t) const {
        const double margin = 2 * view.XPlanView::GetScaleX();
        const double low[3] = {centre[0] - radius, centre[1] - radius, centre[2]},
                     high[3] = {centre[0] + radius, centre[1] + radius, centre[2]};
        if (!(low[0] >= box[0] + margin && high[0] <= box[2] - margin && low[1] >= box[1] + margin &&
              high[1] <= box[3] - margin))
            return false;
        XDevicePoint a, b;
        view.PlanEyeToScreen(low, a);
        view.PlanEyeToScreen(high, b);
        // The screen's y grows downwards.
        return a.x >= 2 && b.x <= t.width - 3 && b.y >= 2 && a.y <= t.height - 3;
    }
    static constexpr bool kEyeIsWorld = true;
};

// The cos and sin, as the library gives them, of the three angles a curve
// turns by: its chords' step, its start and its end.
struct Turn {
    double stepCos, stepSin, startCos, startSin, endCos, endSin;
};

Turn TurnOf(double start, double end, double da) {
    return {std::cos(da), std::sin(da), std::cos(start), std::sin(start), std::cos(end), std::sin(end)};
}

// A whole turn's end and step follow from its start and its count of
// chords, and a drawing's circles come back to the same few of these (a
// start of 0, the counts of the radii in view): kept here, one look for
// all three angles.
Turn WholeTurnOf(double start, double end, double da, int n) {
    struct Known {
        std::uint64_t start = ~std::uint64_t{0};
        int n = 0;
        Turn turn{};
    };
    thread_local Known known[64];
    std::uint64_t bits = 0;
    std::memcpy(&bits, &start, sizeof bits);
    Known& k = known[((bits ^ static_cast<std::uint64_t>(n)) * 0x9E3779B97F4A7C15ull) >> 58];
    if (k.start != bits || k.n != n) k = {bits, n, TurnOf(start, end, da)};
    return k.turn;
}

// A chord of a held curve (below) between two of its vertices' pixels, x
// in the low half. The walk by moves, which has no choices to make jumps
// of, goes into the curve's loop; the C++ walk is called.
[[gnu::always_inline]] inline void HeldChord(const Target& t, std::uint64_t from, std::uint64_t to) {
    const int x0 = static_cast<int>(static_cast<std::uint32_t>(from)), y0 = static_cast<int>(from >> 32),
              x1 = static_cast<int>(static_cast<std::uint32_t>(to)), y1 = static_cast<int>(to >> 32);
#ifdef KST_WALK_BY_MOVES
    ChordInside(t, x0, y0, x1, y1);
#else
    PutChordInside(t, x0, y0, x1, y1);
#endif
}

// A curve the plan view holds (PlanView::Holds): its vertices turned, placed
// and joined with none of the tests the others need. Each vertex rounds
// from a half up, so its pixel is the whole part of the sum with a half.
// x and y go side by side where the processor has pairs of doubles, by
// the steps the turns and PlanEyeToScreen take one number at a time, to
// the bit: a product by minus the sine is minus the product, and a sum
// with it the difference.
void HeldChords(const Target& target, const XPlanView::Frame& frame, const double centre[3], double start,
                double da, double radius, const Turn& turn, int n) {
    constexpr int kRun = 64;
    // The vertices' pixels, x in the low half.
    std::uint64_t placed[kRun + 1];
#ifdef __SSE2__
    const __m128d origin = _mm_set_pd(frame.originY, frame.originX), scale = _mm_set1_pd(frame.scale),
                  height = _mm_set1_pd(frame.height), half = _mm_set1_pd(0.5),
                  middle = _mm_set_pd(centre[1], centre[0]), size = _mm_set1_pd(radius),
                  stepCos = _mm_set1_pd(turn.stepCos), stepSin = _mm_set_pd(turn.stepSin, -turn.stepSin);
    auto pixelOf = [&](__m128d cosSin) {
        const __m128d world = _mm_add_pd(middle, _mm_mul_pd(size, cosSin));
        const __m128d q = _mm_div_pd(_mm_sub_pd(world, origin), scale);
        // x is q itself; y is the height less q, the screen's y growing downwards.
        const __m128d v = _mm_move_sd(_mm_sub_pd(height, q), q);
        std::uint64_t xy;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&xy), _mm_cvttpd_epi32(_mm_add_pd(v, half)));
        return xy;
    };
    auto turned = [&](double c, double s, int count, std::uint64_t* out) {
        __m128d cosSin = _mm_set_pd(s, c);
        for (int k = 0; k < count; ++k) {
            cosSin = _mm_add_pd(_mm_mul_pd(cosSin, stepCos),
                                _mm_mul_pd(_mm_shuffle_pd(cosSin, cosSin, 1), stepSin));
            out[k] = pixelOf(cosSin);
        }
    };
    auto at = [&](double c, double s) { return pixelOf(_mm_set_pd(s, c)); };
#else
    auto at = [&](double c, double s) {
        const double x = (centre[0] + radius * c - frame.originX) / frame.scale,
                     y = frame.height - (centre[1] + radius * s - frame.originY) / frame.scale;
        return static_cast<std::uint32_t>(static_cast<int>(x + 0.5)) |
               static_cast<std::uint64_t>(static_cast<std::uint32_t>(static_cast<int>(y + 0.5))) << 32;
    };
    auto turned = [&](double c, double s, int count, std::uint64_t* out) {
        for (int k = 0; k < count; ++k) {
            const double next = c * turn.stepCos - s * turn.stepSin;
            s = s * turn.stepCos + c * turn.stepSin;
            c = next;
            out[k] = at(c, s);
        }
    };
#endif
    placed[0] = at(turn.startCos, turn.startSin);
    for (int done = 0; done < n;) {
        // The vertices turned a chord at a time from the angle taken afresh,
        // so that the turns' rounding does not add up along a huge circle;
        // the last vertex is the end itself.
        const int count = std::min(kRun, n - done);
        turned(done ? std::cos(start + da * done) : turn.startCos,
               done ? std::sin(start + da * done) : turn.startSin, count, placed + 1);
        done += count;
        if (done == n) placed[count] = at(turn.endCos, turn.endSin);
        for (int k = 1; k <= count; ++k)
            if (placed[k - 1] != placed[k]) HeldChord(target, placed[k - 1], placed[k]);
        placed[0] = placed[count];
    }
}

// False, with nothing drawn, when the view cannot take the arc's start.
template <class View>
bool Chords(QImage& picture, const Target& target, const View& view, const XEntityView& anyView,
            const double centre[3], double start, double end, double radius, bool wholeTurn, int n) {
    const double da = (end - start) / n;
    // An arc's ends and steps come back only with the arc itself.
    const Turn turn = wholeTurn ? WholeTurnOf(start, end, da, n) : TurnOf(start, end, da);
    const double turnCos = turn.stepCos, turnSin = turn.stepSin, startCos = turn.startCos,
                 startSin = turn.startSin, endCos = turn.endCos, endSin = turn.endSin;
    const auto clip = anyView.GetEyeClipRect();
    const double box[4] = {clip[0], clip[1], clip[2], clip[3]};
    // Most of a drawing's small curves: nothing of them to look at, the
    // vertices nor the chords.
    if constexpr (View::kEyeIsWorld)
        if (view.Holds(centre, radius, box, target)) {
            HeldChords(target, view.view.PlanFrame(), centre, start, da, radius, turn, n);
            return true;
        }
    auto inside = [&box](const double e[3]) {
        return e[0] >= box[0] && e[0] <= box[2] && e[1] >= box[1] && e[1] <= box[3];
    };
    // Chords wholly beyond one side of the view, most of those out of it,
    // have nothing to clip: beyond it further than the clip's tolerance
    // (under a hundredth of a unit) takes ends as on it.
    constexpr double far = 0.01;
    auto beyond = [&box](double x1, double y1, double x2, double y2) {
        return (x1 < box[0] - far && x2 < box[0] - far) || (x1 > box[2] + far && x2 > box[2] + far) ||
               (y1 < box[1] - far && y2 < box[1] - far) || (y1 > box[3] + far && y2 > box[3] + far);
    };

    // A run of vertices at a time is turned out, taken to the eye, then to
    // the screen, then joined: each step's loop over the run keeps its
    // divisions and calls apart from the chords' pixels, and no load reads
    // back as a whole what the store just before it wrote a number at a time,
    // which the processor cannot forward. Entry 0 of a run is the last
    // vertex of the one before.
    constexpr int kRun = 64;
    double world[kRun][3];
    double eye[kRun + 1][3];
    int screenX[kRun + 1], screenY[kRun + 1];
    bool in[kRun + 1];
    const double first[3] = {centre[0] + radius * startCos, centre[1] + radius * startSin, centre[2]};
    if (!view.ToEye(first, eye[0])) return false;
    auto place = [&view, &screenX, &screenY](const double e[3], int k) {
        XDevicePoint d;
        view.ToScreen(e, d);
        screenX[k] = d.x;
        screenY[k] = d.y;
    };
    in[0] = inside(eye[0]);
    if (in[0]) place(eye[0], 0);
    // A chord within one pixel lights nothing in the painter's polyline but
    // what its neighbours light, and an arc all in one pixel nothing at all.
    // Every chord's ends lie in the clip box, those of a view of fewer
    // pixels than the far ends' bound too near for the look at each.
    const bool near = view.Within(box, kFar);
    auto chord = [&](int x0, int y0, int x1, int y1) {
        if (x0 == x1 && y0 == y1) return;
        if (near)
            PutChord(target, x0, y0, x1, y1);
        else
            Light(picture, target, x0, y0, x1, y1);
    };
    for (int done = 0; done < n;) {
        // The vertices turned a chord at a time from the angle taken afresh,
        // so that the turns' rounding does not add up along a huge circle;
        // the last vertex is the end itself.
        const int count = std::min(kRun, n - done);
        double c = done ? std::cos(start + da * done) : startCos;
        double s = done ? std::sin(start + da * done) : startSin;
        // A view whose eye is the world takes the vertices as they are turned.
        double(*const turnedOut)[3] = View::kEyeIsWorld ? eye + 1 : world;
        for (int k = 0; k < count; ++k) {
            const double turned = c * turnCos - s * turnSin;
            s = s * turnCos + c * turnSin;
            c = turned;
            turnedOut[k][0] = centre[0] + radius * c;
            turnedOut[k][1] = centre[1] + radius * s;
            turnedOut[k][2] = centre[2];
        }
        done += count;
        if (done == n) {
            turnedOut[count - 1][0] = centre[0] + radius * endCos;
            turnedOut[count - 1][1] = centre[1] + radius * endSin;
        }
        // A vertex the view cannot take ends the curve there.
        int last = View::kEyeIsWorld ? count : 0;
        while (last < count && view.ToEye(world[last], eye[last + 1]))
            ++last;
        // The view's test and the placing of those in it in one loop: a
        // loop's end is a jump mispredicted about once an arc.
        for (int k = 1; k <= last; ++k) {
            in[k] = inside(eye[k]);
            if (in[k]) place(eye[k], k);
        }
        for (int k = 1; k <= last; ++k) {
            if (in[k - 1] && in[k]) {
                // Most chords: both ends in view.
                chord(screenX[k - 1], screenY[k - 1], screenX[k], screenY[k]);
                continue;
            }
            const double* prev = eye[k - 1];
            const double* next = eye[k];
            double x1 = prev[0], y1 = prev[1], x2 = next[0], y2 = next[1];
            if (!beyond(x1, y1, x2, y2) && ClipSegmentToRect(box, x1, y1, x2, y2)) {
                const double e1[3] = {x1, y1, prev[2]}, e2[3] = {x2, y2, next[2]};
                XDevicePoint d1, d2;
                view.ToScreen(e1, d1);
                view.ToScreen(e2, d2);
                chord(d1.x, d1.y, d2.x, d2.y);
            }
        }
        if (last < count) return true;
        for (int i = 0; i < 3; ++i)
            eye[0][i] = eye[count][i];
        in[0] = in[count], screenX[0] = screenX[count], screenY[0] = screenY[count];
    }
    return true;
}

} // namespace

namespace {

XPainterDevice* PainterDevice(XDeviceContext& dc) {
    return typeid(dc) == typeid(XPainterDevice) ? static_cast<XPainterDevice*>(&dc)
                                                : dynamic_cast<XPainterDevice*>(&dc);
}

// A dot at this scale is the caller's: one pixel, however it is drawn.
bool Dot(const XEntityView& view, double radius) {
    const double p = view.GetScale();
    return !(p > 0) || radius < 2 * p;
}

bool ArcInto(QImage& picture, std::uint32_t colour, const XEntityView& view, const double centre[3],
             double start, double end, double radius) {
    const double p = view.GetScale();
    const bool wholeTurn = end == start;
    while (end <= start)
        end += 2 * M_PI;
    const double sweep = end - start;
    if (radius * sweep < 1e-5) return false;
    // The chords the painter's polyline gets, each at most a pixel inside
    // the curve: both paths light the same pixels.
    const int n = ArcChordCount(sweep, 1 - p / radius);
    const Target target = TargetOf(picture, colour);
    if (const XPlanView* plan = XPlanView::PlainOf(view))
        return Chords(picture, target, PlanView{*plan}, view, centre, start, end, radius, wholeTurn, n);
    return Chords(picture, target, AnyView{view}, view, centre, start, end, radius, wholeTurn, n);
}

} // namespace

bool DrawArcPixels(XDeviceContext& dc, const XEntityView& view, const double centre[3], double start,
                   double end, double radius) {
    XPainterDevice* device = PainterDevice(dc);
    if (!device) return false;
    std::uint32_t colour = 0;
    QImage* picture = device->PixelPicture(colour);
    if (!picture || Dot(view, radius)) return false;
    return ArcInto(*picture, colour, view, centre, start, end, radius);
}

bool DrawArcPixelsInEntityPen(const XEntity& entity, XDeviceContext& dc, const XEntityView& view,
                              const double centre[3], double start, double end, double radius) {
    // An entity that keeps its pens itself has them selected as it keeps them.
    if (entity.GetCurrentPen()) return false;
    XPainterDevice* device = PainterDevice(dc);
    if (!device || Dot(view, radius)) return false;
    const XPen pen = ComputeEntityPen(entity, view, dc.IsPrinting());
    std::uint32_t colour = 0;
    QImage* picture = device->PixelPicture(pen, colour);
    if (!picture) return false;
    // The pen would have been put back after the arc, but not the text colour.
    dc.SetTextColor(pen.color);
    return ArcInto(*picture, colour, view, centre, start, end, radius);
}
