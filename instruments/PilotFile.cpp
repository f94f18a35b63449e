// Reading and writing of the instrument driver files (".sta").
#include "geodesy/GeodesyServices.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "platform/secret/Secret.h"
#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using platform::text::Format;
using platform::text::ToDouble;
using platform::text::ToLong;

struct CommandLine {
    int line;
    const char* key;
    const char* label;
};

// Every command string of a driver file: its line, its key (the name of the
// link's command) and the label its comment carries.
constexpr CommandLine kCommandLines[] = {
    {52, "CMDClearStop", "CLEAR/STOP"},
    {53, "CMDmesSD", "Mesure No; Az, Dz, Dsp"},
    {54, "CMDmesHV", "Mesure N°, Az, Dz"},
    {55, "CMDlectureSD", "Mesure en continu (répétition de la demande après réception)"},
    {56, "CMDinterrogations", "Interrogations appareil"},
    {57, "CMDSetAz", "Fixe l'azimut de l'appareil"},
    {58, "CMDmesChangeFace", "Mesure avec changement de face"},
    {59, "CMDstationGetCoord", "Lecture coordonnées station"},
    {61, "CMDSuiviExtrapolation", "temps de suivi du prisme"},
    {100, "CMDpassword", "Mot de passe pour le télescope"},
    {102, "CMDPosiAbsolue", "Positionnement absolu"},
    {103, "CMDposiRelative", "Positionnement relatif"},
    {104, "CMDrecherchePrisme", "Recherche du prisme"},
    {105, "CMDplageRecherche", "Plage de recherche du prisme"},
    {106, "CMDstopRotation", "Arrêt de la rotation de l'appareil"},
    {107, "CMDrotDroite", "Rotation de l'appareil vers la droite"},
    {108, "CMDrotGauche", "Rotation de l'appareil vers la gauche"},
    {109, "CMDrotHaut", "Rotation de l'appareil vers le haut"},
    {110, "CMDrotBas", "Rotation de l'appareil vers le bas"},
    {111, "CMDrotDroite10Gr", "Rotation de l'appareil vers la droite"},
    {112, "CMDrotGauche10Gr", "Rotation de l'appareil vers la gauche"},
    {113, "CMDrotHaut10Gr", "Rotation de l'appareil vers le haut"},
    {114, "CMDrotBas10Gr", "Rotation de l'appareil vers le bas"},
    {115, "CMDrotDroiteGr", "Rotation de l'appareil vers la droite"},
    {116, "CMDrotGaucheGr", "Rotation de l'appareil vers la gauche"},
    {117, "CMDrotHautGr", "Rotation de l'appareil vers le haut"},
    {118, "CMDrotBasGr", "Rotation de l'appareil vers le bas"},
    {119, "CMDrotDroitedGr", "Rotation de l'appareil vers la droite"},
    {120, "CMDrotGauchedGr", "Rotation de l'appareil vers la gauche"},
    {121, "CMDrotHautdGr", "Rotation de l'appareil vers le haut"},
    {122, "CMDrotBasdGr", "Rotation de l'appareil vers le bas"},
    {123, "CMDrechercheRC2", "Mise en attente ordre RC2"},
    {124, "CMDjoystick", "Mise en oeuvre d'un joystick"},
    {126, "CMDvision", "Mise en oeuvre de la vidéo"},
    {148, "CMDappareilParametres", "Paramètres instrument"},
    {149, "CMDlumiereSuiviOnFort", "Lumière de suivi On fort"},
    {150, "CMDlumiereSuiviOff", "Lumière de suivi Off"},
    {151, "CMDlumiereSuiviOn", "Lumière de suivi On"},
    {152, "CMDinterfaceRS232", "initialisation Interface RS232"},
    {153, "CMDrechercheAutoOff", "Recherche automatique Off"},
    {154, "CMDrechercheAutoOn", "Recherche automatique On"},
    {155, "CMDlockOff", "LOCK sur prisme Off"},
    {156, "CMDlockOn", "LOCK sur prisme On"},
    {157, "CMDsensibiliteLaser", "Sensibilité laser"},
    {158, "CMDtimeout", "TimeOut TOPCON"},
    {159, "CMDinitRadio", "Initialisation Radio"},
    {160, "CMDEteindreAppareil", "Extinction de l'appareil"},
    {161, "CMDModeSuivi", "Suivi"},
    {162, "CMDcompensateur", "Calibration compensateur"},
    {163, "CMDradioLostCarrier", "Perte de porteuse radio AGA"},
    {164, "CMDmiseEnStation", "Initialisation après mise en station"},
    {165, "CMDreflecteurOn", "Mode avec réflecteur"},
    {166, "CMDreflecteurOff", "Mode sans réflecteur"},
    {167, "CMDModeManuel", "Manuel"},
    {168, "CMDlaserOn", "Pointé laser On"},
    {169, "CMDlaserOff", "Pointé laser Off"},
    {170, "CMDreflecteurSheetOn", "Mode avec réflecteur"},
    {171, "CMDreflecteur360On", "Mode avec réflecteur 360"},
    {173, "CMDATRNormal", "ATR mode normal"},
    {174, "CMDATRLowVisibility", "ATR mode basse visibilité"},
    {175, "CMDAtrLowVisibilityAlways", "ATR mode basse visibilité toujours"},
    {176, "CMDATRHighReflectivity", "ATR mode forte réflectivité"},
    {177, "CMDATRHighReflectivityAlways", "ATR mode forte réflectivité toujours"},
    {200, "CMDnormal", "Mode normal"},
    {201, "CMDrapide", "Mode rapide"},
    {202, "CMDcontinu", "Mode continu"},
    {203, "CMDfine", "Mesures fines"},
    {204, "CMDtracking", "Mode tracking"},
    {205, "CMDtrackingRapide", "Mode tracking rapide"},
    {206, "CMDanglesSeuls", "Angles seuls"},
    {207, "CMDkillContinu", "Arrêt Mode continu"},
    {250, "CMDbatterie", "niveau batterie"},
    {254, "CMDinformation", "information de l'appareil (aga)"},
    {260, "CMDnivelle", "réglage de la nivelle"},
    {300, "CMDSatellite", "limitation de l'élévation des satellites"},
    {301, "CMDinitBase", "Initialisation de la base"},
    {302, "CMDinitRTK", "Initialisation du mode RTK"},
    {303, "CMDpositionBase", "Demande de la position de la base"},
    {304, "CMDEnregistrerPos", "Enregistrement pour pos traitement"},
    {305, "CMDNTRIP", "Gestion passerelle NTRIP"},
    {306, "CMDArretModem", "Arrêt du modem"},
    {307, "CMDCalibrationBulle", "Calibration de la bulle électronique"},
    {308, "CMDScanBluetooth", "Scan périphériques bluetooth"},
    {309, "CMDConnexionCaster", "Connexion au caster"},
    {310, "CMDDeconnexionCaster", "Déconnexion du caster"},
    {311, "CMDOffsetMobile", "Constante d'antenne"},
    {312, "CMDFileSystem", "Système de fichiers"},
    {313, "CMDinitMobile", "Initialisation du mode Mobile"},
    {314, "CMDFactoryReset", "factory reset"},
    {315, "CMDOffsetMobileSurPrisme", "Constante d'antenne y/c demi prisme"},
    {316, "CMDModeSureFixe", "Mode fixe sécurisé"},
    {317, "CMDModeNormalFixe", "Mode fixe normal"},
    {318, "CMDreceiverList", "Constante d'antenne par modèle"},
    {450, "CMDExternalDriver", "Programme externe"},
};

