/*
 * Decides at each node whether an alignment's offsets can be built on top of the last build, and
 * keeps track of which graphics each offset gave. Begin compares the object, line, offsets,
 * settings and graphics with those remembered, and takes the old graphics out of the object's list
 * when they match. Each offset is then built between Enter and Leave, where the builder finds its
 * memory through Current, and End records the resulting list for the next Begin. Between Begin and
 * Leave the graphics taken out are held only by the memory.
 */
#include "codification/COffsetMemory.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/XCodeDocument.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "platform/archive/Archive.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <cmath>
#include <numbers>

namespace {

// Bits of an offset's TYPE read here (the kinds are CDeport's).
enum : int {
    kConstant = 5,
    kDecomposer = 7,
    kNombre = 12,
    kExclusion = 14,
    kZMontants = 17,
    kZDescendants = 18,
};

// The offset under construction and its memory, set by Enter and cleared by Leave. They are
// globals, so only one offset can be followed at a time.
const CDeport* g_offset = nullptr;
COffsetMemory::Offset* g_memory = nullptr;

bool Plain(const std::string& formula) {
    return XParallelTrack::IsPlainFormula(formula);
}

// Whether the offset is of a kind the memory follows, in the order the
// generator tells the kinds apart.
bool Followed(const CDeport& d) {
    if (d.TestOption(kZMontants) || d.TestOption(kZDescendants)) return false;
    const bool parallel = Plain(d.m_strDeport) && Plain(d.m_strDeltaZ);
    // The first kind that matches decides: an offset with both the line and block bits is judged
    // as a line, and its block conditions are not looked at.
    if (d.TestOption(CDeport::kLigne) || d.TestOption(CDeport::kContour))
        return parallel && !d.TestOption(kExclusion);
    if (d.TestOption(CDeport::kSurface)) return false;
    if (d.TestOption(CDeport::kBloc)) return parallel && !d.TestOption(kDecomposer) && !d.TestOption(kNombre);
    if (d.TestOption(CDeport::kHachures)) {
        // The angle is brought into 0 to 2 pi so that both ends of the turn count as along the
        // line: -0.000001 becomes just under 2 pi, and its distance to 2 pi is below 1e-5.
        double a = std::fmod(d.m_dAngle, 2 * std::numbers::pi);
        if (a < 0) a += 2 * std::numbers::pi;
        const bool alongLine = a < 1e-5 || 2 * std::numbers::pi - a < 1e-5;
        return parallel && d.m_strMotif.empty() && !d.TestOption(kConstant) && !alongLine &&
               d.m_dEspacement > 0;
    }
    if (d.TestOption(CDeport::kAmorces))
        return Plain(d.m_strDeport) && d.m_strMotif.empty() && !d.TestOption(kNombre);
    return !d.TestOption(CDeport::kConstruction);
}

// The offset's stored form, and the drawing's layer, line type and block
// it names as they stand: a kept graphic holds the ones found before.
std::string Settings(CDeport& d, const XEntityDocument* drawing) {
    platform::Archive ar;
    d.Serialize(ar);
    std::string out = ar.Bytes();
    if (drawing) {
        // The addresses are added so that a layer, line type or block replaced under the same name
        // still makes the settings differ. They mean something only within this session, for
        // comparison.
        const void* named[3] = {drawing->FindLayerByName(d.m_strPlan), drawing->FindLineType(d.m_strTypeDeLigne),
                                drawing->FindBlock(d.m_strBlock)};
        out.append(reinterpret_cast<const char*>(named), sizeof named);
    }
    return out;
}

void DeleteGiven(XEntity* e) {
    // The entity must already be out of the object's list, since nothing here removes it. Its
    // layer's count is lowered by hand before the delete.
    e->m_pParent = nullptr;
    XEntity::EraseDrawingObject(e);
    if (e->m_pLayer) e->m_pLayer->AddEntityCount(-1);
    e->m_pLayer = nullptr;
    delete e;
}

} // namespace

bool& COffsetMemory::Enabled() {
    static bool on = true;
    return on;
}

COffsetMemory::Offset* COffsetMemory::Current(const CDeport* offset) {
    // A sub-offset built inside its parent gets null here, because only the offset given to Enter
    // matches.
    return offset && offset == g_offset ? g_memory : nullptr;
}

void COffsetMemoryDelete::operator()(COffsetMemory* memory) const {
    // Defined where the class is complete, so a smart pointer with this deleter can be held on a
    // forward declaration alone.
    delete memory;
}

COffsetMemory::~COffsetMemory() = default;

void COffsetMemory::Forget() {
    // The given graphics are not deleted: they are plain pointers to entities still in the
    // object's list. Calling this after Begin has returned kKept would lose those not yet given
    // again.
    m_object = nullptr;
    m_line = nullptr;
    m_list.clear();
    m_offsets.clear();
    m_memory.clear();
    m_entered.clear();
    m_lineKeys.clear();
}

