/*
 * Asks for contour settings and draws the contour lines of one surface. One overload works only
 * through callbacks, a layer lookup and a receiver for each contour. The other builds those
 * callbacks from a document, loads the codification beforehand when its state is 0, and refreshes
 * the views afterwards. Stored settings are read before the dialog and written only after OK.
 */
#include "surfaces/ui/ContourCommand.h"

#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XLayer.h"
#include "document/XNameList.h"
#include "settings/SurfaceSections.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/terrain/XContours.h"
#include "surfaces/ui/CCourbesDialog.h"
#include "ui/services/XStatusBarProgress.h"

int GenerateCourbes(XPolyline& surface, QWidget* parent, const std::vector<std::string>& layers,
                    const std::function<XEntityLayer*(const std::string&)>& findLayer,
                    const std::function<void(std::unique_ptr<XPolyline>)>& place) {
    if (!surface.HasFaces()) return -1;
    std::string meshLayer, contourLayer, breaklines;
    std::int32_t poly3d = 1;
    double threshold = 15.0;
    ReadKeyMaillage(meshLayer, contourLayer, breaklines, poly3d, threshold);
    XContourChoice choice{contourLayer, 1.0, poly3d, threshold};
    CCourbesDialog dialog(parent, choice, layers,
                          [&](const std::string& name) { return findLayer && findLayer(name) != nullptr; });
    if (dialog.DoModal() != platform::kIdOk) return -1;
    // The dialog does not edit meshLayer and breaklines; they go back as read, so the section
    // keeps its values.
    WriteKeyMaillage(meshLayer, choice.layer, breaklines, choice.poly3d, choice.threshold);
    XStatusBarProgress progress(QString::fromStdString(GetString(54331)));
    return CreateContours(surface, choice.step, findLayer(choice.layer), choice.poly3d, choice.threshold,
                          place, [&](int percent) { progress.SetPercent(percent); });
}

namespace {

// The document's layer names gathered as the dialog's list.
class XNameCollector : public XNameList {
public:
    std::vector<std::string> names;
    bool IsListBox() const override { return false; }
    void AddName(const std::string& name) override { names.push_back(name); }
    int TextWidth(const std::string&) const override { return 0; }
    void SetDropDownWidth(int) override {}
};

} // namespace

int GenerateCourbes(CKestDoc& doc, XPolyline& surface, QWidget* parent) {
    // The loader runs only in state 0, and a document without a loader counts as a failed load.
    if (CodificationOf(&doc)->m_nCodificationState == 0 &&
        (!CodificationOf(&doc)->m_loadCodification || !CodificationOf(&doc)->m_loadCodification()))
        return -1;
    XNameCollector layers;
    DrawingOf(&doc)->FillLayerList(layers);
    const int result = GenerateCourbes(
        surface, parent, layers.names,
        [&doc](const std::string& name) -> XEntityLayer* { return DrawingOf(&doc)->FindLayer(name); },
        [](std::unique_ptr<XPolyline> contour) {
            auto* layer = static_cast<XLayer*>(contour->m_pLayer);
            contour->m_pLayer = nullptr; // counted on its layer as it joins it
            // The layer receives a raw pointer, so the unique_ptr has to let go. A contour without
            // a layer is not released and is destroyed when this callback returns.
            if (layer) layer->AddEntity(contour.release(), false, true);
        });
    if (result >= 0) DrawingOf(&doc)->UpdateAllViews(nullptr, 12);
    return result;
}
