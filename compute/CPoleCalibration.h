// The pole calibration embedded in each station: a list and a few values that
// nothing fills yet. It belongs to no stored form: its record is empty.
#pragma once

#include <vector>

namespace platform {
class Archive;
}

class CPoleCalibration {
public:
    void Clear();
    // Stores and loads nothing.
    void Serialize(platform::Archive&) {}

    std::vector<double> m_samples;
    double m_dValue1 = 0.0;
    double m_dValue2 = 0.0;
    double m_dValue3 = 0.0;
};
