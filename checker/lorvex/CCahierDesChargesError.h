// One faulty element of a base-map check: what the error list shows of it
// and the catalogue entries closest to it, best first (the checker's
// catalogue owns them and outlives the record).
#pragma once

#include "checker/lorvex/CCahierDesChargesItem.h"
#include "platform/drawing/DgElementId.h"

#include <cstdint>
#include <string>
#include <vector>

class CCahierDesChargesError {
public:
    platform::drawing::DgElementId m_idElement;
    // The bits of the last comparison made for the element.
    std::int16_t m_nBits = 0;
    std::string m_strSummary;
    std::string m_strDetail;
    std::vector<const CCahierDesChargesItem*> m_arrCandidates;
};
