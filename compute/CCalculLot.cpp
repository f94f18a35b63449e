// The batch ("Lot"): a group of stations, the points two of them sight and
// the known points they sight adjusted together by least squares on every
// sighting's direction and distance, both expressed as lengths.
#include "compute/CCalculVavo.h"

#include "compute/CPolygonale.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "compute/FixedDecimals.h"
#include "compute/LotLeftovers.h"
#include "compute/LotTerms.h"
#include "compute/ReadAhead.h"
#include "compute/StationIndex.h"
#include "compute/XComputeCeres.h"
#include "fieldbook/CVisee.h"
#include "geodesy/XMath.h"
#include "platform/system/HeapRoom.h"
#include "platform/system/LoadedModules.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/UserAbort.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

constexpr double kGonToRad = M_PI / 200.0;

// One usable sighting of the run, with what the problem's building reads of
// it: its measures, and the places in the network of its station, its
// target and of the vertices they stand for (Primed).
struct LotObservation {
    CVisee* visee;
    double wD, wA;
    CSommetCalcul* station;
    CSommetCalcul* target;
    double dh, az;
    std::uint32_t s, t, sp, tp;
};

CSommetCalcul& Primed(CSommetCalcul& v) {
    return v.m_pAlias ? *v.m_pAlias : v;
}

// A record some places ahead: its sighting and its two vertices.
void PrefetchRecord(const std::vector<LotObservation>& records, std::size_t i) {
    if (i + kReadAhead >= records.size()) return;
    const LotObservation& r = records[i + kReadAhead];
    ReadAheadVisee(r.visee);
    ReadAheadVertex(r.station);
    ReadAheadVertex(r.target);
}

// The network's vertex of each document station (the first vertex of a
// station wins), by the station's address: one flat table, looked up twice
// for every sighting of the field book.
class VertexByStation {
public:
    explicit VertexByStation(const std::vector<std::unique_ptr<CSommetCalcul>>& vertices) {
        std::size_t capacity = 16;
        while (capacity < 2 * vertices.size())
            capacity *= 2;
        m_slots.resize(capacity);
        for (const auto& v : vertices)
            if (v->m_pStation) Add(v->m_pStation, v.get());
    }
    CSommetCalcul* Find(const CStationVavo* station) const {
        if (!station) return nullptr;
        for (std::size_t i = Home(station);; i = (i + 1) & Mask()) {
            const Slot& s = m_slots[i];
            if (!s.station) return nullptr;
            if (s.station == station) return s.vertex;
        }
    }

private:
    struct Slot {
        const CStationVavo* station = nullptr; // none: an empty slot
        CSommetCalcul* vertex = nullptr;
    };
    std::size_t Mask() const { return m_slots.size() - 1; }
    std::size_t Home(const CStationVavo* station) const {
        const std::uint64_t h = reinterpret_cast<std::uintptr_t>(station) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> 32) & Mask();
    }
    void Add(const CStationVavo* station, CSommetCalcul* vertex) {
        for (std::size_t i = Home(station);; i = (i + 1) & Mask()) {
            Slot& s = m_slots[i];
            if (s.station == station) return;
            if (!s.station) {
                s = {station, vertex};
                return;
            }
        }
    }
    std::vector<Slot> m_slots; // a power of two of them, at most half full
};

// What the problem's building reads of a vertex, in a table of the
// network's order: the residuals' approximate values, and the vertex's own
// blocks of corrections.
struct LotUnknowns {
    std::array<double, 2> xy; // the corrections of X and Y, m
    double v0;                // the correction of the orientation, rad
    double x, y, v0Gon;       // the approximate values
    bool planKnown, v0Known;
    bool used, v0Used, inProblem, held;
};

// The two residuals of a record, at its approximate ends.
DistanceTerm MakeDistance(const LotObservation& r, const LotUnknowns& s, const LotUnknowns& t) {
    return DistanceTerm(t.x - s.x, t.y - s.y, std::sqrt(r.wD), r.dh);
}

DirectionTerm MakeDirection(const LotObservation& r, const LotUnknowns& station, const LotUnknowns& s,
                            const LotUnknowns& t) {
    double o = station.v0Gon + r.az;
    NormalizeGrades(o);
    double g = ComputeGisement(s.x, s.y, t.x, t.y);
    if (o - g > 200) g += 400;
    if (o - g < -200) g -= 400;
    return DirectionTerm(t.x - s.x, t.y - s.y, std::sqrt(r.wA), g * kGonToRad - o * kGonToRad);
}