const CommandLine* FindCommandLine(int line) {
    for (const auto& c : kCommandLines)
        if (c.line == line) return &c;
    return nullptr;
}

// The device-control lines of a port: first line, key suffix and label.
struct DcbLine {
    const char* suffix;
    const char* label;
};
constexpr DcbLine kDcbLines[16] = {
    {"Baud", "Vitesse (Baud)"},
    {"NbBits", "Nombre de bits"},
    {"Parite", "Parité"},
    {"StopBits", "Nombre de Stop bits"},
    {"DtrControl", "Contrôle DTR"},
    {"RtsControl", "Contrôle Rts"},
    {"OutxCtsFlow", "Contrôle Cts"},
    {"OutxDsrFlow", "Contrôle Dsr"},
    {"DsrSensitivity", "Contrôle Dsr"},
    {"OutX", "Out X"},
    {"InX", "In X"},
    {"TXContinueOnXoff", "Continuer après XOff"},
    {"XonChar", "Caractère Xon"},
    {"XoffChar", "Caractère Xoff"},
    {"XonLim", "Limite avant Xon"},
    {"XoffLim", "Limite avant Xoff"},
};

void SetDcbMember(XDcb& dcb, int index, long v) {
    switch (index) {
    case 0:
        dcb.BaudRate = static_cast<std::uint32_t>(v);
        break;
    case 1:
        dcb.ByteSize = static_cast<std::uint8_t>(v);
        break;
    case 2:
        dcb.Parity = static_cast<std::uint8_t>(v);
        break;
    case 3:
        dcb.StopBits = static_cast<std::uint8_t>(v);
        break;
    case 4:
        dcb.fDtrControl = v & 3;
        break;
    case 5:
        dcb.fRtsControl = v & 3;
        break;
    case 6:
        dcb.fOutxCtsFlow = v & 1;
        break;
    case 7:
        dcb.fOutxDsrFlow = v & 1;
        break;
    case 8:
        dcb.fDsrSensitivity = v & 1;
        break;
    case 9:
        dcb.fOutX = v & 1;
        break;
    case 10:
        dcb.fInX = v & 1;
        break;
    case 11:
        dcb.fTXContinueOnXoff = v & 1;
        break;
    case 12:
        dcb.XonChar = static_cast<std::int8_t>(v);
        break;
    case 13:
        dcb.XoffChar = static_cast<std::int8_t>(v);
        break;
    case 14:
        dcb.XonLim = static_cast<std::uint16_t>(v);
        break;
    case 15:
        dcb.XoffLim = static_cast<std::uint16_t>(v);
        break;
    }
}

