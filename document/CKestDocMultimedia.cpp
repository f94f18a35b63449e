// The document's side of the multimedia objects: their photos put in the
// drawing as raster images; a PDF page placed as a raster plan, and the
// texts of a plan moved apart where they overlap.
#include "document/CKestDoc.h"

#include "document/DocumentMessages.h"
#include "document/XProgramWait.h"
#include "document/XTextOverlap.h"
#include "document/XUndoRecording.h"
#include "entities/XRaster.h"
#include "entities/XText.h"
#include "media/XPdfPages.h"
#include "platform/system/FileReplace.h"

#include <QBuffer>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>

bool CKestDoc::InsertRasterImage(const std::string& file, const double box[4], XEntityLayer* layer,
                                 double& top) {
    auto raster = std::make_unique<XRaster>(XEntityExtents{box[0], box[1], box[2], box[3], 0, 0}, file);
    // A file that is not a readable image still has its image object, whose
    // size cannot be read: it keeps its square box.
    if (!raster->GetImage()) return false;
    XRaster* placed = raster.release();
    placed->m_pDoc = this;
    if (!layer) layer = GetCurrentEntityLayer();
    if (!layer || !static_cast<XEntityDocument&>(*this).AddEntityToLayer(layer, placed, false, true)) {
        delete placed;
        return false;
    }
    placed->FitImageAspect();
    top = placed->GetExtents().ymax;
    return true;
}

bool CKestDoc::ImportPdfPage(const std::string& pdf, int page, double dpi, double scale) {
    const auto fail = [&](const std::string& why) {
        kst::document::TellUser("Import PDF de " + pdf + " : " + why, kst::document::kIconError);
        return false;
    };
    if (!(scale > 0) || !std::isfinite(scale)) return fail("l'échelle doit être un nombre positif.");
    XPdfPages pages;
    std::string error;
    QImage picture;
    {
        // Poppler may take long on a page of many nested forms: the window
        // stays alive and the user may stop it.
        XProgramWait wait("Dessin de la page " + std::to_string(page + 1) + " du document PDF");
        pages.SetKeepWaiting(wait.Callback());
        if (pages.Open(pdf, error)) picture = pages.Render(page, dpi, error);
    }
    if (picture.isNull()) return fail(error);
    namespace fs = std::filesystem;
    const fs::path site(GetPathName());
    const fs::path folder = site.has_parent_path() ? site.parent_path() : fs::path(pdf).parent_path();
    const fs::path file = folder / (fs::path(pdf).stem().string() + "-page" + std::to_string(page + 1) + ".png");
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) return fail("l'image de la page ne peut pas être faite.");
    try {
        platform::ReplaceFileContents(file, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    } catch (const std::exception& e) {
        return fail("impossible d'écrire " + file.string() + " (" + e.what() + ").");
    }
    // The page's own size, not its pixels (rounded up by the drawing), is
    // what the scale applies to: points are 1/72 inch.
    const XPdfPageSize paper = pages.PageSize(page);
    const double metresPerPoint = 0.0254 / 72 * scale;
    const double box[4] = {0, 0, paper.widthPt * metresPerPoint, paper.heightPt * metresPerPoint};
    // Placed as the page lies on paper, not fitted to its pixels' aspect.
    auto raster = std::make_unique<XRaster>(XEntityExtents{box[0], box[1], box[2], box[3], 0, 0}, file.string());
    XEntityLayer* layer = GetCurrentEntityLayer();
    bool added = false;
    if (raster->GetImage() && layer) {
        XRaster* placed = raster.release();
        placed->m_pDoc = this;
        added = static_cast<XEntityDocument&>(*this).AddEntityToLayer(layer, placed, false, true);
        if (!added) delete placed;
    }
    if (!added) {
        std::error_code ignored;
        fs::remove(file, ignored);
        return fail("l'image de la page ne peut pas être placée dans le dessin.");
    }
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, 0);
    return true;
}

CKestDoc::TextOverlapCount CKestDoc::SeparateOverlappingTexts(const std::vector<std::string>& layers,
                                                              const std::string& exclusion, double percent) {
    TextOverlapCount count;
    std::vector<const XEntityLayer*> searched;
    for (const std::string& name : layers)
        if (const XEntityLayer* layer = FindLayerByName(name)) searched.push_back(layer);
    XEntityLayer* aside = exclusion.empty() ? nullptr : FindLayerByName(exclusion);
    std::vector<XText*> texts;
    std::vector<XTextBox> boxes;
    for (XEntity* e : m_lstEntities.Items()) {
        if (e->m_nKind != XText::kKind || !e->m_pLayer || e->m_pLayer == aside) continue;
        if (std::find(searched.begin(), searched.end(), e->m_pLayer) == searched.end()) continue;
        auto* text = dynamic_cast<XText*>(e);
        if (!text) continue;
        const XEntityExtents& x = text->GetExtents();
        texts.push_back(text);
        boxes.push_back({x.xmin, x.ymin, x.xmax, x.ymax});
    }
    const auto shifts = SeparateTextBoxes(boxes, percent);
    bool recording = false;
    auto record = [&] {
        if (!recording) StartUndoRecord(*this);
        recording = true;
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        XText& text = *texts[i];
        if (shifts[i]) {
            if (shifts[i]->dx == 0 && shifts[i]->dy == 0) continue;
            const std::array<double, 3> from{0, 0, 0}, to{shifts[i]->dx, shifts[i]->dy, 0};
            record();
            text.Move(from.data(), to.data());
            RecordEntityEdit(
                *this, text, [from, to](XEntity& e) { e.Move(to.data(), from.data()); },
                [from, to](XEntity& e) { e.Move(from.data(), to.data()); });
            ++count.moved;
        } else if (aside) {
            XEntityLayer* was = text.m_pLayer;
            record();
            text.SetLayer(aside);
            RecordEntityEdit(
                *this, text, [was](XEntity& e) { e.SetLayer(was); }, [aside](XEntity& e) { e.SetLayer(aside); });
            ++count.setAside;
        } else {
            ++count.left;
        }
    }
    if (recording) {
        SetModifiedFlag(true);
        UpdateAllViews(nullptr, 0);
    }
    return count;
}
