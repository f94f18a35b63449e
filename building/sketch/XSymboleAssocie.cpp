/*
 * Stores a symbol's code and offsets behind its block reference, and recomputes its insertion
 * point and rotation from the owner constraint whenever the extents are updated. The owner pointer
 * is not archived, so a symbol just read keeps its recorded place until an owner is set.
 */
#include "building/sketch/XSymboleAssocie.h"

#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "platform/archive/Archive.h"

#include <cmath>
#include <numbers>

KST_IMPLEMENT_SERIAL(XSymboleAssocie, "XSymboleAssocie", 0)

XSymboleAssocie::XSymboleAssocie() = default;
XSymboleAssocie::~XSymboleAssocie() = default;

void XSymboleAssocie::Serialize(platform::Archive& ar) {
    XInsert::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(m_strCode);
        ar.WriteF64(m_dOffsetAlong);
        ar.WriteF64(m_dOffsetAcross);
    } else {
        m_strCode = ar.ReadString();
        m_dOffsetAlong = ar.ReadF64();
        m_dOffsetAcross = ar.ReadF64();
    }
}

void XSymboleAssocie::UpdateExtents() {
    if (m_pOwner && m_pOwner->m_lstSommets.size() == 3) {
        const XSommetReseau &a = *m_pOwner->m_lstSommets[0], &b = *m_pOwner->m_lstSommets[1],
                            &c = *m_pOwner->m_lstSommets[2];
        // The codification's orientation option is not reached from here:
        // the symbol follows the wall.
        const double rotation = std::atan2(b.m_y - a.m_y, b.m_x - a.m_x);
        // Positive across lies to the left of the direction from a to b. With a (0, 0), b (0, 10),
        // c (0, 4), along 2 and across 1, the symbol lands at (-1, 6).
        const double across = rotation + std::numbers::pi / 2;
        m_insertion[0] = c.m_x + m_dOffsetAcross * std::cos(across) + m_dOffsetAlong * std::cos(rotation);
        m_insertion[1] = c.m_y + m_dOffsetAcross * std::sin(across) + m_dOffsetAlong * std::sin(rotation);
        m_rotation = rotation;
    }
    XInsert::UpdateExtents();
}
