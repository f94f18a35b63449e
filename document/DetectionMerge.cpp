// The detection merge and the gas readings of the filing of an observation.
#include "document/DetectionMerge.h"

#include "document/DocumentMessages.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "instruments/LinkKinds.h"
#include "instruments/StatusMessages.h"
#include "settings/XGeneralOptions.h"

#include <utility>

namespace {

// A static inside a function is built at first use, so a source can be set even while other
// globals are being initialised. It starts out empty, and ApplyGasReading then does nothing.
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

// Hands back the source it replaces, so the caller can put it back later.
GasReadingSource SetGasReadingSource(GasReadingSource source) {
    return std::exchange(GasSource(), std::move(source));
}

CodeToolPlacingSource SetCodeToolPlacingSource(CodeToolPlacingSource source) {
    return std::exchange(CodeToolSource(), std::move(source));
}

// Returns the last filed observation when the incoming one should be merged into it, or null when
// there is nothing to merge with. The field book keeps ownership of the result.
CVisee* TakeDetectionCandidate(CKestDoc& doc, const CVisee& incoming) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocLinks& docLinks = *LinksOf(&doc);
    const CRecepThreadInfo& link = docLinks.m_linkDetecteur;
    // These tests come before the question, so the user is asked when a merge is possible at all;
    // the empty test also protects the index of the last element.
    if (!docLinks.m_pThreadDetecteur || !kst::document::DocumentOptions().m_bDetectionPositionAuto ||
        fieldBook.m_arrVisees.IsEmpty() || link.FormatFichier == links::kFamilyGasTracker ||
        link.FluxProtocol == kProtocolOwnPoints || !incoming.GetDetection().m_strDetecteur.empty())
        return nullptr;
    CVisee* candidate = fieldBook.m_arrVisees.GetAt(fieldBook.m_arrVisees.GetCount() - 1);
    // A set flag replaces the question and serves for one call, even if a test further down still
    // refuses the merge.
    if (docLinks.m_bAux18) {
        docLinks.m_bAux18 = false;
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

// Serves the gas tracker family, which TakeDetectionCandidate turns away.
void ApplyGasReading(CKestDoc& doc, CVisee& incoming) {
    XDocLinks& docLinks = *LinksOf(&doc);
    if (!docLinks.m_pThreadDetecteur || docLinks.m_linkDetecteur.FormatFichier != links::kFamilyGasTracker ||
        !GasSource())
        return;
    const std::optional<XGasReading> reading = GasSource()();
    if (!reading) return;
    // Changed as a copy and set back whole, so the detection fields not named here keep their
    // values.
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
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    // Detection and bits are saved by value and put back after CopyMeasurement, so the candidate
    // takes the new measurement while its own detection stays, whatever the copy carries over.
    const CDetectionData detection = candidate.GetDetection();
    const std::int32_t bits = candidate.m_nDetectionBits;
    candidate.CopyMeasurement(*incoming);
    candidate.SetDetection(detection);
    candidate.m_nDetectionBits = bits;
    // The caller's pointer is null from here on: the incoming observation lives on in the
    // candidate alone.
    incoming.reset();
    fieldBook.UpdateDrawing(candidate);
    TextToSpeech("Visée mise à jour");
}
