// The hatch patterns of the codification's pattern file: a pattern is
// families of parallel lines, each with its angle, origin, shift from one
// line to the next, spacing and dashes. Not written into the document file.
#pragma once

#include <memory>
#include <string>
#include <vector>

class XEntity;
class XEntityLineType;

class CLigneHachure {
public:
    // One family line of the file ("angle, x, y, shift, spacing[, dashes]",
    // the angle in degrees); false when refused.
    bool Parse(const std::string& line);
    // The sum of the dashes' absolute values; 0 without dashes.
    double GetPatternLength() const;
    // Appends the lines that draw p1-p2 with the dashes at the scale, from
    // the phase (one line without dashes); nothing below 1e-5 in plan.
    void AddDashedLines(std::vector<XEntity*>& out, const double p1[3], const double p2[3], double phase,
                        int colour, XEntityLineType* lineType, double scale) const;

    double m_dAngle = 0; // radians
    double m_dOrigineX = 0, m_dOrigineY = 0;
    double m_dDeltaX = 0, m_dDeltaY = 0;
    // Positive a dash, negative a gap, 0 a dot.
    std::vector<double> m_dDashes;
};

class CMotifHachure {
public:
    CMotifHachure() = default;
    explicit CMotifHachure(std::string name) : m_strName(std::move(name)) {}

    // Parses the line into a new family appended to the pattern; false
    // (nothing appended) when refused.
    bool AddLine(const std::string& line);

    std::string m_strName;
    std::vector<std::unique_ptr<CLigneHachure>> m_arrLignes;
};
