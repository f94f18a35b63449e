// The drawing view's connection commands: the main instrument and the
// localisation antenna, each connected with the settings its connection
// dialog confirms, through the document's own link start, or stopped.
#include "fieldwork/CFieldWork.h"

#include "document/CKestDoc.h"
#include "document/LatLonTransformation.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "instruments/StatusMessages.h"
#include "settings/FieldTabletSections.h"
#include "settings/XMessageHook.h"

namespace {

// The settings under which the drawing view keeps the main link's port and
// driver, and those of the localisation antenna.
constexpr const char* kSettingsMainLink = "Slatev";
constexpr const char* kSettingsAntenna = "GPS";
// The flow protocol of a sensor link that carries a GNSS receiver.
constexpr std::uint16_t kProtocolGps = 12;

bool IsGnssDriver(const CRecepThreadInfo& link) {
    return link.FormatFichier == links::kFamilyGps ||
           (link.FormatFichier == links::kFamilyTrimbleSdk && link.FluxProtocol == kProtocolGps);
}

// The driver the settings name, read into the link; false (and said) when
// there is none or it cannot be read.
bool ReadDriver(CRecepThreadInfo& link) {
    if (link.PilotFileName.empty()) {
        LinkMessage(kMbIconInformation,
                    "Aucun pilote n'est choisi pour cette liaison: elle n'est pas connectée");
        return false;
    }
    if (link.ReadPilotFile(false)) return true;
    LinkMessage(
        kMbIconInformation,
        FillMessage("Impossible de lire le pilote %s: la liaison n'est pas connectée", {link.PilotFileName}));
    return false;
}

// The site's coordinate system, its own once its GNSS points recorded one,
// else the one the settings name.
void SetupSiteSystem(CKestDoc& doc) {
    IsGpsTransformationChanged(doc);
    SetupLatLonTransformation(doc);
}

} // namespace

void CFieldWork::ConnecterAppareil(bool quiet) {
    CRecepThreadInfo& link = m_doc.m_linkInstrument;
    if (m_doc.m_pThreadInstrument) {
        // The document's stop also ends the correction stream and the antenna.
        m_doc.DisconnectInstrument(quiet);
        if (!m_doc.m_pThreadGpsAntenne) m_doc.m_pCoordinateSystem.reset();
        OnLinkState(3, 0);
        return;
    }
    m_bDomainCheck = true;
    SlatevMsgText("%s", "");
    if (quiet)
        ReadKeyCOMM(kSettingsMainLink, link);
    else if (!connectionDialog || !connectionDialog(link, kSettingsMainLink))
        return;
    if (!ReadDriver(link)) return;
    const bool gnss = IsGnssDriver(link);
    if (gnss) SetupSiteSystem(m_doc);
    // A receiver streams its positions by itself.
    const std::uint32_t continuous = gnss || link.bStartContinu ? 1 : 0;
    link.ContinuActive = continuous;
    m_doc.ConnectInstrument(m_hViewWnd);
    // The start said why it failed.
    if (!m_doc.m_pThreadInstrument) return;
    std::string nextPoint;
    ReadKeySlatev(m_dHauteurPrisme, nextPoint);
    // An instrument that cannot search its prism is taken as locked on it;
    // a numbered-word instrument without interface command as ready.
    if (link.Command("CMDrecherchePrisme").empty()) link.ATRFlag = link.LOCKFlag = 1;
    const std::string& init = link.Command("CMDinterfaceRS232");
    if (link.FormatFichier == links::kFamilyGeotronics && (init.empty() || init == "INIT")) link.LOCKFlag = 1;
    OnLinkState(1, 0);
    link.ContinuActive = continuous;
}

void CFieldWork::OnLocalisationGps() {
    CRecepThreadInfo& antenna = m_doc.m_linkGpsAntenne;
    if (m_doc.m_pThreadGpsAntenne) {
        if (LinkMessage(kMbYesNo | kMbIconQuestion, "Voulez vous arrêter la localisation par gps?") != kIdYes)
            return;
        m_doc.DisconnectGpsAntenna();
        if (!m_doc.m_pThreadInstrument) m_doc.m_pCoordinateSystem.reset();
        return;
    }
    if (!connectionDialog || !connectionDialog(antenna, kSettingsAntenna)) {
        antenna.PilotFileName.clear();
        return;
    }
    if (!ReadDriver(antenna)) {
        antenna.PilotFileName.clear();
        return;
    }
    if (!IsGnssDriver(antenna)) {
        LinkMessage(kMbIconInformation, "Vous devez choisir un pilote de GPS pour le mode localisation");
        return;
    }
    SetupSiteSystem(m_doc);
    m_doc.ConnectGpsAntenna(m_hViewWnd);
    if (m_doc.m_pThreadGpsAntenne) antenna.hNotifyWnd = m_hViewWnd;
}
