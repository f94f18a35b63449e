// The CHC receiver library, which alone builds and decodes that maker's
// binary protocol. The program reaches it through this interface: the
// stand-in that this platform has fails to create an instance (the link then
// goes on without it, as the connection says), and tests install a
// recording fake.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One command the library built: up to 516 bytes.
struct CHC_tagCMD {
    static constexpr std::size_t kMaxBytes = 516;
    std::string bytes;
};

// The records the item readers fill: only the fields the program reads.
struct ChcEBubbleInfo {
    std::int32_t status = -1;
    std::int32_t angles[3] = {}; // arc seconds
    std::int32_t sensorState = 0;
};
struct ChcIOEnable {
    bool radio = false, network = false, serial = false;
};
struct ChcBaseParams {
    std::int32_t stationMode = 0, outputIO = 0, differentialData = 0, elevationMask = 0, pdopMask = 0;
    double latitude = 0, longitude = 0, height = 0;
    std::int32_t baudRate = 0, frequency = 0;
};
struct ChcIOData {
    static constexpr std::size_t kFlags = 43;
    std::uint32_t outputPort = 0;
    std::uint8_t flags[kFlags] = {};
};
struct ChcNmeaOutput {
    std::int32_t type = 0, frequency = 0;
};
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
struct ChcWifiInfo {
    std::string ssid, password; // 20 bytes each in the library
    std::int32_t passwordType = 0;
};
struct ChcModemDialParams {
    std::string dialNumber, user, password, apn;
};
// Times, status and error of a dial-up, a CSD call or a network login.
struct ChcDialStatus {
    std::int32_t times = 0, status = 0, error = 0;
};
struct ChcModemSignal {
    std::int32_t snr = 0, grade = 0;
};
struct ChcCsdInfo {
    std::string phoneNumber;
    std::int32_t mode = 0;
};
struct ChcRadioChannel {
    float frequency = 0;
    std::int32_t property = 0;
};
struct ChcCorsInfo {
    std::string user, password, source;
};
struct ChcGprsInfo {
    std::int32_t protocol = 0;
    std::uint16_t port = 0;
    bool canUseDomain = false;
    std::string address, baseId;
};

// Every call after the first seven belongs to the messages of a receiver; a
// library that does not have one refuses it (-1, nothing filled).
class XChcLibrary {
public:
    virtual ~XChcLibrary() = default;
    // 0 and a handle on success, else the library's error code.
    virtual int CHCGetInstance(std::uint64_t& handle, const std::string& featuresPath, int a, int b) = 0;
    virtual void CHCReleaseInstance(std::uint64_t& handle) = 0;
    virtual int CHCUpdateConnectionMethod(std::uint64_t handle, int method) = 0;
    virtual int CHCReceiveData(std::uint64_t handle, const char* bytes, std::size_t count) = 0;
    // Non-zero while a message was parsed.
    virtual int CHCParseData(std::uint64_t handle) = 0;
    virtual int CHCGetMessageInfo(std::uint64_t handle, std::uint32_t& group, std::uint32_t& items) = 0;
    // Frees a command list a builder returned.
    virtual void CHCReleaseLPCMD(std::vector<CHC_tagCMD>& commands) = 0;

