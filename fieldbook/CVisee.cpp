#include "fieldbook/CVisee.h"

#include "fieldbook/CViseeDocument.h"
#include "fieldbook/CViseeNiveau.h"
#include "fieldbook/ScanLine.h"
#include "fieldbook/XViseeCodeNode.h"
#include "fieldbook/XViseeHolders.h"
#include "platform/text/Text.h"

#include "entities/XEntityDocument.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <typeinfo>
#include <unistd.h>
#include <utility>

KST_IMPLEMENT_SERIAL(CVisee, "CVisee", 1)

// Nothing calls the levelling sight's code, yet an archive must find its
// class by name: wherever observations are linked, so is it.
[[maybe_unused]] const platform::ClassInfo& kViseeNiveauClass = CViseeNiveau::classInfo;

using platform::Archive;
using platform::text::Format;

namespace {

// A JSON string body: quotes, backslashes and control characters escaped, so
// that a point name cannot break the exchanged object.
std::string JsonEscape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20)
                out += Format("\\u%04x", c);
            else
                out += static_cast<char>(c);
        }
    }
    return out;
}

// dynamic_cast across the bases of a document, remembered for the last
// complete type and base it was asked from: the answer depends on nothing
// else, and a read asks it once per observation, where the full search of a
// document's bases would cost more than the rest of the record.
template <class To, class From> To* DocumentCast(From* from) {
    if (!from) return nullptr;
    struct Answer {
        const std::type_info* type = nullptr; // of the complete object
        std::ptrdiff_t fromOffset = 0;        // of the base asked from, in it
        std::ptrdiff_t toOffset = 0;          // of the answer, in it
        bool found = false;
    };
    thread_local Answer last;
    const char* whole = static_cast<const char*>(dynamic_cast<const void*>(from));
    const std::type_info& type = typeid(*from);
    const std::ptrdiff_t fromOffset = reinterpret_cast<const char*>(from) - whole;
    if (last.type != &type || last.fromOffset != fromOffset) {
        To* to = dynamic_cast<To*>(from);
        last = {&type, fromOffset, to ? reinterpret_cast<const char*>(to) - whole : 0, to != nullptr};
        return to;
    }
    if (!last.found) return nullptr;
    return reinterpret_cast<To*>(const_cast<char*>(whole) + last.toOffset);
}

// Whether a detector's record is the default one to the bit (a -0.0 is a value).
bool IsBlank(const CDetectionData& d) {
    static_assert(sizeof(CDetectionData) == sizeof(std::string) + 3 * 4 + 4 + 22 * 8,
                  "a field added to the detector's record must be checked here");
    if (!d.m_strDetecteur.empty() || d.m_nMode != 0 || d.m_nDetInt1 != 0 || d.m_nDetInt2 != 0) return false;
    for (double v : {d.m_dCompassAngle,     d.m_dFrequence,   d.m_dProfondeur,     d.m_dSignal,
                     d.m_dIntensite,        d.m_dPhase,       d.m_dSignalStrength, d.m_dGain,
                     d.m_dDetVal1,          d.m_dCapDetec,    d.m_dDetVal2,        d.m_dDetVal3,
                     d.m_dDetVal4,          d.m_dDetVal5,     d.m_dDetVal6,        d.m_dDetVal7,
                     d.m_dDetVal8,          d.m_dDetVal9,     d.m_dMarkerGain,     d.m_dMarkerType,
                     d.m_dMarkerProfondeur, d.m_dMarkerSignal})
        if (std::bit_cast<std::uint64_t>(v) != 0) return false;
    return true;
}

} // namespace

CViseeAttributes::CViseeAttributes(const CViseeAttributes& other)
    : m_texts(other.HasAny() ? std::make_unique<Texts>(*other.m_texts) : nullptr) {}

CViseeAttributes& CViseeAttributes::operator=(const CViseeAttributes& other) {
    if (this == &other) return *this;
    if (!other.HasAny())
        m_texts.reset();
    else if (m_texts)
        *m_texts = *other.m_texts;
    else
        m_texts = std::make_unique<Texts>(*other.m_texts);
    return *this;
}

bool CViseeAttributes::HasAny() const {
    return m_texts &&
           std::any_of(m_texts->begin(), m_texts->end(), [](const std::string& t) { return !t.empty(); });
}

bool CViseeAttributes::operator==(const CViseeAttributes& other) const {
    return std::equal(begin(), end(), other.begin());
}

const CViseeAttributes::Texts& CViseeAttributes::Empty() {
    static const Texts empty;
    return empty;
}

const CDetectionData& CVisee::DefaultDetection() {
    static const CDetectionData none;
    return none;
}

CDetectionData& CVisee::EditDetection() {
    if (!m_pDetection) m_pDetection = std::make_unique<CDetectionData>();
    return *m_pDetection;
}

void CVisee::SetDetection(const CDetectionData& detection) {
    if (m_pDetection)
        *m_pDetection = detection;
    else if (&detection != &DefaultDetection())
        m_pDetection = std::make_unique<CDetectionData>(detection);
}

