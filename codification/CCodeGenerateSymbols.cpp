// A symbol code's nodes become its block: inserted on the first node, then
// turned, scaled, made parallel to or projected onto the last surveyed line
// by the link kinds of the later nodes; a label code becomes a leader.
#include "codification/CCode.h"

#include "codification/CCodeGenerationState.h"
#include "codification/CStyleAttribut.h"
#include "codification/CSurveyedLine.h"
#include "codification/XCodeDocument.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XSymbole.h"
#include "entities/XBlock.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XInsert.h"
#include "entities/XMLeader.h"
#include "fieldbook/CVisee.h"
#include "geodesy/XMath.h"
#include "settings/Texts.h"
#include "settings/XDico.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <numbers>

namespace {

constexpr unsigned kIconStop = 16;
constexpr unsigned kIconInformation = 64;
// With this bit set BuildSymbole makes no object, adds no node and runs neither placement nor
// completion. The link history still shifts, and an object that exists already gets its extents
// refreshed.
constexpr std::uint32_t kGenIgnore = 0x2;
// "Saisie des attributs des blocs".
constexpr std::uint32_t kGenAttributeEntry = 0x8000;
constexpr double kPi = std::numbers::pi;

// Option bits of a symbol code.
enum : int {
    kDecomposer = 3,
    kForcerCalque = 4,
    kEchellesSousBlocs = 6,
    // Reaches the fits only for links 5, -5, 9, -9, 7 and -7. Links 4 and 8 pass true in its
    // place, links 2 and 6 pass false, whatever the code's option says.
    kEchYEgaleEchX = 17,
    kForcerEchelles = 25,
    kTextesSensDessin = 26,
    kInversionEchelleY = 29,
};

// Null when the code has no document or when its document is not a drawing; BuildSymbole then
// returns 0 before it touches anything.
XEntityDocument* DrawingOf(const CCode& code) {
    return dynamic_cast<XEntityDocument*>(code.GetDocument());
}

void Tell(const CCode& code, std::uint32_t id, std::initializer_list<std::string> values, unsigned type) {
    if (XCodeDocument* doc = code.GetDocument()) doc->ShowMessage(FillText(GetString(id), values), type);
}

// A scale of the main offset: its text when that is a number, else the
// value kept with it (-1 standing for none).
double MainScale(const std::string& text, double value) {
    // The text counts only if strtod consumes it to its end: "2.5" gives 2.5, while "2.5m" falls
    // back to the stored value. A text of "0" is a number and returns 0, so a caller that cannot
    // use zero has to filter it.
    if (!text.empty()) {
        char* end = nullptr;
        const double parsed = std::strtod(text.c_str(), &end);
        if (end && *end == '\0') return parsed;
    }
    return value == -1.0 ? 1.0 : value;
}

// A scale below 1e-5 in magnitude cannot place a block: it reads as 1.
double& ScaleRef(double& scale) {
    // Changes the caller's variable and returns that same variable. Only the magnitude is tested,
    // so a negative scale such as -2 keeps its sign.
    if (std::fabs(scale) < 1e-5) scale = 1.0;
    return scale;
}


// Gives the first insert in the symbol's graphics, or null, as for a label or for a block whose
// insert was removed after its explosion. Callers test the result each time.
XInsert* InsertOf(const XSymbole& symbol) {
    for (XEntity* graphic : symbol.GetGraphics())
        if (auto* insert = dynamic_cast<XInsert*>(graphic)) return insert;
    return nullptr;
}

XMLeader* LeaderOf(const XSymbole& symbol) {
    for (XEntity* graphic : symbol.GetGraphics())
        if (auto* leader = dynamic_cast<XMLeader*>(graphic)) return leader;
    return nullptr;
}

} // namespace

// Tells whether a link kind ends the symbol. BuildSymbole passes its working k and not the node's
// stored link, so a first node whose link was turned into 0 does not complete the code. Link 2
// fits the symbol just as 6 does, but leaves it open.
bool CompletesSymbol(int link) {
    switch (link) {
    case -9:
    case -7:
    case -5:
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        return true;
    default:
        return false;
    }
}