    // Command builders: the list of commands to write, empty for none.
    // Default: a library without these messages refuses them (-1, nothing filled).
    virtual int CHCGetCmdInitReceiver(std::uint64_t, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdUpdateCommunicationType(std::uint64_t, int, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdQueryReceiverInfo(std::uint64_t, std::vector<CHC_tagCMD>&) { return -1; }
    // The commands that carry correction bytes to the receiver's board.
    // Default: a library without these messages refuses them (-1, nothing filled).
    virtual int CHCGetCmdSendDiffDataToOEM(std::uint64_t, const char*, std::size_t,
                                           std::vector<CHC_tagCMD>&) {
        return -1;
    }
    virtual int CHCGetCmdStartNoneMagneticTiltEx(std::uint64_t, double, int, int, std::vector<CHC_tagCMD>&) {
        return -1;
    }

    // The link's start-up, output, rover, modem and reset commands. The
    // NMEA request takes message and rate pairs, then two codes of the
    // library's own; the switches take 0 for off.
    // Default: a library without these messages refuses them (-1, nothing filled).
    virtual int CHCGetCmdInitConnection(std::uint64_t, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdOutputNMEA(std::uint64_t, const std::vector<ChcNmeaOutput>&, int, int,
                                    std::vector<CHC_tagCMD>&) {
        return -1;
    }
    virtual int CHCGetCmdOutputEBubbleData(std::uint64_t, int, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdStartRover(std::uint64_t, std::int32_t, std::int32_t, std::vector<CHC_tagCMD>&) {
        return -1;
    }
    virtual int CHCGetCmdDialModem(std::uint64_t, int, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdUpdateModemAutoPowerOn(std::uint64_t, int, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdUpdateModemAutoDial(std::uint64_t, int, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdPowerModem(std::uint64_t, int, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdResetReceiver(std::uint64_t, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdSetGNSSDataUnLogall(std::uint64_t, int, std::vector<CHC_tagCMD>&) { return -1; }
    // The set-up of a base or a rover, of the receiver's internal radio and
    // of its modem on a caster. DisableOtherIOs takes the port kind kept.
    // Default: a library without these messages refuses them (-1, nothing filled).
    struct StartBaseBlock {
        std::int32_t portKind = 0, correctionFormat = 0, elevationMask = 0, pdopMask = 0;
        double latitude = 0, longitude = 0, height = 0;
        std::int32_t baudRate = 0, reserved = 0, frequency = 0;
    };
    virtual int CHCGetCmdDisableOtherIOs(std::uint64_t, int, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdStartBase(std::uint64_t, const StartBaseBlock&, std::vector<CHC_tagCMD>&) {
        return -1;
    }
    virtual int CHCGetCmdUpdateRadioPowerOn(std::uint64_t, int, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdUpdateRadioProtocol(std::uint64_t, int, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdUpdateRadioFrequency(std::uint64_t, float, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdUpdateRadioPower(std::uint64_t, int, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdUpdateRadioStepper(std::uint64_t, int, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdUpdateRadioAirBaudrate(std::uint64_t, int, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdBreakGPRS(std::uint64_t, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdResetGPRS(std::uint64_t, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdUpdateModemDialParams(std::uint64_t, const ChcModemDialParams&,
                                               std::vector<CHC_tagCMD>&) {
        return -1;
    }
    virtual int CHCGetCmdUpdateModemBandMode(std::uint64_t, int, std::vector<CHC_tagCMD>&) { return -1; }
    virtual int CHCGetCmdUpdateGPRSInfo(std::uint64_t, const ChcGprsInfo&, std::vector<CHC_tagCMD>&) {
        return -1;
    }
    virtual int CHCGetCmdUpdateCORSInfo(std::uint64_t, const ChcCorsInfo&, std::vector<CHC_tagCMD>&) {
        return -1;
    }
    virtual int CHCGetCmdLoginGPRS(std::uint64_t, std::vector<CHC_tagCMD>&) { return -1; }

    // The queries without an argument that the information command sends,
    // by the builder's name less "CHCGetCmdQuery" (ReadFileList: the file
    // list's read).
    // Default: a library without these messages refuses them (-1, nothing filled).
    enum class Query {
        SatelliteChannelStatus, GNSSElevMask, GNSSPDopMask, BaseParams, MainBoardDataFeatures, CORSInfo,
        GPRSInfo, GPRSStatus, ModemSignal, ModemAutoDial, ModemAutoPowerOn, ModemDialParams,
        ModemPowerStatus, ModemBandMode, ModemDialStatus, ModemCommunicationMode, CSDInfo, CSDDialStatus,
        RadioInfo, RadioPowerStatus, RadioAutoPower, RadioChannelList, WIFIParams, WIFIAutoPowerOn,
        WIFIStatus, WIFIShareHotSpot, ReadFileList
    };
    virtual int CHCGetCmdQuery(std::uint64_t, Query, std::vector<CHC_tagCMD>&) { return -1; }

    // Item readers of the last parsed message: 0 when the record was filled.
    // GNSS messages (group 1).
    // Default: a library without these messages refuses them (-1, nothing filled).
    virtual int CHCGetGNSSPDopMask(std::uint64_t, std::int32_t&) { return -1; }
    virtual int CHCGetGNSSElevmask(std::uint64_t, std::int32_t&) { return -1; }
    virtual int CHCGetGNSSDops(std::uint64_t, double (&)[4]) { return -1; }
    virtual int CHCGetEBubbleInfo(std::uint64_t, ChcEBubbleInfo&) { return -1; }
    virtual int CHCGetIOEnable(std::uint64_t, ChcIOEnable&) { return -1; }
    virtual int CHCGetBaseParams(std::uint64_t, ChcBaseParams&) { return -1; }
    virtual int CHCGetIOData(std::uint64_t, ChcIOData&) { return -1; }
    // The position sentence, zero-terminated within size bytes.
    // Default: a library without these messages refuses them (-1, nothing filled).
    virtual int CHCGetGPGGAData(std::uint64_t, char*, std::size_t) { return -1; }
    virtual int CHCGetNMEAOutputList(std::uint64_t, std::vector<ChcNmeaOutput>&) { return -1; }
    virtual void CHCReleaseLPNMEAData(std::vector<ChcNmeaOutput>& list) { list.clear(); }
    // Receiver messages (group 2).
    // Default: a library without these messages refuses them (-1, nothing filled).
    virtual int CHCGetSatelliteChannelStatus(std::uint64_t, ChcChannelStatus&) { return -1; }
    virtual int CHCGetReceiverInfo(std::uint64_t, ChcReceiverInfo&) { return -1; }
    virtual int CHCGetNoneMagneticSupportedEx(std::uint64_t, std::int32_t&) { return -1; }
    virtual int CHCGetBattteyLife(std::uint64_t, std::int32_t&) { return -1; }
    virtual int CHCGetComBaudrate(std::uint64_t, std::int32_t&) { return -1; }
    virtual int CHCGetFileRecordParams(std::uint64_t, ChcFileRecordParams&) { return -1; }
    virtual int CHCGetFileRecordOperations(std::uint64_t, std::uint32_t&) { return -1; }
    virtual int CHCGetFileRecordAutoStart(std::uint64_t, bool&) { return -1; }
    virtual int CHCGetFileRecordStatus(std::uint64_t, std::int32_t&) { return -1; }
    virtual int CHCGetNoneMagneticTiltInfo(std::uint64_t, ChcTiltInfo&) { return -1; }
    // Communication messages (group 3).
    // Default: a library without these messages refuses them (-1, nothing filled).
    virtual int CHCGetWIFIAutoPowerOn(std::uint64_t, bool&) { return -1; }
    virtual int CHCGetWIFIInfo(std::uint64_t, ChcWifiInfo&) { return -1; }
    virtual int CHCGetWIFIStatus(std::uint64_t, std::int32_t&) { return -1; }
    virtual int CHCGetWIFIShareHotSpot(std::uint64_t, bool&) { return -1; }
    virtual int CHCGetModemAutoDialParams(std::uint64_t, ChcModemDialParams&) { return -1; }
    virtual int CHCGetModemAutoDial(std::uint64_t, bool&) { return -1; }
    virtual int CHCGetModemAutoPowerOn(std::uint64_t, bool&) { return -1; }
    virtual int CHCGetModemPowerStatus(std::uint64_t, std::int32_t&) { return -1; }
    virtual int CHCGetModemSignal(std::uint64_t, ChcModemSignal&) { return -1; }
    virtual int CHCGetModemBandMode(std::uint64_t, std::int32_t&) { return -1; }
    virtual int CHCGetModemDialStatus(std::uint64_t, ChcDialStatus&) { return -1; }
    virtual int CHCGetModemCommunicationMode(std::uint64_t, std::int32_t&) { return -1; }
    virtual int CHCGetCSDInfo(std::uint64_t, ChcCsdInfo&) { return -1; }
    virtual int CHCGetCSDDialStatus(std::uint64_t, ChcDialStatus&) { return -1; }
    // Radio and network messages (group 4).
    // Default: a library without these messages refuses them (-1, nothing filled).
    virtual int CHCGetRadioAutoPowerOn(std::uint64_t, bool&) { return -1; }
    virtual int CHCGetRadioPowerStatus(std::uint64_t, std::int32_t&) { return -1; }
    virtual int CHCGetRadioChannelList(std::uint64_t, std::vector<ChcRadioChannel>&) { return -1; }
    // The caster's source table, zero-terminated within size bytes.
    // Default: a library without these messages refuses them (-1, nothing filled).
    virtual int CHCGetSourceTable(std::uint64_t, char*, std::size_t) { return -1; }
    virtual int CHCGetGPRSLoginMdl(std::uint64_t, bool&) { return -1; }
    virtual int CHCGetCORSInfo(std::uint64_t, ChcCorsInfo&) { return -1; }
    virtual int CHCGetGPRSInfo(std::uint64_t, ChcGprsInfo&) { return -1; }
    virtual int CHCGetGPRSStatus(std::uint64_t, ChcDialStatus&) { return -1; }
};

// The installed library; the stand-in until one is installed.
XChcLibrary& GetChcLibrary();
// Installs a library (null: back to the stand-in); returns the previous one.
std::unique_ptr<XChcLibrary> SetChcLibrary(std::unique_ptr<XChcLibrary> library);