CVisee::CVisee() {
    m_nKind = 13;
    // The members start at the values InitMesures gives them; only the clock is left.
    m_date = platform::DateTime::Now();
    SetDocument(CViseeDocument::GetCurrent());
}

CVisee::CVisee(CViseeDocument* document, ReservedIdentity identity) : XEntity(identity) {
    m_nKind = 13;
    SetDocument(document);
}

namespace {
// Before each observation's room: the block it lies in, or none for one
// made alone. Sixteen bytes, so that the observation keeps the heap's alignment.
struct alignas(16) RoomHeader {
    void* block = nullptr;
};
static_assert(sizeof(RoomHeader) == 16);
constexpr std::size_t kSlotBytes = (sizeof(RoomHeader) + sizeof(CVisee) + 15) / 16 * 16;
} // namespace

namespace {
constexpr std::size_t kLargePage = std::size_t{2} << 20;

// Blocks of a large page whose observations are all gone, kept for the
// rooms made next: a site opened after another (or the same again) fills
// pages it has already rather than fresh ones, which the system clears
// before it gives them. The system takes their pages back whenever it
// needs the memory (MADV_FREE); a slot is written whole before it is used.
constexpr std::size_t kKeptBlocks = 64;
struct KeptBlocks {
    std::mutex lock;
    std::vector<char*> blocks;
};
// Never destroyed: observations may go at the program's exit, after the
// statics of this file.
KeptBlocks& Kept() {
    static auto* kept = new KeptBlocks;
    return *kept;
}

bool KeepBlock(char* room) noexcept {
    try {
        KeptBlocks& kept = Kept();
        std::lock_guard lock(kept.lock);
        if (kept.blocks.size() >= kKeptBlocks) return false;
        kept.blocks.reserve(kKeptBlocks);
#ifdef MADV_FREE
        if (::madvise(room, kLargePage, MADV_FREE) != 0) return false;
#endif
        kept.blocks.push_back(room);
        return true;
    } catch (...) {
        return false;
    }
}

// Up to `most` kept blocks.
std::vector<char*> TakeKeptBlocks(std::size_t most) {
    std::vector<char*> taken;
    taken.reserve(std::min(most, kKeptBlocks));
    KeptBlocks& kept = Kept();
    std::lock_guard lock(kept.lock);
    while (taken.size() < most && !kept.blocks.empty()) {
        taken.push_back(kept.blocks.back());
        kept.blocks.pop_back();
    }
    return taken;
}

void GiveBackBlocks(const std::vector<char*>& blocks, std::size_t from) noexcept {
    for (std::size_t b = from; b < blocks.size(); ++b)
        if (!KeepBlock(blocks[b])) ::munmap(blocks[b], kLargePage);
}
} // namespace

// Held apart from its room, which is first touched by the thread that
// fills it: the pages of a large block are then made there, not here.
struct CVisee::Room::Block {
    // One for each Room handing out room in it and each place a Room may
    // still hand out, one for each observation in it: taken for all of a
    // Room's places when it is made, the places it never handed out given
    // back with it, so that the threads that fill a block's rooms do not
    // all count on the one word for each observation.
    std::atomic<std::size_t> live{1};
    char* room = nullptr;
    // The length of the block's own mapping; 0 for room from the heap.
    std::size_t mapped = 0;
    static void Release(Block* block, std::size_t holds = 1) {
        if (block->live.fetch_sub(holds, std::memory_order_acq_rel) != holds) return;
        if (!block->mapped)
            ::operator delete(block->room);
        else if ((block->mapped != kLargePage || !KeepBlock(block->room)) &&
                 ::munmap(block->room, block->mapped) != 0)
            // Past the system's count of mappings a part cannot be cut out;
            // its pages go back all the same.
            ::madvise(block->room, block->mapped, MADV_DONTNEED);
        delete block;
    }
};

void* CVisee::operator new(std::size_t size) {
    void* room = ::operator new(sizeof(RoomHeader) + size);
    new (room) RoomHeader{};
    return static_cast<char*>(room) + sizeof(RoomHeader);
}

void CVisee::operator delete(void* object) noexcept {
    if (!object) return;
    auto* header = reinterpret_cast<RoomHeader*>(static_cast<char*>(object) - sizeof(RoomHeader));
    auto* block = static_cast<Room::Block*>(header->block);
    if (!block) {
        ::operator delete(header);
        return;
    }
    Room::Block::Release(block);
}

CVisee::Room::Room(std::size_t count) : m_count(count) {
    auto block = std::make_unique<Block>();
    block->room = static_cast<char*>(::operator new(std::max<std::size_t>(count, 1) * kSlotBytes));
    block->live.store(1 + count);
    m_first = block->room;
    m_block = block.release();
}

CVisee::Room::~Room() {
    const std::size_t handed = std::min(m_next.load(std::memory_order_relaxed), m_count);
    Block::Release(m_block, 1 + (m_count - handed));
}