long DcbMember(const XDcb& dcb, int index) {
    switch (index) {
    case 0:
        return dcb.BaudRate;
    case 1:
        return dcb.ByteSize;
    case 2:
        return dcb.Parity;
    case 3:
        return dcb.StopBits;
    case 4:
        return dcb.fDtrControl;
    case 5:
        return dcb.fRtsControl;
    case 6:
        return dcb.fOutxCtsFlow;
    case 7:
        return dcb.fOutxDsrFlow;
    case 8:
        return dcb.fDsrSensitivity;
    case 9:
        return dcb.fOutX;
    case 10:
        return dcb.fInX;
    case 11:
        return dcb.fTXContinueOnXoff;
    case 12:
        return dcb.XonChar;
    case 13:
        return dcb.XoffChar;
    case 14:
        return dcb.XonLim;
    default:
        return dcb.XoffLim;
    }
}

void ReadTimeOuts(const std::string& value, std::uint16_t out[3], bool gateway) {
    auto s1 = value.find('/');
    auto s2 = s1 == std::string::npos ? s1 : value.find('/', s1 + 1);
    if (s1 == std::string::npos || s1 == 0 || s2 == std::string::npos) {
        out[0] = 10;
        out[1] = 0;
        out[2] = gateway ? 150 : static_cast<std::uint16_t>(ToLong(value));
        return;
    }
    out[0] = static_cast<std::uint16_t>(ToLong(value.substr(0, s1)));
    out[1] = static_cast<std::uint16_t>(ToLong(value.substr(s1 + 1, s2 - s1 - 1)));
    out[2] = static_cast<std::uint16_t>(ToLong(value.substr(s2 + 1)));
}

bool IsKnownProtocol(long code) {
    return code == 3 || code == 4 || (code >= 7 && code <= 13) || (code >= 15 && code <= 26);
}

const char* ProtocolLabel(int code) {
    switch (code) {
    case 1:
        return "protocole Ack Nack";
    case 2:
        return "protocole GSI";
    case 3:
        return "protocole AGA Version 3";
    case 4:
        return "protocole AGA Version 4";
    case 7:
        return "protocole DISTO";
    case 8:
        return "protocole GPS TOPCON GRIL";
    case 9:
        return "protocole LN100";
    case 10:
        return "streaming";
    case 11:
        return "TopCon 802";
    case 12:
        return "GPS";
    case 13:
        return "Logiciel";
    case 15:
        return "GEOMAX ZOOM80";
    case 16:
        return "SOCKET";
    case 17:
        return "GEOMAX ZOOM90";
    case 18:
        return "STONEX";
    case 19:
        return "GPSCHC";
    case 20:
        return "TOPCON GT";
    case 21:
        return "GEOFENNEL";
    case 22:
        return "GPSHITARGET";
    case 23:
        return "GPSHITARGETTOOLBOX";
    case 24:
        return "GPSSENSOR";
    case 25:
        return "LEICA OWI";
    case 26:
        return "IMUWIT";
    default:
        return nullptr;
    }
}

