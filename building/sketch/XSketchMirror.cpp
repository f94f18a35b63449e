// The sketch entities' mirrors in the drawing database: made, pushed again
// after a change and, for a vertex, read back after a grip edit.
#include "building/CReseau.h"
#include "building/sketch/CReseauDocument.h"
#include "building/sketch/ExContrainte.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityLineType.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/ClassRegistry.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbDimension.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/DgDimension.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/Drawer.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/text/Text.h"
#include "settings/FloorPlanSections.h"
#include "settings/Texts.h"

#include <cmath>
#include <numbers>

using namespace platform::drawing;

namespace {

// A dimension style of the database by name; the standard one when it has none of that name.
ObjectId DimensionStyleOf(Database& db, const std::string& name) {
    auto table = db.Open<SymbolTable>(db.DimStyleTableId(true));
    const ObjectId named = table->GetAt(name);
    return named.IsNull() ? table->GetAt("Standard") : named;
}

} // namespace

// Constraints.

bool XContrainte::IsDimension() const {
    // A kCotation whose style name equals this text is not a dimension: it is mirrored as an
    // ExContrainte like the other kinds, and WriteDgn refuses it.
    return m_nType == kCotation && m_strDimStyle != GetString(33270);
}

void XContrainte::SetDimensionStyle(const char* name) {
    if (name) {
        m_strDimStyle = name;
        return;
    }
    ReadKeyContrainte(m_strDimStyle);
}

std::uint32_t XContrainte::GetKindColor() const {
    const CReseauDocument* doc = m_pReseau ? m_pReseau->GetReseauDocument() : nullptr;
    return doc ? doc->GetContrainteColor(m_nType) : CReseauDocument::DefaultContrainteColor(m_nType);
}

void XContrainte::SetConstraintTraits(ViewportDrawer& drawer) const {
    // Relies on the order of the enumeration: kinds after kCotation, and intermediate points,
    // leave the drawer with the colour it already had.
    if (m_nType > kCotation || m_nType == kPointIntermediaire) return;
    drawer.SetTrueColor(GetKindColor());
    if (m_nType == kAlignement) drawer.SetTransparency(255);
}

bool XContrainte::WriteDwg(ObjectId space) {
    if (!CanMirror()) return false;
    // While an id is held, a second call succeeds without making another mirror; UpdateDwgEntity
    // therefore has to erase the old one before it calls here.
    if (!m_idDwg.IsNull()) return true;
    if (IsDimension()) {
        XSommetReseau *a = nullptr, *b = nullptr;
        if (!GetSommets(a, b)) return false;
        return WriteDwgMirror(space, [&](bool) -> std::unique_ptr<DbEntity> {
            // A null space means the current one. The database comes from the space chosen, so the
            // style looked up belongs to the database the dimension goes into.
            Database* db =
                (space.IsNull() ? GetCurrentSpaceId(m_pDoc->GetDwgDatabase()) : space).GetDatabase();
            const Point3d pa(a->m_x, a->m_y, 0), pb(b->m_x, b->m_y, 0);
            // The dimension line goes through pb, on the measured segment itself, with no offset.
            // The text is written out from m_dValeur, so it shows the constraint's value even
            // where the distance between the vertices differs.
            return std::make_unique<DbAlignedDimension>(
                pa, pb, pb, platform::text::Format("%.2lf", m_dValeur), DimensionStyleOf(*db, m_strDimStyle));
        });
    }
    if (!ClassRegistry::Find(ExContrainte::kClassName)) return false; // not registered: no mirror
    return WriteDwgMirror(space, [&](bool) -> std::unique_ptr<DbEntity> {
        auto mirror = std::make_unique<ExContrainte>();
        mirror->m_pContrainte = this;
        return mirror;
    });
}

