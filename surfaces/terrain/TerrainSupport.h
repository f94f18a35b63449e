// Small helpers shared by the terrain sources.
#pragma once

#include "geodesy/XCoord.h"
#include "surfaces/entities/XVertex.h"

namespace terrain {

inline XCoord At(const XVertex* v) {
    return XCoord(v->m_x, v->m_y, v->m_z);
}

// Asks Escape once every this many items of a long pass.
constexpr std::size_t kPollEvery = 1024;

} // namespace terrain
