#include "document/CCalibrationGNSS.h"

#include "compute/CStationDocument.h"
#include "platform/archive/Archive.h"

void CCalibrationGNSS::Reset() {
    m_pFit.reset();
    m_dShiftZ = m_dAux[0] = m_dAux[1] = 0;
    for (CVisee* v : m_arrPoints.Items()) {
        v->m_nFlags &= ~CVisee::kCalibration;
        if (CViseeDocument* doc = v->GetDocument()) doc->UpdateDrawing(*v);
    }
    m_arrPoints.RemoveAll();
}

void CCalibrationGNSS::Serialize(platform::Archive& ar, CStationDocument& document) {
    if (ar.IsStoring()) {
        ar.WriteF64(m_dShiftZ);
        ar.WriteF64(m_dAux[0]);
        ar.WriteF64(m_dAux[1]);
        ar.WriteU32(m_pFit ? static_cast<std::uint32_t>(m_pFit->m_nEchelle) : 0);
        ar.WriteU32(m_pFit ? static_cast<std::uint32_t>(m_arrPoints.GetCount()) : 0);
        if (m_pFit)
            for (CVisee* v : m_arrPoints.Items())
                ar.WriteI64(v->GetIdentity());
        return;
    }
    Reset();
    m_dShiftZ = ar.ReadF64();
    m_dAux[0] = ar.ReadF64();
    m_dAux[1] = ar.ReadF64();
    std::uint32_t withScale = ar.ReadU32();
    std::uint32_t n = ar.ReadU32();
    const std::size_t width = ar.FileVersion() < 57 ? 4 : 8;
    if (n > ar.Remaining() / width)
        throw platform::ArchiveError(platform::ArchiveCause::EndOfFile,
                                     "calibration point count beyond the file");
    for (std::uint32_t i = 0; i < n; ++i) {
        std::int64_t serial = width == 4 ? static_cast<std::int64_t>(ar.ReadU32()) : ar.ReadI64();
        for (std::size_t k = 0, count = document.GetViseeCount(); k < count; ++k) {
            CVisee* v = document.GetViseeAt(k);
            if (v && v->GetIdentity() == serial) {
                m_arrPoints.Add(v);
                v->m_nFlags |= CVisee::kCalibration;
                document.UpdateDrawing(*v);
                break;
            }
        }
    }
    if (!m_arrPoints.IsEmpty()) {
        m_pFit = std::make_unique<CHelmert>();
        m_pFit->m_nEchelle = withScale != 0 ? 1 : 0;
    }
}