void XContrainte::UpdateDwgEntity() {
    if (m_idDwg.IsNull() || !m_idDwg.IsValid() || m_idDwg.IsErased()) return;
    // The mirror is brought up to date where it stands (a solve updates
    // every constraint at each pass); one of the other form is made again.
    bool remade = false;
    try {
        auto object = m_idDwg.Open<DbEntity>(OpenMode::ForWrite);
        // The reactor comes off before the object is changed, so it is not told of this write as
        // if the drawing had been edited from outside.
        object->RemoveReactor(DwgReactor());
        // The object's form is matched against what the constraint is now. Giving a dimension
        // style to a kCotation that was mirrored as an ExContrainte makes both tests fail, and the
        // object is then replaced rather than changed.
        if (auto* mirror = dynamic_cast<ExContrainte*>(object.get()); mirror && !IsDimension()) {
            mirror->AssertWriteEnabled(); // the drawing shows the change
            mirror->m_pContrainte = this;
        } else if (auto* dimension = dynamic_cast<DbAlignedDimension*>(object.get());
                   dimension && IsDimension()) {
            XSommetReseau *a = nullptr, *b = nullptr;
            if (GetSommets(a, b)) {
                const Point3d pa(a->m_x, a->m_y, 0), pb(b->m_x, b->m_y, 0);
                // Properties are compared before they are set, so a solve that leaves this
                // constraint where it was does not rewrite its points.
                if (dimension->XLine1Point() != pa) dimension->SetXLine1Point(pa);
                if (dimension->XLine2Point() != pb || dimension->DimLinePoint() != pb) {
                    dimension->SetXLine2Point(pb);
                    dimension->SetDimLinePoint(pb);
                }
                const std::string text = platform::text::Format("%.2lf", m_dValeur);
                if (dimension->DimensionText() != text) dimension->SetDimensionText(text);
                if (dimension->StyleName() != m_strDimStyle) {
                    Database* db = m_idDwg.GetDatabase();
                    dimension->SetDimensionStyle(DimensionStyleOf(*db, m_strDimStyle));
                }
            }
        } else {
            remade = true;
        }
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
        return;
    }
    // Done after the try block, once the object opened for writing has been closed again; erasing
    // it while still open would clash with that opening.
    if (remade) {
        EraseDwgObject();
        WriteDwg(ObjectId());
        return;
    }
    BaseUpdateDwgEntity();
}

bool XContrainte::WriteDgn(DgElementId owner, int flag) {
    // Only a dimension has an element in a DGN drawing.
    if (!CanMirror() || !IsDimension()) return false;
    return WriteDgnDimension(owner, flag);
}

bool XContrainte::ConvertLinkToLine() {
    // Takes links of exactly two vertices in a DWG drawing. The polyline is a plain entity with no
    // tie to the constraint, which stays as it is, so calling this twice adds two lines.
    if (m_nType != kLiaison || m_lstSommets.size() != 2 || !CanMirror() || !m_pDoc->IsDwgMode()) return false;
    Database* db = m_pDoc->GetDwgDatabase();
    const ObjectId space = GetCurrentSpaceId(db);
    if (!db || space.IsNull()) return false;
    try {
        auto line = std::make_unique<DbPolyline>();
        // The defaults come first because they fill in layer, line type and colour; called later
        // they would overwrite the settings made below.
        line->SetDatabaseDefaults(db);
        for (const XSommetReseau* v : m_lstSommets)
            line->AddVertex(Point2d(v->m_x, v->m_y));
        if (m_pLayer && !m_pLayer->GetDwgLayerId().IsNull() && m_pLayer->GetDwgLayerId().IsValid())
            line->SetLayer(m_pLayer->GetDwgLayerId());
        if (m_pLineType && !m_pLineType->GetDwgLineTypeId().IsNull()) {
            line->SetLinetype(m_pLineType->GetDwgLineTypeId());
            line->SetLinetypeScale(GetLineTypeScale());
        }
        line->SetColorIndex(m_nColor == -1   ? DbEntity::kByLayer
                            : m_nColor == -2 ? DbEntity::kByBlock
                                             : m_nColor);
        space.Open<BlockTableRecord>(OpenMode::ForWrite)->AppendEntity(std::move(line));
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
        return false;
    }
    return true;
}

// Sketch vertices.

bool XSommetReseau::WriteDwg(ObjectId space) {
    if (!CanMirror()) return false;
    if (!m_idDwg.IsNull()) return true;
    if (!ClassRegistry::Find(ExSommetReseau::kClassName)) return false;
    return WriteDwgMirror(space, [&](bool) -> std::unique_ptr<DbEntity> {
        auto mirror = std::make_unique<ExSommetReseau>();
        // Unlike an ExContrainte, which is given only the pointer, this mirror holds coordinates
        // of its own; ReadDwg takes a grip edit back from them.
        mirror->SetPosition(m_x, m_y);
        mirror->m_pSommet = this;
        return mirror;
    });
}

