// The messages of a CHC receiver, once its library parsed them: each group's
// handler asks for the items its mask names and prints them, stores them in
// the document through the link's host, or answers with the commands the
// library builds. They run on the link thread.
#include "instruments/CAppareil.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "instruments/XLinkHost.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"

#include <cstring>

namespace {

using platform::text::Format;

const char* YesNo(bool value) {
    return value ? "Oui" : "Non";
}

// The text of a buffer the library filled, never past its end.
std::string BufferText(const char* buffer, std::size_t size) {
    return std::string(buffer, strnlen(buffer, size));
}

const char* PortName(std::uint32_t port) {
    static const char* const kNames[] = {"Com 1",
                                         "Com 2",
                                         "Com 3",
                                         "BT",
                                         "Radio",
                                         "Réseau mobile",
                                         "Réseau 1",
                                         "Réseau 2",
                                         "Réseau 3",
                                         "Réseau 4",
                                         "Réseau 5",
                                         "Réseau 6",
                                         "Serveur réseau 1",
                                         "Serveur réseau 2",
                                         "Serveur réseau 3",
                                         "Serveur réseau 4",
                                         "WIFI",
                                         "GSM"};
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (port == (1u << i)) return kNames[i];
    return "";
}

} // namespace

void CAppareil::ChcPrint(int mode, const std::string& text) {
    LinkReport(text);
    if (mode == -2 && m_pRecepInfo && m_pRecepInfo->LinkKind == CRecepThreadInfo::kLinkInstrument &&
        m_pRecepInfo->m_bRunning)
        SlatevMsg("%s", text.c_str());
    // The information box with OK and Cancel.
    if (mode == 1) LinkMessage(kMbIconInformation | 1, text);
}

bool CAppareil::SendChcBuilt(std::vector<CHC_tagCMD>& commands) {
    if (commands.empty()) return false;
    return SendChcCommands(commands, false, false) != 0;
}

