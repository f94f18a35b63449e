// What the drawing view shows and how it prints and snaps: the labels of
// sights, points and stations, the place of the code-command bar, the last
// print window and scale, and the snap choices that the survey document
// carries.
#pragma once

#include "settings/XWindowRect.h"

#include <cstdint>

// Numbers of sights, points and stations shown, no altitudes or codes, when missing.
void ReadKeyAffichage(std::int32_t& numptVisee, std::int32_t& numptPoint, std::int32_t& numptStation,
                      std::int32_t& altiVisee, std::int32_t& altiPoint, std::int32_t& altiStation,
                      std::int32_t& codeVisee);
void WriteKeyAffichage(std::int32_t numptVisee, std::int32_t numptPoint, std::int32_t numptStation,
                       std::int32_t altiVisee, std::int32_t altiPoint, std::int32_t altiStation,
                       std::int32_t codeVisee);

// The bar at left 0, top 0, right 100, bottom 480, visible, when missing; it
// is visible only when stored as exactly 1. Nothing writes this section.
void ReadKeyCmdCode(XWindowRect& rect, std::uint8_t& visible);

// Option bits of the print dialog (1 shown area, 2 extents, 4 stored window,
// 8 at the scale 1/scale), the scale denominator and the print window in
// drawing units. 9 and 100 when missing; a missing window corner keeps the
// caller's value.
void ReadKeyImpression(std::int32_t& parameters, std::int32_t& scale, double& xMin, double& yMin,
                       double& xMax, double& yMax);
void WriteKeyImpression(std::int32_t parameters, std::int32_t scale, double xMin, double yMin, double xMax,
                        double yMax);

// Snap modes, exclusive snap and 3D snap; missing values keep the caller's.
void ReadKeyAccrochage(std::uint16_t& type, std::int16_t& exclusive, std::int16_t& resolution3D);
void WriteKeyAccrochage(std::uint16_t type, std::int16_t exclusive, std::int16_t resolution3D);

// The same on the survey document's fields, for the document to call with itself.
template <class Doc> void ReadKeyAccrochage(Doc& doc) {
    ReadKeyAccrochage(doc.m_wTypeAccrochage, doc.m_bAccrochageExclusif, doc.m_bResolution3D);
}
template <class Doc> void WriteKeyAccrochage(const Doc& doc) {
    WriteKeyAccrochage(doc.m_wTypeAccrochage, doc.m_bAccrochageExclusif, doc.m_bResolution3D);
}
