// Names the site gives to new points, stations and references, the small
// look-ups other parts ask of it, and the sessions of its measured planes.
#include "document/CKestDoc.h"
#include "document/FreePointNames.h"
#include "document/XViseePositionIndex.h"

#include "geodesy/CTableParametresProjection.h"
#include "geodesy/GeodesyServices.h"
#include "platform/drawing/GsDevice.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

bool StartsWith(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

// The number after the prefix as the names have always been read: leading
// blanks and a sign taken, reading stops at the first other character, no
// number at all is 0. Out-of-range numbers stop at the int limits instead of
// wrapping.
long long NumberAfter(std::string_view name, std::size_t prefix) {
    const std::string tail(name.substr(prefix));
    const long long n = std::strtoll(tail.c_str(), nullptr, 10);
    return std::clamp<long long>(n, INT_MIN, INT_MAX);
}

// The highest number after the prefix among the names, 0 when none has it.
class HighestNumber {
public:
    explicit HighestNumber(std::string_view prefix) : m_prefix(prefix) {}
    void Take(std::string_view name) {
        if (StartsWith(name, m_prefix)) m_highest = std::max(m_highest, NumberAfter(name, m_prefix.size()));
    }
    std::string Next() const { return std::string(m_prefix) + std::to_string(m_highest + 1); }

private:
    std::string_view m_prefix;
    long long m_highest = 0;
};

// Where a search for a free name starts: the prefix, and the number after
// which the first free one is sought.
struct FreeNameStart {
    std::string prefix;
    long long after = 0;
};

FreeNameStart StartOfFreeName(const CKestDoc& doc, std::string name, bool next) {
    const auto& visees = doc.m_arrVisees.Vector();
    if (name.empty()) {
        for (auto it = visees.rbegin(); it != visees.rend(); ++it) {
            const std::string& p = (*it)->m_strPoint;
            if (!StartsWith(p, "ST") && p.find('I') == std::string::npos) {
                name = p;
                break;
            }
        }
        if (name.empty() && !visees.empty()) name = visees.front()->m_strPoint;
        if (name.empty()) name = "0";
    }
    std::size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    FreeNameStart start;
    start.prefix = name.substr(0, digits);
    // Long runs of digits cannot overflow the count: the number saturates.
    long long n = 0;
    for (std::size_t i = digits; i < name.size(); ++i)
        n = n > 100000000000000000LL ? n : n * 10 + (name[i] - '0');
    if (!next) --n;
    start.after = std::max(n, 0LL);
    return start;
}

// The numbers taken after a start, as far as a search for free names can
// reach: a search that passes every name of the site (and the exclusions)
// can go no further than one number per name past the start, so a number
// beyond that cannot stop it and one bit per name holds all that matters.
class TakenAfter {
public:
    TakenAfter(std::string_view prefix, long long after, std::size_t reach)
        : m_prefix(prefix), m_after(after), m_bits(reach / 64 + 1, 0) {}

    // Reads the name's number on its bytes: the walk meets a hundred
    // thousand names and most fail at their first character.
    void Take(const char* name, std::size_t size) {
        const std::size_t p = m_prefix.size();
        if (size <= p || size - p > kMaxDigits) return;
        if (p > 0 && (name[0] != m_prefix[0] || std::memcmp(name + 1, m_prefix.data() + 1, p - 1) != 0))
            return;
        if (name[p] < '1' || name[p] > '9') return;
        long long n = 0;
        for (std::size_t i = p; i < size; ++i) {
            const unsigned digit = static_cast<unsigned char>(name[i]) - unsigned{'0'};
            if (digit > 9) return;
            n = n * 10 + digit;
        }
        const long long offset = n - m_after - 1;
        if (offset < 0 || static_cast<unsigned long long>(offset) >= m_bits.size() * 64) return;
        m_bits[static_cast<std::size_t>(offset) / 64] |= std::uint64_t{1} << (offset % 64);
    }
    void Take(const std::string& name) { Take(name.data(), name.size()); }

    // The next free number after n (at least the start).
    long long FreeAfter(long long n) const {
        for (long long offset = n - m_after;; ++offset) {
            const auto o = static_cast<std::size_t>(offset);
            if (o >= m_bits.size() * 64 || !(m_bits[o / 64] >> (o % 64) & 1)) return m_after + 1 + offset;
        }
    }

private:
    // As many digits as XFreePointNumbers reads as a number.
    static constexpr std::size_t kMaxDigits = 18;
    std::string_view m_prefix;
    long long m_after;
    std::vector<std::uint64_t> m_bits;
};

// Hands every name of the objects to taken. The objects of a large site lie
// far apart in memory and the walk is bound by fetching them, so the names a
// few objects ahead are asked for while this one is read.
template <class T>
void TakeNames(const std::vector<std::unique_ptr<T>>& objects, std::string T::*member, TakenAfter& taken) {
    constexpr std::size_t kAhead = 16;
    const std::size_t count = objects.size();
    const std::unique_ptr<T>* at = objects.data();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) __builtin_prefetch(&((*at[i + kAhead]).*member));
        taken.Take((*at[i]).*member);
    }
}

} // namespace

