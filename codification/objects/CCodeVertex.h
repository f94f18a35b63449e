// A node of a coded object: one coded point with the values its code token
// gave (link, parameters, distance operators, comment), tied to its
// observation and to the pivot node it was coded against.
//
// The node registers itself with its observation and its pivot, and takes
// itself out of both when destroyed; the observation and the pivot must
// outlive it or drop it first.
#pragma once

#include "fieldbook/XViseeCodeNode.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CVisee;
class XCode;

class CCodeVertex : public XViseeCodeNode {
public:
    struct Distances {
        double excVisee = 0.0;  // D / G
        double ajoutDist = 0.0; // A
        double deltaZ = 0.0;    // Z / z
        double prolongement = 0.0;
        double excLigne = 0.0; // X
        double symetrie = 0.0;
        double perpendiculaire = 0.0;
    };

    // A sample node.
    CCodeVertex() = default;
    CCodeVertex(CVisee* visee, CCodeVertex* pivot, double x, double y, double z, std::int32_t liaison,
                std::int32_t paramCount, const std::array<std::int32_t, 6>& params,
                const Distances& distances, double angle, std::string comment);
    ~CCodeVertex();
    CCodeVertex(const CCodeVertex&) = delete;
    CCodeVertex& operator=(const CCodeVertex&) = delete;

    void SetVisee(CVisee* visee);
    // Without keep, leaves its former pivot's dependants first.
    void SetPivot(CCodeVertex* pivot, bool keep = false);
    // The angle plus the orientation of the observation's station, in [0, 2 pi).
    void SetAngleXY(double angle);

    CVisee* GetVisee() const { return m_pVisee; }
    CCodeVertex* GetPivot() const { return m_pPivot; }

    // XViseeCodeNode
    XViseeCodedObject* GetOwnerObject() const override;
    const XViseeCodeNode* GetPivotNode() const override { return m_pPivot; }
    CVisee* GetNodeVisee() const override { return m_pVisee; }
    XViseeCodeValues GetCodeValues() const override;
    const std::vector<CCodeVertex*>& GetDependants() const { return m_dependants; }

    // The record "CVERTEX".
    double m_dX = 0, m_dY = 0, m_dZ = 0;
    std::int32_t m_nLiaison = -1;
    std::int32_t m_nNbParam = 0;
    std::array<std::int32_t, 6> m_nParam{};
    Distances m_distances;
    std::string m_strCommentaire;
    std::int32_t m_nNonNivele = 0;
    double m_dAngleXY = 0.0;
    double m_dEchelleX = 1.0, m_dEchelleY = 1.0, m_dEchelleZ = 1.0;
    double m_dDeplacementX = 0, m_dDeplacementY = 0, m_dDeplacementZ = 0, m_dDeplacementRotation = 0;
    double m_dPente = 0, m_dLongueur = 0, m_dLongueurSP = 0;
    XCode* m_pObject = nullptr;

private:
    CVisee* m_pVisee = nullptr;
    CCodeVertex* m_pPivot = nullptr;
    std::vector<CCodeVertex*> m_dependants;
};