bool CAppareil::OnChcGnssMessage(std::uint32_t mask, std::string& line) {
    XChcLibrary& chc = GetChcLibrary();
    const std::uint64_t h = m_pRecepInfo->ChcHandle;
    if (mask & 0x2) {
        std::int32_t value = 0;
        chc.CHCGetGNSSPDopMask(h, value);
        ChcPrint(-2, Format("Masque PDOP : %d\n", value));
    }
    if (mask & 0x4) {
        std::int32_t value = 0;
        chc.CHCGetGNSSElevmask(h, value);
        ChcPrint(-2, Format("Masque d'élévation : %d\n", value));
    }
    XLinkHost* host = GetLinkHost();
    if (mask & 0x400) {
        double dops[4] = {};
        chc.CHCGetGNSSDops(h, dops);
        XReceiverState state;
        state.hasDops = true;
        state.pdop = static_cast<float>(dops[0]);
        state.hdop = static_cast<float>(dops[2]);
        state.vdop = static_cast<float>(dops[1]);
        state.tdop = static_cast<float>(dops[3]);
        if (host) host->ReceiverState(state);
    }
    if (mask & 0x2000) {
        ChcEBubbleInfo bubble;
        if (chc.CHCGetEBubbleInfo(h, bubble) == 0) {
            XReceiverState state;
            state.hasBubble = true;
            state.bubbleValid = bubble.status == 0 && (bubble.sensorState == 1 || bubble.sensorState == 2);
            state.firstTilt = bubble.angles[1] / 3600.0;
            state.secondTilt = bubble.angles[0] / 3600.0;
            state.thirdValue = bubble.angles[2] / 3600.0;
            state.tick = platform::TickCount();
            if (host) host->ReceiverState(state);
        }
    }
    if (mask & 0x200000) {
        ChcIOEnable io;
        chc.CHCGetIOEnable(h, io);
        ChcPrint(-2, Format("Radio activée : %s\nRéseau activé : %s\nPort série activé : %s\n",
                            YesNo(io.radio), YesNo(io.network), YesNo(io.serial)));
    }
    if (mask & 0x100000) {
        ChcBaseParams b;
        chc.CHCGetBaseParams(h, b);
        ChcPrint(
            -2,
            Format(
                "Mode de station : %d\nSortie : %d\nDonnées différentielles : %d\nMasque d'élévation : %d\n"
                "Masque PDOP : %d\nLatitude : %.8lf\nLongitude : %.8lf\nHauteur : %.3lf\n"
                "Vitesse : %d bauds\nFréquence : %d\n",
                b.stationMode, b.outputIO, b.differentialData, b.elevationMask, b.pdopMask, b.latitude,
                b.longitude, b.height, b.baudRate, b.frequency));
    }
    if (mask & 0x40000) {
        static const char* const kFlags[ChcIOData::kFlags] = {"Aucun",
                                                              "CMR",
                                                              "CMR+",
                                                              "sCMR",
                                                              "RTCM",
                                                              "RTCM3",
                                                              "RTCM3.2",
                                                              "RTD",
                                                              "RTCA",
                                                              "Raw",
                                                              "EPH",
                                                              "GGA",
                                                              "GSV",
                                                              "BLH",
                                                              "TIME",
                                                              "DOP",
                                                              "Informations satellites",
                                                              "Position de la base",
                                                              "Tension",
                                                              "Précision",
                                                              "Position",
                                                              "GSensor",
                                                              "Raw2",
                                                              "EPH2",
                                                              "GSA",
                                                              "GST",
                                                              "RMC",
                                                              "GLL",
                                                              "VTG",
                                                              "ZDA",
                                                              "GRS",
                                                              "PJK",
                                                              "PJT",
                                                              "Magnétomètre",
                                                              "ADV",
                                                              "GBS",
                                                              "HDT",
                                                              "AVR",
                                                              "BPQ",
                                                              "GGK",
                                                              "VGK",
                                                              "VHD",
                                                              "ROT"};
        ChcIOData io;
        chc.CHCGetIOData(h, io);
        std::string text = "\nCONFIGURATION GNSS\n";
        text += Format("Sortie : %s\n", PortName(io.outputPort));
        for (std::size_t i = 0; i < ChcIOData::kFlags; ++i)
            text += Format("%s : %s\n", kFlags[i], io.flags[i] ? "Oui" : "Non");
        ChcPrint(-2, text);
    }
    if (mask & 0x10000) {
        char buffer[2048] = {};
        chc.CHCGetGPGGAData(h, buffer, sizeof buffer);
        line = BufferText(buffer, sizeof buffer);
        return true;
    }
    if (mask & 0x800000) {
        std::vector<ChcNmeaOutput> list;
        chc.CHCGetNMEAOutputList(h, list);
        std::string text;
        for (const ChcNmeaOutput& n : list)
            text += Format("Type NMEA : %ld Fréquence NMEA : %d\n", static_cast<long>(n.type), n.frequency);
        if (!text.empty()) ChcPrint(1, text);
        chc.CHCReleaseLPNMEAData(list);
    }
    return false;
}