void CKestDoc::GetNextFreePointName(std::string& name, bool next,
                                    const std::vector<std::string>* exclusions) const {
    if (m_nPositionLookupDepth == 0 || exclusions) {
        name = NextFreePointNames(*this, name, next, 1, exclusions).front();
        return;
    }
    // A run names one new observation after another: the numbers taken are
    // read once for the run and kept up as its observations are filed.
    if (!m_pViseesByPosition) m_pViseesByPosition = std::make_unique<XViseePositionIndex>();
    XFreePointNumbersByPrefix& run = m_pViseesByPosition->freeNumbers;
    if (run.viseeRevision != m_arrVisees.Revision() || run.stationRevision != m_arrStations.Revision()) {
        run.numbers.clear();
        run.viseeRevision = m_arrVisees.Revision();
        run.stationRevision = m_arrStations.Revision();
    }
    const FreeNameStart start = StartOfFreeName(*this, name, next);
    const auto [it, made] = run.numbers.try_emplace(start.prefix);
    XFreePointNumbers& numbers = it->second;
    if (made) {
        auto take = [&](std::string_view used) {
            long long number = 0;
            if (XFreePointNumbers::NumberOf(used, start.prefix, number)) numbers.Take(number);
        };
        for (const auto& v : m_arrVisees.Vector())
            take(v->m_strPoint);
        for (const auto& s : m_arrStations.Vector())
            take(s->m_strNumSt);
    }
    name = start.prefix + std::to_string(numbers.FirstFreeAfter(start.after));
}

std::vector<std::string> NextFreePointNames(const CKestDoc& doc, std::string name, bool next,
                                            std::size_t count, const std::vector<std::string>* exclusions) {
    const FreeNameStart start = StartOfFreeName(doc, std::move(name), next);
    count = std::max<std::size_t>(count, 1);
    const std::size_t reach = doc.m_arrVisees.Vector().size() + doc.m_arrStations.Vector().size() +
                              (exclusions ? exclusions->size() : 0) + count;

    // The taken numbers are gathered in one pass, so that a long run of taken
    // names costs one walk of the field book, not one per candidate.
    TakenAfter taken(start.prefix, start.after, reach);
    TakeNames(doc.m_arrVisees.Vector(), &CVisee::m_strPoint, taken);
    TakeNames(doc.m_arrStations.Vector(), &CStationVavo::m_strNumSt, taken);
    if (exclusions)
        for (const std::string& e : *exclusions)
            taken.Take(e);
    std::vector<std::string> names;
    names.reserve(count);
    long long n = start.after;
    while (names.size() < count) {
        n = taken.FreeAfter(n);
        names.push_back(start.prefix + std::to_string(n));
    }
    return names;
}

void CKestDoc::GetNextGpsStationName(std::string& text) const {
    HighestNumber highest("GPS");
    for (const auto& s : m_arrStations.Vector())
        highest.Take(s->m_strNumSt);
    text = highest.Next();
}

void CKestDoc::GetNextReferenceName(std::string& text, const std::vector<CVisee*>* extra) const {
    HighestNumber highest("REF");
    for (const auto& v : m_arrVisees.Vector())
        highest.Take(v->m_strPoint);
    if (extra)
        for (const CVisee* v : *extra)
            if (v) highest.Take(v->m_strPoint);
    for (const auto& s : m_arrStations.Vector())
        highest.Take(s->m_strNumSt);
    text = highest.Next();
}

