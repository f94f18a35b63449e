// Observations reaching the drawing: the step-by-step generation walking
// its list, and each observation filed while measuring.
#include "view/CCadView.h"

#include "codification/CCode.h"
#include "compute/CCalculVavo.h"
#include "compute/CStationVavo.h"
#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"

#include <atomic>
#include <cmath>
#include <cstdio>

namespace {

// The main link's device family of a GNSS receiver and of the data collector.
constexpr int kFamilyGps = 10, kFamilyTsm = 12;

} // namespace

const CStationVavo* CCadView::CurrentStation() const {
    for (const auto& part : m_parts)
        if (const CStationVavo* s = part->CurrentStation()) return s;
    return nullptr;
}

int CCadView::StepObservation(int show) {
    if (m_nGenerationPos >= m_lstGeneration.size()) return 1;
    const bool first = m_nGenerationPos == 0;
    CVisee* visee = nullptr;
    do {
        if (m_nGenerationPos >= m_lstGeneration.size()) return 1;
        visee = m_lstGeneration[m_nGenerationPos++];
        m_pCurrentVisee = visee;
    } while (!visee || visee->IsAngleOnly());

    if (!m_pDocument) return 0;
    m_bCoding = true;
    const int applied = CodedEditsOf(m_pDocument)->ApplyObservationCodes(visee, nullptr, false);
    m_bCoding = false;
    if (!applied) return 0;

    const double world[3] = {visee->m_dXpt, visee->m_dYpt, visee->m_dZpt};
    if (first) {
        // The extents are eye coordinates: the box is laid about the
        // observation as the view sees it, turned or not.
        double eye[3] = {world[0], world[1], world[2]};
        m_transform.WorldToEye(world, eye);
        Extents box = m_transform.m_extents;
        box[0] = eye[0] - 10, box[1] = eye[1] - 10, box[2] = eye[0] + 10, box[3] = eye[1] + 10;
        m_transform.m_extents = box;
        ApplyExtents(box);
        StoreExtents();
    }
    m_stepBar.SetVisee(::GetString(52132) + visee->m_strStation + " -> " + visee->m_strPoint);
    m_stepBar.SetCode(visee->m_strCode);
    if (show) {
        FillOpenCodeList();
        XDevicePoint p{0, 0};
        m_transform.WorldToScreen(world, p);
        ZoomAtDevicePoint(p, 1.0);
    }
    return 1;
}

void CCadView::FillOpenCodeList() {
    std::vector<std::string> rows;
    if (m_pDocument) {
        // The station is the field work's while an instrument is connected:
        // its rows leave out the parameters and the station.
        const bool connected = m_nDrawingState == 3;
        const std::size_t n = CodificationOf(m_pDocument)->GetOpenCodeCount();
        rows.reserve(n);
        for (std::size_t i = n; i-- > 0;) {
            const CCode* code = CodificationOf(m_pDocument)->GetOpenCodeAt(i);
            if (!code) continue;
            const CVisee* last = code->m_pLastVisee;
            const std::string point = last ? last->m_strPoint : std::string();
            const int row = static_cast<int>(rows.size());
            if (connected)
                rows.push_back(platform::text::Format("S%d\t%s\t%s\t%s", row, code->m_strCode.c_str(),
                                                      point.c_str(), code->m_strDescription.c_str()));
            else
                rows.push_back(platform::text::Format(
                    "S%d\t%s\t%d\t%d\t%d\t%s\t%s\t%s", row, code->m_strCode.c_str(), code->m_nParam[0],
                    code->m_nParam[1], code->m_nParam[2], last ? last->m_strStation.c_str() : "",
                    point.c_str(), code->m_strDescription.c_str()));
        }
    }
    m_stepBar.SetOpenCodes(std::move(rows));
}

void CCadView::BuildTraverseRecord(CCalculVavo& record) const {
    record.m_nType = 11;
    record.m_wFlags = CCalculVavo::kCompensationAngulaire;
    record.m_dPonderation = 1.0;
    // The application's setting, whichever document the record reads.
    const std::string& setting = kst::document::DocumentOptions().m_szSeparateurFormule;
    const char separator = setting.empty() ? '!' : setting[0];
    std::string formula(1, separator);
    if (m_pDocument)
        for (std::size_t i = 0; i < FieldBookOf(m_pDocument)->GetStationCount(); ++i)
            if (const CStationVavo* s = FieldBookOf(m_pDocument)->GetStationAt(i)) {
                formula += s->m_strNumSt;
                formula += separator;
            }
    record.m_strFormule = std::move(formula);
}

void CCadView::ApplyNewObservationCodes(CVisee& visee) {
    XAppServices* app = GetAppServices();
    if (!m_pDocument || !app || !app->GetOptions().m_bInterpretGeocodif) return;
    m_bCoding = true;
    CodedEditsOf(m_pDocument)->ApplyObservationCodes(&visee, nullptr, false);
    m_bCoding = false;
    if (m_pWindow) m_pWindow->PostPaint();
}