// Empty entries are skipped and the first match wins. The pointer is not owned by the caller and
// lasts only as long as the entry in this code's list.
const CCodeAssocieDesc* CCode::FindAssociatedCodeDesc(const std::string& name) const {
    for (const auto& desc : m_arrCodesAssocies)
        if (desc && desc->m_strCode == name) return desc.get();
    return nullptr;
}

// Handles one node per call. m_nNodeCount must already include the node, because the value 1 is
// what triggers the creation of the object; later calls find that object through m_pCode. Returns
// 0 when a precondition fails, when there is no symbol to work on or when the link is unknown,
// otherwise 1.
int CCode::BuildSymbole(CCodeVertex* node, std::vector<std::string>* values, bool reverse) {
    XEntityDocument* drawing = DrawingOf(*this);
    CDeport* main = GetDeport(0);
    if (!node || !drawing || !m_pDoc || !main) return 0;
    const bool label = IsLabel();

    // 1.
    XEntityLayer* layer = drawing->FindLayerByName(main->m_strPlan);
    // Layer and block are both looked up before anything is created, so a failed lookup returns
    // without leaving a half-made symbol in the drawing. A label needs no block, and its block
    // pointer stays null for the whole call.
    if (!layer) {
        Tell(*this, 53269, {main->m_strPlan}, kIconStop);
        return 0;
    }
    XBlock* block = nullptr;
    if (!label) {
        block = drawing->FindBlock(main->m_strBlock);
        if (!block) {
            Tell(*this, 53275, {main->m_strBlock}, kIconStop);
            return 0;
        }
    }

    // 2. The link history: [0] current, then the three before.
    if (!m_pGeneration) m_pGeneration = std::make_unique<CCodeGenerationState>();
    std::int32_t* history = m_pGeneration->links;
    // Shifts from the oldest slot down so that no value is overwritten before it is copied: {5, 1,
    // 0, 0} followed by link 7 becomes {7, 5, 1, 0}. The link is recorded as the node gave it,
    // before any rewriting of k below.
    for (int i = 3; i > 0; --i) history[i] = history[i - 1];
    int k = node->m_nLiaison;
    history[0] = k;

    const bool ignore = (m_pDoc->GetGenerationFlags() & kGenIgnore) != 0;
    const XCodeDocument::GenerationSettings settings = m_pDoc->GetGenerationSettings();
    CVisee* visee = node->GetVisee();
    const std::string station = visee ? visee->m_strStation : std::string();
    const std::string point = visee ? visee->m_strPoint : std::string();

    // 3.
    const CCodeAssocieDesc* description = nullptr;
    // For a node generated by an associated code, the parent is found through the pivot's object,
    // and its description supplies flags that otherwise come from this code's own options. It
    // stays null when a step of that chain is absent.
    if (node->m_bGeneratedByAssociated && node->GetPivot() && node->GetPivot()->m_pObject)
        if (const CCode* parent = node->GetPivot()->m_pObject->GetCCode())
            description = parent->FindAssociatedCodeDesc(m_strCode);

    auto* symbol = dynamic_cast<XSymbole*>(m_pCode);
    // 4. The first node makes the object and its insert or leader.
    if (m_nNodeCount == 1 && !ignore) {
        // An object that exists already is kept, so replaying the first node makes a new insert or
        // leader but not a second symbol.
        if (!symbol) {
            symbol = new XSymbole(*this);
            symbol->m_nDrawOrder = static_cast<std::int16_t>(main->m_nPriorite);
            symbol->m_strCodeName = m_strCode;
            // When the document does not know the full code, the last character is taken as the
            // object's name: "ABC1" gives code "ABC" and object "1". Just one character is split
            // off, so "ABC12" gives "ABC1" and "2".
            if (!m_strCode.empty() && !m_pDoc->FindCode(m_strCode)) {
                symbol->m_strCodeName = m_strCode.substr(0, m_strCode.size() - 1);
                symbol->m_strObjectName = m_strCode.substr(m_strCode.size() - 1);
            }
            symbol->m_pCreatingAssociated = description;
            if (label) {
                // A label has no block to scale, so the Y and Z scale fields of the main offset
                // serve as the leader's displacement. A node generated by an associated code keeps
                // the displacement it already has.
                if (!node->m_bGeneratedByAssociated)
                    node->SetDisplacementXY(MainScale(main->m_strEchelleY, main->m_dEchelleY),
                                            MainScale(main->m_strEchelleZ, main->m_dEchelleZ));
            } else {
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) symbol->m_ref[i][j] = main->m_ptRef[i][j];
                // The offset supplies three reference points but the symbol holds four rows; the
                // last row repeats the third.
                for (int j = 0; j < 3; ++j) symbol->m_ref[3][j] = main->m_ptRef[2][j];
            }
            // Toggled only at creation. Doing it on each call would flip the symbol back and forth
            // as nodes arrive.
            if (reverse) symbol->ToggleSens();
            drawing->AddEntityToLayer(layer, symbol, false, true);
            m_pCode = symbol;
        }
        if (label) {
            XEntityExtents box{node->m_dX, node->m_dY, node->m_dX, node->m_dY, node->m_dZ, node->m_dZ};
            auto* leader = new XMLeader(box);
            leader->m_pDoc = drawing;
            leader->m_arrowPoint[0] = node->m_dX, leader->m_arrowPoint[1] = node->m_dY;
            leader->m_arrowPoint[2] = node->m_dZ;
            leader->m_dTextRotation = settings.textAngle;
            symbol->AddGraphic(leader);
        } else {
            for (int i = 0; i < 3; ++i) symbol->m_dScale[i] = main->m_dEchelleSousBloc[i];
            double sx = MainScale(main->m_strEchelleX, main->m_dEchelleX);
            double sy = MainScale(main->m_strEchelleY, main->m_dEchelleY);
            double sz = MainScale(main->m_strEchelleZ, main->m_dEchelleZ);
            sx = ScaleRef(sx), sy = ScaleRef(sy);
            // The block's insertion reference lands on the node. A node
            // replayed by the regeneration keeps the orientation it was given.
            const bool replayed = symbol->m_bRegenerating != 0;
            const double angle = replayed ? node->GetAngleXY() : settings.textAngle;
            const double c = std::cos(angle), s = std::sin(angle);
            // The scaled reference is rotated and subtracted from the node. With reference (2, 0),
            // scales of 1, a quarter turn and the node at (10, 10), the insertion is (10, 8); the
            // turned reference then adds (0, 2) and falls on the node.
            const double rx = main->m_ptRef[0][0] * sx, ry = main->m_ptRef[0][1] * sy;
            const double ix = node->m_dX - (rx * c - ry * s), iy = node->m_dY - (rx * s + ry * c);
            XEntityExtents box{ix, iy, ix, iy, node->m_dZ, node->m_dZ};
            auto* insert = new XInsert(box);
            insert->m_pDoc = drawing;
            insert->SetLayer(layer);
            insert->SetInsertionX(ix);
            insert->SetInsertionY(iy);
            insert->SetScaleX(sx);
            insert->SetScaleY(sy);
            insert->SetScaleZ(sz);
            insert->SetRotation(angle);
            // The node keeps the scales actually used, and the angle as well unless it is a
            // replay, whose angle was read from the node in the first place.
            node->m_dEchelleX = sx, node->m_dEchelleY = sy, node->m_dEchelleZ = sz;
            if (!replayed) node->SetAngleXY(angle);
            if (description) insert->m_forceLayer = (description->m_nFlags & CCodeAssocieDesc::kForcerCalque) != 0;
            // The records of the node name the attributes' "=" values while they are filled.
            const XDicoBindingScope bindings(drawing->GetDictionary());
            if (XDico* dico = drawing->GetDictionary()) {
                dico->SetCategory("SYMBOLE", insert);
                dico->SetCategory("CODE", this);
                dico->SetCategory("VISEE", visee);
                dico->SetCategory("CVERTEX", node);
            }
            // The altitude is considered absent only if the setting is on and the sighting has
            // both values at exactly zero. A node without a sighting counts as having one.
            const bool hasAltitude = !settings.invalideHP0 || !visee || visee->m_dHp != 0.0 || visee->m_dZpt != 0.0;
            const bool toEnter = insert->SetBlock(this, description, block->m_name, hasAltitude ? 1 : 0, values,
                                                  &symbol->m_arrAttributes, nullptr, TestOption(kEchellesSousBlocs),
                                                  main->m_dEchelleSousBloc[0], main->m_dEchelleSousBloc[1], true);
            // A rebuild keeps the values entered: it asks again only when told to.
            const bool ask = symbol->m_bAttributeEntry ||
                             (!symbol->m_bRegenerating && (m_pDoc->GetGenerationFlags() & kGenAttributeEntry));
            if (toEnter && ask) {
                EvaluateInsertAttributes(*insert, node);
                m_pDoc->EditInsertAttributes(*insert, &symbol->m_arrAttributes);
            }
            // A colour of -1 leaves the insert's colour as it is.
            if (main->m_nCouleur != -1) insert->SetColorIndex(main->m_nCouleur);
            insert->SetInsertionZ(node->m_dZ);
            if (TestOption(kPonctuel)) insert->SetRotation(insert->m_rotation + node->m_dDeplacementRotation);
            // These links need an earlier node, which the first node does not have. Links 5, 7 and
            // 9 and their negatives are left out because they take their direction from a surveyed
            // line and can place a block on one node alone.
            if (k == 1 || k == 2 || k == 3 || k == 4 || k == 6 || k == 8) {
                Tell(*this, 53276, {station, point}, kIconInformation);
                Tell(*this, 33366, {station, point}, kIconInformation);
                // The node is the insertion from now on: the code stays open.
                k = 0;
                node->m_nLiaison = 0;
            }
            // On a first pass the symbol holds no node yet, since the node is handed over further
            // down. A count above zero means a rebuild, where the new insert must follow the nodes
            // already there.
            if (symbol->GetNodeCount() > 0) symbol->PlaceInsert(*insert);
            insert->UpdateExtents();
            symbol->AddGraphic(insert);
        }
        // Applies to the first node only; on a later node, -1 reaches the default case of the
        // placement and is reported as unknown.
        if (k == -1) k = 0;
    }
    // Reached when generation is ignored before any object exists, or when a later node arrives
    // although the first one made no symbol.
    if (!symbol) return 0;

    // 5. A reference line named by the code text: the symbol waits for
    // the vertex that ends it.
    CSurveyedLine& line = CSurveyedLine::Last();
    if (!line.referenceCode.empty() && !ignore &&
        (k == -9 || k == -7 || k == -5 || k == 5 || k == 7 || k == 9)) {
        CCode* reference = nullptr;
        for (std::size_t i = 0; i < m_pDoc->GetOpenCodeCount() && !reference; ++i) {
            CCode* open = m_pDoc->GetOpenCodeAt(i);
            if (open && open->m_nType == kAlignment && open->m_strCode == line.referenceCode &&
                open->m_pGeneration && open->m_pGeneration->polyline)
                reference = open;
        }
        if (!reference) {
            // Without such an open line the link is kept as it is, and the placement below uses
            // the last surveyed line instead.
            Tell(*this, 53277, {line.referenceCode}, kIconInformation);
        } else {
            // While it waits the symbol is handled as link 5, whatever the node's link was, so no
            // quarter or half turn and no projection is applied yet. The waiting flag also holds
            // back the explosion at completion, because the insert must still be there to be
            // placed again.
            symbol->m_bWaiting = true;
            k = 5;
            // The line's last vertex is settled by the line's next node,
            // which re-places the symbol along the segment it ends.
            const auto& ends = reference->m_pGeneration->polyline->GetVertexList();
            CCodeVertex* first = symbol->GetNodeCount() > 0 ? symbol->GetVertexAt(1) : node;
            // Before the node is handed over the symbol may be empty, in which case the node
            // itself is the first one and supplies the link id. A rebuild does not register the
            // wait again.
            if (!ends.empty() && !symbol->m_bRegenerating) WaitOnVertex(ends.back().get(), first->GetLinkId());
        }
    }

    // 6.
    if (!ignore) {
        // If AddVertex refuses the node, release() stops the unique_ptr from deleting it on
        // leaving the scope; the node is still used through its raw pointer below.
        if (node->m_pObject != symbol) {
            std::unique_ptr<CCodeVertex> handed(node);
            // While regenerating the node stays its object's.
            if (!symbol->AddVertex(handed, 1)) handed.release();
        }
        CCodeVertex* f = symbol->GetVertexAt(1);
        // The nodes so far, this one the last: a regeneration replays the
        // nodes of a symbol that holds them all already.
        int count = symbol->GetNodeCount();
        // With three nodes stored and the second one replayed, count becomes 2, so the placement
        // takes the same branch as when that node was first surveyed.
        for (int n = 1; n <= symbol->GetNodeCount(); ++n)
            if (symbol->GetVertexAt(n) == node) {
                count = n;
                break;
            }
        XInsert* insert = InsertOf(*symbol);
        XMLeader* leader = LeaderOf(*symbol);
        // Rewrites the insert and the leader from the symbol's present state, so it has to run
        // after the nodes and angles have been changed.
        auto place = [&] {
            if (insert) symbol->PlaceInsert(*insert);
            if (leader) symbol->PlaceMLeader(*leader);
        };
        const bool equalScales = TestOption(kEchYEgaleEchX);

        // 7. Symmetry.
        auto mirror = [](CCodeVertex& moved, const CCodeVertex& about, double distance) {
            // Puts the moved point on the far side of the other, on the same straight line and at
            // the given distance: (4, 0) about (0, 0) with 3 becomes (-3, 0). Coincident points
            // give no direction and stay where they are.
            const double dx = moved.m_dX - about.m_dX, dy = moved.m_dY - about.m_dY;
            const double length = std::hypot(dx, dy);
            if (length == 0) return;
            moved.m_dX = about.m_dX - dx / length * distance;
            moved.m_dY = about.m_dY - dy / length * distance;
        };
        if (count == 2 && f) {
            // The first node moves first, so if both nodes carry a distance the second is mirrored
            // about the first node's new position.
            if (f->m_distances.symetrie != 0) mirror(*f, *node, f->m_distances.symetrie);
            if (node->m_distances.symetrie != 0) mirror(*node, *f, node->m_distances.symetrie);
        } else if (count == 3 && node->m_distances.symetrie != 0) {
            mirror(*node, *symbol->GetVertexAt(2), node->m_distances.symetrie);
        }

        // 8. Placement by the link.
        auto fitted = [&](bool ok) {
            // A successful fit also publishes the symbol's angle as the bearing of the shared last
            // line, where later parallel symbols read it. A failed fit changes neither that
            // bearing nor the graphics from here.
            if (ok) {
                line.bearing = f->GetAngleXY();
                place();
            }
        };
        switch (k) {
        case 0:
            // A second node with link 0 is reported but remains in the symbol, which is neither
            // turned nor completed by it.
            if (count >= 2) Tell(*this, 53278, {station, point}, kIconInformation);
            break;
        case 1:
            if (count == 2 && f) {
                ComputeExcentrement(f->m_dX, f->m_dY, f->m_distances.excLigne, node->m_dX, node->m_dY,
                                    node->m_distances.excLigne, false);
                // Taken after the offsets from the line have been handled, so that the extensions
                // run along the resulting line. From (0, 0) to (10, 0), with extensions of 1 on
                // the first node and 2 on the second, the ends become (-1, 0) and (12, 0); the
                // bearing does not change.
                const double bearing = std::atan2(node->m_dY - f->m_dY, node->m_dX - f->m_dX);
                const double c = std::cos(bearing), s = std::sin(bearing);
                node->m_dX += node->m_distances.prolongement * c;
                node->m_dY += node->m_distances.prolongement * s;
                f->m_dX -= f->m_distances.prolongement * c;
                f->m_dY -= f->m_distances.prolongement * s;
                line.bearing = bearing;
                node->SetAngleXY(bearing);
                f->SetAngleXY(bearing);
                place();
            }
            break;
        case 2:
        case 6:
            if (count == 2) fitted(symbol->FitToTwoNodes(node, 1, false));
            break;
        case 3:
            // Reference rows 0 and 2 must differ in Y, otherwise there is no height between them
            // for the third node to be compared with; the symbol then stays as it was.
            if (count == 3 && symbol->m_ref[0][1] != symbol->m_ref[2][1]) fitted(symbol->FitToThreeNodes());
            break;
        case 4:
            if (count >= 2) fitted(symbol->FitToTwoNodes(node, 1, true));
            break;
        case 8:
            if (count >= 2) fitted(symbol->FitToTwoNodes(node, 3, true));
            break;
        case 5:
        case -5:
        case 9:
        case -9: {
            // The fits come before the bearing is read, and a successful one overwrites
            // line.bearing. With two or three nodes the value read next is therefore the fitted
            // one, unless a rebuild finds its reference node.
            if (count == 2) fitted(symbol->FitToTwoNodes(node, 1, equalScales));
            if (count == 3) fitted(symbol->FitToThreeNodes());
            // Regenerating, the direction comes from the reference node and
            // the node after it on its line; otherwise from the last line.
            double bearing = line.bearing;
            if (symbol->m_bRegenerating && f && f->GetReference() && f->GetReference()->m_pObject) {
                const CCodeVertex* r = f->GetReference();
                const auto& nodes = r->m_pObject->m_vertices;
                for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
                    if (nodes[i].get() == r) {
                        const CCodeVertex& n = *nodes[i + 1];
                        if (n.m_dX != r->m_dX || n.m_dY != r->m_dY)
                            bearing = std::atan2(n.m_dY - r->m_dY, n.m_dX - r->m_dX);
                        break;
                    }
            }
            // A bearing of -1 stands for none, and the symbol then keeps its own angle. From a
            // bearing of 0, link 5 gives 0, -5 a half turn, -9 a quarter turn to the left and 9 a
            // quarter turn to the right.
            if (bearing != -1.0) {
                double d = bearing;
                if (k == -9) d += kPi / 2;
                if (k == -5) d += kPi;
                if (k == 9) d -= kPi / 2;
                symbol->SetAllTangents(d);
            }
            if (count == 1 && f) {
                // Read after SetAllTangents so that the shift follows the new direction. At angle
                // 0, an extension of 2 and an offset of 1 move the node by (2, 1). This is done
                // for a single node only.
                const double t = f->GetAngleXY();
                const double p = f->m_distances.prolongement, x = f->m_distances.excLigne;
                f->m_dX += p * std::cos(t) - x * std::sin(t);
                f->m_dY += p * std::sin(t) + x * std::cos(t);
            }
            place();
            break;
        }
        case 7:
        case -7: {
            // With no line to project onto, the symbol is not moved, but the link still counts as
            // a completing one and the completion below runs.
            if (!line.HasLine()) {
                Tell(*this, 53279, {}, kIconInformation);
                break;
            }
            if (count == 2) fitted(symbol->FitToTwoNodes(node, 1, equalScales, false));
            if (count == 3) fitted(symbol->FitToThreeNodes(false));
            double t = 0;
            if (line.bulgeA == 0) {
                const double ux = line.bx - line.ax, uy = line.by - line.ay;
                const double l2 = ux * ux + uy * uy;
                if (l2 > 0) {
                    // Foot of the perpendicular, as a fraction of AB: for A (0, 0), B (10, 0) and
                    // a node at (4, 3) it is 40 / 100 = 0.4, which gives (4, 0). The fraction is
                    // not limited to 0..1, so the node may land on the line's extension.
                    const double along = ((f->m_dX - line.ax) * ux + (f->m_dY - line.ay) * uy) / l2;
                    f->m_dX = line.ax + along * ux;
                    f->m_dY = line.ay + along * uy;
                }
                t = std::atan2(uy, ux) + (k == -7 ? kPi : 0.0);
            } else {
                // The nearer meeting of the radial line with A's circle.
                const double cx = line.centreAX, cy = line.centreAY;
                // The node slides along its radius onto the circle through A: with the centre at
                // (0, 0), A at (5, 0) and the node at (0, 3), it lands on (0, 5). The tangent is a
                // quarter turn from the radius, on the side given by the sign of the bulge.
                const double radius = std::hypot(line.ax - cx, line.ay - cy);
                const double radial = std::atan2(f->m_dY - cy, f->m_dX - cx);
                f->m_dX = cx + radius * std::cos(radial);
                f->m_dY = cy + radius * std::sin(radial);
                t = radial + (line.bulgeA > 0 ? kPi / 2 : -kPi / 2) + (k != 7 ? kPi : 0.0);
            }
            symbol->SetAllTangents(t);
            // The distances come from the current node while the first node is the one moved. At
            // angle 0, an extension of 2 and an offset of 1 shift it by (2, -1), after the
            // projection, so the final point can lie off the line.
            const double p = node->m_distances.prolongement, x = node->m_distances.excLigne;
            f->m_dX += p * std::cos(t) + x * std::sin(t);
            f->m_dY += p * std::sin(t) - x * std::cos(t);
            place();
            break;
        }
        default:
            Tell(*this, 53280, {std::to_string(k)}, kIconInformation);
            // Leaves before completion and before the extents are refreshed; the node has already
            // been added to the symbol.
            return 0;
        }
    }

    // 10. Completion.
    if ((CompletesSymbol(k) || TestOption(kPonctuel)) && !ignore) {
        CCodeVertex* f = symbol->GetVertexAt(1);
        double dx = 0, dy = 0;
        if (f) f->GetDisplacementXY(dx, dy);
        if (label) {
            if (XMLeader* leader = LeaderOf(*symbol); leader && f) {
                // The texts are set before BuildFromCode lays out the leader between the node and
                // its displaced position.
                BuildLeaderTexts(node, description, leader);
                const double reference[3] = {f->m_dX, f->m_dY, f->m_dZ};
                const double at[3] = {f->m_dX + dx, f->m_dY + dy, f->m_dZ};
                leader->BuildFromCode(this, description, at, reference);
                // An empty leader has no mirror: the built one gets it now.
                if (!leader->m_idDwg.IsNull()) XEntity::EraseDrawingObject(leader);
                if (!symbol->m_bRegenerating && (drawing->GetDrawingFlags() & XCode::kOptionGraphicsToDatabase))
                    leader->AddToDatabase();
            }
        } else if (XInsert* insert = InsertOf(*symbol); insert && f) {
            bool inverted = false;
            if (k == 3 && insert->m_scaleY < 0) {
                insert->SetScaleY(insert->m_scaleY);
                inverted = true;
            }
            const bool option29 = TestOption(kInversionEchelleY);
            if ((symbol->m_nReversed && symbol->HasTooFewVertices()) || (inverted && !option29)) {
                // A half turn about the block's middle.
                const XEntityExtents& extents = block->GetExtents();
                const double sx = insert->m_scaleX;
                // Distance from the reference to its mirror image about the block's middle. For a
                // block from 0 to 10 with the reference at 2 and a scale of 1, it is 10 - 4 = 6,
                // leading from 2 to 8.
                const double w = (extents.xmax - extents.xmin) * sx - 2 * (symbol->m_ref[0][0] - extents.xmin) * sx;
                double t[3];
                symbol->ToWorld(symbol->m_ref[0], t);
                const double sign = option29 ? 1.0 : -1.0;
                const double x = f->m_dX + sign * t[0] + w * std::cos(insert->m_rotation);
                const double y = f->m_dY + sign * t[1] + w * std::sin(insert->m_rotation);
                insert->SetInsertionX(x);
                insert->SetInsertionY(y);
                insert->SetRotation(insert->m_rotation + kPi);
                // The symbol holds its own copy of the insertion and rotation, which must match
                // the insert after the half turn.
                symbol->m_dXInsert = x, symbol->m_dYInsert = y, symbol->m_dZInsert = f->m_dZ;
                symbol->m_dInsertRotation = insert->m_rotation;
            }
            insert->SetInsertionZ(insert->m_insertion[2] + f->m_dDeplacementZ);
            insert->UpdateExtents();
            // Evaluated once position, scales and rotation are settled, so that attributes
            // depending on them get the final values.
            EvaluateInsertAttributes(*insert, f);
            f->m_dEchelleX = insert->m_scaleX;
            f->m_dEchelleY = insert->m_scaleY;
            if (std::fabs(insert->m_scaleZ) < 1e-5) insert->SetScaleZ(1.0);
            f->m_dEchelleZ = insert->m_scaleZ;
            f->SetAngleXY(insert->m_rotation + (symbol->m_nReversed && !option29 ? kPi : 0.0));
            // Replaces the value taken from the description at creation. When the block is to be
            // exploded the insert does not carry the flag; the layer is handed to Explode instead.
            insert->m_forceLayer = TestOption(kForcerCalque) && !TestOption(kDecomposer);
            if (TestOption(kDecomposer) && !symbol->m_bWaiting) {
                const bool force = TestOption(kForcerCalque);
                const int made = insert->Explode(force ? layer : nullptr, TestOption(kEchellesSousBlocs), nullptr,
                                                 force ? main->m_nCouleur : -5, main->m_dEchelleSousBloc[0],
                                                 main->m_dEchelleSousBloc[1], main->m_dEchelleSousBloc[2],
                                                 TestOption(kTextesSensDessin));
                // The insert is destroyed only if the explosion produced something and the symbol
                // has let go of it; otherwise the symbol would keep a dangling pointer. Its
                // drawing object is erased first, while the insert still exists.
                if (made > 0 && symbol->RemoveGraphic(insert)) {
                    insert->EraseDwgObject();
                    delete insert;
                    insert = nullptr;
                }
            }
            // Puts the main offset's scales back on each insert the symbol still holds, overriding
            // what the fits computed. The first node keeps the scales stored just above.
            if (TestOption(kForcerEchelles))
                for (XEntity* graphic : symbol->GetGraphics())
                    if (auto* other = dynamic_cast<XInsert*>(graphic)) {
                        other->SetScaleX(MainScale(main->m_strEchelleX, main->m_dEchelleX));
                        other->SetScaleY(MainScale(main->m_strEchelleY, main->m_dEchelleY));
                        other->SetScaleZ(MainScale(main->m_strEchelleZ, main->m_dEchelleZ));
                        other->UpdateExtents();
                    }
            // Leader line to a displaced block.
            const bool withLine = description ? (description->m_nFlags & CCodeAssocieDesc::kRattachementDeplacement)
                                              : TestOption(kRattachementDeplacement);
            // A displacement of at most 1e-5 on both axes counts as none and gets no leader line.
            if (withLine && (std::fabs(dx) > 1e-5 || std::fabs(dy) > 1e-5)) {
                XEntityExtents box{f->m_dX, f->m_dY, f->m_dX, f->m_dY, f->m_dZ, f->m_dZ};
                auto* leader = new XMLeader(box);
                leader->m_pDoc = drawing;
                symbol->AddGraphic(leader);
                const double reference[3] = {f->m_dX, f->m_dY, f->m_dZ};
                const double at[3] = {f->m_dX + dx, f->m_dY + dy, f->m_dZ};
                leader->BuildFromCode(this, description, at, reference);
            }
        }
    } else if (!symbol->m_bRegenerating) {
        // The symbol stays open, but a placement may have moved its insert, so the box is
        // refreshed before the symbol's own extents are computed.
        if (XInsert* insert = InsertOf(*symbol)) insert->UpdateExtents();
    }
    symbol->UpdateExtents();
    return 1;
}

