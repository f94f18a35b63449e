// What the tablet's position source (PositionSourceLink.h) and the Bluetooth
// low-energy distance meters (DistoBleLink.h) ask of Qt Positioning, Qt
// Network and Qt Bluetooth. Served by the module libkst_instruments_qt.so
// (QtLinks() below), so that the program starts without loading those
// libraries and the Kerberos ones Qt Network brings; the links' texts, their
// settings and what they file stay with the links.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace links {

// A position as the source gives it: degrees, and the altitude above the
// geoid when it has one.
struct SourcePosition {
    bool valid = false;
    double latitude = 0;
    double longitude = 0;
    bool hasAltitude = false;
    double altitude = 0;
    bool hasAccuracy = false;
    double accuracy = 0; // metres, horizontal
};

// What a link's loop tells its thread, on that thread.
class XLinkEvents {
public:
    virtual ~XLinkEvents() = default;
    // The link's stop event is set: the loop ends.
    virtual bool Stopped() = 0;
    // Why the loop ends, in French, for the user.
    virtual void Tell(const std::string& why) = 0;
    // A value the meter notified, as its bytes.
    virtual void Value(const std::uint8_t* bytes, std::size_t size) = 0;
    // A sentence of gpsd's stream, before the position it may give.
    virtual void Sentence(const char* data, std::size_t size) = 0;
    virtual void Position(const SourcePosition& position) = 0;
};

// The meter: its address, and its service and distance characteristic as the
// settings give them (UUIDs in braces or not; empty: the first that fits).
struct BleMeter {
    std::string address;
    std::string service;
    std::string characteristic;
};

class XQtLinks {
public:
    virtual ~XQtLinks() = default;
    virtual bool HasBleAdapter() = 0;
    // Connects, subscribes and hands each value over until the events say
    // stop or the meter is lost.
    virtual void RunBle(const BleMeter& meter, XLinkEvents& events) = 0;
    // gpsd answers on host:port within waitMs.
    virtual bool GpsdAnswers(const std::string& host, std::uint16_t port, int waitMs) = 0;
    // Qt's source of that name (its default one when empty) opens.
    virtual bool SourceOpens(const std::string& plugin) = 0;
    virtual bool AnySourceInstalled() = 0;
    // Reads gpsd's NMEA stream (gpsd) or Qt's source (plugin, its default
    // one when empty) until the events say stop or the source fails.
    virtual void RunPositions(bool gpsd, const std::string& host, std::uint16_t port, int waitMs,
                              const std::string& plugin, XLinkEvents& events) = 0;
};

// The module, opened on first use; null when it is missing, with error set to
// the French message.
XQtLinks* QtLinks(std::string& error);

} // namespace links
