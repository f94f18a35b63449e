// Short fixed commands of a GNSS receiver: the position and tilt output a
// CHC receiver must send, its rover mode, the stop of the receiver's modem
// and the receiver reset. CHC receivers get the commands their maker's
// library builds, Hi-Target receivers binary frames, and any other receiver
// the text of its driver line, in which the receiver parameters can be
// used as variables.
#include "instruments/CAppareil.h"

#include "instruments/CGPSParam.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/GnssSetup.h"
#include "instruments/LinkKinds.h"
#include "instruments/StatusMessages.h"
#include "instruments/XLinkView.h"
#include "settings/Texts.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

constexpr std::uint32_t kResetQuestion = 25440;
constexpr std::uint32_t kCmdConnection = 6183;
constexpr std::uint32_t kCmdGpsAntennaConnection = 32943;

// The library's codes of the position messages and their rates, and of the
// electronic-bubble output, as the CHC notifications read them.
const std::vector<ChcNmeaOutput> kChcNmeaRequests = {{1, 8}, {8, 8}, {2, 10}, {16, 10}};
constexpr int kChcEBubbleOutput = 7;

} // namespace

bool CAppareil::ChcRequestNmeaOutput() {
    XChcLibrary& chc = GetChcLibrary();
    const std::uint64_t h = m_pRecepInfo->ChcHandle;
    bool sent = false, ok = true;
    std::vector<CHC_tagCMD> commands;
    chc.CHCGetCmdOutputNMEA(h, kChcNmeaRequests, 8, 1, commands);
    if (!commands.empty()) {
        sent = true;
        ok = SendChcCommands(commands, true, false) != 0;
    }
    commands.clear();
    chc.CHCGetCmdOutputEBubbleData(h, kChcEBubbleOutput, commands);
    if (!commands.empty()) {
        sent = true;
        ok = SendChcCommands(commands, true, false) != 0;
    }
    return !sent || ok;
}

bool CAppareil::ChcStartRover() {
    CGPSParam param;
    ReadKeyGPS(param);
    std::vector<CHC_tagCMD> commands;
    GetChcLibrary().CHCGetCmdStartRover(m_pRecepInfo->ChcHandle, WholeValue(param.ElevationMask),
                                        WholeValue(param.PdopMax), commands);
    if (commands.empty()) return false;
    return SendChcCommands(commands, true, false) != 0;
}

void CAppareil::StopModem() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    if (link.FluxProtocol == links::kProtocolGpsChc) {
        XChcLibrary& chc = GetChcLibrary();
        const std::uint64_t h = link.ChcHandle;
        using Builder = int (XChcLibrary::*)(std::uint64_t, int, std::vector<CHC_tagCMD>&);
        // Hang up, no power-on nor dial of its own, then off.
        for (Builder build :
             {&XChcLibrary::CHCGetCmdDialModem, &XChcLibrary::CHCGetCmdUpdateModemAutoPowerOn,
              &XChcLibrary::CHCGetCmdUpdateModemAutoDial, &XChcLibrary::CHCGetCmdPowerModem}) {
            std::vector<CHC_tagCMD> commands;
            (chc.*build)(h, 0, commands);
            if (!commands.empty()) SendChcCommands(commands, true, false);
        }
        return;
    }
    CGPSParam param;
    ReadKeyGPS(param);
    XDico dictionary;
    RegisterGpsParamVariables(dictionary, &param);
    const std::string line = link.Command("CMDArretModem");
    if (!line.empty()) link.SendCommandStr(line, &dictionary, 0);
}

void CAppareil::ResetReceiver() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    if (link.FormatFichier == links::kFamilyGps && link.FluxProtocol == links::kProtocolGpsChc) {
        std::vector<CHC_tagCMD> commands;
        GetChcLibrary().CHCGetCmdResetReceiver(link.ChcHandle, commands);
        if (!commands.empty()) SendChcCommands(commands, false, false);
        return;
    }
    if (link.FormatFichier == links::kFamilyGps && link.FluxProtocol == links::kProtocolGpsHiTarget) {
        // The receiver's own reset is not known here: its corrections stop
        // and every output is switched off instead.
        if (XLinkView* view = link.pCadView.load()) view->StopInstrumentNtripStream();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        TrimbleOutputsOff();
        return;
    }
    const std::string line = link.Command("CMDFactoryReset");
    // Without a reset line there is nothing to send: the link stays as it is.
    if (line.empty()) return;
    CGPSParam param;
    ReadKeyGPS(param);
    XDico dictionary;
    RegisterGpsParamVariables(dictionary, &param);
    if (LinkMessage(kMbYesNo | kMbIconQuestion, GetString(kResetQuestion)) != kIdYes) return;
    link.SendCommandStr(line, &dictionary, 0);
    // The link is closed by the view, as its own connection command does.
    link.PostCommand(link.LinkKind == CRecepThreadInfo::kLinkInstrument ? kCmdConnection
                                                                        : kCmdGpsAntennaConnection);
}
