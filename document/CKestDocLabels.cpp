// The label offsets of generated points, the drawing-generation settings and
// the global variables of the codification.
#include "document/CKestDoc.h"

#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "settings/CodeGenerationSections.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <cmath>
#include <numbers>

namespace {

// "Regénération du dessin", taken by the drawing views.
constexpr int kRegenerateDrawing = 6247;

} // namespace

int CKestDoc::SetupCodificationLabels(bool ask) {
    if (m_nCodificationState == 0 && (!m_loadCodification || !m_loadCodification())) return 0;
    XAppServices* app = GetAppServices();
    std::string excluded;
    std::int32_t storedFlags = 0;
    double seuilZ = 0.0;
    LabelSettings s;
    ReadKeyGenerer(excluded, storedFlags, s.pointX, s.pointY, s.altiX, s.altiY, s.decimals, seuilZ);
    s.scale = m_nEchelle;
    s.angle = app ? app->RadianToAngleUnit(m_header.m_dAngleDessin)
                  : m_header.m_dAngleDessin * 200.0 / std::numbers::pi;
    s.flags = m_nGenererFlags;
    if (ask) {
        if (!m_labelSettingsDialog || !m_labelSettingsDialog(s, *this)) return 0;
        if (kst::document::DocumentOptions().m_bRegenOnOptionChanged) {
            if (app) app->PostViewCommand(*this, {"CDwgViewer", "CDgnViewer"}, kRegenerateDrawing);
        } else {
            kst::document::TellUser("Les modifications apportées seront prises en compte lors de la "
                                    "prochaine génération du dessin",
                                    kMbIconInformation);
        }
        if (s.decimals < 0 || s.decimals > 6) {
            kst::document::TellUser(
                "La précision d'affichage des altitudes doit être comprise entre 0 et 6 chiffres",
                kMbIconInformation);
            s.decimals = 2;
        }
        m_nEchelle = s.scale;
        m_nGenererFlags = s.flags;
        // Kept for later sites, the document's bits go with the offsets;
        // otherwise the bits stay as they were stored.
        WriteKeyGenerer(s.keep ? m_strPlanExclusion : excluded, s.keep ? m_nGenererFlags : storedFlags,
                        s.pointX, s.pointY, s.altiX, s.altiY, s.decimals, seuilZ);
    }
    m_nLabelPrecision = s.decimals;
    m_header.m_dAngleDessin = app ? app->AngleUnitToRadian(s.angle) : s.angle * std::numbers::pi / 200.0;
    const double k = m_nEchelle / 1000.0;
    const double c = std::cos(m_header.m_dAngleDessin), n = std::sin(m_header.m_dAngleDessin);
    auto turn = [&](double x, double y, double* out) {
        out[0] = k * (x * c - y * n);
        out[1] = k * (x * n + y * c);
        out[2] = 0.0;
    };
    turn(s.pointX, s.pointY, &m_labelOffsets[0]);
    turn(s.altiX, s.altiY, &m_labelOffsets[3]);
    return 1;
}

void CKestDoc::EditGlobalVariables() {
    if (m_globalVariablesDefinitionDialog) m_globalVariablesDefinitionDialog(*this);
    // Added, deleted or retyped, every variable is bound again whatever the
    // answer: the dialog changes them in place.
    RegisterGlobalVariables();
}

void CKestDoc::EnterGlobalVariables() {
    if (!m_globalVariablesEntryDialog || !m_globalVariablesEntryDialog(*this)) return;
    if (!kst::document::DocumentOptions().m_bRegenOnOptionChanged) return;
    if (XAppServices* app = GetAppServices())
        app->PostViewCommand(*this, {"CDwgViewer", "CDgnViewer"}, kRegenerateDrawing);
}