void CAppareil::OnChcReceiverMessage(std::uint32_t mask) {
    XChcLibrary& chc = GetChcLibrary();
    const std::uint64_t h = m_pRecepInfo->ChcHandle;
    if (mask & 0x20000) {
        ChcChannelStatus s;
        auto open = [](std::int32_t v) { return v == 1 ? "Ouvert" : "Fermé"; };
        if (chc.CHCGetSatelliteChannelStatus(h, s) == 0)
            ChcPrint(-2, Format("Canaux satellites :\nGPS L2C : %s\nGPS L5 : %s\nGPS L3 : %s", open(s.l2c),
                                open(s.l5), open(s.l3)));
    }
    if (mask & 0x1000) {
        std::vector<CHC_tagCMD> commands;
        chc.CHCGetCmdInitReceiver(h, commands);
        if (SendChcBuilt(commands)) {
            std::vector<CHC_tagCMD> type;
            chc.CHCGetCmdUpdateCommunicationType(h, 1, type);
            SendChcBuilt(type);
            SlatevMsg("GPS CHC connecté");
        }
        std::vector<CHC_tagCMD> query;
        chc.CHCGetCmdQueryReceiverInfo(h, query);
        SendChcBuilt(query);
    }
    if (mask & 0x800) {
        ChcReceiverInfo r;
        chc.CHCGetReceiverInfo(h, r);
        ChcPrint(-2, "\nInformations sur l'antenne GNSS\n" + Format("Modèle : %d\n", r.model) +
                         Format("Numéro de série : %s\n", r.serialNumber.c_str()) +
                         Format("Référence : %s\n", r.partNumber.c_str()) +
                         Format("Type de radio : %d\n", r.radioType) +
                         Format("Type GPRS : %d\n", r.gprsType) + Format("Type Bluetooth : %d\n", r.btType) +
                         Format("Capteur d'inclinaison : %d\n", r.gSensor) +
                         Format("Version du micrologiciel : %s\n", r.firmware.c_str()));
        // A receiver with the tilt sensor starts its tilt output.
        std::int32_t support = 0;
        if (r.gSensor == 2 && (chc.CHCGetNoneMagneticSupportedEx(h, support), support == 2)) {
            std::vector<CHC_tagCMD> tilt;
            chc.CHCGetCmdStartNoneMagneticTiltEx(h, 2.0, 7, 2, tilt);
            SendChcBuilt(tilt);
        }
    }
    if (mask & 0x1) {
        std::int32_t battery = 0;
        chc.CHCGetBattteyLife(h, battery);
        SlatevMsg("Batterie %d", battery);
    }
    if (mask & 0x80) {
        std::int32_t baud = 0;
        chc.CHCGetComBaudrate(h, baud);
        ChcPrint(-2, Format("Vitesse : %d bauds", baud));
    }
    if (mask & 0x10) {
        ChcFileRecordParams f;
        std::uint32_t ops = 0;
        chc.CHCGetFileRecordParams(h, f);
        chc.CHCGetFileRecordOperations(h, ops);
        auto enable = [](bool v) { return v ? "Activé" : "Désactivé"; };
        std::string text;
        if (ops & 0x2) text += Format("Nom du fichier : %s\n", f.fileName.c_str());
        if (ops & 0x10) text += Format("Heure de début : %d:%d\n", f.startHour, f.startMinute);
        if (ops & 0x20) text += Format("Heure de début activée : %s\n", YesNo(f.startTimeEnabled));
        if (ops & 0x4) text += Format("Fréquence d'échantillonnage : %d\n", f.sampleFrequency);
        if (ops & 0x8) text += Format("Mémoire interne : %s\n", YesNo(f.internalMemory));
        if (ops & 0x40) text += Format("Durée : %d\n", f.duration);
        if (ops & 0x80) text += Format("Période : %d\n", f.timePeriod);
        if (ops & 0x100) text += Format("Enregistrement circulaire : %s\n", YesNo(f.cycleStorage));
        if (ops & 0x200) text += Format("Format HCN : %s\n", enable(f.hcnFormat));
        if (ops & 0x400) text += Format("Format RINEX : %s\n", enable(f.rinexFormat));
        if (ops & 0x800) text += Format("Canal d'envoi FTP : %d\n", f.ftpPushChannel);
        if (ops & 0x1000) text += Format("Masque d'élévation : %d\n", f.elevationMask);
        if (ops & 0x2000) text += Format("Mémoire totale : %d\n", f.totalMemory);
        if (ops & 0x4000)
            text += Format("Nom du point : %s\n", f.pointName.c_str()) +
                    Format("Longueur du nom du point : %d\n", f.pointNameLength);
        if (ops & 0x8000) text += Format("Type d'antenne : %d\n", f.antennaType);
        if (ops & 0x10000) text += Format("Hauteur d'antenne : %.3f\n", f.antennaHeight);
        if (ops & 0x20000) text += Format("Méthode de levé : %d\n", f.surveyMethod);
        if (!text.empty()) ChcPrint(-2, text);
    }
    if (mask & 0x20) {
        bool on = false;
        chc.CHCGetFileRecordAutoStart(h, on);
        ChcPrint(-2, Format("Enregistrement automatique au démarrage : %s", YesNo(on)));
    }
    if (mask & 0x40) {
        std::int32_t status = -1;
        chc.CHCGetFileRecordStatus(h, status);
        ChcPrint(-2, Format("Enregistrement : %s", status == 0 ? "en cours" : "arrêté"));
    }
    if (mask & 0x800000) {
        ChcTiltInfo t;
        chc.CHCGetNoneMagneticTiltInfo(h, t);
        std::string text =
            Format("État du contrôle : %d\n", t.controlStatus) + Format("Seconde : %.2lf\n", t.second) +
            Format("Semaine : %d\n", t.week) + Format("Mesure inclinée : %d\n", t.tiltMeasure) +
            Format("Variance E : %.6lf\n", t.varE) + Format("Variance N : %.6lf\n", t.varN) +
            Format("Variance U : %.6lf\n", t.varU) +
            Format("Variance de l'inclinaison : %.6lf\n", t.varTilt) +
            Format("Variance de la direction : %.6lf\n", t.varDirect) +
            Format("Latitude : %.6lf\n", t.latitude) + Format("Longitude : %.6lf\n", t.longitude) +
            Format("Hauteur : %.6lf\n", t.height) + Format("État de la solution : %d\n", t.solveStatus) +
            Format("Précision horizontale : %.3lf\n", t.hprec) +
            Format("Précision verticale : %.3lf\n", t.vprec) + Format("Précision RMS : %.3lf\n", t.rms) +
            Format("Décalage de hauteur : %.2f\n", t.heightOffset) +
            Format("Âge des corrections : %.2lf\n", t.diffAge) + Format("Tangage : %.2lf\n", t.pitch) +
            Format("Roulis : %.2lf\n", t.roll) + Format("Cap : %.2lf\n", t.heading);
        ChcPrint(-2, text);
    }
}

