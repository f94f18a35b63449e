// The records the CHC library's item readers fill, only the fields the program
// reads: those of the receiver messages (group 2).
#pragma once

#include <cstdint>
#include <string>

struct ChcChannelStatus {
    std::int32_t l2c = 0, l5 = 0, l3 = 0;
};
struct ChcReceiverInfo {
    std::int32_t model = 0;
    std::string serialNumber, partNumber;
    std::int32_t radioType = 0, gprsType = 0, btType = 0, gSensor = 0;
    std::string firmware;
};
struct ChcFileRecordParams {
    std::string fileName;
    std::int32_t startHour = 0, startMinute = 0;
    bool startTimeEnabled = false;
    std::int32_t sampleFrequency = 0;
    bool internalMemory = false;
    std::int32_t duration = 0, timePeriod = 0;
    bool cycleStorage = false, hcnFormat = false, rinexFormat = false;
    std::int32_t ftpPushChannel = 0;
    std::uint8_t elevationMask = 0;
    std::int32_t totalMemory = 0;
    std::string pointName;
    std::uint8_t pointNameLength = 0;
    std::int32_t antennaType = 0;
    float antennaHeight = 0;
    std::int32_t surveyMethod = 0;
};
struct ChcTiltInfo {
    std::int8_t controlStatus = 0;
    double second = 0;
    std::int16_t week = 0;
    std::int32_t tiltMeasure = 0;
    double varE = 0, varN = 0, varU = 0, varTilt = 0, varDirect = 0;
    double latitude = 0, longitude = 0, height = 0;
    std::int32_t solveStatus = 0;
    double hprec = 0, vprec = 0, rms = 0;
    float heightOffset = 0;
    double diffAge = 0, pitch = 0, roll = 0, heading = 0;
};
