#include "document/XDaughterContour.h"

#include "document/CKestDoc.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XParcelle.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"

#include <memory>

CContour* MakeDaughterContour(CKestDoc& doc, const XParcelle& fille, const XPolyline& face,
                              const XContourNamer& namer) {
    // The face is a working copy outside the drawing: its points are named
    // through the document it is given here.
    XPolyline vertices;
    if (!face.CopyInto(vertices)) return nullptr;
    vertices.m_pDoc = &doc;
    const std::string first = "C1";
    if (!doc.ExtractSommets(&vertices, &first)) return nullptr;

    std::string name = fille.m_strSection + fille.m_strNumero + "-cad";
    std::int16_t colour = 7;
    if (!namer || !namer(name, colour)) return nullptr;
    name = std::string(platform::text::Trim(name));
    if (name.empty()) {
        XShowMessage(kMbOk | kMbIconInformation, "Le nom du contour doit être renseigné");
        return nullptr;
    }
    auto contour = std::make_unique<CContour>();
    contour->m_strName = name;
    contour->m_nColor = colour;
    if (!vertices.GetPointsDescription(contour->m_strPointsDescription)) return nullptr;

    CContour* kept = contour.get();
    doc.AddContour(std::move(contour));
    if (!kept->RebuildFromPoints()) {
        // Filed but unusable: it leaves the drawing and every list with it.
        kept->RemoveFromDatabase();
        doc.RemoveEntity(kept);
        return nullptr;
    }
    return kept;
}