COffsetMemory::Start COffsetMemory::Begin(CCode& code, XCode& object, XPolyline& line, bool finalize,
                                          const std::unordered_set<const XEntity*>& decorations) {
    auto* alignment = dynamic_cast<XAlignement*>(&object);
    bool followed = Enabled() && alignment && !finalize && !alignment->m_bRegenerating &&
                    alignment->GetAssociatedOffsets().empty() && !line.IsClosed() && !line.HasFaces() &&
                    CDeport::GenerateSwitch();
    // Index 0 is the main line, which has no memory of its own, so checks start at 1. One offset
    // that cannot be followed makes the whole code be built without memory.
    for (std::size_t i = 1; followed && i < code.m_lstDeports.size(); ++i)
        if (code.m_lstDeports[i] && !Followed(*code.m_lstDeports[i])) followed = false;
    // The line's vertices; a coincident pair, which a parallel removes, is
    // built whole.
    std::vector<VertexKey> keys;
    const XVertex* previous = nullptr;
    for (const auto& v : line.GetVertexList()) {
        if (!followed) break;
        if (previous && std::fabs(previous->m_x - v->m_x) < 1e-5 &&
            std::fabs(previous->m_y - v->m_y) < 1e-5 && std::fabs(previous->m_z - v->m_z) < 1e-5)
            followed = false;
        VertexKey k{v->m_x, v->m_y, v->m_z, v->m_bulge, v->m_radius, v->m_arcCentre[0], v->m_arcCentre[1],
                    {},     0};
        std::copy(v->m_params, v->m_params + 6, k.params);
        k.paramCount = v->m_paramCount;
        keys.push_back(k);
        previous = v.get();
    }
    if (!followed) {
        Forget();
        return kWhole;
    }
    const auto* drawing = dynamic_cast<const XEntityDocument*>(code.GetDocument());
    std::vector<const CDeport*> offsets;
    std::vector<std::string> settings;
    for (const auto& d : code.m_lstDeports) {
        offsets.push_back(d.get());
        // The main offset and null entries get an empty text, which keeps the indexes of both
        // lists equal.
        settings.push_back(d && offsets.size() > 1 ? Settings(*d, drawing) : std::string());
    }
    bool same =
        m_object == &object && m_line == &line && offsets == m_offsets && m_memory.size() == offsets.size();
    for (std::size_t i = 1; same && i < offsets.size(); ++i)
        same = m_memory[i]->settings == settings[i];
    // The object's list as the last node left it, with only node decorations after.
    const std::vector<XEntity*>& list = object.GetGraphics();
    // The old list must be an unchanged start of the present one, with the line first. Anything
    // inserted, removed or reordered since End makes the memory unusable.
    same = same && list.size() >= m_list.size() && !list.empty() && list.front() == &line &&
           std::equal(m_list.begin(), m_list.end(), list.begin());
    std::unordered_set<const XEntity*> given;
    if (same)
        for (std::size_t i = 1; i < m_memory.size(); ++i)
            given.insert(m_memory[i]->given.begin(), m_memory[i]->given.end());
    // Every graphic after the line must be one an offset gave or a node decoration; an unknown one
    // forces a fresh start.
    for (std::size_t i = 1; same && i < list.size(); ++i)
        if (!given.count(list[i]) && !decorations.count(list[i])) same = false;
    std::size_t common = 0;
    // Counts the leading vertices that are equal in every field. With 5 remembered and 6 now, it
    // gives 5 if one was only added, but 4 if the fifth also changed, for instance its bulge.
    if (same)
        while (common < keys.size() && common < m_lineKeys.size() && keys[common] == m_lineKeys[common])
            ++common;
    m_lineKeys.swap(keys);
    m_entered.assign(offsets.size(), 0);
    if (!same) {
        Forget();
        // Forget has also emptied the keys swapped in above, so they are read from the line again.
        m_lineKeys.clear();
        for (const auto& v : line.GetVertexList()) {
            VertexKey k{v->m_x, v->m_y, v->m_z, v->m_bulge, v->m_radius, v->m_arcCentre[0], v->m_arcCentre[1],
                        {},     0};
            std::copy(v->m_params, v->m_params + 6, k.params);
            k.paramCount = v->m_paramCount;
            m_lineKeys.push_back(k);
        }
        m_entered.assign(offsets.size(), 0);
        m_object = &object, m_line = &line, m_offsets = offsets;
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            m_memory.push_back(std::make_unique<Offset>());
            m_memory.back()->settings = settings[i];
        }
        return kFresh;
    }
    for (auto& m : m_memory)
        m->lineCommon = common;
    std::vector<XEntity*>& children = *object.GetChildList();
    std::vector<XEntity*> rest;
    rest.reserve(children.size());
    for (XEntity* e : children)
        if (!given.count(e)) rest.push_back(e);
    // The other graphics keep their order. From here an old graphic returns to the object only if
    // its offset gives it again; Leave or End deletes it otherwise.
    children.swap(rest);
    return kKept;
}

void COffsetMemory::Enter(std::size_t index) {
    // After a kWhole start the memory is empty, so this does nothing and Current stays null for
    // the builder.
    if (index >= m_memory.size()) return;
    m_entered[index] = 1;
    g_offset = m_offsets[index];
    g_memory = m_memory[index].get();
}

void COffsetMemory::Leave(XCode& object, std::size_t from) {
    Offset* memory = g_memory;
    // Cleared before the early return, so that no later build sees the memory of this offset.
    g_offset = nullptr;
    g_memory = nullptr;
    if (!memory) return;
    const std::vector<XEntity*>& list = object.GetGraphics();
    std::vector<XEntity*> given(list.begin() + static_cast<long>(std::min(from, list.size())), list.end());
    const std::unordered_set<const XEntity*> again(given.begin(), given.end());
    // Graphics given before and found again in the list are kept; the others were already taken
    // out by Begin and are deleted here.
    for (XEntity* e : memory->given)
        if (!again.count(e)) DeleteGiven(e);
    memory->given.swap(given);
}

void COffsetMemory::End(XCode& object) {
    for (std::size_t i = 0; i < m_memory.size(); ++i)
        if (!m_entered[i]) {
            for (XEntity* e : m_memory[i]->given)
                DeleteGiven(e);
            m_memory[i]->given.clear();
        }
    m_list = object.GetGraphics();
}
