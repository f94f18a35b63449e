// The detection merge and the gas readings of the filing of an observation.
#include "document/DetectionMerge.h"

#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "fieldbook/CVisee.h"
#include "instruments/LinkKinds.h"
#include "instruments/StatusMessages.h"
#include "settings/XGeneralOptions.h"

#include <utility>

namespace {

GasReadingSource& GasSource() {
    static GasReadingSource source;
    return source;
}

CodeToolPlacingSource& CodeToolSource() {
    static CodeToolPlacingSource source;
    return source;
}

// The link protocol of the detectors that file their own points.
constexpr std::uint16_t kProtocolOwnPoints = 14;
constexpr int kIdYes = 6;

} // namespace

GasReadingSource SetGasReadingSource(GasReadingSource source) {
    return std::exchange(GasSource(), std::move(source));
}

CodeToolPlacingSource SetCodeToolPlacingSource(CodeToolPlacingSource source) {
    return std::exchange(CodeToolSource(), std::move(source));
}

CVisee* TakeDetectionCandidate(CKestDoc& doc, const CVisee& incoming) {
    const CRecepThreadInfo& link = doc.m_linkDetecteur;
    if (!doc.m_pThreadDetecteur || !kst::document::DocumentOptions().m_bDetectionPositionAuto ||
        doc.m_arrVisees.IsEmpty() || link.FormatFichier == links::kFamilyGasTracker ||
        link.FluxProtocol == kProtocolOwnPoints || !incoming.GetDetection().m_strDetecteur.empty())
        return nullptr;
    CVisee* candidate = doc.m_arrVisees.GetAt(doc.m_arrVisees.GetCount() - 1);
    if (doc.m_bAux18) {
        doc.m_bAux18 = false;
    } else if (kst::document::TellUser("Voulez-vous mettre à jour la dernière position de détection?",
                                       kst::document::kIconQuestionYesNo) != kIdYes) {
        return nullptr;
    }
    const std::string& detector = candidate->GetDetection().m_strDetecteur;
    if (detector.empty() || detector == "Sondeur") return nullptr;
    if (CodeToolSource() && CodeToolSource()() && !candidate->GetCodeVertices().empty()) {
        kst::document::TellUser("Le point sera ajouté sans éléments de détection. Pour avoir des éléments "
                                "de détection, vous devez au préalable déclencher une détection");
        return nullptr;
    }
    return candidate;
}

void ApplyGasReading(CKestDoc& doc, CVisee& incoming) {
    if (!doc.m_pThreadDetecteur || doc.m_linkDetecteur.FormatFichier != links::kFamilyGasTracker ||
        !GasSource())
        return;
    const std::optional<XGasReading> reading = GasSource()();
    if (!reading) return;
    CDetectionData detection = incoming.GetDetection();
    detection.m_strDetecteur = "Gastracker";
    detection.m_dGain = reading->gain;
    detection.m_dIntensite = reading->value;
    detection.m_dSignal = reading->quality;
    detection.m_dSignalStrength = reading->saturation;
    detection.m_nMode = reading->mode;
    incoming.SetDetection(detection);
    incoming.m_strAttrib[6] = reading->history;
}

void MergeIntoDetection(CKestDoc& doc, CVisee& candidate, std::unique_ptr<CVisee>& incoming) {
    const CDetectionData detection = candidate.GetDetection();
    const std::int32_t bits = candidate.m_nDetectionBits;
    candidate.CopyMeasurement(*incoming);
    candidate.SetDetection(detection);
    candidate.m_nDetectionBits = bits;
    incoming.reset();
    doc.UpdateDrawing(candidate);
    TextToSpeech("Visée mise à jour");
}