void CKestDoc::GetNextStation(std::string& text, bool stationsOnly) const {
    HighestNumber highest("ST");
    for (const auto& s : m_arrStations.Vector())
        highest.Take(s->m_strNumSt);
    if (!stationsOnly)
        for (const auto& v : m_arrVisees.Vector())
            highest.Take(v->m_strPoint);
    text = highest.Next();
}

CStationVavo* CKestDoc::FindStationByPrefix(std::string_view prefix, std::ptrdiff_t& index) const {
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(index, 0); i < m_arrStations.GetCount(); ++i) {
        CStationVavo* s = m_arrStations.GetAt(i);
        if (StartsWith(s->m_strNumSt, prefix)) {
            index = i;
            return s;
        }
    }
    return nullptr;
}

CStationVavo* CKestDoc::GetStation(std::ptrdiff_t index) const {
    return index >= 0 && index < m_arrStations.GetCount() ? m_arrStations.GetAt(index) : nullptr;
}

CAttributDefaultItem* CKestDoc::FindNamedValue2(std::string_view name) const {
    for (const auto& item : m_arrGisAttributDefaults.Vector())
        if (item && item->m_strName == name) return item.get();
    return nullptr;
}

std::size_t CKestDoc::GetSelectedVisees(std::vector<CVisee*>& list) const {
    for (XEntity* e : GetSelection().Items())
        if (auto* v = dynamic_cast<CVisee*>(e)) list.push_back(v);
    return list.size();
}

void XDocFieldBook::SortViseesByXY(std::vector<CVisee*>& list) {
    // The positions are read once into one block: sorting through the
    // observations themselves reads scattered memory at every comparison.
    struct Key {
        double x, y;
        CVisee* visee;
    };
    std::vector<Key> keys;
    keys.reserve(list.size());
    for (CVisee* v : list)
        keys.push_back({v->m_dXpt, v->m_dYpt, v});
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    for (std::size_t i = 0; i < keys.size(); ++i)
        list[i] = keys[i].visee;
}

std::vector<CVisee*> CKestDoc::SortViseesByXY() const {
    std::vector<CVisee*> list;
    list.reserve(m_arrVisees.Vector().size());
    for (const auto& v : m_arrVisees.Vector())
        list.push_back(v.get());
    SortViseesByXY(list);
    return list;
}

// --- Measured planes ---

int CKestDoc::GetCurrentPlaneIndex() const {
    for (std::size_t i = 0; i < m_arrPlanes.size(); ++i)
        if (m_arrPlanes[i].get() == m_pCurPlane) return m_pCurPlane ? static_cast<int>(i) : -1;
    return -1;
}

void CKestDoc::SelectPlane(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_arrPlanes.size()) return;
    m_pCurPlane = m_arrPlanes[static_cast<std::size_t>(index)].get();
    m_pCurPlane->m_nFirstVisee = static_cast<std::int32_t>(m_arrVisees.GetCount());
}

void CKestDoc::ClosePlaneSession() {
    CProjectionPlane* plane = std::exchange(m_pCurPlane, nullptr);
    if (!plane) return;
    const std::ptrdiff_t first = plane->m_nFirstVisee;
    const std::ptrdiff_t count = m_arrVisees.GetCount();
    plane->m_nFirstVisee = -1;
    if (first < 0 || first >= count - 1) return;
    const CVisee* a = m_arrVisees.GetAt(first);
    const CVisee* b = m_arrVisees.GetLast();
    if (a->m_dAz == 0.0 && a->m_dDz == 0.0) return;
    const auto* p1 = plane->m_P1;
    const auto* p2 = plane->m_P2;
    const auto* p3 = plane->m_P3;
    std::string formula = platform::text::Format(
        "!(%.4lf,%.4lf, %.4lf) (%.4lf,%.4lf, %.4lf) (%.4lf,%.4lf, %.4lf)!%s-%s!", p1[0], p1[1], p1[2], p2[0],
        p2[1], p2[2], p3[0], p3[1], p3[2], a->m_strPoint.c_str(), b->m_strPoint.c_str());
    auto calcul = std::make_unique<CCalculVavo>(this);
    calcul->m_nType = 10;
    calcul->m_strFormule = std::move(formula);
    m_arrCalculs.Add(std::move(calcul));
    SetModifiedFlag(true);
}

