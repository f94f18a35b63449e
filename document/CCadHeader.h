// The drawing header held inside the CAD document: view limits, current text
// style name and the drawing's own defaults. Most of its fields only travel
// with the site file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class XCadDoc;

class CCadHeader {
public:
    explicit CCadHeader(XCadDoc* doc = nullptr) : m_pDoc(doc) {}

    std::int64_t m_nAux1[3] = {};
    double m_dLimits[6] = {0, 0, 100.0, 100.0, 0, 0};
    double m_dAux2 = 0.2;
    std::string m_strStyle = "STANDARD";
    std::string m_strAux3;
    std::int32_t m_nAux4 = 0;
    std::int64_t m_nAux5 = 0;
    std::int32_t m_nAux6[5] = {0, 0, 256, 256, 32};
    double m_dAux7 = 0.1;
    std::int64_t m_nAux8 = 0;
    double m_dAux9 = 3.0;
    std::int64_t m_nAux10 = 0;
    std::string m_strAux11;
    XCadDoc* m_pDoc = nullptr;
    std::vector<std::string> m_arrAux12;
};