// Lines made by the thousand from values that no longer change (the
// residual table, the vertices' results), in up to four pieces made at
// once, the calling thread making the first; the report then takes them in
// their order. Each line ends with a zero in its piece's text.
struct LinePiece {
    std::string text;
    std::vector<std::size_t> starts;

    // Line k, its zero left out (the zero stays after it in the text).
    std::string_view Line(std::size_t k) const {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : text.size();
        return std::string_view(text).substr(starts[k], end - starts[k] - 1);
    }
};

constexpr std::size_t kLinesInPieces = 4096;

template <class MakeLine>
std::vector<LinePiece> MakeLinesInPieces(std::size_t count, const MakeLine& makeLine) {
    std::size_t pieces = 1;
    if (count >= kLinesInPieces) pieces = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<LinePiece> out(pieces);
    std::vector<std::exception_ptr> failed(pieces);
    auto make = [&](std::size_t k) {
        try {
            LinePiece& piece = out[k];
            const std::size_t first = count * k / pieces, last = count * (k + 1) / pieces;
            piece.starts.reserve(last - first);
            piece.text.reserve((last - first) * 96);
            std::string line;
            for (std::size_t i = first; i < last; ++i) {
                makeLine(i, line);
                piece.starts.push_back(piece.text.size());
                piece.text += line;
                piece.text += '\0';
            }
        } catch (...) {
            failed[k] = std::current_exception();
        }
    };
    std::vector<std::thread> others;
    others.reserve(pieces - 1); // before any thread runs: placing one throws nothing else
    for (std::size_t k = 1; k < pieces; ++k) {
        try {
            others.emplace_back(make, k);
        } catch (const std::system_error&) {
            make(k); // no thread to be had: made here
        }
    }
    make(0);
    for (std::thread& t : others)
        t.join();
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
    return out;
}

// What a large solve leaves (the solver's problem, tens of thousands of
// blocks, and the arrays it borrowed) is freed on a thread of its own: the
// report and the drawing need not wait for it. One such thread frees at a
// time: each new one waits for the one before, so that the caller never
// does; the last one is waited for when the program ends.
class LeftoverRelease {
public:
    template <class T> static void Free(std::unique_ptr<T> owned) {
        LeftoverRelease& self = Instance();
        const std::lock_guard<std::mutex> lock(self.m_mutex);
        // Joined wherever it goes: by the next thread, or here when no
        // thread is to be had.
        struct Joined {
            std::thread thread;
            explicit Joined(std::thread t) : thread(std::move(t)) {}
            Joined(Joined&&) noexcept = default;
            ~Joined() {
                if (thread.joinable()) thread.join();
            }
        };
        try {
            self.m_worker = std::thread(
                [previous = Joined(std::move(self.m_worker)), owned = std::move(owned)]() mutable {
                    if (previous.thread.joinable()) previous.thread.join();
                    owned.reset();
                });
        } catch (const std::system_error&) {
            // No thread to be had: the one before was waited for, and the
            // leftovers went with the task, here.
        }
    }
    static void Wait() {
        LeftoverRelease& self = Instance();
        const std::lock_guard<std::mutex> lock(self.m_mutex);
        if (self.m_worker.joinable()) self.m_worker.join();
    }
    ~LeftoverRelease() {
        if (m_worker.joinable()) m_worker.join();
    }

private:
    static LeftoverRelease& Instance() {
        static LeftoverRelease instance;
        return instance;
    }
    std::mutex m_mutex;
    std::thread m_worker;
};

constexpr std::size_t kLeftoversOnAThread = 4096;

// A run takes about 2.7 KB a sighting of memory the process did not hold
// before (its vertices, the solver's problem and factorisation, the
// report's lines): room for it is made ready as the run begins, so that the
// run does not wait for its fresh pages one by one.
constexpr std::size_t kRoomASighting = 3 * 1024;
constexpr std::size_t kSightingsForRoom = 2048;

void PrepareLotRoom(std::size_t sightings) {
    if (sightings >= kSightingsForRoom) platform::PrepareHeapRoom(sightings * kRoomASighting);
}