void XSommetReseau::UpdateDwgEntity() {
    // While ReadDwg runs, the mirror already holds the new position, so a push set off by that
    // reading stops here.
    if (m_bReadingBack || m_idDwg.IsNull() || !m_idDwg.IsValid() || m_idDwg.IsErased()) return;
    BaseUpdateDwgEntity();
    try {
        {
            // The inner block closes the mirror before ReattachReactor, and the reactor is off
            // while SetPosition writes, so the vertex's own push is not taken for an edit.
            auto mirror = m_idDwg.Open<ExSommetReseau>(OpenMode::ForWrite);
            mirror->RemoveReactor(DwgReactor());
            mirror->SetPosition(m_x, m_y);
            mirror->m_pSommet = this;
        }
        ReattachReactor();
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}

void XSommetReseau::ReadDwg(const ObjectId& id) {
    BaseReadDwg(id);
    double x = m_x, y = m_y;
    try {
        auto mirror = id.Open<ExSommetReseau>();
        x = mirror->X(), y = mirror->Y();
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
        return;
    }
    m_bReadingBack = true;
    m_x = x, m_y = y;
    bool unlinked = false;
    CReseauDocument* host = m_pReseau ? m_pReseau->GetReseauDocument() : nullptr;
    if (m_pVisee) {
        // A free point follows the vertex to its new place. Any other observation keeps its
        // coordinates and the vertex lets go of it.
        if (IsFreePoint(*m_pVisee)) {
            m_pVisee->m_dXpt = x;
            m_pVisee->m_dYpt = y;
            if (host) host->UpdateSketchViews(12);
        } else {
            LinkVisee(nullptr);
            unlinked = true;
        }
    }
    UpdateExtents();
    if (unlinked)
        if (CViseeDocument* observations = m_pReseau ? m_pReseau->GetViseeDocument() : nullptr)
            for (std::size_t i = 0, n = observations->GetViseeCount(); i < n; ++i) {
                // A vertex that let go of its observation takes the first one lying at the new
                // place, within 1e-5 on each axis. That can be the old one again if the move was
                // smaller than this.
                CVisee* visee = observations->GetViseeAt(i);
                if (visee && std::fabs(visee->m_dXpt - x) < 1e-5 && std::fabs(visee->m_dYpt - y) < 1e-5) {
                    LinkVisee(visee);
                    break;
                }
            }
    m_bReadingBack = false;
    // Comes after the flag is cleared, so that an update it sets off for this vertex is not
    // stopped at the top of UpdateDwgEntity.
    PropagateMove();
}

bool XContrainte::WriteDgnDimension(DgElementId owner, int flag) {
    XSommetReseau *a = nullptr, *b = nullptr;
    if (!GetSommets(a, b)) return false;
    DgnDatabase* db = TargetDgnDatabase(owner);
    if (!db) return false;
    const bool is3D = m_pDoc && m_pDoc->Is3D();
    std::unique_ptr<DgDimension> dimension;
    if (is3D)
        dimension = std::make_unique<DgDimension3d>();
    else
        dimension = std::make_unique<DgDimension2d>();
    dimension->m_writeOpens = 1;
    dimension->SetToolType(1); // size with arrows
    dimension->SetFlags(0x20002001);
    dimension->SetPlacementAlignment(2);
    dimension->SetArrowHead(0);
    DgDimension::Point first, second;
    first.position = Point3d(a->m_x, a->m_y, 0);
    first.flags = DgDimension::kAlternateSymbology | DgDimension::kTextCentred;
    second.position = Point3d(b->m_x, b->m_y, 0);
    second.flags = first.flags;
    second.primaryText = platform::text::Format("%.2lf", m_dValeur);
    dimension->SetPoints({first, second});
    // The database keeps no dimension styles: the element has its own settings.
    dimension->SetAccuracy(0x82, 0x82);
    dimension->SetAngleMeasure(true);
    dimension->SetRotation(std::atan2(b->m_y - a->m_y, b->m_x - a->m_x));
    dimension->SetTextSize(0.4, 0.28);
    dimension->SetFont(32);
    // Colour -1 is replaced by the layer's own colour when there is a layer. Whatever is still
    // negative becomes 0, since the cast to unsigned would turn -2 into a huge number.
    const int color = (m_nColor == -1 && m_pLayer) ? m_pLayer->GetLayerColor() : m_nColor;
    dimension->SetColor(static_cast<std::uint32_t>(color < 0 ? 0 : color));
    dimension->m_writeOpens = 0;
    return WriteDgnElement(owner, flag, [&]() -> DgElementId {
        // The owner decides where the dimension goes: none or the default model, another model, or
        // a 2D cell, which takes it as a component. Any other owner gives a null id, and the
        // dimension is freed with its unique_ptr.
        if (owner.IsNull() || owner == db->DefaultModelId())
            return db->AddElement(db->DefaultModelId(), std::move(dimension));
        auto target = owner.Open<DgElement>(DgOpenMode::ForWrite);
        if (dynamic_cast<DgModel*>(target.get())) {
            // The owner is held open for writing here, so it is closed before the database adds to
            // it.
            target.Close();
            return db->AddElement(owner, std::move(dimension));
        }
        if (auto* cell = dynamic_cast<DgCellHeader*>(target.get()); cell && !cell->Is3d()) {
            target.Close();
            return db->AddComponent(owner, std::move(dimension));
        }
        return DgElementId();
    });
}
