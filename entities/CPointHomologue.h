// A homologous pair of an external reference: a point read in the referenced
// plan (raw) and the same point as surveyed (field). The reference's fit
// carries the raw points onto the field points; an excluded pair stays in
// the lists but takes no part in the fit or the deviation tables.
#pragma once

#include "platform/archive/Serializable.h"

namespace platform {
class Archive;
}

class CPointHomologue : public platform::Serializable {
    KST_DECLARE_SERIAL(CPointHomologue)

public:
    CPointHomologue() = default;
    CPointHomologue(const double raw[3], const double field[3], bool excluded);

    // Raw x, y, z, field x, y, z (doubles), then the excluded byte: 49 bytes.
    void Serialize(platform::Archive& ar) override;

    double m_rawPoint[3] = {0, 0, 0};
    double m_fieldPoint[3] = {0, 0, 0};
    bool m_excluded = false;
};