void* CVisee::Room::Next() {
    const std::size_t next = m_next.fetch_add(1, std::memory_order_relaxed);
    if (next >= m_count) return nullptr;
    char* slot = m_first + next * kSlotBytes;
    auto* header = new (slot) RoomHeader{};
    header->block = m_block;
    return slot + sizeof(RoomHeader);
}

std::size_t CVisee::Room::PerLargePage() {
    return std::max<std::size_t>(1, kLargePage / kSlotBytes);
}

std::vector<std::unique_ptr<CVisee::Room>> CVisee::Room::MakeMany(std::size_t count, std::size_t perRoom) {
    std::vector<std::unique_ptr<Room>> made;
    if (count == 0) return made;
    perRoom = std::clamp<std::size_t>(perRoom, 1, PerLargePage());
    const std::size_t roomsPerBlock = PerLargePage() / perRoom;
    const std::size_t rooms = (count + perRoom - 1) / perRoom;
    const std::size_t blocks = (rooms + roomsPerBlock - 1) / roomsPerBlock;
    made.reserve(rooms);
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t lastRooms = rooms - (blocks - 1) * roomsPerBlock;
    const std::size_t lastBytes = (lastRooms * perRoom * kSlotBytes + page - 1) / page * page;
    // The blocks kept from rooms gone first, then fresh ones mapped in one go.
    const std::vector<char*> kept = TakeKeptBlocks(blocks);
    const std::size_t fresh = blocks - kept.size();
    const std::size_t whole = fresh ? (fresh - 1) * kLargePage + lastBytes : 0;
    char* start = nullptr;
    if (fresh) {
        void* reserved =
            ::mmap(nullptr, whole + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (reserved == MAP_FAILED) {
            GiveBackBlocks(kept, 0);
            for (std::size_t r = 0; r < rooms; ++r)
                made.push_back(std::make_unique<Room>(perRoom));
            return made;
        }
        // On a large page's bounds, the slack at both ends given back.
        char* const base = static_cast<char*>(reserved);
        const auto misaligned = reinterpret_cast<std::uintptr_t>(base) % kLargePage;
        start = misaligned ? base + (kLargePage - misaligned) : base;
        if (start != base) ::munmap(base, static_cast<std::size_t>(start - base));
        if (char* const tail = start + whole; tail != base + whole + kLargePage)
            ::munmap(tail, static_cast<std::size_t>(base + whole + kLargePage - tail));
#ifdef MADV_HUGEPAGE
        ::madvise(start, whole, MADV_HUGEPAGE);
#endif
    }
    std::size_t b = 0;
    try {
        for (; b < blocks; ++b) {
            auto* block = new Block;
            if (b < kept.size()) {
                block->room = kept[b];
                block->mapped = kLargePage;
            } else {
                block->room = start + (b - kept.size()) * kLargePage;
                block->mapped = b + 1 < blocks ? kLargePage : lastBytes;
            }
            const std::size_t here = b + 1 < blocks ? roomsPerBlock : lastRooms;
            // The holds of each room made in it and of its places.
            block->live.store(here * (1 + perRoom));
            std::size_t r = 0;
            try {
                for (; r < here; ++r)
                    made.push_back(std::unique_ptr<Room>(
                        new Room(block, block->room + r * perRoom * kSlotBytes, perRoom)));
            } catch (...) {
                // The holds of the rooms not made: the last gives the block back.
                for (; r < here; ++r)
                    Block::Release(block, 1 + perRoom);
                ++b;
                throw;
            }
        }
    } catch (...) {
        // The blocks never made were never handed out.
        GiveBackBlocks(kept, std::min(b, kept.size()));
        if (const std::size_t f = std::max(b, kept.size()) - kept.size(); f < fresh)
            ::munmap(start + f * kLargePage, whole - f * kLargePage);
        throw;
    }
    return made;
}

namespace {
CVisee::SommetReleaser g_sommetReleaser = nullptr;
XViseeHolders::ContourUse g_contourUse = nullptr;
XViseeHolders::SommetUnfixer g_sommetUnfixer = nullptr;
} // namespace

CVisee::SommetReleaser CVisee::SetSommetReleaser(SommetReleaser releaser) {
    return std::exchange(g_sommetReleaser, releaser);
}

XViseeHolders::ContourUse XViseeHolders::SetContourUse(ContourUse use) {
    return std::exchange(g_contourUse, use);
}

XViseeHolders::SommetUnfixer XViseeHolders::SetSommetUnfixer(SommetUnfixer unfixer) {
    return std::exchange(g_sommetUnfixer, unfixer);
}

bool XViseeHolders::IsUsedByContour(const CVisee& visee) {
    return g_contourUse && g_contourUse(visee);
}

void XViseeHolders::UnfixSommet(XSommetReseau* vertex) {
    if (vertex && g_sommetUnfixer) g_sommetUnfixer(vertex);
}

void XViseeHolders::ReleaseSommet(XSommetReseau* vertex) {
    if (vertex && g_sommetReleaser) g_sommetReleaser(vertex);
}

CVisee::~CVisee() {
    if (m_pSommetReseau && g_sommetReleaser) g_sommetReleaser(m_pSommetReseau);
    for (CViseeMultimediaLink* object : m_multimedia)
        object->ViseeDestroyed();
    m_multimedia.clear();
    // Nodes still tied to the observation forget it, so that none keeps a
    // pointer to it.
    for (XViseeCodeNode* node : std::exchange(m_codeVertices, {}))
        if (node) node->ViseeDestroyed(this);
}

void CVisee::InitMesures() {
    ResetFields();
    m_date = platform::DateTime::Now();
}

void CVisee::ResetFields() {
    m_strStation.clear();
    m_strPoint.clear();
    m_strCode.clear();
    m_nFlags = 0;
    m_dAz = m_dDz = m_dDhc = m_dDh = m_dDsp = m_dHp = m_dG = 0.0;
    m_dPondDist = m_dPondAngle = m_dPondAlt = 1.0;
    m_dCstePrisme = m_dCsteAntenne = m_dCsteReserve = 0.0;
    m_dXpt = m_dYpt = m_dZpt = 0.0;
    m_nReserve1 = m_nReserve2 = 1;
    m_nNumScu = -1;
    m_dDistPlan = 0.0;
    m_dCogoRayon = 0.0;
    m_dGpsMode = m_dGpsAux = m_dPdop = 0.0;
    m_dHdop = m_dVdop = m_dGpsHPos = m_dGpsVPos = 0.0;
    m_nNbSat = 0;
    m_dAge = 0.0;
    m_dLatitude = m_dLongitude = 0.0;
    m_nLatitudeTag = m_nLongitudeTag = 0;
    m_dHauteur = 0.0;
    m_pSommetReseau = nullptr;
    m_strAttrib.clear();
    m_dAvCanne = m_dGisCanne = m_dCap = m_dTangage = m_dRoulis = 0.0;
    m_nClassePrecision = 2;
    m_dReserve3 = m_dReserve4 = 0.0;
    m_dHPos = m_dVPos = 0.0;
    m_dEcartXY = m_dEcartZ = m_dEcartV0 = 0.0;
    m_nKind = 13;
}

std::unique_ptr<CVisee> CVisee::Duplicate() const {
    auto v = std::make_unique<CVisee>();
    v->m_strStation = m_strStation;
    v->m_strPoint = m_strPoint;
    v->m_strCode = m_strCode;
    v->m_nFlags = m_nFlags;
    v->m_dAz = m_dAz;
    v->m_dDz = m_dDz;
    v->m_dDhc = m_dDhc;
    v->m_dDh = m_dDh;
    v->m_dDsp = m_dDsp;
    v->m_dHp = m_dHp;
    v->m_dG = m_dG;
    v->m_dPondDist = m_dPondDist;
    v->m_dPondAngle = m_dPondAngle;
    v->m_dPondAlt = m_dPondAlt;
    v->m_dCstePrisme = m_dCstePrisme;
    v->m_dCsteAntenne = m_dCsteAntenne;
    v->m_dCsteReserve = m_dCsteReserve;
    v->m_dXpt = m_dXpt;
    v->m_dYpt = m_dYpt;
    v->m_dZpt = m_dZpt;
    v->m_nReserve1 = m_nReserve1;
    v->m_nReserve2 = m_nReserve2;
    v->m_dLongitude = m_dLongitude;
    v->m_dLatitude = m_dLatitude;
    v->m_dHauteur = m_dHauteur;
    v->m_dGpsMode = m_dGpsMode;
    v->m_dGpsAux = m_dGpsAux;
    v->m_dPdop = m_dPdop;
    v->m_dHdop = m_dHdop;
    v->m_dVdop = m_dVdop;
    v->m_dGpsHPos = m_dGpsHPos;
    v->m_dGpsVPos = m_dGpsVPos;
    v->m_nNbSat = m_nNbSat;
    v->m_strAttrib = m_strAttrib;
    v->m_date = m_date;
    v->m_nClassePrecision = m_nClassePrecision;
    v->m_strAttribRfu = m_strAttribRfu;
    v->m_dReserve3 = m_dReserve3;
    v->m_dReserve4 = m_dReserve4;
    v->m_dHPos = m_dHPos;
    v->m_dVPos = m_dVPos;
    v->m_dEcartXY = m_dEcartXY;
    v->m_dEcartZ = m_dEcartZ;
    v->m_dEcartV0 = m_dEcartV0;
    return v;
}

void CVisee::CopyMeasurement(const CVisee& s) {
    m_nFlags = s.m_nFlags;
    m_dAz = s.m_dAz;
    m_dDz = s.m_dDz;
    m_dDhc = s.m_dDhc;
    m_dDh = s.m_dDh;
    m_dDsp = s.m_dDsp;
    m_dHp = s.m_dHp;
    m_dG = s.m_dG;
    m_dPondDist = s.m_dPondDist;
    m_dPondAngle = s.m_dPondAngle;
    m_dPondAlt = s.m_dPondAlt;
    m_dXpt = s.m_dXpt;
    m_dYpt = s.m_dYpt;
    m_dZpt = s.m_dZpt;
    m_dLongitude = s.m_dLongitude;
    m_nLongitudeTag = s.m_nLongitudeTag;
    m_dLatitude = s.m_dLatitude;
    m_nLatitudeTag = s.m_nLatitudeTag;
    m_dHauteur = s.m_dHauteur;
    m_dAge = s.m_dAge;
    m_dGpsMode = s.m_dGpsMode;
    m_dGpsAux = s.m_dGpsAux;
    m_dPdop = s.m_dPdop;
    m_strAttrib = s.m_strAttrib;
    m_date = s.m_date;
    m_nClassePrecision = s.m_nClassePrecision;
    m_strAttribRfu = s.m_strAttribRfu;
    m_dReserve3 = s.m_dReserve3;
    m_dReserve4 = s.m_dReserve4;
    m_dHPos = s.m_dHPos;
    m_dVPos = s.m_dVPos;
    m_dEcartXY = s.m_dEcartXY;
    m_dEcartZ = s.m_dEcartZ;
    m_dEcartV0 = s.m_dEcartV0;
    SetDetection(s.GetDetection());
    m_dCstePrisme = s.m_dCstePrisme;
    m_dCsteAntenne = s.m_dCsteAntenne;
    m_dCsteReserve = s.m_dCsteReserve;
    m_dHdop = s.m_dHdop;
    m_dVdop = s.m_dVdop;
    m_dGpsHPos = s.m_dGpsHPos;
    m_dGpsVPos = s.m_dGpsVPos;
    m_nNbSat = s.m_nNbSat;
    m_dAvCanne = s.m_dAvCanne;
    m_dGisCanne = s.m_dGisCanne;
    m_dCap = s.m_dCap;
    m_dTangage = s.m_dTangage;
    m_dRoulis = s.m_dRoulis;
    m_dCogoRayon = s.m_dCogoRayon;
    m_nNumScu = s.m_nNumScu;
    m_dDistPlan = s.m_dDistPlan;
}

void CVisee::Set(int bit, bool on) {
    if (bit < 0 || bit >= 32) return;
    const std::uint32_t mask = 1u << bit;
    m_nFlags = on ? (m_nFlags | mask) : (m_nFlags & ~mask);
    UpdateMirror();
}

void CVisee::SetDocument(CViseeDocument* document) {
    m_pDocument = document;
    // The survey document is both; a document of observations alone leaves the entity without one.
    m_pDoc = DocumentCast<XEntityDocument>(document);
}

void CVisee::UpdateMirror() {
    if (m_pDocument) m_pDocument->UpdateDrawing(*this);
}

int CVisee::HitTest(const double pick[3], double result[3], double tolerance, int, const XEntityView*) {
    if (std::hypot(pick[0] - m_dXpt, pick[1] - m_dYpt) < tolerance) {
        result[0] = HitPoint()[0] = m_dXpt;
        result[1] = HitPoint()[1] = m_dYpt;
        result[2] = HitPoint()[2] = m_dZpt;
        return -2;
    }
    return 0;
}

void CVisee::SetPointExtents() {
    m_extents = XEntityExtents{m_dXpt, m_dYpt, m_dXpt, m_dYpt, 0.0, 0.0};
}

void CVisee::UpdateExtents() {
    m_extents.xmin = m_dXpt;
    m_extents.ymin = m_dYpt;
    m_extents.xmax = m_dXpt + 0.0005;
    m_extents.ymax = m_dYpt + 0.0005;
    if (!m_pDocument) return;
    UpdateMirror();
    if (m_pDocument->IsJsonExchangeOn() && WriteJsonGeometry()) m_pDocument->SendJson(*this);
}

void CVisee::AddCodeVertex(XViseeCodeNode* vertex) {
    m_codeVertices.push_back(vertex);
}

void CVisee::RemoveCodeVertex(XViseeCodeNode* vertex) {
    auto it = std::find(m_codeVertices.begin(), m_codeVertices.end(), vertex);
    if (it != m_codeVertices.end()) m_codeVertices.erase(it);
}

void CVisee::AddMultimedia(CViseeMultimediaLink* object) {
    RemoveMultimedia(object);
    m_multimedia.push_back(object);
}

void CVisee::RemoveMultimedia(CViseeMultimediaLink* object) {
    std::erase(m_multimedia, object);
}

void CVisee::UpdateMultimediaPositions() {
    const auto objects = m_multimedia; // an object may unlink itself while it moves
    for (CViseeMultimediaLink* object : objects)
        object->UpdatePositionFromVisee();
}

// ---- archive ----

void CVisee::Serialize(Archive& ar) {
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

void CVisee::Store(Archive& ar) const {
    // The numbers between two texts go as one run.
    ar.WriteString(m_strStation);
    ar.WriteString(m_strPoint);
    ar.WriteFields(m_nFlags, m_dAz, m_dDz, m_dDh, m_dDsp, m_dHp, m_dG);
    ar.WriteString(m_strCode);
    ar.WriteFields(m_dDhc, m_dPondDist, m_dPondAngle, m_dHauteur, m_dXpt, m_dYpt, m_dZpt, m_dLatitude,
                   m_dLongitude, m_dAge);
    for (const std::string& a : std::as_const(m_strAttrib))
        ar.WriteString(a);
    ar.WriteFields(m_nReserve1, m_nReserve2, m_date.m_status, m_date.m_dt, m_nClassePrecision);
    ar.WriteString(m_strAttribRfu);
    ar.WriteFields(m_dPondAlt, m_dReserve3, m_dReserve4, m_dHPos, m_dVPos, m_dEcartXY, m_dEcartZ,
                   m_dCstePrisme, m_dCsteAntenne, m_dCsteReserve, m_dHdop, m_dVdop, m_dGpsHPos, m_dGpsVPos,
                   m_nNbSat);
    const CDetectionData& d = GetDetection();
    ar.WriteString(d.m_strDetecteur);
    ar.WriteFields(d.m_nMode, d.m_nDetInt1, d.m_dCompassAngle, d.m_nDetInt2, d.m_dFrequence, d.m_dProfondeur,
                   d.m_dSignal, d.m_dIntensite, d.m_dPhase, d.m_dSignalStrength, d.m_dGain, m_nDetectionBits);
    ar.WriteFields(d.m_dDetVal1, d.m_dCapDetec, d.m_dDetVal2, d.m_dDetVal3, d.m_dDetVal4, d.m_dDetVal5,
                   d.m_dDetVal8, d.m_dDetVal9, d.m_dMarkerGain, d.m_dMarkerType, d.m_dMarkerProfondeur,
                   d.m_dMarkerSignal, d.m_dDetVal6, d.m_dDetVal7);
    ar.WriteFields(m_dAvCanne, m_dGisCanne, m_dCap, m_dTangage, m_dRoulis, m_nNumScu, m_dDistPlan,
                   m_nArchiveIndex);
}

void CVisee::Load(Archive& ar) {
    const int v = ar.FileVersion();
    if (auto* document = DocumentCast<CViseeDocument>(ar.GetDocument()); document && document != m_pDocument)
        SetDocument(document);
    // Files since version 35 carry the date: the clock is read only for older ones.
    ResetFields();
    if (v < 35) m_date = platform::DateTime::Now();

    auto name = [&](std::string& into, std::size_t fixed) {
        if (v < 6)
            into = ar.ReadFixedText(fixed);
        else
            ar.ReadString(into);
    };
    name(m_strStation, 20);
    name(m_strPoint, 20);

    m_nFlags = v < 52 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(ar.ReadI16())) : ar.ReadU32();
    if (v < 12) m_nFlags &= ~(kPondDist | kPondAngle);
    if (v < 38) m_nFlags &= ~kCalibration;

    ar.ReadFields(m_dAz, m_dDz, m_dDh, m_dDsp, m_dHp, m_dG);

    if (v == 1)
        m_strCode = ar.ReadFixedText(20);
    else if (v < 6)
        m_strCode = ar.ReadFixedText(60);
    else
        ar.ReadString(m_strCode);

    ar.ReadFields(m_dDhc, m_dPondDist, m_dPondAngle, m_dHauteur, m_dXpt, m_dYpt, m_dZpt);

    if (v >= 29) {
        ar.ReadFields(m_dLatitude, m_dLongitude);
        if (v >= 51) m_dAge = v < 57 ? static_cast<double>(ar.ReadI32()) : ar.ReadF64();
    }

    if (v < 12) {
        m_nFlags &= ~(kPondDist | kPondAngle);
        m_dPondDist = m_dPondAngle = 1.0;
    }

    if (v >= 10) {
        // Empty texts are left without room (see CViseeAttributes).
        std::string text;
        for (std::size_t i = 0; i < CViseeAttributes::kCount; ++i) {
            ar.ReadString(text);
            if (!text.empty()) m_strAttrib[i].swap(text);
        }
        if (v < 36) {
            // Old files kept the precision class and the RFU nature in ATTRIBJ: "1|class|nature".
            std::vector<std::string> fields;
            std::size_t start = 0;
            const std::string& j = std::as_const(m_strAttrib)[9];
            for (;;) {
                const std::size_t bar = j.find('|', start);
                fields.push_back(j.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
                if (bar == std::string::npos) break;
                start = bar + 1;
            }
            if (fields.size() >= 2 && platform::text::ToLong(fields[0]) == 1) {
                const long cls = platform::text::ToLong(fields[1]);
                // A record without its third field keeps no nature rather than losing the file.
                m_strAttribRfu = fields.size() >= 3 ? fields[2] : std::string();
                m_nClassePrecision = (cls == 1 || cls == 2 || cls == 9) ? static_cast<std::uint16_t>(cls) : 2;
            }
        }
    }

    if (v >= 36)
        ar.ReadFields(m_nReserve1, m_nReserve2, m_date.m_status, m_date.m_dt, m_nClassePrecision);
    else if (v >= 35)
        ar.ReadFields(m_nReserve1, m_nReserve2, m_date.m_status, m_date.m_dt);
    else if (v >= 18)
        ar.ReadFields(m_nReserve1, m_nReserve2);
    if (v < 19) m_nReserve1 = m_nReserve2 = 1;

    if (v >= 36) {
        ar.ReadString(m_strAttribRfu);
        ar.ReadFields(m_dPondAlt, m_dReserve3, m_dReserve4, m_dHPos, m_dVPos, m_dEcartXY, m_dEcartZ);
    }

    if (v >= 50) {
        ar.ReadFields(m_dCstePrisme, m_dCsteAntenne, m_dCsteReserve, m_dHdop, m_dVdop, m_dGpsHPos, m_dGpsVPos,
                      m_nNbSat);
    } else if (v >= 38) {
        ar.ReadFields(m_dCstePrisme, m_dCsteAntenne, m_dCsteReserve);
        const std::int32_t n = ar.ReadI32();                 // an obsolete list of 32-bit words
        if (n > 0) ar.Skip(static_cast<std::size_t>(n) * 4); // a count past the end raises EndOfFile
        if (n <= 11) ar.ReadFields(m_dHdop, m_dVdop, m_dGpsHPos, m_dGpsVPos, m_nNbSat);
    }

    // Read apart, and kept only when it holds something (a blank record
    // reads back as the default one, to the bit).
    CDetectionData d = GetDetection();
    if (v >= 39) {
        ar.ReadString(d.m_strDetecteur);
        ar.ReadFields(d.m_nMode, d.m_nDetInt1, d.m_dCompassAngle, d.m_nDetInt2, d.m_dFrequence,
                      d.m_dProfondeur, d.m_dSignal, d.m_dIntensite, d.m_dPhase, d.m_dSignalStrength,
                      d.m_dGain, m_nDetectionBits);
    }
    if (v >= 44)
        ar.ReadFields(d.m_dDetVal1, d.m_dCapDetec, d.m_dDetVal2, d.m_dDetVal3, d.m_dDetVal4, d.m_dDetVal5,
                      d.m_dDetVal8, d.m_dDetVal9, d.m_dMarkerGain, d.m_dMarkerType, d.m_dMarkerProfondeur,
                      d.m_dMarkerSignal, d.m_dDetVal6, d.m_dDetVal7);
    else if (v >= 40)
        ar.ReadFields(d.m_dDetVal1, d.m_dCapDetec, d.m_dDetVal2, d.m_dDetVal3, d.m_dDetVal4, d.m_dDetVal5,
                      d.m_dDetVal8, d.m_dDetVal9, d.m_dMarkerGain, d.m_dMarkerType, d.m_dMarkerProfondeur,
                      d.m_dMarkerSignal);
    if (m_pDetection || !IsBlank(d)) SetDetection(d);
    if (v >= 57)
        ar.ReadFields(m_dAvCanne, m_dGisCanne, m_dCap, m_dTangage, m_dRoulis, m_nNumScu, m_dDistPlan,
                      m_nArchiveIndex);
    else {
        if (v >= 46) ar.ReadFields(m_dAvCanne, m_dGisCanne, m_dTangage, m_dRoulis);
        if (v >= 56) ar.ReadFields(m_nNumScu, m_dDistPlan);
        if (v >= 19) m_nArchiveIndex = static_cast<std::int64_t>(ar.ReadU32());
    }
    if (v >= 36) {
        m_nFlags &= ~kStakeOutMember;
        UpdateMirror();
    }
}

bool CVisee::SkipRecord(Archive& ar) {
    const int v = ar.FileVersion();
    if (v < 50 || v > Archive::kCurrentVersion) return false;
    constexpr std::size_t d = sizeof(double), i32 = sizeof(std::int32_t);
    // The runs in Load's order, each as the sum of its fields.
    ar.SkipString(); // STATION
    ar.SkipString(); // POINT
    ar.Skip((v < 52 ? sizeof(std::int16_t) : sizeof(std::uint32_t)) + 6 * d);
    ar.SkipString(); // CODE
    ar.Skip(7 * d + 2 * d + (v < 51 ? 0 : v < 57 ? i32 : d));
    for (std::size_t k = 0; k < CViseeAttributes::kCount; ++k)
        ar.SkipString();
    ar.Skip(2 * i32 + sizeof(platform::DateTime::m_status) + sizeof(platform::DateTime::m_dt) +
            sizeof(std::uint16_t));
    ar.SkipString(); // ATTRIBRFU
    ar.Skip(7 * d + 7 * d + i32);
    ar.SkipString(); // the detector
    ar.Skip(3 * i32 + 8 * d + i32 + 14 * d);
    ar.Skip(v >= 57 ? 5 * d + i32 + d + sizeof(std::int64_t) : 4 * d + (v >= 56 ? i32 + d : 0) + i32);
    return true;
}

// ---- text forms ----

std::string CVisee::WriteTextLine() const {
    return Format(
        "%s %s %d %10.5lf %10.5lf %12.3lf %12.3lf %12.3lf %5.3lf %10.5lf %12.3lf %12.3lf %12.3lf %12.3lf "
        "%12.3lf %12.3lf %s\n",
        m_strStation.c_str(), m_strPoint.c_str(), static_cast<int>(m_nFlags), m_dAz, m_dDz, m_dDhc, m_dDh,
        m_dDsp, m_dHp, m_dG, m_dPondDist, m_dPondAngle, m_dHauteur, m_dXpt, m_dYpt, m_dZpt,
        m_strCode.c_str());
}

bool CVisee::ReadTextLine(std::string_view line) {
    m_strStation.clear();
    ScanBuffer station(line), point(line), code(line);
    int flags = 0;
    const bool noStation = !line.empty() && line.front() == ' ';
    int n;
    if (noStation) {
        n = ScanLine(line, "%s %d %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %s", point.data(),
                     &flags, &m_dAz, &m_dDz, &m_dDhc, &m_dDh, &m_dDsp, &m_dHp, &m_dG, &m_dPondDist,
                     &m_dPondAngle, &m_dHauteur, &m_dXpt, &m_dYpt, &m_dZpt, code.data());
    } else {
        n = ScanLine(line, "%s %s %d %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %s", station.data(),
                     point.data(), &flags, &m_dAz, &m_dDz, &m_dDhc, &m_dDh, &m_dDsp, &m_dHp, &m_dG,
                     &m_dPondDist, &m_dPondAngle, &m_dHauteur, &m_dXpt, &m_dYpt, &m_dZpt, code.data());
        m_strStation = station.str();
        --n; // count as the station-less form does
    }
    m_strPoint = point.str();
    m_strCode = code.str();
    if (n >= 2) m_nFlags = static_cast<std::uint32_t>(flags);
    return n == 15 || n == 16;
}

void CVisee::GetSelectionLine(std::string& text) const {
    text += m_strStation + "\t" + m_strPoint + "\t" + m_strCode + "\t";
    const CDetectionData& d = GetDetection();
    text += Format(
        "%.4lf\t%.4lf\t%.3lf\t%.3lf\t%.4lf\t%.3lf\t%.4lf\t%.4lf\t%.8lf\t%.8lf\t%.3lf\t%.3lf\t%.0lf\t%.0lf\t%."
        "3lf\t%.3lf\t%s\t%.3lf\t%.3lf\t%.3lf\t%.3lf\t%.3lf\t%.3lf\t%.3lf\t%.3lf",
        m_dAz, m_dDz, m_dDsp, m_dHp, m_dG, m_dXpt, m_dYpt, m_dZpt, m_dLatitude, m_dLongitude, m_dHauteur,
        m_dCsteAntenne, m_dPdop, m_dGpsMode, m_dHPos, m_dVPos, d.m_strDetecteur.c_str(), d.m_dProfondeur,
        d.m_dCompassAngle, d.m_dFrequence, d.m_dSignal, d.m_dIntensite, d.m_dPhase, d.m_dSignalStrength,
        d.m_dGain);
}

std::string& CVisee::WriteJsonColor(std::string& out) const {
    const CViseeDocument::Rgb rgb = m_pDocument ? m_pDocument->GetJsonColor(*this) : CViseeDocument::Rgb{};
    out += Format("\"Rcolor\": %d,\n\"Gcolor\": %d,\n\"Bcolor\": %d,\n", rgb.r, rgb.g, rgb.b);
    return out;
}

bool CVisee::WriteJsonGeometry() {
    ClearJson();
    if (!m_pDocument || !m_pDocument->IsJsonExchangeOn()) return false;
    WriteJson(Json());
    double x = m_dXpt, y = m_dYpt, z = m_dZpt;
    if (m_nNumScu >= 0 && m_nNumScu < m_pDocument->GetProjectionPlaneCount()) {
        double wx, wy, wz;
        if (m_pDocument->PlaneToWorld(m_nNumScu, m_dXpt, m_dYpt, m_dDistPlan, wx, wy, wz)) {
            x = wx;
            y = wy;
            z = wz;
        }
    }
    Json() += Format("\"number\":\"%s\",\n\"coord\":\n{\n\"X\":%.6lf,\n\"Y\":%.6lf,\n\"Z\":%.6lf\n}\n",
                     JsonEscape(m_strPoint).c_str(), x, y, z);
    Json() += "}\n";
    return true;
}
