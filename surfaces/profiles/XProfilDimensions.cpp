// The dimension blocks of a row in plan: each block reference reads the
// cell's "GENERATRICE" record through the document's dictionary, is
// exploded into the document and removed again, so that only its texts and
// lines stay.
#include "entities/XBlock.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XInsert.h"
#include "settings/Texts.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "surfaces/profiles/XProfil.h"
#include "surfaces/profiles/XProfilEdits.h"

#include <cmath>
#include <utility>

namespace {

// Used both as a plan distance, in the vertical cell test, and as the floor under which a
// reference scale counts as absent.
constexpr double kTolerance = 1e-5;

// The block and the layer, else their message.
bool FindBlockAndLayer(XEntityDocument& doc, const std::string& blockName, const std::string& layerName,
                       XBlock*& block, XEntityLayer*& layer) {
    // The block is looked up first, so when both are missing the user is told of the block alone.
    // Callers may use the two outputs only after a true result: with a missing layer, block is
    // already set while layer is null.
    block = doc.FindBlock(blockName);
    if (!block) {
        XShowMessage(kMbOk | kMbIconInformation, FillMessage(GetString(53493), {blockName}));
        return false;
    }
    layer = doc.FindLayerByName(layerName);
    if (!layer) {
        XShowMessage(kMbOk | kMbIconInformation, FillMessage(GetString(53494), {layerName}));
        return false;
    }
    return true;
}

// Binds the row's generatrix as the "GENERATRICE" record.
CGeneratriceProfil* Bind(XEntityDocument& doc, const CCellProfil& cell) {
    // A null result, for a cell without a row or a row without a generatrix, does not stop the
    // drawing: the callers skip filling the record and still place the block.
    CGeneratriceProfil* generatrix = cell.m_pLigne ? cell.m_pLigne->m_pGeneratrice : nullptr;
    if (generatrix)
        if (XDico* dico = doc.GetDictionary()) dico->SetCategory("GENERATRICE", generatrix);
    return generatrix;
}

// One block reference at a plan position, its attributes built while the
// record is bound, exploded into the document and removed.
void PlaceExploded(XEntityDocument& doc, XBlock& block, XEntityLayer& layer, double x, double y, double scale,
                   double rotation) {
    // AddEntityToLayer hands the reference to the document, and TakeEntity gives it back at the
    // end, so it is deleted here only on that path.
    auto* insert = new XInsert(XEntityExtents{x, y, x, y, 0, 0});
    insert->m_pDoc = &doc;
    insert->SetInsertionX(x);
    insert->SetInsertionY(y);
    insert->SetInsertionZ(0);
    insert->SetScaleX(scale);
    insert->SetScaleY(scale);
    insert->SetScaleZ(scale);
    doc.AddEntityToLayer(&layer, insert, false, true);
    // The caller must have filled the bound record by now, since the attributes take their values
    // from it.
    insert->SetBlock(nullptr, nullptr, block.m_name, 1, nullptr, nullptr, nullptr, false, 1.0, 1.0, true);
    insert->SetRotation(rotation);
    insert->UpdateExtents();
    // Position, scale, rotation and extents must be final here: a later change to the reference
    // would vanish with it.
    insert->Explode(&layer, false, nullptr, -5, 1, 1, 1, false);
    if (XEntity* taken = doc.TakeEntity(insert)) {
        taken->RemoveFromDatabase();
        delete taken;
    }
}

} // namespace

// Fields are registered as pointers to members, not as addresses, so they are tied to no single
// generatrix and Bind can change the bound one for each cell. A new field needs only a pair in the
// table of its type.
void CGeneratriceProfil::RegisterRecord(XDico& d, CGeneratriceProfil* prototype) {
    using G = CGeneratriceProfil;
    d.AddCategory("GENERATRICE", prototype);
    const std::pair<const char*, double G::*> reals[] = {{"PENTE", &G::m_dPente},
                                                         {"PENTEPOURCENTAGE", &G::m_dPentePourcentage},
                                                         {"DISTANCE", &G::m_dDistance},
                                                         {"DISTANCESP", &G::m_dDistanceSp},
                                                         {"DELTAH", &G::m_dDeltaH},
                                                         {"ZREF", &G::m_dZRef},
                                                         {"Z", &G::m_dZ},
                                                         {"ZCHUTE", &G::m_dZChute}};
    for (const auto& [name, member] : reals)
        d.AddDouble(name, member);
    const std::pair<const char*, std::string G::*> texts[] = {{"INFOVA", &G::m_strInfoVA},
                                                              {"INFOVB", &G::m_strInfoVB},
                                                              {"INFOHA", &G::m_strInfoHA},
                                                              {"INFOHB", &G::m_strInfoHB}};
    for (const auto& [name, member] : texts)
        d.AddString(name, member, 256);
}