// Publishes the last segment of this code's polyline in the shared line that BuildSymbole reads
// for parallel and projected symbols. It must run after the newest vertex is in the polyline. With
// fewer than two vertices the previously noted line stays in force.
void CCode::NoteSurveyedLine() const {
    if (!m_pGeneration || !m_pGeneration->polyline) return;
    const auto& vertices = m_pGeneration->polyline->GetVertexList();
    if (vertices.size() < 2) return;
    const XVertex& b = *vertices.back();
    const XVertex& a = **std::prev(vertices.end(), 2);
    CSurveyedLine& line = CSurveyedLine::Last();
    // The segment is set first so that the arc's values, written afterwards, prevail.
    line.SetSegment(a.m_x, a.m_y, b.m_x, b.m_y);
    if (a.IsArc()) {
        line.bulgeA = a.m_bulge;
        line.centreAX = a.m_arcCentre[0];
        line.centreAY = a.m_arcCentre[1];
        // The bearing at B along the arc.
        const double radial = std::atan2(b.m_y - a.m_arcCentre[1], b.m_x - a.m_arcCentre[0]);
        // Perpendicular to the radius at B, turned by the sign of the bulge: with the centre at
        // (0, 0), B at (0, 5) and a positive bulge, the radius points at pi/2 and the bearing is
        // pi.
        line.bearing = radial + (a.m_bulge > 0 ? kPi / 2 : -kPi / 2);
    }
}