void CAppareil::OnChcCommMessage(std::uint32_t mask) {
    XChcLibrary& chc = GetChcLibrary();
    const std::uint64_t h = m_pRecepInfo->ChcHandle;
    auto flag = [&](std::uint32_t bit, int (XChcLibrary::*read)(std::uint64_t, bool&), const char* label) {
        if (!(mask & bit)) return;
        bool v = false;
        (chc.*read)(h, v);
        ChcPrint(-2, Format("%s : %s\n", label, YesNo(v)));
    };
    auto number = [&](std::uint32_t bit, int (XChcLibrary::*read)(std::uint64_t, std::int32_t&),
                      const char* format) {
        if (!(mask & bit)) return;
        std::int32_t v = 0;
        (chc.*read)(h, v);
        ChcPrint(-2, Format(format, v));
    };
    flag(0x1, &XChcLibrary::CHCGetWIFIAutoPowerOn, "Wi-Fi au démarrage");
    if (mask & 0x4) {
        ChcWifiInfo w;
        chc.CHCGetWIFIInfo(h, w);
        ChcPrint(-2, Format("SSID Wi-Fi : %s\nMot de passe Wi-Fi : %s\nType de mot de passe Wi-Fi : %d\n",
                            w.ssid.c_str(), MaskedSecret(w.password).c_str(), w.passwordType));
    }
    number(0x8, &XChcLibrary::CHCGetWIFIStatus, "État du Wi-Fi : %d\n");
    flag(0x2, &XChcLibrary::CHCGetWIFIShareHotSpot, "Point d'accès Wi-Fi partagé");
    if (mask & 0x10) {
        ChcModemDialParams m;
        chc.CHCGetModemAutoDialParams(h, m);
        ChcPrint(-2,
                 Format("APN : %s\nNuméro d'appel : %s\nUtilisateur : %s\nMot de passe : %s\n", m.apn.c_str(),
                        m.dialNumber.c_str(), m.user.c_str(), MaskedSecret(m.password).c_str()));
    }
    flag(0x40, &XChcLibrary::CHCGetModemAutoDial, "Appel automatique du modem");
    flag(0x80, &XChcLibrary::CHCGetModemAutoPowerOn, "Modem allumé au démarrage");
    number(0x100, &XChcLibrary::CHCGetModemPowerStatus, "Alimentation du modem : %d\n");
    if (mask & 0x200) {
        ChcModemSignal s;
        chc.CHCGetModemSignal(h, s);
        ChcPrint(-2, Format("Rapport signal/bruit du modem : %d\nNiveau du signal du modem : %d\n", s.snr,
                            s.grade));
    }
    number(0x400, &XChcLibrary::CHCGetModemBandMode, "Bande du modem : %d\n");
    if (mask & 0x20) {
        ChcDialStatus d;
        chc.CHCGetModemDialStatus(h, d);
        ChcPrint(-2, Format("État de l'appel du modem : %d\nErreur d'appel du modem : %d\nNombre d'appels du "
                            "modem : %d\n",
                            d.status, d.error, d.times));
    }
    if (mask & 0x2000) {
        std::int32_t m = 0;
        chc.CHCGetModemCommunicationMode(h, m);
        ChcPrint(-2, Format("Mode de communication du modem : %s\n", m == 1 ? "GPRS" : "CSD"));
    }
    if (mask & 0x4000) {
        ChcCsdInfo c;
        chc.CHCGetCSDInfo(h, c);
        ChcPrint(-2, Format("Numéro de téléphone CSD : %s\nMode CSD : %s\n", c.phoneNumber.c_str(),
                            c.mode == 1 ? "Base" : "Mobile"));
    }
    if (mask & 0x8000) {
        ChcDialStatus d;
        chc.CHCGetCSDDialStatus(h, d);
        ChcPrint(-2, Format("État de l'appel CSD : %d\nErreur d'appel CSD : %d\nNombre d'appels CSD : %d\n",
                            d.status, d.error, d.times));
    }
}

