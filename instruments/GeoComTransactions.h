// The transactions of the GeoCOM measure requests: a request whose wait
// ended before its reply stays awaited, and its reply, known by the
// transaction it carries, is taken when it comes however late, so that a
// slow instrument's measure is filed and never taken for another request's.
#pragma once

#include <cstdint>
#include <string>

class CAppareil;

// The transaction of the request the driver is sending (0: none), for the
// request's "#GMAX#" place.
std::uint8_t GeoComTransactionOf(const CAppareil& driver);

// A late reply of one of the driver's awaited requests in the text the
// link received: the measure goes on or is filed, and true.
bool TakeLateGeoComReply(CAppareil& driver, const std::string& text);

// The driver ends: nothing of it stays awaited.
void ForgetGeoComRequests(const CAppareil& driver);
