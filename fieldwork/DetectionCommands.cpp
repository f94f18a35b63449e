// The automatic codes and the alignment choice of detections.
#include "fieldwork/DetectionCommands.h"

#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "document/GasTrackerPane.h"
#include "fieldbook/CVisee.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"
#include "settings/CodeGenerationSections.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

namespace {

const char* const kPlain[] = {"Code point", "Code ponctuel", "Code alignement"};
const char* const kRemoved[] = {"Suppression du code point", "Suppression du code associé",
                                "Suppression du code alignement"};

} // namespace

XDetectionSwitches& DetectionSwitches() {
    static XDetectionSwitches switches;
    return switches;
}

std::optional<std::string> NewAlignmentName(const std::string& code,
                                            const std::vector<XOpenAlignment>& candidates) {
    for (char letter = 'B'; letter <= 'Z'; ++letter) {
        const std::string name = code + letter;
        bool taken = false;
        for (const XOpenAlignment& c : candidates)
            taken = taken || c.name == name;
        if (!taken) return name;
    }
    return std::nullopt;
}

void SelectDetectionAlignment(
    XGeneralOptions& options, const std::string& code,
    const std::function<void(int command, const std::string& text)>& setRibbonText) {
    options.m_strDetectionCodeAlignement = code;
    if (setRibbonText)
        setRibbonText(CDetectionCommands::kCmdCodeAlignement,
                      code.empty() ? std::string(kPlain[CDetectionCommands::kCodeAlignement])
                                   : "Code " + code);
    SlatevMsg("Sélection de l'alignement %s en détection", code.c_str());
}

std::string& CDetectionCommands::Code(Kind kind) const {
    switch (kind) {
    case kCodePoint:
        return m_options.m_strDetectionCodePoint;
    case kCodePonctuel:
        return m_options.m_strDetectionCodeAssocie;
    default:
        return m_options.m_strDetectionCodeAlignement;
    }
}

std::string CDetectionCommands::ButtonText(Kind kind) const {
    const std::string& code = Code(kind);
    return code.empty() ? kPlain[kind] : "Code " + code;
}

void CDetectionCommands::UpdateAutomatic() const {
    DetectionSwitches().automatic = !m_options.m_strDetectionCodePoint.empty() ||
                                    !m_options.m_strDetectionCodeAssocie.empty() ||
                                    !m_options.m_strDetectionCodeAlignement.empty();
}

void CDetectionCommands::OnCodeButton(Kind kind) {
    static const int kButtons[] = {kCmdCodePoint, kCmdCodePonctuel, kCmdCodeAlignement};
    const std::optional<std::string> chosen = chooseCode ? chooseCode(kind) : std::nullopt;
    if (chosen) {
        Code(kind) = *chosen;
    } else {
        LinkMessage(kMbIconInformation, kRemoved[kind]);
        Code(kind).clear();
    }
    if (setRibbonText) setRibbonText(kButtons[kind], ButtonText(kind));
    UpdateAutomatic();
    if (chosen && kind == kCodeAlignement) ChoixAlignementDetection(false);
}

void CDetectionCommands::OnCodeCheck(Kind kind) {
    static const int kButtons[] = {kCmdCodePoint, kCmdCodePonctuel, kCmdCodeAlignement};
    if (Code(kind).empty()) {
        if (postCommand) postCommand(kButtons[kind]);
        return;
    }
    Code(kind).clear();
    if (setRibbonText) setRibbonText(kButtons[kind], kPlain[kind]);
    UpdateAutomatic();
}

void CDetectionCommands::OnDelai() {
    int seconds = m_options.m_wDetectionDelai;
    if (!delayDialog || !delayDialog(seconds)) return;
    m_options.m_wDetectionDelai = static_cast<std::int16_t>(seconds);
    WriteKeyOptions(m_options);
    if (setRibbonText) setRibbonText(kCmdDelai, platform::text::Format("délai pour mesure %ds", seconds));
}

void CDetectionCommands::ChoixAlignementDetection(bool atLeastTwo) {
    std::string& alignment = m_options.m_strDetectionCodeAlignement;
    alignment = std::string(platform::text::Trim(alignment));
    if (alignment.empty()) return;
    const CCode* code = m_doc.FindCodeOrBase(alignment);
    if (!code) {
        LinkMessage(
            kMbIconInformation,
            platform::text::Format("Le code alignement %s sélectionné pour la détection n'est pas valide",
                                   alignment.c_str()));
        alignment.clear();
        UpdateAutomatic();
        return;
    }
    std::vector<XOpenAlignment> candidates;
    if (openAlignments)
        for (XOpenAlignment& open : openAlignments()) {
            const CCode* resolved = m_doc.FindCodeOrBase(open.name);
            if (resolved && resolved->m_strCode == code->m_strCode) candidates.push_back(std::move(open));
        }
    if (candidates.size() < (atLeastTwo ? 2u : 1u) || !alignmentDialog) return;
    if (const std::optional<std::string> chosen = alignmentDialog(candidates)) {
        alignment = *chosen;
        UpdateAutomatic();
        if (setRibbonText) setRibbonText(kCmdCodeAlignement, ButtonText(kCodeAlignement));
    }
}

