// A symbol of the codification carried by a sketch constraint: a block
// reference placed at the intermediate vertex of its kind-7 constraint, at
// an offset along and across the divided wall.
#pragma once

#include "entities/XInsert.h"

#include <string>

class XContrainte;

class XSymboleAssocie : public XInsert {
    KST_DECLARE_SERIAL(XSymboleAssocie)

public:
    XSymboleAssocie();
    ~XSymboleAssocie() override;

    // After the reference's own record: code name, offset along, offset across.
    void Serialize(platform::Archive& ar) override;
    // Placed from the owner's three vertices; otherwise left as it is.
    void UpdateExtents() override;

    std::string m_strCode;
    double m_dOffsetAlong = 0;
    double m_dOffsetAcross = 0;
    XContrainte* m_pOwner = nullptr;
};
