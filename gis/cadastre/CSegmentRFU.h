// One boundary segment of the RFU export: its two observations and the
// signed arc radius at its start. Built for one export and never kept with
// the site.
#pragma once

class CVisee;

class CSegmentRFU {
public:
    CVisee* m_pVisee1 = nullptr;
    CVisee* m_pVisee2 = nullptr;
    double m_dRayon = 0;
};
