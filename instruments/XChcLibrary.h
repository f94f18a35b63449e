// The CHC receiver library, which alone builds and decodes that maker's
// binary protocol. The program reaches it through this interface: the
// stand-in that this platform has fails to create an instance (the link then
// goes on without it, as the connection says), and tests install a
// recording fake.
#pragma once

#include "instruments/CHC_tagCMD.h"
#include "instruments/ChcCommunicationRecords.h"
#include "instruments/ChcGnssRecords.h"
#include "instruments/ChcNetworkRecords.h"
#include "instruments/ChcReceiverRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
        SatelliteChannelStatus,
        GNSSElevMask,
        GNSSPDopMask,
        BaseParams,
        MainBoardDataFeatures,
        CORSInfo,
        GPRSInfo,
        GPRSStatus,
        ModemSignal,
        ModemAutoDial,
        ModemAutoPowerOn,
        ModemDialParams,
        ModemPowerStatus,
        ModemBandMode,
        ModemDialStatus,
        ModemCommunicationMode,
        CSDInfo,
        CSDDialStatus,
        RadioInfo,
        RadioPowerStatus,
        RadioAutoPower,
        RadioChannelList,
        WIFIParams,
        WIFIAutoPowerOn,
        WIFIStatus,
        WIFIShareHotSpot,
        ReadFileList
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