// A secret of the file: sealed when written, read in either form.
std::string OpenSecret(const std::string& stored, int line) {
    if (auto plain = platform::secret::Unprotect(stored)) return *plain;
    std::fprintf(stderr, "kestrane: the secret of driver line %d cannot be opened and is left empty\n", line);
    return {};
}

std::string ShowFileLine(const std::string& message, int fileLine) {
    return message + "\n" + FillMessage("(ligne %s du fichier)", {std::to_string(fileLine)});
}

} // namespace

const std::string& CRecepThreadInfo::Command(int line) const {
    static const std::string empty;
    auto it = m_commands.find(line);
    return it == m_commands.end() ? empty : it->second;
}

const std::string& CRecepThreadInfo::Command(std::string_view key) const {
    static const std::string empty;
    for (const auto& c : kCommandLines)
        if (key == c.key) return Command(c.line);
    return empty;
}

bool CRecepThreadInfo::ReadLocalVariable(std::string_view line) {
    auto v = CLocalVariables::Parse(line);
    if (!v) return false;
    LocalVariables.push_back(std::make_unique<CLocalVariables>(std::move(*v)));
    return true;
}

bool CRecepThreadInfo::ReadPilotFile(bool fromCatalogue) {
    if (PilotFileName.empty()) return false;
    const std::filesystem::path path =
        (fromCatalogue ? GetEtcPath() : std::filesystem::path(GetPilotePath())) / PilotFileName;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadPilotText(bytes);
}

void CRecepThreadInfo::ApplyLineOverrides(int n, const std::string& value, bool& haveLine0, int fileLine) {
    auto integer = [&] { return ToLong(value); };
    if (n >= 20 && n <= 35) {
        SetDcbMember(Port.Dcb, n - 20, integer());
        return;
    }
    if (n >= 71 && n <= 86) {
        SetDcbMember(NtripPort.Dcb, n - 71, integer());
        return;
    }
    switch (n) {
    case 0:
        FormatFichier = static_cast<std::uint16_t>(integer());
        haveLine0 = true;
        return;
    case 1:
        FluxProtocol = 1;
        return;
    case 2:
        FluxProtocol = IsKnownProtocol(integer()) ? static_cast<std::uint16_t>(integer()) : 2;
        return;
    case 3:
        bStartContinu = 1;
        return;
    case 4:
        PortSettings = value;
        return;
    case 5:
        CMDAcquittement = value;
        return;
    case 6:
        Line6Value = static_cast<std::uint16_t>(integer());
        m_keptLines[6] = value;
        return;
    case 8:
        SetDriverCasterMode(static_cast<std::int32_t>(integer()));
        return;
    case 9:
        rawMode = static_cast<std::uint16_t>(integer());
        return;
    case 10:
        CMDlibelle = value;
        return;
    case 11:
        CMDEofChar = static_cast<std::uint8_t>(integer());
        return;
    case 12:
        CMDassembly = value;
        return;
    case 13:
        CMDLastHp = value;
        return;
    case 14:
        CMDJSONsync = 1;
        return;
    case 15:
        CMDWebInterface = value;
        return;
    case 36:
        ReadTimeOuts(value, Port.ReadTimeOut, false);
        return;
    case 37:
        Port.PortName = value.substr(0, CRS232::kMaxPortNameLength);
        return;
    case 38:
        CMDCOOMMode = static_cast<std::uint32_t>(integer());
        return;
    case 39:
        CMDCOOMChannel = static_cast<std::uint32_t>(integer());
        return;
    case 40:
        CMDCOOMPIN = OpenSecret(value, 40);
        return;
    case 41:
        CMDCOOMNetworkID = static_cast<std::uint32_t>(integer());
        return;
    case 42:
        CMDCOOMAdresseBluetooth = value;
        return;
    case 43:
        CMDCOOMAdresseIP = value;
        return;
    case 44:
        CMDCOOMPUK = OpenSecret(value, 44);
        return;
    case 45:
        CMDCOOMSocketPort = value;
        return;
    case 56:
        m_commands[56] = value;
        AutoInterrogation = value == "AUTO" ? 1 : 0;
        return;
    case 60:
        CMDAzOffset = ToDouble(value);
        return;
    case 70:
        CMDNTRIPCOMShared = static_cast<std::uint16_t>(integer());
        return;
    case 87:
        ReadTimeOuts(value, NtripPort.ReadTimeOut, true);
        return;
    case 88:
        NtripPort.PortName = value.substr(0, CRS232::kMaxPortNameLength);
        return;
    case 90:
        // A driver file never switches the smart pole on.
        SmartPole = 0;
        return;
    case 91:
        SmartPoleBluetooth = value;
        return;
    case 400:
        if (auto t = CTarget::Parse(value))
            Targets.push_back(std::make_unique<CTarget>(std::move(*t)));
        else
            LinkMessage(kMbIconInformation, ShowFileLine(Format(GetString(33120).c_str(), 400), fileLine));
        return;
    case 1000:
        if (!ReadLocalVariable(value))
            LinkMessage(kMbIconInformation, ShowFileLine("Erreur de format du fichier sta", fileLine));
        return;
    default:
        if (FindCommandLine(n)) m_commands[n] = value;
        return;
    }
}

