/*
 * Connects a raster's requests to the actual windows: file choice, ground point, calibration and
 * messages. The two raster dialogs share AssignedList, which turns a button click into a list, and
 * ChooseSurveyPoint, which opens that list and returns the coordinates of the entry chosen.
 * InstallRasterDialogs has to run before a raster can reach these windows.
 */
#include "entities/ui/XRasterWindows.h"

#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "compute/ui/CListeStationDialog.h"
#include "entities/XEntityDocument.h"
#include "entities/XRaster.h"
#include "entities/ui/CRasterCalibration.h"
#include "entities/ui/CRasterSaisiePointHomologue.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CListeViseeDialog.h"
#include "geodesy/XCoord.h"
#include "platform/gui/Commands.h"
#include "platform/gui/FileDialog.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

namespace {

// The stations and observations are the survey document's; the entities'
// document is the same object seen from below.
const CStationDocument* SurveyDocument(XEntityDocument* document) {
    // The document given comes first; the current one is used only when the given one is null or
    // no survey document.
    if (auto* survey = dynamic_cast<const CStationDocument*>(document)) return survey;
    return dynamic_cast<const CStationDocument*>(CViseeDocument::GetCurrent());
}

class XRasterWindows : public XRasterDialogs {
public:
    explicit XRasterWindows(QWidget* parent) : m_parent(parent) {}

    std::string ChooseImageFile(void* parent) override {
        platform::OpenFileRequest request;
        request.filter = GetString(33318);
        // The pointer arrives untyped and must really be a QWidget; null selects the window given
        // at installation.
        auto* window = parent ? static_cast<QWidget*>(parent) : m_parent;
        // A cancelled choice becomes an empty string.
        return platform::AskOpenFile(window, request).value_or(std::string());
    }
    bool AskGroundPoint(XEntityDocument* document, double ground[3]) override {
        CRasterSaisiePointHomologue dialog(ground, document, m_parent);
        return dialog.Run() == platform::kIdOk;
    }
    void EditCalibration(XRaster& raster) override {
        CRasterCalibration dialog(raster, raster.m_pDoc, m_parent);
        dialog.Run();
    }
    void ShowInformation(const std::string& text) override {
        // The text goes through "%s" so that a percent sign in it is not read as a format.
        XMessageBox(kMbIconInformation, "%s", text.c_str());
    }

private:
    QWidget* m_parent;
};

} // namespace

// Both raster dialogs use the same two button numbers, so the constants of one serve for the other
// as well.
int AssignedList(std::uint32_t wParam) {
    if (platform::CommandCode(wParam) != platform::kNotifyClicked) return -1;
    switch (platform::CommandId(wParam)) {
    case CRasterSaisiePointHomologue::kAssignStation:
        return 1;
    case CRasterSaisiePointHomologue::kAssignVisee:
        return 0;
    default:
        return -1;
    }
}

// x and y are written only when the result is true, so callers may pass unset variables.
bool ChooseSurveyPoint(bool station, XEntityDocument* document, QWidget* parent, double& x, double& y) {
    const CStationDocument* survey = SurveyDocument(document);
    if (!survey) return false;
    // Stays negative unless the list dialog sets it, so OK without a choice also ends in false.
    int index = -1;
    if (station) {
        CListeStationDialog dialog(&index, parent, survey);
        if (dialog.Run() != platform::kIdOk || index < 0) return false;
        const CStationVavo* s = survey->GetStationAt(static_cast<std::size_t>(index));
        if (!s) return false;
        x = s->m_dXst, y = s->m_dYst;
        return true;
    }
    CListeViseeDialog dialog(&index, parent, survey);
    if (dialog.Run() != platform::kIdOk || index < 0) return false;
    const CVisee* v = survey->GetViseeAt(static_cast<std::size_t>(index));
    if (!v) return false;
    x = v->m_dXpt, y = v->m_dYpt;
    return true;
}

void InstallRasterDialogs(QWidget* parent) {
    static XRasterWindows* windows = nullptr;
    // A repeated call replaces the earlier windows, and deleting null on the first call does
    // nothing.
    delete windows;
    windows = new XRasterWindows(parent);
    XRasterDialogs::Set(windows);
}