void CAppareil::OnChcRadioMessage(std::uint32_t mask) {
    XChcLibrary& chc = GetChcLibrary();
    const std::uint64_t h = m_pRecepInfo->ChcHandle;
    if (mask & 0x40) {
        bool on = false;
        chc.CHCGetRadioAutoPowerOn(h, on);
        ChcPrint(-2, Format("Radio allumée au démarrage : %s\n", YesNo(on)));
    }
    if (mask & 0x100) {
        std::int32_t status = 0;
        chc.CHCGetRadioPowerStatus(h, status);
        ChcPrint(-2, Format("Alimentation de la radio : %d\n", status));
    }
    if (mask & 0x40000) {
        std::vector<ChcRadioChannel> channels;
        chc.CHCGetRadioChannelList(h, channels);
        std::string text;
        for (std::size_t i = 0; i < channels.size(); ++i)
            text += Format("Canal %u : %f\nPropriété : %d\n", static_cast<unsigned>(i + 1),
                           static_cast<double>(channels[i].frequency), channels[i].property);
        ChcPrint(-2, text);
    }
    if (mask & 0x2000) {
        std::vector<char> table(4096, '\0');
        chc.CHCGetSourceTable(h, table.data(), table.size());
        ChcPrint(-2, "Table des sources : " + BufferText(table.data(), table.size()) + "\n");
    }
    if (mask & 0x4000) {
        bool on = false;
        chc.CHCGetGPRSLoginMdl(h, on);
        ChcPrint(-2, Format("Connexion automatique au réseau : %s\n", YesNo(on)));
    }
    if (mask & 0x80000) {
        ChcCorsInfo c;
        chc.CHCGetCORSInfo(h, c);
        ChcPrint(-2, Format("Utilisateur CORS : %s\nMot de passe CORS : %s\nSource CORS : %s\n",
                            c.user.c_str(), MaskedSecret(c.password).c_str(), c.source.c_str()));
    }
    if (mask & 0x100000) {
        ChcGprsInfo g;
        chc.CHCGetGPRSInfo(h, g);
        ChcPrint(-2, Format("Nom de domaine utilisable : %s\nProtocole réseau : %d\nAdresse : %s\nPort : "
                            "%d\nIdentifiant de la base : %s\n",
                            YesNo(g.canUseDomain), g.protocol, g.address.c_str(), g.port, g.baseId.c_str()));
    }
    if (mask & 0x1000) {
        ChcDialStatus d;
        chc.CHCGetGPRSStatus(h, d);
        ChcPrint(
            -2, Format("État du réseau : %d\nErreur réseau : %d\nNombre : %d\n", d.status, d.error, d.times));
    }
}
