/*
 * Keeps the tree of parcels and stores it in the archive, along with the attachment points. A
 * parcel owns its daughters, while the parent and contour pointers are plain references. Loading
 * takes two steps: Serialize reads the fields, the contour identities and, by recursion, the
 * daughters; ResolveContours then turns the identities into pointers. Between the two steps the
 * contour pointers are null. The searches and updates by contour go down through the daughters in
 * the same way.
 */
#include "gis/cadastre/XParcelle.h"

#include "entities/XEntityArchiveIdentities.h"
#include "gis/cadastre/CContour.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/text/Text.h"

#include <algorithm>

KST_IMPLEMENT_SERIAL(XParcelle, "XParcelle", 1)
KST_IMPLEMENT_SERIAL(XPointCalage, "XPointCalage", 1)

namespace {
// Depth counts from 0 at the outermost parcel, so eight levels are read and a ninth is refused.
constexpr int kMaxReadDepth = 8;
} // namespace

// The returned pointer stays good when the list grows, because the list moves the owning pointers
// and not the parcels. It ends with RemoveFille or with this parcel. A null daughter is not added.
XParcelle* XParcelle::AddFille(std::unique_ptr<XParcelle> fille) {
    if (!fille) return nullptr;
    fille->m_pParent = this;
    m_arrFilles.push_back(std::move(fille));
    return m_arrFilles.back().get();
}

bool XParcelle::RemoveFille(const XParcelle* fille) {
    const auto it = std::find_if(m_arrFilles.begin(), m_arrFilles.end(),
                                 [fille](const auto& f) { return f.get() == fille; });
    if (it == m_arrFilles.end()) return false;
    // Erasing destroys the daughter and her own daughters, so pointers to them must be dropped by
    // then.
    m_arrFilles.erase(it);
    return true;
}

// The walk does not stop at the first match, since one contour may serve both roles and several
// parcels.
void XParcelle::ForgetContour(const CContour* contour) {
    if (!contour) return;
    if (m_pContourCadastre == contour) m_pContourCadastre = nullptr;
    if (m_pContourTerrain == contour) m_pContourTerrain = nullptr;
    for (auto& fille : m_arrFilles)
        fille->ForgetContour(contour);
}

XParcelle* XParcelle::FindUsing(const CContour* contour) {
    // Without this test, null would match the first parcel that has a contour unset.
    if (!contour) return nullptr;
    if (m_pContourCadastre == contour || m_pContourTerrain == contour) return this;
    for (auto& fille : m_arrFilles)
        if (XParcelle* found = fille->FindUsing(contour)) return found;
    return nullptr;
}

std::string XParcelle::GetRow() const {
    const std::string terrain = m_pContourTerrain ? m_pContourTerrain->m_strName : std::string();
    return platform::text::Format("%s %s - %s %s", m_strSection.c_str(), m_strNumero.c_str(), terrain.c_str(),
                                  m_strProprietaires.c_str());
}

std::string XPointCalage::GetRow() const {
    return platform::text::Format("%s <=> %s", m_strPointCadastre.c_str(), m_strPointTerrain.c_str());
}

void XParcelle::Serialize(platform::Archive& ar) {
    // From version 57 identities take 64 bits, before that 32. Both directions must use the same
    // width and the same field order, or what follows is read out of step.
    const bool wide = ar.FileVersion() >= 57;
    if (ar.IsStoring()) {
        ar.WriteString(m_strSection);
        ar.WriteString(m_strNumero);
        ar.WriteString(m_strProprietaires);
        ar.WriteI16(m_nArpentage);
        ar.WriteF64(m_dSurfaceCadastre);
        ar.WriteF64(m_dSurfaceArpentee);
        ar.WriteF64(m_dSurfaceGraphique);
        ar.WriteF64(m_dCompensation);
        for (const CContour* contour : {m_pContourCadastre, m_pContourTerrain}) {
            const std::uint64_t identity = XEntityArchiveIdentities::Written(contour);
            if (wide)
                ar.WriteU64(identity);
            else
                ar.WriteU32(static_cast<std::uint32_t>(identity));
        }
        ar.WriteObjectArray(m_arrFilles);
        return;
    }
    m_strSection = ar.ReadString();
    m_strNumero = ar.ReadString();
    m_strProprietaires = ar.ReadString();
    m_nArpentage = ar.ReadI16();
    m_dSurfaceCadastre = ar.ReadF64();
    m_dSurfaceArpentee = ar.ReadF64();
    m_dSurfaceGraphique = ar.ReadF64();
    m_dCompensation = ar.ReadF64();
    // Old pointers would not belong to the data just read, so they are dropped until
    // ResolveContours runs.
    m_pContourCadastre = m_pContourTerrain = nullptr;
    m_nContourCadastreId = wide ? ar.ReadU64() : ar.ReadU32();
    m_nContourTerrainId = wide ? ar.ReadU64() : ar.ReadU32();
    // A daughter has no daughters of its own: a file nesting them deeper
    // than any division does is damaged, and is not followed down.
    static thread_local int depth = 0;
    if (depth >= kMaxReadDepth)
        throw platform::ArchiveError(platform::ArchiveCause::BadClass, "parcelles imbriquées trop profondément");
    // The recursion passes through the archive, which leaves no parameter to carry the depth. The
    // destructor lowers the count on an exception too, so a damaged file does not use up levels
    // for the next one read on this thread.
    struct Down {
        Down() { ++depth; }
        ~Down() { --depth; }
    } down;
    std::vector<std::unique_ptr<XParcelle>> filles;
    ar.ReadObjectArray(filles);
    m_arrFilles.clear();
    // The parent is not in the file; AddFille sets it again. Null entries are dropped.
    for (auto& fille : filles)
        if (fille) AddFille(std::move(fille));
}

void XParcelle::ResolveContours(const std::vector<CContour*>& contours) {
    auto find = [&contours](std::uint64_t identity) -> CContour* {
        if (identity == 0) return nullptr;
        for (CContour* contour : contours)
            if (contour && contour->m_nSavedIdentity == identity) return contour;
        return nullptr;
    };
    // Identity 0 means that nothing is waiting, and the pointer is left alone. As the identities
    // are reset below, a second call does not disturb contours set in the meantime.
    if (m_nContourCadastreId != 0) m_pContourCadastre = find(m_nContourCadastreId);
    if (m_nContourTerrainId != 0) m_pContourTerrain = find(m_nContourTerrainId);
    m_nContourCadastreId = m_nContourTerrainId = 0;
    for (auto& fille : m_arrFilles)
        fille->ResolveContours(contours);
}

void XPointCalage::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_strPointCadastre);
        ar.WriteString(m_strPointTerrain);
        ar.WriteI16(m_nValue);
        return;
    }
    m_strPointCadastre = ar.ReadString();
    m_strPointTerrain = ar.ReadString();
    // Older files have no such value, and the member keeps the one it had, 1 for a new object.
    if (ar.FileVersion() >= 34) m_nValue = ar.ReadI16();
}