// False means that the block or the layer was not found; a cell with nothing to draw returns true.
// The method is const for the cell, yet it overwrites the dimension fields of the row's
// generatrix.
bool CCellProfil::DrawLinearDimension(XEntityDocument& doc, const std::string& layerName,
                                      const std::string& blockName) const {
    const XVertex* start = m_pPremier;
    const XVertex* end = m_pFin;
    if (!start || !end) return true;
    // A vertical cell has no length or direction in plan, so there is no midpoint dimension to
    // orient.
    if (std::fabs(start->m_x - end->m_x) < kTolerance && std::fabs(start->m_y - end->m_y) < kTolerance)
        return true;
    XBlock* block = nullptr;
    XEntityLayer* layer = nullptr;
    if (!FindBlockAndLayer(doc, blockName, layerName, block, layer)) return false;
    CGeneratriceProfil* generatrix = Bind(doc, *this);
    if (generatrix) generatrix->FillDimensionRecord(*this, nullptr, true);
    // Without a usable reference scale the block keeps its own size, which also avoids a division
    // by zero. A document at 500 with a reference of 1000 gives a scale of 0.5.
    const double reference = doc.GetReferenceScaleDenominator();
    const double scale = reference <= kTolerance ? 1.0 : doc.GetScaleDenominator() / reference;
    // The block sits at the middle of the cell and turns with it: from (0, 0) to (10, 10) it is
    // placed at (5, 5) with a rotation of a quarter of pi.
    PlaceExploded(doc, *block, *layer, (start->m_x + end->m_x) / 2, (start->m_y + end->m_y) / 2, scale,
                  std::atan2(end->m_y - start->m_y, end->m_x - start->m_x));
    return true;
}

// Each cell draws its start node, and its end node only when isLast is set, because the end of one
// cell is normally the start of the next. Three cells end to end thus give four nodes, none drawn
// twice.
bool CCellProfil::DrawNodeDimension(XEntityDocument& doc, const std::string& layerName,
                                    const std::string& nodeBlock, const std::string& dropBlock,
                                    const CGeneratriceProfil* reference, bool isLast) const {
    const XVertex* start = m_pPremier;
    const XVertex* end = m_pFin;
    if (!start || !end) return true;
    XBlock* node = nullptr;
    XEntityLayer* layer = nullptr;
    if (!FindBlockAndLayer(doc, nodeBlock, layerName, node, layer)) return false;
    CGeneratriceProfil* generatrix = Bind(doc, *this);
    XBlock* block = node;
    if (generatrix) {
        generatrix->FillDimensionRecord(*this, reference, true);
        // Tested after the record is filled, so that the drop is this cell's and not the previous
        // one's. An unknown drop block falls back to the node block without a message.
        if (generatrix->m_dZChute != 0 && !dropBlock.empty())
            if (XBlock* drop = doc.FindBlock(dropBlock)) block = drop;
    }
    PlaceExploded(doc, *block, *layer, start->m_x, start->m_y, 1.0, 0.0);
    if (isLast) {
        // The record still holds the start node's values and must be refilled for the end before
        // the second block is placed. That block is the plain node block, even if the start used
        // the drop block.
        if (generatrix) generatrix->FillDimensionRecord(*this, reference, false);
        PlaceExploded(doc, *node, *layer, end->m_x, end->m_y, 1.0, 0.0);
    }
    return true;
}

// Asking for neither kind of dimension returns false silently; a missing name returns false with a
// message. An empty drop block is accepted, since the node block then stands in for it.
bool CheckCotationValues(const CCotationValues& v) {
    if (!v.linear && !v.nodes) return false;
    // The first missing name decides the message, and a block name matters only if its kind is
    // asked for: with nodes alone, an empty linear block passes.
    const std::uint32_t refused = v.layer.empty()                     ? 53504
                                  : v.linear && v.linearBlock.empty() ? 53505
                                  : v.nodes && v.nodeBlock.empty()    ? 53506
                                                                      : 0;
    if (refused == 0) return true;
    XShowMessage(kMbOk | kMbIconError, GetString(refused));
    return false;
}

void DrawRowDimensions(CLigneProfil& row, XEntityDocument& doc, const CCotationValues& v) {
    const XProfil* profile = row.m_pProfil;
    // An index outside the profile's generatrices, such as -1, means no reference and passes null
    // on to the node dimensions.
    const CGeneratriceProfil* reference =
        profile && v.reference >= 0 && v.reference < static_cast<int>(profile->m_generatrices.size())
            ? profile->m_generatrices[static_cast<std::size_t>(v.reference)].get()
            : nullptr;
    const std::vector<CCellProfil*> cells = row.GetLinkedCells();
    if (v.linear)
        for (const CCellProfil* cell : cells)
            cell->DrawLinearDimension(doc, v.layer, v.linearBlock);
    if (v.nodes)
        for (std::size_t k = 0; k < cells.size(); ++k)
            cells[k]->DrawNodeDimension(doc, v.layer, v.nodeBlock, v.dropBlock, reference,
                                        k + 1 == cells.size());
    // The record is the generatrix's: nothing reads it once the blocks are drawn.
    if (XDico* dico = doc.GetDictionary()) dico->SetCategory("GENERATRICE");
}