// printf's "%*s" appended, for the residual table's rows.
void AppendRight(std::string& out, const std::string& text, std::size_t width) {
    if (text.size() < width) out.append(width - text.size(), ' ');
    out += text;
}

// Report lines handed over a few at a time: the report's own call (its
// format read, a text formatted and appended) costs a table of tens of
// thousands of rows more than the rows themselves. Each line stands in a
// "%s\n" of its own, as it would in a call of its own, so that the report
// writes the same bytes; a call holds at most kBytes of text, well within
// what any report formats at once. Flushed before anything else is reported
// or shown, and at the end: what is still held when the caller leaves
// otherwise is not written.
class ReportLines {
public:
    explicit ReportLines(CStationDocument& document) : m_document(document) {
        for (std::size_t k = 1; k <= kSlots; ++k) {
            m_formats[k] = m_formats[k - 1];
            m_formats[k] += "%s\n";
        }
    }
    ReportLines(const ReportLines&) = delete;
    ReportLines& operator=(const ReportLines&) = delete;

    // line, followed by a zero, stays valid until the next Flush.
    void Add(std::string_view line) {
        const std::size_t size = line.size();
        // A line feed may become two bytes.
        if (m_count == kSlots || m_bytes + size + 2 > kBytes) Flush();
        if (size + 2 > kBytes) {
            m_document.PrintReport(-1, "%s\n", line.data());
            return;
        }
        m_lines[m_count++] = line.data();
        m_bytes += size + 2;
    }
    void Flush() {
        if (m_count == 0) return;
        // The slots past the count are read by no conversion.
        for (std::size_t k = m_count; k < kSlots; ++k)
            m_lines[k] = "";
        const auto& l = m_lines;
        m_document.PrintReport(-1, m_formats[m_count].c_str(), l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7],
                               l[8], l[9], l[10], l[11], l[12], l[13], l[14], l[15]);
        m_count = m_bytes = 0;
    }

private:
    static constexpr std::size_t kSlots = 16;
    static constexpr std::size_t kBytes = 1000;
    CStationDocument& m_document;
    std::array<std::string, kSlots + 1> m_formats; // k times "%s\n"
    std::array<const char*, kSlots> m_lines{};
    std::size_t m_count = 0, m_bytes = 0;
};

// A result line's format of a name and fixed decimals ("...%s...%8.4lf...")
// read once, for lines written by the thousand: its texts between the
// conversions, and each conversion's width and precision. A format of
// another shape is not taken (ok false); its lines go through printf.
struct NameAndDecimalsForm {
    explicit NameAndDecimalsForm(const std::string& format, std::size_t decimals) {
        std::string text;
        bool named = false;
        for (std::size_t i = 0; i < format.size(); ++i) {
            const char c = format[i];
            if (c != '%') {
                // A line feed of the format is the report's to write (CR LF
                // in a file), and only the last one can be left to it.
                if (c == '\n' && i + 1 != format.size()) return;
                if (c != '\n') text += c;
                continue;
            }
            texts.push_back(std::move(text));
            text.clear();
            if (++i < format.size() && format[i] == 's') {
                if (named || !fields.empty()) return;
                named = true;
                continue;
            }
            if (!named) return;
            Field f;
            auto number = [&](std::size_t& into) {
                const auto [end, error] =
                    std::from_chars(format.data() + i, format.data() + format.size(), into);
                if (error != std::errc()) return false;
                i = static_cast<std::size_t>(end - format.data());
                return true;
            };
            std::size_t precision = 0;
            if (!number(f.width) || i >= format.size() || format[i] != '.') return;
            ++i;
            if (!number(precision) || precision > 6) return;
            f.precision = static_cast<int>(precision);
            if (i < format.size() && format[i] == 'l') ++i;
            if (i >= format.size() || format[i] != 'f') return;
            fields.push_back(f);
        }
        texts.push_back(std::move(text));
        ok = named && fields.size() == decimals && !format.empty() && format.back() == '\n';
    }
    // The line without its final line feed.
    void Write(std::string& out, const std::string& name, std::initializer_list<double> values) const {
        out.assign(texts[0]);
        out += name;
        std::size_t k = 0;
        for (const double value : values) {
            out += texts[k + 1];
            AppendFixedDecimals(out, value, fields[k].width, fields[k].precision);
            ++k;
        }
        out += texts[k + 1];
    }
    struct Field {
        std::size_t width = 0;
        int precision = 0;
    };
    std::vector<std::string> texts;
    std::vector<Field> fields;
    bool ok = false;
};

