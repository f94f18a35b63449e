// The edits of coded objects that the document does for them: the field
// book looked up and filed by position, a polyline turned into a coded
// object, and the drawing flattened.
#include "document/CKestDoc.h"

#include "codification/CCode.h"
#include "codification/CGenerationRun.h"
#include "compute/CStationVavo.h"
#include "document/XSaisieCode.h"
#include "document/XViseePositionIndex.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Below this the arc leaving a vertex continues the segment arriving there.
constexpr double kTangentTolerance = 1e-5;
constexpr int kLineCodes = 2;

bool IsStraight(const XVertex& v) {
    return v.m_bulge == 0 || std::isnan(v.m_bulge);
}

// The direction along an arc at one of its ends, from the centre.
double ArcDirection(const XVertex& arc, double x, double y) {
    return std::atan2(y - arc.m_arcCentre[1], x - arc.m_arcCentre[0]) +
           (arc.m_bulge > 0 ? kPi / 2 : -kPi / 2);
}

// Closes a run of position look-ups whatever way the conversion ends.
class PositionLookups {
public:
    explicit PositionLookups(CKestDoc& doc) : m_doc(doc) { m_doc.BeginPositionLookups(); }
    ~PositionLookups() { m_doc.EndPositionLookups(); }
    PositionLookups(const PositionLookups&) = delete;
    PositionLookups& operator=(const PositionLookups&) = delete;

private:
    CKestDoc& m_doc;
};

} // namespace

CVisee* CKestDoc::FileViseeCopy(std::unique_ptr<CVisee>& visee) {
    if (!visee) return nullptr;
    CVisee* kept = nullptr;
    AddVisee(visee, -1, 0, &kept);
    return kept;
}

void CKestDoc::BeginPositionLookups() {
    ++m_nPositionLookupDepth;
}

void CKestDoc::EndPositionLookups() {
    if (m_nPositionLookupDepth > 0 && --m_nPositionLookupDepth == 0) {
        m_pViseesByPosition.reset();
        m_positionIndexRevision = ~std::uint64_t{0};
    }
}

bool CKestDoc::ConvertToCodedObject(XPolyline* polyline, std::string& code) {
    if (!polyline || polyline->GetVertexList().empty()) return false;
    if (m_nCodificationState == 0 && m_arrCodes.IsEmpty() && !LoadCodification(nullptr)) return false;
    if (code.empty()) {
        const auto& choose = GetCodeEntryDialogs().chooseCode;
        if (!choose || !choose(*this, kLineCodes, code) || code.empty()) return false;
    }
    const CCode* found = FindCode(code);
    if (!found) return false;
    std::unique_ptr<CCode> clone = found->Clone();
    std::string suffix;
    if (!clone->MakeObjectName(suffix)) return false;
    code = clone->m_strCode;
    if (clone->m_nNbParam > 0 && !clone->EnterParameters()) return false;

    const std::string station = m_arrStations.IsEmpty()
                                    ? std::string()
                                    : m_arrStations.GetAt(m_arrStations.GetCount() - 1)->m_strNumSt;
    std::string parameters;
    for (int i = 0; i < clone->m_nParamCount && i < 6; ++i)
        parameters += "." + platform::text::FromInt(clone->m_nParam[static_cast<std::size_t>(i)]);

    PositionLookups lookups(*this);
    // The vertices are filed at once: the line's offsets are built when it
    // ends, not after each of them.
    CGenerationRun run;
    std::string name;
    // The observation at the point, or a new one under the running name,
    // which is made free first (kept when still free, so that a vertex
    // found on an observation leaves it to the next one).
    auto observationAt = [&](double x, double y, double z, const std::string& text) -> CVisee* {
        CVisee* visee = FindViseeXYZ(x, y, z);
        GetNextFreePointName(name, false);
        if (!visee) visee = AddViseeFromCoord(x, y, z, station, name, text, false, true);
        return visee;
    };

    std::vector<const XVertex*> vertices;
    for (const auto& v : polyline->GetVertexList())
        vertices.push_back(v.get());
    const std::size_t count = vertices.size();
    const XVertex* previous = nullptr;
    bool awaiting = false, insert = false;
    for (std::size_t i = 0; i < count; ++i) {
        const XVertex& v = *vertices[i];
        CVisee* visee = observationAt(v.m_x, v.m_y, v.m_z, code);
        if (!visee) return false;
        visee->m_strCode = code;
        int digit = 5;
        if (IsStraight(v)) {
            if (awaiting) insert = true;
            awaiting = false;
        } else if (!previous) {
            digit = 2;
            awaiting = true;
        } else {
            const double arriving = IsStraight(*previous)
                                        ? std::atan2(v.m_y - previous->m_y, v.m_x - previous->m_x)
                                        : ArcDirection(*previous, v.m_x, v.m_y);
            const double leaving = ArcDirection(v, v.m_x, v.m_y);
            if (std::fabs(arriving - leaving) < kTangentTolerance) {
                digit = 2;
                awaiting = false;
            } else {
                digit = 6;
                if (awaiting) insert = true;
                awaiting = true;
            }
        }
        if (i + 1 == count) {
            if (awaiting) insert = true;
            if (polyline->IsClosed())
                digit = digit == 5 ? 3 : 4;
            else
                digit = 0;
        }
        visee->m_strCode += "." + platform::text::FromInt(digit);
        if (i == 0) visee->m_strCode += parameters;
        if (insert && previous) {
            // The third point of the arc that leaves the previous vertex, at
            // half its angle. At the end of a closed polyline this is still
            // the arc arriving at the last vertex: the closing arc gets no
            // point of its own and is closed by link 4.
            const double a = std::atan2(previous->m_y - previous->m_arcCentre[1],
                                        previous->m_x - previous->m_arcCentre[0]) +
                             std::atan(previous->m_bulge) * 4 * 0.5;
            const double mx = previous->m_arcCentre[0] + previous->m_radius * std::cos(a);
            const double my = previous->m_arcCentre[1] + previous->m_radius * std::sin(a);
            const double mz = (previous->m_z + v.m_z) * 0.5;
            CVisee* middle = observationAt(mx, my, mz, ".2");
            if (!middle) return false;
            middle->m_strCode = ".2";
            if (!ApplyObservationCodes(middle, nullptr, false)) return false;
        }
        insert = false;
        if (!ApplyObservationCodes(visee, nullptr, false)) return false;
        visee->m_strCode.clear();
        previous = &v;
    }

    std::unique_ptr<XEntity> listed = RemoveEntity(polyline);
    if (!listed) XEntity::EraseDrawingObject(polyline);
    MarkDataModified();
    return true;
}

void CKestDoc::FlattenEntities() {
    const std::vector<XEntity*> entities = GetEntityList().Items();
    for (auto it = entities.rbegin(); it != entities.rend(); ++it)
        if (*it) (*it)->Flatten();
}