bool CDetectionCommands::OnCommand(int command) {
    switch (command) {
    case kCmdCodePoint:
        OnCodeButton(kCodePoint);
        return true;
    case kCmdCodePonctuel:
        OnCodeButton(kCodePonctuel);
        return true;
    case kCmdCodeAlignement:
        OnCodeButton(kCodeAlignement);
        return true;
    case kCheckCodePoint:
        OnCodeCheck(kCodePoint);
        return true;
    case kCheckCodePonctuel:
        OnCodeCheck(kCodePonctuel);
        return true;
    case kCheckCodeAlignement:
        OnCodeCheck(kCodeAlignement);
        return true;
    case kCmdDelai:
        OnDelai();
        return true;
    case kCmdDetection:
        OnDetection();
        return true;
    case kCmdPointDesigne:
        OnPointDesigne();
        return true;
    case kCheckDetectionActive: {
        XDetectionSwitches& s = DetectionSwitches();
        s.detectionActive = !s.detectionActive;
        if (s.detectionActive) ChoixAlignementDetection(true);
        return true;
    }
    default:
        return false;
    }
}

bool CDetectionCommands::IsChecked(int command) const {
    UpdateAutomatic();
    switch (command) {
    case kCheckCodePoint:
        return !m_options.m_strDetectionCodePoint.empty();
    case kCheckCodePonctuel:
        return !m_options.m_strDetectionCodeAssocie.empty();
    case kCheckCodeAlignement:
        return !m_options.m_strDetectionCodeAlignement.empty();
    case kCmdPointDesigne:
        return ObservationToReplace() != nullptr;
    case kCheckDetectionActive:
        return DetectionSwitches().detectionActive ||
               m_doc.m_linkDetecteur.FormatFichier != links::kFamilyDetection;
    default:
        return false;
    }
}

bool CDetectionCommands::IsEnabled(int command) const {
    if (command == kCheckDetectionActive)
        return m_doc.m_linkDetecteur.FormatFichier == links::kFamilyDetection;
    return true;
}

void CDetectionCommands::OnDetection() {
    CRecepThreadInfo& link = m_doc.m_linkDetecteur;
    if (m_doc.m_pThreadDetecteur) {
        if (LinkMessage(kMbYesNo | kMbIconQuestion, "Voulez-vous arrêter la liaison avec le détecteur?") !=
            kIdYes)
            return;
        ShowGasTrackerPane(m_doc, false);
        m_doc.DisconnectDetecteur();
        if (updateRibbon) updateRibbon();
        return;
    }
    if (!linkDialog || !linkDialog(link) || link.PilotFileName.empty() || !link.ReadPilotFile(false)) {
        link.PilotFileName.clear();
        return;
    }
    if (m_doc.m_nCodificationState == 0 && m_doc.m_arrCodes.IsEmpty() && !m_doc.LoadCodification(nullptr))
        return;
    ReadKeyGenererForDocument(m_doc.m_nGenererFlags, m_doc.m_strPlanExclusion);
    const std::uint16_t family = link.FormatFichier;
    if (family != links::kFamilyDetection && family != links::kFamilySondeur &&
        family != links::kFamilyGasTracker) {
        LinkMessage(kMbIconInformation,
                    "Vous devez choisir un pilote de détecteur ou de sondeur pour la liaison de détection");
        return;
    }
    m_doc.ConnectDetecteur();
    if (updateRibbon) updateRibbon();
}

CVisee* CDetectionCommands::ObservationToReplace() const {
    if (!m_pViseeARemplacer) return nullptr;
    // An observation deleted since it was designated is not written to.
    for (CVisee* observation : m_doc.m_arrVisees.Items())
        if (observation == m_pViseeARemplacer) return observation;
    return nullptr;
}

CVisee* CDetectionCommands::TakeObservationToReplace() {
    CVisee* observation = ObservationToReplace();
    if (!m_pViseeARemplacer) return nullptr;
    m_pViseeARemplacer = nullptr;
    ShowDesignation();
    return observation;
}

void CDetectionCommands::OnPointDesigne() {
    if (ObservationToReplace()) {
        m_pViseeARemplacer = nullptr;
        ShowDesignation();
        return;
    }
    CVisee* observation = selectedObservation ? selectedObservation() : nullptr;
    if (!observation) {
        double point[3] = {0, 0, 0};
        if (pointDialog && pointDialog(point)) {
            observation = observationAt ? observationAt(point) : nullptr;
            if (!observation)
                LinkMessage(
                    kMbIconInformation,
                    "Vous devez sélectionner une visée ou un noeud d'un objet topographique dans le dessin");
        }
    }
    m_pViseeARemplacer = observation;
    if (observation)
        SlatevMsg("Lancer une détection pour modifier la visée %s", observation->m_strPoint.c_str());
    ShowDesignation();
}

void CDetectionCommands::ShowDesignation() {
    if (!setRibbonText) return;
    const CVisee* observation = ObservationToReplace();
    setRibbonText(kCmdPointDesigne, observation ? "Visée " + observation->m_strPoint : "point désigné");
}