void CCadView::AfterNewObservation(CVisee* visee, bool coded) {
    if (!visee || !m_pDocument) return;
    CKestDoc& doc = *m_pDocument;
    XAppServices* app = GetAppServices();
    const XGeneralOptions* options = app ? &app->GetOptions() : nullptr;
    const CRecepThreadInfo& link = LinksOf(&doc)->m_linkInstrument;

    const double at[3] = {visee->m_dXpt, visee->m_dYpt, visee->m_dZpt};
    CStationVavo* station = FieldBookOf(&doc)->FindStation(visee->m_strStation);
    if (station && !visee->IsGPS()) visee->ComputeCoord(*station, *FieldBookOf(&doc), false);

    // A point that is a station, or one whose position is known, moves the
    // traverse; a receiver's own positions do not.
    const bool traverse = FieldBookOf(&doc)->FindStation(visee->m_strPoint) || visee->IsKnownXY() ||
                          (visee->IsGPS() && !link.IsGPS()) || (visee->m_nFlags & CVisee::kKnownZ);
    bool regenerate = false;
    if (traverse) {
        CStationDocument* owner = app && app->GetCurrentDocument()
                                      ? FieldBookOf(app->GetCurrentDocument())
                                      : dynamic_cast<CStationDocument*>(CViseeDocument::GetCurrent());
        CCalculVavo record(owner);
        BuildTraverseRecord(record);
        RecomputeTraverse(record, regenerate);
        FieldBookOf(&doc)->CalculVisees();
    } else if (station && link.FormatFichier != kFamilyGps && FieldBookOf(&doc)->GetViseeCount() >= 2) {
        const CVisee* before = FieldBookOf(&doc)->GetViseeAt(FieldBookOf(&doc)->GetViseeCount() - 2);
        const CStationVavo* current = CurrentStation();
        const std::string currentName = current ? current->m_strNumSt : std::string();
        if (before && before->m_strStation != currentName) {
            // The last earlier sighting of the point sets the final V0.
            for (std::size_t i = 0; i + 1 < FieldBookOf(&doc)->GetViseeCount(); ++i) {
                if (station->m_nFlags & CStationVavo::kKnownV0) break;
                const CVisee* v = FieldBookOf(&doc)->GetViseeAt(i);
                if (!v || v == visee || v->m_strPoint != visee->m_strPoint) continue;
                double v0 =
                    ComputeGisement(station->m_dXst, station->m_dYst, v->m_dXpt, v->m_dYpt) - visee->m_dAz;
                NormalizeGrades(v0);
                station->m_dV0 = v0;
                visee->ComputeCoord(*station, *FieldBookOf(&doc), false);
            }
        }
    }

    if (!coded)
        ApplyNewObservationCodes(*visee);
    else if (visee->m_dXpt != at[0] || visee->m_dYpt != at[1] || visee->m_dZpt != at[2])
        // Its objects were built where the code step found it.
        visee->UpdateCodes();

    // Not in a facade view, whose axis lies flat.
    if (m_bAutoOrientation && station && !(options && options->m_bCompasTablette) &&
        std::abs(m_transform.m_zAxis[2]) > 1e-5) {
        double rotation =
            std::atan2(station->m_dYst - visee->m_dYpt, station->m_dXst - visee->m_dXpt) - M_PI / 2;
        if (options && options->m_bPointDeVueAppareil) rotation += M_PI;
        m_transform.SetRotation(rotation);
        m_transform.SetDeviceRect(ClientRect(), GetGsView());
        UpdateDisplayRotation();
    }

    const double world[3] = {visee->m_dXpt, visee->m_dYpt, visee->m_dZpt};
    XDevicePoint p{0, 0};
    m_transform.WorldToScreen(world, p);
    ZoomAtDevicePoint(p, 1.0);

    FieldBookOf(&doc)->UpdateAllViews(this, 13);
    if (regenerate) SlatevMsg("%s", "Vous devez regénérer votre dessin");
    // The open codes of the alignments the new point went on come first.
    if (XAppServices* app = GetAppServices())
        if (CKestDoc* current = app->GetCurrentDocument()) CodedEditsOf(current)->ReorderOpenCodes();
}

void CCadView::AdaptTsmWindows() {
    if (m_nDrawingState != 3 || !m_pDocument ||
        LinksOf(m_pDocument)->m_linkInstrument.FormatFichier != kFamilyTsm)
        return;
    // The collector's windows belong to another program, whose controls no
    // program on this desktop may reach: said once, then left as they are.
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        std::fprintf(stderr, "Kestrane: les fenêtres du carnet de terrain ne sont pas adaptées\n");
}