// The station that a re-occupied target name stands for.
CStationVavo* ResolveTarget(const StationIndex& document, CStationVavo* t) {
    if (!t->m_strReprise.empty()) {
        if (CStationVavo* r = document.Find(t->m_strReprise)) return r;
        return t;
    }
    const std::string& name = t->m_strNumSt;
    if (name.size() < 2) return t;
    std::size_t cut = 0;
    const char last = name.back();
    if (last == 'R' || last == 'r')
        cut = 1;
    else if (std::isdigit(static_cast<unsigned char>(last)) && name.size() >= 3 &&
             (name[name.size() - 2] == 'R' || name[name.size() - 2] == 'r'))
        cut = 2;
    if (cut == 0) return t;
    if (CStationVavo* r = document.Find(std::string_view(name).substr(0, name.size() - cut))) return r;
    return t;
}

// Between two iterations: Escape, and how far the last accepted step moved
// the plane unknowns (the solver writes them back after every iteration).
class LotIterationWatch : public XLotIterations {
public:
    LotIterationWatch(std::vector<const double*> unknowns, std::function<void(int)> onIteration)
        : m_unknowns(std::move(unknowns)), m_previous(m_unknowns.size()),
          m_onIteration(std::move(onIteration)) {
        for (std::size_t i = 0; i < m_unknowns.size(); ++i)
            m_previous[i] = *m_unknowns[i];
    }
    bool AfterIteration(int iteration, bool stepIsSuccessful) override {
        double moved = 0.0;
        for (std::size_t i = 0; i < m_unknowns.size(); ++i) {
            moved = std::max(moved, std::fabs(*m_unknowns[i] - m_previous[i]));
            m_previous[i] = *m_unknowns[i];
        }
        if (iteration > 0 && stepIsSuccessful) m_dLastMove = moved;
        m_onIteration(iteration);
        if (CheckUserAbort()) {
            m_bStopped = true;
            return false;
        }
        return true;
    }
    bool Stopped() const { return m_bStopped; }
    double LastMove() const { return m_dLastMove; }

private:
    std::vector<const double*> m_unknowns;
    std::vector<double> m_previous;
    std::function<void(int)> m_onIteration;
    double m_dLastMove = 0.0;
    bool m_bStopped = false;
};

} // namespace

void WaitForLotLeftovers() {
    LeftoverRelease::Wait();
}

void FreeLotLeftover(std::unique_ptr<LotLeftover> leftover) {
    LeftoverRelease::Free(std::move(leftover));
}

void CCalculVavo::StepLotProgress(int percent, const std::string& text) const {
    if (m_bLotProgress && m_pDocument) m_pDocument->StepCalculProgress(percent, text);
}

int CCalculVavo::PrepareLot() {
    if (!m_pDocument) return kCalculFailed;
    PrepareLotRoom(m_pDocument->GetViseeCount());
    if (!LoadSommets(false)) return kCalculFailed;
    Report(-1, "%s", GetString(33598).c_str());
    StepLotProgress(0, GetString(33630));
    m_pPolygonale->SetDocument(m_pDocument);
    m_pPolygonale->BuildFromFieldBook(&m_arrSommets);
    // A sighting of the network whose measures are not numbers would spread
    // through the whole solve: the batch is refused, naming it.
    for (std::size_t i = 0, n = m_pDocument->GetViseeCount(); i < n; ++i)
        if (const CVisee* v = m_pDocument->GetViseeAt(i);
            v && NonFiniteMeasure(*v) && m_pPolygonale->FindSommet(v->m_strStation) && RefuseNonFinite(*v))
            return kCalculFailed;
    if (m_pPolygonale->CheckAllSightings() > 0) m_pDocument->SetCalculStatus(GetString(26214));
    StepLotProgress(10, GetString(33631));
    m_pPolygonale->ComputeApproximate();
    m_pPolygonale->PublishToStations((m_wFlags & kAltimetrie) != 0);
    return kCalculDone;
}