bool CKestDoc::DeletePlaneProjection(std::string_view name) {
    const auto it = std::find_if(m_arrPlanes.begin(), m_arrPlanes.end(),
                                 [&](const auto& p) { return p->GetName() == name; });
    if (it == m_arrPlanes.end()) return false;
    const int index = static_cast<int>(it - m_arrPlanes.begin());
    // The current plane does not outlive its deletion.
    if (m_pCurPlane == it->get()) m_pCurPlane = nullptr;
    m_arrPlanes.erase(it);
    for (const auto& v : m_arrVisees.Vector()) {
        if (v->m_nNumScu == index) {
            v->m_nNumScu = -1;
            v->m_dDistPlan = 0.0;
        } else if (v->m_nNumScu > index) {
            --v->m_nNumScu;
        }
    }
    SetModifiedFlag(true);
    return true;
}

bool XDocFieldBook::LoadProjectionTable(CTableParametresProjection& table) {
    const std::filesystem::path file = GetGpsConfigFile();
    // The loader builds the built-in table for a file it cannot open: a table
    // asked from "Gps.cfg" stays as it was instead.
    if (!std::ifstream(file, std::ios::binary).is_open()) return false;
    return table.Load(file, CTableParametresProjection::kModeLoad);
}

// --- Clearing ---

void CKestDoc::DeleteAllVisees() {
    while (!m_arrVisees.IsEmpty())
        RemoveViseeAt(m_arrVisees.GetCount() - 1);
}

void CKestDoc::DeleteAllStations() {
    while (!m_arrStations.IsEmpty())
        m_arrStations.RemoveAt(m_arrStations.GetCount() - 1);
}

void CKestDoc::DeleteAllCalculs() {
    while (!m_arrCalculs.IsEmpty())
        m_arrCalculs.RemoveAt(m_arrCalculs.GetCount() - 1);
}

void CKestDoc::DeleteAttributDefaults() {
    m_arrAttributDefaults.DeleteAll();
}

void CKestDoc::DeleteGisAttributDefaults() {
    m_arrGisAttributDefaults.DeleteAll();
}

void CKestDoc::DeleteStatistiques() {
    m_pCurStatistique = nullptr;
    m_arrStatistiques.DeleteAll();
}

// --- Palette ---

void CKestDoc::BuildPalette() {
    auto set = [this](int i, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t flags) {
        m_palette[static_cast<std::size_t>(i)] = {r, g, b, flags};
    };
    const std::uint8_t basic[8][3] = {{0, 0, 0},     {255, 255, 0}, {255, 0, 0},   {0, 255, 0},
                                      {255, 0, 255}, {0, 0, 255},   {0, 255, 255}, {255, 255, 255}};
    for (int i = 0; i < 8; ++i)
        set(i, basic[i][0], basic[i][1], basic[i][2], 1);
    set(8, 192, 220, 192, 4);
    set(9, 166, 202, 240, 4);
    // One table of hues in the program: the drawing device's.
    const auto standard = platform::drawing::GsDevice::StandardPalette(0);
    for (int i = 10; i < 250; ++i) {
        const std::uint32_t c = standard[static_cast<std::size_t>(i)];
        set(i, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 4);
    }
    const std::uint8_t last[6][3] = {{0, 255, 0},   {255, 255, 0}, {0, 0, 255},
                                     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (int i = 0; i < 6; ++i)
        set(250 + i, last[i][0], last[i][1], last[i][2], 2);
}

bool CKestDoc::GetPaletteColor(int index, std::uint32_t& colorRef) const {
    if (index < 8 || index > 255) return false;
    const PaletteEntry& e = m_palette[static_cast<std::size_t>(index)];
    colorRef = e.red | (e.green << 8) | (static_cast<std::uint32_t>(e.blue) << 16);
    return true;
}