bool CRecepThreadInfo::ReadPilotText(std::string_view bytes) {
    SetDriverCasterMode(0);
    Reset();
    ClearLists();
    CMDNTRIPCOMShared = 1;
    m_keptLines.clear();
    const std::string text = platform::text::FromCp1252(bytes);
    bool haveLine0 = false;
    std::size_t pos = 0;
    int fileLine = 0;
    while (pos < text.size()) {
        auto lf = text.find('\n', pos);
        std::string line = text.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
        pos = lf == std::string::npos ? text.size() : lf + 1;
        ++fileLine;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] < '0' || line[0] > '9') continue;
        auto blank = line.find(' ');
        if (blank == std::string::npos) continue;
        // The number runs up to the first non-digit; more than four digits
        // is above every line the file knows.
        std::size_t digits = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
            ++digits;
        if (digits > 4) continue;
        const int n = std::stoi(line.substr(0, digits));
        if (n > 1000) continue;
        ApplyLineOverrides(n, line.substr(blank + 1), haveLine0, fileLine);
    }
    if (!haveLine0) {
        LinkMessage(kMbIconInformation, GetString(54021));
        return false;
    }
    return true;
}

std::string CRecepThreadInfo::PilotFileText() const {
    std::string out;
    auto line = [&](const std::string& s) { out += s + "\r\n"; };
    auto data = [&](int n, const std::string& value) { line(std::to_string(n) + " " + value); };
    auto comment = [&](const std::string& key, const std::string& label) {
        line("// " + key + ": " + label);
    };
    auto number = [](long v) { return std::to_string(v); };

    line("# Fichier pilote d'appareil de mesures");
    line("# Permet de configurer les séquences de caractères à envoyer pour les différents");
    line("# ordres à envoyer à l'appareil");
    line("#");
    line("# PRINCIPE:");
    line("#    colonne 0      => Numéro de fonction suivi d'un espace");
    line("#\t   après l'espace => Chaine de caractères correspondant à l'ordre");
    line("");
    if (!CMDlibelle.empty()) {
        comment("CMDlibelle", "Libellé du fichier sta");
        data(10, CMDlibelle);
    }
    line("");
    line("# Protocole avec l'appareil de mesures");
    line("// format fichier GEOTRONICS=0, SOKKIA=1, LEICA=2, TOPCON=3, ZEISS=4, ZEISSR4=5, ZEISSR5=6, "
         "NIKON=7, "
         "PSION=8, NIKONDR2=9, GPS=10, PENTAX=11, TSM=12, TRIMBLESDK=13, DETECTION=14, DISTOBT4=15, "
         "SONDEUR=16, "
         "GEOFENNEL=17, PENDRAKE=18, GASTRACKER=19, STONEXRx=20, POLEIMU=21");
    data(0, number(FormatFichier));
    if (FluxProtocol == 1) {
        comment("FluxProtocol", "protocole Ack Nack");
        data(1, "1");
    } else if (const char* label = ProtocolLabel(FluxProtocol)) {
        comment("FluxProtocol", label);
        data(2, number(FluxProtocol));
    }
    if (bStartContinu) {
        comment("bStartContinu", "Réception en continu");
        data(3, "1");
    }
    // Lines 4 and 6 have no key: they come back as they were read.
    if (!PortSettings.empty()) data(4, PortSettings);
    if (!CMDAcquittement.empty()) {
        comment("CMDAcquittement", "Acquittement des données");
        data(5, CMDAcquittement);
        line("");
    }
    if (auto it = m_keptLines.find(6); it != m_keptLines.end()) data(6, it->second);
    if (DriverCasterMode() != 0) {
        comment("CMDmodecaster", "connexion à un caster quorvane");
        data(8, "1");
        line("");
    }
    if (rawMode != 0) {
        comment("rawMode", "gestion de la connexion en mode raw");
        data(9, "1");
        line("");
    }
    line("");
    if (!CMDassembly.empty()) {
        comment("CMDassembly", "nom de la bibliothèque de gestion de l'appareil");
        data(12, CMDassembly);
    }
    if (!CMDWebInterface.empty()) {
        comment("CMDWebInterface", "lancement de la web interface");
        data(15, CMDWebInterface);
        line("");
    }
    if (!CMDLastHp.empty()) {
        comment("CMDLastHp", "dernière hauteur canne");
        data(13, CMDLastHp);
    }
    if (CMDJSONsync) {
        comment("CMDJSONsync", "synchronisation nuages");
        data(14, "1");
    }
    line("# Configuration de la ligne réception appareil");
    line("# Caractère de fin de message (valeur décimale)");
    comment("CMDEofChar", "caractère de fin de message");
    data(11, number(CMDEofChar));

    comment("CMDCOOMPort", "Port de communication");
    data(37, Port.PortName);
    for (int i = 0; i < 16; ++i) {
        comment(std::string("CMDCOOM") + kDcbLines[i].suffix, kDcbLines[i].label);
        data(20 + i, number(DcbMember(Port.Dcb, i)));
    }
    // Line 36 has no key either; it keeps the link's end-of-message times.
    comment("CMDCOOMReadTimeOut", "Détection de fin de chaîne en ms");
    data(36, Format("%u/%u/%u", Port.ReadTimeOut[0], Port.ReadTimeOut[1], Port.ReadTimeOut[2]));
    auto sealed = [](const std::string& plain, int n) {
        if (plain.empty()) return std::string();
        if (auto s = platform::secret::Protect(plain)) return *s;
        // Never in clear: without a key the secret is not written.
        std::fprintf(stderr,
                     "kestrane: the secret of driver line %d cannot be protected and is not written\n", n);
        return std::string();
    };
    comment("CMDCOOMMode", "mode d'utilisation du port série");
    data(38, number(CMDCOOMMode));
    comment("CMDCOOMChannel", "canal radio");
    data(39, number(CMDCOOMChannel));
    comment("CMDCOOMNetworkID", "numéro réseau");
    data(41, number(CMDCOOMNetworkID));
    comment("CMDCOOMPIN", "code PIN");
    data(40, sealed(CMDCOOMPIN, 40));
    comment("CMDCOOMAdresseIP", "adresse IP de l'appareil");
    data(43, CMDCOOMAdresseIP);
    comment("CMDCOOMPUK", "code PUK");
    data(44, sealed(CMDCOOMPUK, 44));
    comment("CMDCOOMSocketPort", "port TCP de l'appareil");
    data(45, CMDCOOMSocketPort);
    if (!CMDCOOMAdresseBluetooth.empty()) {
        comment("CMDCOOMAdresseBluetooth", "adresse bluetooth");
        data(42, CMDCOOMAdresseBluetooth);
    }
    line("");
    line("# Configuration de la ligne passerelle NTRIP");
    comment("CMDNTRIPCOMShared", "Partage du Port de communication");
    data(70, number(CMDNTRIPCOMShared));
    comment("CMDNTRIPCOMPort", "Port de communication");
    data(88, NtripPort.PortName);
    for (int i = 0; i < 16; ++i) {
        comment(std::string("CMDNTRIPCOM") + kDcbLines[i].suffix, kDcbLines[i].label);
        data(71 + i, number(DcbMember(NtripPort.Dcb, i)));
    }
    comment("CMDNTRIPCOMReadTimeOut", "Détection de fin de chaîne en ms");
    data(87,
         Format("%u/%u/%u", NtripPort.ReadTimeOut[0], NtripPort.ReadTimeOut[1], NtripPort.ReadTimeOut[2]));
    line("");

    auto command = [&](int n, bool blankAfter) {
        const std::string& value = Command(n);
        if (value.empty()) return;
        const CommandLine* c = FindCommandLine(n);
        comment(c->key, c->label);
        data(n, value);
        if (blankAfter) line("");
    };
    line("# Lancement de la mesure");
    for (int n : {52, 53, 54, 55, 56, 57, 58, 59})
        command(n, n != 55 && n != 56);
    if (CMDAzOffset != 0) {
        comment("CMDAzOffset", "Fixe l'offset de l'azimut de l'appareil");
        data(60, Format("%.6f", CMDAzOffset));
        line("");
    }
    command(61, true);
    line("");
    line("# Mode de mesures");
    for (int n : {200, 201, 202, 207, 203, 204, 205, 206})
        command(n, false);
    line("");
    line("// Smart pole");
    data(90, number(SmartPole));
    line("// Bluetooth address Smart pole");
    data(91, SmartPoleBluetooth);
    line("# Ordres robotique");
    for (int n : {100, 102, 103, 104, 105, 106, 110, 109, 108, 107, 114, 113, 112, 111, 118, 117, 116, 115,
                  122, 121, 120, 119, 123, 124, 126, 148, 149, 151, 150, 168, 169, 152, 153, 154, 155, 156,
                  157, 158, 254, 250, 159, 160, 161, 167, 162, 163, 164, 165, 171, 170, 166, 173, 174, 175,
                  176, 177, 260, 300, 301, 302, 313, 303, 304, 312, 305, 306, 314, 308, 309, 310, 450, 307})
        command(n, false);
    // The antenna constants as the record holds them; the document's own
    // constant joins them where the document writes its links.
    command(311, false);
    command(315, false);
    for (int n : {316, 317, 318})
        command(n, false);
    if (!Targets.empty()) {
        line("# prismes disponibles");
        line("// CMDTarget:  type id workingMode p360CheckIdMode multitrackCheckIdMode laserPointer "
             "weakSignal "
             "laserOffset DRSearchRangeMin DRSearchRangeMax constante editable gnssOffset nom");
        line("// type Trimble: DirectReflex = 0, DirectReflexHighPowerLaser = 1, DirectReflexAdvanced = 2, "
             "Prism = 3, "
             "PrismId = 4,");
        line("//\t   PrismAdvanced = 5, Trimble360 = 6,Trimble360Passive = 7,TrimbleMultiTrack = "
             "8TrimbleMultiTrackPassive = 9,");
        line("//\t   TrimbleMultiTrackMachineControl = 10,PrismFinelock = 11,PrismFinelockLongRange = "
             "12,PrismLongRange = 13, Trimble360Mini = 14");
        line("//\t   GreenHighPowerLaser = 15, TrimbleActiveTrack360 = 16");
        // The current target comes first; every target keeps four decimals,
        // so that rewriting a file never rounds a prism constant.
        const bool current = CurTargetIndex >= 0 && static_cast<std::size_t>(CurTargetIndex) < Targets.size();
        if (current) data(400, Targets[CurTargetIndex]->ToValue(4));
        for (std::size_t i = 0; i < Targets.size(); ++i)
            if (!current || static_cast<int>(i) != CurTargetIndex) data(400, Targets[i]->ToValue(4));
    }
    if (!LocalVariables.empty()) {
        line("# Variables locales à utiliser dans les scripts");
        line("// categorie;nom;description;format;valeur;valeurParDefaut");
        line("// format est soit un format type printf (ex *15.3) soit une liste entre []");
        line("//    [valeur affichée!valeur|valeur affichée!valeur....]");
        for (const auto& v : LocalVariables)
            data(1000, v->ToLine());
    }
    return platform::text::ToCp1252(out);
}

bool CRecepThreadInfo::WritePilotFile() {
    if (PilotFileName.empty()) return false;
    const std::filesystem::path folder = GetPilotePath();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Written beside and renamed over the old file: a failure keeps it whole.
    return platform::WriteFileReplacing(folder / PilotFileName, PilotFileText());
}