int CCalculVavo::CalculLot(std::vector<CStationVavo*>& stations, int) {
    if (!m_pDocument) return kCalculFailed;
    CStationDocument& document = *m_pDocument;
    CPolygonale& network = *m_pPolygonale;
    if (!document.ResolveStationReprises()) return kCalculFailed;
    struct Release {
        CPolygonale& network;
        ~Release() { network.ReleaseStations(); }
    } release{network};

    // Vertices: the computed marks go, every vertex stands for a station.
    for (const auto& v : network.m_sommets)
        for (int bit : {3, 4, 6})
            v->m_nFlags = static_cast<std::uint16_t>(v->m_nFlags & ~(1u << bit));
    network.EnsureStations();
    // Numbering of the plane unknowns, twice so that every marker is final.
    for (int pass = 0; pass < 2; ++pass) {
        double total = 0;
        for (const auto& v : network.m_sommets) {
            v->m_dIndex = 3;
            v->m_dMarker = -1;
            bool linked = false;
            if (v->m_pAlias && !(v->m_nFlags & CStationVavo::kKnownXY)) {
                if (v->m_pAlias->IsPlanKnown()) {
                    v->m_dMarker = -2;
                    linked = true;
                } else if (CSommetCalcul* a = network.FindSommet(v->m_pAlias->m_strNumSt)) {
                    v->m_dMarker = a->m_dIndex;
                    linked = true;
                }
            }
            int c = 3;
            if (v->IsPlanKnown() || linked) c -= 2;
            if (v->m_nFlags & CStationVavo::kKnownV0) c -= 1;
            v->m_dIndex = total;
            total += c;
        }
    }

    // The usable sightings.
    const XGeneralOptions& options = document.GetViseeOptions();
    const VertexByStation vertexOf(network.m_sommets);
    auto VertexOf = [&](const CStationVavo* station) { return vertexOf.Find(station); };
    const StationIndex stationsByName(document);
    std::vector<LotObservation> records;
    records.reserve(document.GetViseeCount());
    double sumDh = 0.0;
    for (std::size_t i = 0, n = document.GetViseeCount(); i < n; ++i) {
        ReadAheadInBook(document, i, n);
        CVisee* o = document.GetViseeAt(i);
        if (!o) continue;
        if ((o->m_nFlags & CVisee::kPondDist) && o->m_dPondDist == 0.0 &&
            (o->m_nFlags & CVisee::kPondAngle) && o->m_dPondAngle == 0.0)
            continue;
        if (!o->HasMeasures()) continue;
        CStationVavo* t = stationsByName.Find(o->m_strPoint);
        if (!t) continue;
        t = ResolveTarget(stationsByName, t);
        CStationVavo* s = stationsByName.Find(o->m_strStation);
        CSommetCalcul* tv = VertexOf(t);
        CSommetCalcul* sv = s ? VertexOf(s) : nullptr;
        if (!tv || !sv) continue;
        const std::uint16_t fixed = CStationVavo::kKnownXY | CStationVavo::kKnownV0;
        if ((sv->m_nFlags & fixed) == fixed && (tv->m_nFlags & fixed) == fixed) continue;
        double wD = (o->m_nFlags & CVisee::kPondDist) ? o->m_dPondDist : 1.0;
        double wA = (o->m_nFlags & CVisee::kPondAngle) ? o->m_dPondAngle : 1.0;
        if (o->IsGPS()) {
            wD *= options.m_dPonderationGPS;
            wA *= options.m_dPonderationGPS;
        }
        const auto at = [&](const CSommetCalcul& v) {
            return static_cast<std::uint32_t>(network.IndexOf(&v));
        };
        records.push_back(
            {o, wD, wA, sv, tv, o->m_dDh, o->m_dAz, at(*sv), at(*tv), at(Primed(*sv)), at(Primed(*tv))});
        sumDh += o->m_dDh;
    }
    if (records.empty()) return kCalculDone;
    if (sumDh > 0) {
        const double mean = sumDh / static_cast<double>(records.size());
        for (LotObservation& r : records) {
            const CVisee& o = *r.visee;
            if (!(o.m_dDh > 1e-5)) continue;
            if (!(o.m_nFlags & CVisee::kPondDist)) r.wD = o.m_dDh / mean * r.wD;
            if (!(o.m_nFlags & CVisee::kPondAngle)) r.wA = o.m_dDh / mean * m_dPonderation * r.wA;
        }
    }

    // The problem: corrections of the ends, constant where the end is known.
    // Each vertex's two corrections are one block of the solver's (a pair
    // of its own here, written back to the vertex after the solve): the
    // normal matrix then has a quarter of the blocks to lay out and order.
    // A station's orientation correction lies beside its pair, the whole in
    // the network's order: the solver takes the blocks in the order of
    // their addresses, and its fill-reducing ordering does better on
    // neighbours kept together than on blocks scattered over the heap.
    // Which blocks the problem holds and which of them it holds still are
    // kept here, not asked of the problem: a look-up of its own each.
    // The approximate values are read here once, in the network's order,
    // not from the scattered vertices at every sighting.
    using Unknowns = LotUnknowns;
    std::vector<Unknowns> unknownsOf(network.m_sommets.size());
    for (std::size_t i = 0; i < network.m_sommets.size(); ++i) {
        if (i + kReadAhead < network.m_sommets.size())
            ReadAheadVertex(network.m_sommets[i + kReadAhead].get());
        const CSommetCalcul& v = *network.m_sommets[i];
        unknownsOf[i] = {{v.m_dX, v.m_dY},
                         v.m_dV0Correction,
                         v.m_dXst,
                         v.m_dYst,
                         v.m_dV0,
                         v.IsPlanKnown(),
                         (v.m_nFlags & CStationVavo::kKnownV0) != 0,
                         false,
                         false,
                         false,
                         false};
    }
    // The residuals live in the problem, in arrays made at once.
    std::string missing;
    XComputeCeres* ceres = ComputeCeres(missing);
    if (!ceres) {
        Message(missing, kMbIconError);
        return kCalculFailed;
    }
    std::unique_ptr<XLotProblem> problem = ceres->NewLotProblem();
    problem->Reserve(records.size());
    // Handed over at every way out; the problem goes before what it borrows.
    struct Leftovers {
        std::vector<Unknowns> unknowns;
        std::unique_ptr<XLotProblem> problem;
    };
    struct HandOver {
        std::vector<Unknowns>& unknowns;
        std::unique_ptr<XLotProblem>& problem;
        std::size_t size;
        ~HandOver() {
            if (size < kLeftoversOnAThread) return;
            try {
                LeftoverRelease::Free(
                    std::make_unique<Leftovers>(Leftovers{std::move(unknowns), std::move(problem)}));
            } catch (...) {
                // Freed here, as the function ends.
            }
        }
    };
    const HandOver handOver{unknownsOf, problem, records.size()};
    std::vector<double*> orientations;
    int blocks = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i + kReadAhead < records.size()) {
            const LotObservation& ahead = records[i + kReadAhead];
            __builtin_prefetch(&unknownsOf[ahead.sp]);
            __builtin_prefetch(&unknownsOf[ahead.tp]);
            __builtin_prefetch(&unknownsOf[ahead.s]);
        }
        const LotObservation& r = records[i];
        Unknowns& s = unknownsOf[r.sp];
        Unknowns& t = unknownsOf[r.tp];
        Unknowns& station = unknownsOf[r.s];
        s.used = t.used = true;
        double* ds = s.xy.data();
        double* dt = t.xy.data();
        const bool sKnown = s.planKnown, tKnown = t.planKnown;
        const double d0 = std::hypot(t.x - s.x, t.y - s.y);
        const bool distance = r.wD > 0 && r.dh > 0 && !(sKnown && tKnown) && d0 > 1e-5;
        const bool oriented = station.v0Known;
        const bool direction = r.wA > 0 && !(sKnown && tKnown && oriented) && d0 > 1e-5;
        double* dv = nullptr;
        if (direction) {
            station.v0Used = true;
            dv = &station.v0;
        }
        if (distance || direction) s.inProblem = t.inProblem = true;
        if (distance && direction) {
            problem->AddSighting(MakeDistance(r, s, t), MakeDirection(r, station, s, t), ds, dt, dv);
        } else if (distance) {
            problem->AddDistance(MakeDistance(r, s, t), ds, dt);
        } else if (direction) {
            problem->AddDirection(MakeDirection(r, station, s, t), ds, dt, dv);
        }
        if (direction && oriented) orientations.push_back(dv);
        blocks += int(distance) + int(direction);
    }
    // What is known holds still: each block once, after every residual is in.
    for (std::size_t i = 0; i < unknownsOf.size(); ++i)
        if (unknownsOf[i].inProblem && unknownsOf[i].planKnown) {
            problem->SetConstant(unknownsOf[i].xy.data());
            unknownsOf[i].held = true;
        }
    for (double* v0 : orientations)
        problem->SetConstant(v0);
    if (blocks == 0) {
        Report(-1, "%s", GetString(53568).c_str());
        return kCalculDone;
    }

    std::vector<const double*> unknowns;
    for (const Unknowns& u : unknownsOf)
        if (u.inProblem && !u.held) {
            unknowns.push_back(u.xy.data());
            unknowns.push_back(u.xy.data() + 1);
        }
    // The solve takes most of a large batch's time: its share of the
    // progress is spread over the iterations it may take.
    const int limit = std::max(network.m_nMaxIterations, 1);
    LotIterationWatch watch(std::move(unknowns), [&](int iteration) {
        StepLotProgress(20 + 60 * std::min(iteration, limit) / limit,
                        platform::text::Format(GetFormatString(33632).c_str(), iteration));
    });
    LotSolveOptions solveOptions;
    solveOptions.sparse = network.UsesSparseSolver();
    solveOptions.maxIterations = network.m_nMaxIterations;
    const LotSolveSummary summary = problem->Solve(solveOptions, watch);
    for (std::size_t i = 0; i < unknownsOf.size(); ++i) {
        CSommetCalcul& v = *network.m_sommets[i];
        if (unknownsOf[i].used) {
            v.m_dX = unknownsOf[i].xy[0];
            v.m_dY = unknownsOf[i].xy[1];
        }
        if (unknownsOf[i].v0Used) v.m_dV0Correction = unknownsOf[i].v0;
    }
    // A solve stopped at its iteration limit counts only when it has come to
    // rest: a small cost alone may still hide a moving network.
    const bool settled = summary.termination == LotTermination::kConverged ||
                         (summary.termination == LotTermination::kIterationLimit &&
                          summary.finalCost < 0.003 && watch.LastMove() <= 1e-4);
    if (watch.Stopped() || !settled) {
        for (const auto& v : network.m_sommets)
            v->m_dX = v->m_dY = v->m_dV0Correction = 0.0;
        if (watch.Stopped()) {
            Report(-1, "ESC\n");
            return kCalculStopped;
        }
        Message(GetString(53576), kMbIconInformation);
        return kCalculFailed;
    }

    StepLotProgress(85, GetString(33633));
    const char* rule = "+---------+-----------+--------+--------+-----------+-----------+-----------+\n";
    Report(-1, "%s", GetString(33620).c_str());
    Report(-1, GetFormatString(33622).c_str(), summary.iterations);
    Report(-1, GetFormatString(33623).c_str(), m_dPonderation);
    Report(-1, "%s", rule);
    Report(-1, "%s", GetString(33624).c_str());
    Report(-1, "%s", GetString(33625).c_str());
    Report(-1, "%s", rule);

    // Write-back through the records' own vertices, each corrected once.
    auto apply = [](CSommetCalcul& v) {
        if (!v.IsPlanKnown()) {
            v.m_dXst += v.m_dX;
            v.m_dYst += v.m_dY;
            v.m_dX = v.m_dY = 0.0;
        }
        if (!(v.m_nFlags & CStationVavo::kKnownV0)) {
            v.m_dV0 += v.m_dV0Correction * 200.0 / M_PI;
            v.m_dV0Correction = 0.0;
        }
    };
    // An alias is corrected even when it ends no record of its own, before
    // the vertices linked to it copy it.
    for (const LotObservation& r : records)
        for (CSommetCalcul* v : {r.station, r.target}) {
            apply(Primed(*v));
            apply(*v);
        }
    for (const LotObservation& r : records)
        for (CSommetCalcul* v : {r.station, r.target})
            if (v->m_pAlias && !(v->m_nFlags & CStationVavo::kKnownXY)) {
                v->m_dXst = v->m_pAlias->m_dXst;
                v->m_dYst = v->m_pAlias->m_dYst;
            }

    const CViseeDocument::Tolerances tol = document.GetTolerances();
    // The rows are made first, then reported in their order with the run's
    // one box, at the first residual out of tolerance; every such row is starred.
    struct Outcome {
        double rd, rt;
        bool distanceOut, transverseOut;
    };
    std::vector<Outcome> outcomes(records.size());
    const std::vector<LinePiece> rows =
        MakeLinesInPieces(records.size(), [&](std::size_t i, std::string& row) {
            PrefetchRecord(records, i);
            const LotObservation& r = records[i];
            const CVisee& o = *r.visee;
            const CSommetCalcul& s = *r.station;
            const CSommetCalcul& t = *r.target;
            const double rd = o.m_dDh - std::hypot(t.m_dXst - s.m_dXst, t.m_dYst - s.m_dYst);
            double ra = o.m_dAz + s.m_dV0 - CalculGisement(s.m_dXst, s.m_dYst, t.m_dXst, t.m_dYst);
            XMath::Cadrer(ra);
            if (ra > 300) ra -= 400;
            const double rt = ra * kGonToRad * o.m_dDh;
            Outcome& outcome = outcomes[i];
            outcome = {rd, rt, o.m_dDh > 0 && std::fabs(rd) > tol.coord, std::fabs(rt) > tol.coord};
            // "| %8s| %10s|%7.3lf |%7.3lf |%10.4lf |%10.4lf |%10.4lf |", starred when out of tolerance.
            row.assign("| ");
            AppendRight(row, o.m_strStation, 8);
            row += "| ";
            AppendRight(row, o.m_strPoint, 10);
            row += '|';
            AppendFixedDecimals(row, r.wD, 7, 3);
            row += " |";
            AppendFixedDecimals(row, r.wA, 7, 3);
            row += " |";
            AppendFixedDecimals(row, rd, 10, 4);
            row += " |";
            AppendFixedDecimals(row, rt, 10, 4);
            row += " |";
            AppendFixedDecimals(row, ra, 10, 4);
            row += outcome.distanceOut || outcome.transverseOut ? " |**********" : " |";
        });
    bool told = false;
    std::size_t i = 0;
    ReportLines rowReport(document);
    for (const LinePiece& piece : rows)
        for (std::size_t k = 0; k < piece.starts.size(); ++k) {
            const Outcome& outcome = outcomes[i];
            if (!told && (outcome.distanceOut || outcome.transverseOut)) {
                rowReport.Flush();
                const CVisee& o = *records[i].visee;
                const bool distance = outcome.distanceOut;
                Message(platform::text::Format(GetFormatString(distance ? 33626 : 33627).c_str(),
                                               o.m_strStation.c_str(), o.m_strPoint.c_str(),
                                               distance ? outcome.rd : outcome.rt),
                        kMbIconInformation);
                told = true;
            }
            rowReport.Add(piece.Line(k));
            ++i;
        }
    rowReport.Flush();
    Report(-1, "%s", rule);
    network.PublishToStations((m_wFlags & kAltimetrie) != 0);
    const std::string vertexLine = GetFormatString(33618);
    const NameAndDecimalsForm vertexForm(vertexLine, 3);
    for (const auto& v : network.m_sommets) {
        v->m_nFlags |= CStationVavo::kComputedXY | CStationVavo::kComputedV0;
        if (!vertexForm.ok)
            Report(-1, vertexLine.c_str(), v->m_strNumSt.c_str(), v->m_dV0, v->m_dXst, v->m_dYst);
        if (!v->m_bTemporary && v->m_pStation) stations.push_back(v->m_pStation);
    }
    if (vertexForm.ok) {
        const std::vector<LinePiece> lines =
            MakeLinesInPieces(network.m_sommets.size(), [&](std::size_t k, std::string& line) {
                const CSommetCalcul& v = *network.m_sommets[k];
                vertexForm.Write(line, v.m_strNumSt, {v.m_dV0, v.m_dXst, v.m_dYst});
            });
        ReportLines report(document);
        for (const LinePiece& piece : lines)
            for (std::size_t k = 0; k < piece.starts.size(); ++k)
                report.Add(piece.Line(k));
        report.Flush();
    }
    return kCalculDone;
}

XComputeCeres* ComputeCeres(std::string& error) {
    return LoadedModule<XComputeCeres>("libkst_compute_ceres.so", error);
}
