// What the main frame asks of the tablet's compass, served by the module
// libkst_frame_compass.so (TabletCompasses() below) over Qt Sensors, so that
// the program starts without loading it: most tablets have no compass, and
// the setting that looks for one is off unless the user turns it on.
#pragma once

#include <memory>
#include <string>

// Where a compass's readings go: on the thread its backend delivers on.
class XCompassReadings {
public:
    virtual ~XCompassReadings() = default;
    // Degrees from north, clockwise.
    virtual void Azimuth(double degrees) = 0;
};

// A compass that answered, reading until it is destroyed.
class XTabletCompass {
public:
    virtual ~XTabletCompass() = default;
    virtual double Azimuth() const = 0;
};

class XTabletCompasses {
public:
    virtual ~XTabletCompasses() = default;
    // The first compass of the system that starts and gives a reading within
    // waitMs (the events of the calling thread run meanwhile, user input
    // left for later), its readings then handed to readings; null when none
    // answers.
    virtual std::unique_ptr<XTabletCompass> OpenFirstAnswering(XCompassReadings& readings, int waitMs) = 0;
};

// The module, opened on first use; null when it is missing, with error set to
// the French message.
XTabletCompasses* TabletCompasses(std::string& error);
