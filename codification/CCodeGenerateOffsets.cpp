// The offsets of an alignment code become drawing beside its line: parallel
// lines, contours between the line and a parallel, strip surfaces and
// construction lines carrying further offsets; then the start and end lines
// and the cut of lines by the trend of their heights.
#include "codification/CCode.h"

#include "codification/CGenerationRun.h"

#include "codification/COffsetMemory.h"

#include "codification/CCodeGenerationState.h"
#include "codification/XCodeDocument.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "fieldbook/CVisee.h"
#include "settings/Texts.h"
#include "surfaces/entities/XContourPolyline.h"
#include "surfaces/entities/XMaille.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <typeinfo>
#include <unordered_set>

namespace {

constexpr unsigned kIconInformation = 64;
// Bits of an offset's TYPE read here (the kinds are CDeport's).
enum : int {
    // These values are bit numbers handed to TestOption, not masks, so they cannot be combined
    // with |.
    kConstant = 5,
    kNonClotures = 13,
    kExclusion = 14,
    kRemplissage = 15,
    kZMontants = 17,
    kZDescendants = 18,
    kHachureUtilisateur = 19,
    kHachurePredefinie = 20,
    kHachureGradient = 21,
    kAssociative = 22,
};
// The alignment's state bits: no start line, no end line.
constexpr std::uint16_t kNoStartLine = 2, kNoEndLine = 4;
// The chord tolerance of a strip surface's arcs.
constexpr double kSurfaceSagitta = 0.01;

// Null when the code has no document or when its document is not a drawing; callers test the
// result before drawing.
XEntityDocument* DrawingOf(const CCode& code) {
    return dynamic_cast<XEntityDocument*>(code.GetDocument());
}

// The text is looked up by id and its gaps are filled from the values; a code without a document
// stays silent.
void Tell(const CCode& code, std::uint32_t id, std::initializer_list<std::string> values) {
    if (XCodeDocument* doc = code.GetDocument())
        doc->ShowMessage(FillText(GetString(id), values), kIconInformation);
}

// The line type an offset names: none for an empty name or the layer's
// ("DUPLAN"); false when the drawing lacks it.
bool FindLineType(const XEntityDocument& drawing, const std::string& name, XEntityLineType*& out) {
    // Cleared first, so the caller can tell two cases with a null type apart: true means leave the
    // line type alone, false means the name is unknown.
    out = nullptr;
    if (name.empty() || name == "DUPLAN") return true;
    out = drawing.FindLineType(name);
    return out != nullptr;
}

// Marks the vertices present at the time of the call; one added later does not get the 0x20 bit.
void Mark3D(XPolyline& polyline) {
    polyline.m_flags |= 8;
    for (const auto& v : polyline.GetVertexList()) v->m_flags |= 0x20;
}

// Detaches the entity from the object, the drawing and its layer's count before freeing it. It
// changes the object's list, so a caller looping over the graphics must loop over a copy.
void DeleteGraphic(XCode& object, XEntity* entity) {
    object.RemoveGraphic(entity);
    XEntity::EraseDrawingObject(entity);
    if (entity->m_pLayer) entity->m_pLayer->AddEntityCount(-1);
    entity->m_pLayer = nullptr;
    delete entity;
}

// The graphics after the first, but the line and the nodes' labels, symbols
// and markers, deleted last first, as DeleteGraphic one by one would; taken
// out of the object's list in one pass, so that a long alignment's offsets
// do not cost a search of the list and of the nodes for each.
std::unordered_set<const XEntity*> Decorations(const XCode& object) {
    std::unordered_set<const XEntity*> decorations;
    for (const auto& node : object.m_vertices)
        for (const XEntity* e : std::initializer_list<const XEntity*>{
                 node->GetLabelText(1), node->GetLabelText(2), node->GetLabelText(3), node->GetSymbolInsert(),
                 node->GetPointMarker()})
            if (e) decorations.insert(e);
    return decorations;
}

void DeleteOffsetGraphics(XCode& object, const XPolyline* line,
                          const std::unordered_set<const XEntity*>& decorations) {
    // A copy, because the list itself is changed further down.
    const std::vector<XEntity*> graphics = object.GetGraphics();
    std::vector<XEntity*> going;
    // The decrement happens inside the test, so index 0 is left out: with four graphics the loop
    // visits 3, 2, 1, and with one graphic or none it does nothing.
    for (std::size_t i = graphics.size(); i-- > 1;)
        if (graphics[i] != line && !decorations.count(graphics[i])) going.push_back(graphics[i]);
    // Past this point the list holds at least the first graphic, which is not going, so begin() +
    // 1 below is valid.
    if (going.empty()) return;
    const std::unordered_set<const XEntity*> gone(going.begin(), going.end());
    // An outline among them leaves the outlines too, through the plain path.
    const std::unordered_set<const XEntity*> outlines(object.GetOutlines().begin(), object.GetOutlines().end());
    // Walked over the copied set, so removing an outline cannot disturb the lookup. The entity
    // itself is freed with the others in the last loop.
    for (XEntity* e : going)
        if (outlines.count(e)) object.RemoveGraphic(e);
    std::vector<XEntity*>& list = *object.GetChildList();
    list.erase(std::remove_if(list.begin() + 1, list.end(), [&](XEntity* e) { return gone.count(e) != 0; }),
               list.end());
    // The start and end lines may be among those going. Their pointers have to be cleared before
    // the deletion, or they would refer to freed entities.
    if (auto* self = dynamic_cast<XAlignement*>(&object)) {
        if (gone.count(self->m_pStartGraphic)) self->m_pStartGraphic = nullptr;
        if (gone.count(self->m_pEndGraphic)) self->m_pEndGraphic = nullptr;
    }
    for (XEntity* e : going) {
        e->m_pParent = nullptr;
        XEntity::EraseDrawingObject(e);
        if (e->m_pLayer) e->m_pLayer->AddEntityCount(-1);
        e->m_pLayer = nullptr;
        delete e;
    }
}

// Hands the entity over to the drawing and the object. Callers set the object's m_nSpare to the
// offset's index beforehand, because graphics are later matched to their offset through m_nSpare.
void Give(XCode& object, XEntityDocument& drawing, XEntityLayer* layer, XEntity* entity) {
    drawing.AddEntityToLayer(layer, entity, false, false);
    object.AddGraphic(entity);
}

// The offset a graphic was built for (its index among the offsets after
// the main one, 0 for the main line).
const CDeport* OffsetOf(const CCode& code, const XEntity& entity) {
    // A negative index counts as the main line, so -1 gives offset 0; with three offsets, index 3
    // gives null.
    const std::size_t index = static_cast<std::size_t>(std::max<std::int16_t>(entity.m_nSpare, 0));
    return index < code.m_lstDeports.size() ? code.m_lstDeports[index].get() : nullptr;
}

} // namespace

// One switch for the whole program, returned by reference so that callers can set it. Off,
// BuildDeports skips the offsets and the cut by height but still draws the start and end lines.
bool& CDeport::GenerateSwitch() {
    static bool on = true;
    return on;
}

// Redraws what depends on the surveyed line. The checks that can refuse come before the first
// deletion, so a false result leaves the existing graphics in place. True does not mean that
// something was drawn: a line still too short, or an object that is not an alignment, also returns
// true.
int CCode::BuildDeports(bool finalize) {
    // Built now: a run no longer needs to build them for this code.
    CGenerationRun::Forget(this);
    XEntityDocument* drawing = DrawingOf(*this);
    CDeport* main = GetDeport(0);
    auto* alignment = dynamic_cast<XAlignement*>(m_pCode);
    // Null also when no generation is running. Step 2 returns in that case, which is why
    // m_pGeneration is used without a test after it.
    XPolyline* polyline = m_pGeneration ? m_pGeneration->polyline : nullptr;
    if (!drawing || !main) return false;
    // 1.
    XEntityLineType* lineType = nullptr;
    if (!FindLineType(*drawing, main->m_strTypeDeLigne, lineType)) {
        Tell(*this, 53241, {main->m_strTypeDeLigne});
        return false;
    }
    // 2.
    if (!polyline || polyline->GetVertexList().size() < 2) {
        // During a survey a line of fewer than two vertices is normal; it is reported only once
        // the line is finished.
        if (!finalize) return true;
        CCodeVertex* first = m_pCode ? m_pCode->GetVertexAt(1) : nullptr;
        if (!first) {
            Tell(*this, 53284, {});
        } else {
            Tell(*this, 53285, {first->GetVisee() ? first->GetVisee()->m_strPoint : std::string(),
                                m_pCode->m_strCodeName});
            first->m_nLiaison = 1;
        }
        return false;
    }
    // Offsets belong to alignments; other objects end here with success, and the code below can
    // rely on a non-null alignment.
    if (!alignment) return true;
    // 3-5. The offsets are built again from the line alone.
    Mark3D(*polyline);
    // Along a survey the graphics the new span cannot reach are kept.
    std::unique_ptr<COffsetMemory, COffsetMemoryDelete>& kept = m_pGeneration->offsetMemory;
    const std::unordered_set<const XEntity*> decorations = Decorations(*alignment);
    // Held by the generation rather than by this call, so the next call for the same line finds
    // what this one recorded.
    if (!kept) kept.reset(new COffsetMemory);
    COffsetMemory* memory = nullptr;
    // Begin decides how much is redrawn. kWhole deletes the old graphics and leaves memory null,
    // so nothing is recorded; kFresh deletes them and starts recording; kKept deletes nothing here
    // and goes on from the record.
    switch (kept->Begin(*this, *alignment, *polyline, finalize, decorations)) {
    case COffsetMemory::kWhole:
        DeleteOffsetGraphics(*alignment, polyline, decorations);
        break;
    case COffsetMemory::kFresh:
        DeleteOffsetGraphics(*alignment, polyline, decorations);
        memory = kept.get();
        break;
    case COffsetMemory::kKept:
        memory = kept.get();
        break;
    }
    // BuildEndLine does nothing while its slot is filled, so both are emptied to let the lines be
    // drawn again.
    alignment->m_pStartGraphic = alignment->m_pEndGraphic = nullptr;
    alignment->m_nSpare = 0;
    polyline->StoreLineTypeScale(main->m_dEchelleX > 0 ? main->m_dEchelleX : 1.0);

    // 7-8.
    bool positive = false, negative = false;
    const int side = (alignment->m_nGenerationFlags & XAlignement::kOtherSide) ? -1 : 1;
    // Offset 0 is the main line itself, so the loop starts at 1. The index is put in m_nSpare
    // before Generate runs, to tag the graphics it gives.
    for (std::size_t i = 1; i < m_lstDeports.size() && CDeport::GenerateSwitch(); ++i) {
        alignment->m_nSpare = static_cast<std::int16_t>(i);
        double first = 0;
        // The count before Generate tells Leave where this offset's new graphics begin in the
        // list.
        const std::size_t from = alignment->GetGraphics().size();
        if (memory) memory->Enter(i);
        // An offset votes for a side only if Generate returned 1 and set a non-zero first
        // distance; a distance of 0 lies on the line and has no side.
        if (m_lstDeports[i] && m_lstDeports[i]->Generate(*polyline, *this, first, side) == 1 && first != 0)
            (first > 0 ? positive : negative) = true;
        if (memory) memory->Leave(*alignment, from);
    }
    if (memory) memory->End(*alignment);
    // First distances of 2.5 and 1.0 give 1, -1.5 alone gives -1, and 2.5 with -1.5 gives 0.
    // Without a vote the result is 1.
    alignment->m_nSens = positive && negative ? 0 : (negative ? -1 : 1);
    alignment->m_nSpare = 0;

    // 9.
    if (!alignment->m_bRegenerating) {
        // The option is copied into the alignment's state bits, since a regeneration goes by those
        // bits and not by the option.
        if (main->TestOption(kNonClotures)) alignment->m_nGenerationFlags |= kNoStartLine | kNoEndLine;
        if (finalize && !main->TestOption(kNonClotures)) {
            // Drawn before step 10, because it reads the first and last vertices of whole
            // parallels, and the cut would replace these by shorter, perhaps reversed pieces.
            alignment->BuildEndLine(*this, true);
            alignment->BuildEndLine(*this, false);
        }
    } else if (finalize) {
        if (!(alignment->m_nGenerationFlags & kNoStartLine)) alignment->BuildEndLine(*this, true);
        if (!(alignment->m_nGenerationFlags & kNoEndLine)) alignment->BuildEndLine(*this, false);
    }

    // 10. Lines turned so that their height rises (or falls); the line
    // being surveyed stays whole, the generator still draws on it.
    if (CDeport::GenerateSwitch()) {
        // The three lists run in step: entry i holds a piece, the layer of the line it came from
        // and the offset's index. The pieces stay owned here until they are given to the drawing.
        std::vector<std::unique_ptr<XPolyline>> parts;
        std::vector<XEntityLayer*> layers;
        std::vector<std::int16_t> indices;
        for (std::size_t n = 0; n < m_lstDeports.size(); ++n) {
            const CDeport* offset = m_lstDeports[n].get();
            if (!offset || !(offset->TestOption(kZMontants) || offset->TestOption(kZDescendants))) continue;
            // Loops over a copy, since DeleteGraphic takes lines out of the alignment's list.
            for (XEntity* graphic : std::vector<XEntity*>(alignment->GetGraphics())) {
                auto* line = dynamic_cast<XPolyline*>(graphic);
                // Contours and surfaces are left whole: a ring cut by height would no longer
                // enclose its area, and faces refer to the vertices of their polyline.
                if (!line || line == polyline || dynamic_cast<XContourPolyline*>(line) || line->HasFaces() ||
                    line->m_nSpare != static_cast<std::int16_t>(n))
                    continue;
                std::vector<std::unique_ptr<XPolyline>> rising, falling;
                // With heights 10, 12, 11 the line gives a rising piece 10 to 12 and a falling
                // piece 12 to 11. Under kZMontants the second is turned to run 11 to 12; under
                // kZDescendants the first is turned to run 12 to 10.
                line->SplitByHeightTrend(rising, falling);
                for (auto& part : rising) {
                    if (offset->TestOption(kZDescendants)) part->Reverse();
                    parts.push_back(std::move(part));
                    layers.push_back(line->m_pLayer);
                    indices.push_back(static_cast<std::int16_t>(n));
                }
                for (auto& part : falling) {
                    if (offset->TestOption(kZMontants)) part->Reverse();
                    parts.push_back(std::move(part));
                    layers.push_back(line->m_pLayer);
                    indices.push_back(static_cast<std::int16_t>(n));
                }
                // Comes after the pieces have noted the line's layer, because this frees the line.
                DeleteGraphic(*alignment, line);
            }
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            parts[i]->UpdateExtents();
            // The piece takes the index of the line it replaces, so it still leads back to the
            // same offset.
            alignment->m_nSpare = indices[i];
            Give(*alignment, *drawing, layers[i], parts[i].release());
        }
        alignment->m_nSpare = 0;
    }
    polyline->UpdateExtents();
    alignment->UpdateExtents();
    return true;
}

// Draws one offset along the line. The kinds are tried in order (line or contour, surface,
// repeated objects, construction) and the first that matches returns. 0 means missing values,
// layer or line type, or a line or contour that could not be built; 1 can also come back with
// nothing drawn. firstOffset is filled in by building the parallel, and its sign tells the side.
int CDeport::Generate(XPolyline& line, CCode& code, double& firstOffset, int side) {
    auto* alignment = dynamic_cast<XAlignement*>(code.m_pCode);
    XEntityDocument* drawing = DrawingOf(code);
    if (!m_bHasDeportValues || m_dDeports.empty() || !code.m_pCode || !drawing) return 0;
    // 2. A line the user drew for this offset stands for its parallel.
    XEntity* associated = nullptr;
    if (alignment) {
        // A sub-offset of a construction line is not in this list, so the search then ends with
        // position equal to the number of offsets.
        std::size_t position = 0;
        for (; position < code.m_lstDeports.size(); ++position)
            if (code.m_lstDeports[position].get() == this) break;
        for (const auto& entry : alignment->GetAssociatedOffsets())
            if (entry && entry->m_nIndex == position && entry->m_pObject) {
                if (!entry->m_pObject->GetGraphics().empty()) associated = entry->m_pObject->GetGraphics().front();
                break;
            }
    }
    // 3.
    XEntityLayer* layer = drawing->FindLayerByName(m_strPlan);
    // A missing layer is reported and skips this offset alone; BuildDeports goes on with the next.
    if (!layer) {
        Tell(code, 53240, {m_strPlan});
        return 0;
    }
    auto parallel = [&](XPolyline& from) -> std::unique_ptr<XPolyline> {
        if (associated) {
            // A copy is returned, so the user's own line stays untouched. The formula is not
            // evaluated on this path and firstOffset keeps the caller's value.
            auto* copy = dynamic_cast<XPolyline*>(associated->Clone());
            if (copy) return std::unique_ptr<XPolyline>(copy);
        }
        // Without an alignment to give the cut angles, the ends are cut at right angles.
        const double startCut = alignment ? alignment->m_dStartTangent : std::numbers::pi / 2;
        const double endCut = alignment ? alignment->m_dEndTangent : std::numbers::pi / 2;
        if (COffsetMemory::Offset* memory = COffsetMemory::Current(this)) {
            // The track keeps the polyline it returns and may extend it at the next node, so
            // callers get a copy or a reused earlier copy, not this object.
            XPolyline* made =
                memory->track.Build(from, m_strDeport, m_strDeltaZ, firstOffset, startCut, endCut, side);
            if (!made) return nullptr;
            made->m_pDoc = drawing;
            // The line given at the last node, without mirror, is the copy
            // again: its unchanged vertices stay, the rest are copied anew.
            const std::size_t stable = memory->track.Stable();
            auto* old = memory->given.empty() || TestOption(kContour)
                            ? nullptr
                            : dynamic_cast<XPolyline*>(memory->given.back());
            // Reuse asks for a plain XPolyline, at least two unchanged vertices still present in
            // it, and no DWG or DGN identifier. Otherwise a full clone is made.
            if (old && typeid(*old) == typeid(XPolyline) && stable >= 2 &&
                old->GetVertexList().size() >= stable && old->m_idDwg.IsNull() && old->DgnId().IsNull()) {
                // Taken out of the memory's list first, because ownership passes to the returned
                // pointer. Parent and layer count are undone too, since Give will file and count
                // the line again.
                memory->given.pop_back();
                old->m_pParent = nullptr;
                if (old->m_pLayer) old->m_pLayer->AddEntityCount(-1);
                old->m_pLayer = nullptr;
                // With 40 stable vertices, an old copy of 43 and a new parallel of 45, three are
                // removed here and the five from index 40 on are cloned below.
                while (old->GetVertexList().size() > stable)
                    old->RemoveVertex(old->LastVertex());
                made->CopyProperties(*old);
                std::size_t k = 0;
                for (const auto& v : made->GetVertexList())
                    if (k++ >= stable)
                        old->AddVertex(std::unique_ptr<XVertex>(static_cast<XVertex*>(v->Clone())));
                old->UpdateExtents();
                return std::unique_ptr<XPolyline>(old);
            }
            return std::unique_ptr<XPolyline>(static_cast<XPolyline*>(made->Clone()));
        }
        auto result = from.OffsetByFormula(m_strDeport, m_strDeltaZ, firstOffset, startCut, endCut, side);
        if (result) result->m_pDoc = drawing;
        return result;
    };
    auto dress = [&](XPolyline& p, XEntityLineType* lineType) {
        // A null type, from an empty name or "DUPLAN", leaves the polyline's line type as it is.
        if (lineType) p.SetLinetype(lineType);
        p.StoreLineTypeScale(m_dEchelleX > 0 ? m_dEchelleX : 1.0);
        p.SetColorIndex(m_nCouleur);
        Mark3D(p);
    };

    // 4.
    if (TestOption(kLigne) || TestOption(kContour)) {
        XEntityLineType* lineType = nullptr;
        if (!FindLineType(*drawing, m_strTypeDeLigne, lineType)) {
            Tell(code, 53241, {m_strTypeDeLigne});
            return 0;
        }
        std::unique_ptr<XPolyline> offset;
        // A contour alone, followed from node to node, runs back along the
        // memory's parallel itself: only its vertices' places are copied.
        const XPolyline* strip = nullptr;
        COffsetMemory::Offset* memory = COffsetMemory::Current(this);
        // The ring serves as its own parallel: the formula is not evaluated and firstOffset is not
        // set.
        if (line.IsClosed() && TestOption(kConstant) && !associated) {
            offset.reset(dynamic_cast<XPolyline*>(line.Clone()));
        } else if (memory && !TestOption(kLigne) && !associated && !line.IsClosed()) {
            const double startCut = alignment ? alignment->m_dStartTangent : std::numbers::pi / 2;
            const double endCut = alignment ? alignment->m_dEndTangent : std::numbers::pi / 2;
            // strip still belongs to the track; it is read below and must be neither given to the
            // drawing nor freed. When it is set, offset stays null.
            strip = memory->track.Build(line, m_strDeport, m_strDeltaZ, firstOffset, startCut, endCut, side);
            if (!strip) return 0;
        } else {
            offset = parallel(line);
        }
        if (!offset && !strip) return 0;
        if (offset) dress(*offset, lineType);
        if (TestOption(kContour)) {
            // The contour starts as a copy of the line, and the way back along the parallel is
            // appended to it. For a closed line with kConstant nothing is appended: the copied
            // ring is the contour.
            std::unique_ptr<XContourPolyline> contour = line.CloneAsContourLine();
            if (!contour) return 0;
            contour->m_strPatternName = m_strMotif;
            contour->m_dPatternScale = m_dEchelleY;
            contour->m_dHatchLineTypeScale = m_dEchelleZ;
            contour->m_dPatternAngle = m_dAngle;
            contour->m_dLineSpacing = m_dEspacement;
            contour->m_nHatchColor = m_nCouleurHachure;
            contour->m_strGradientName = m_strGradient;
            contour->m_nGradientColor1 = m_nCouleurGradient1;
            contour->m_nGradientColor2 = m_nCouleurGradient2;
            contour->m_pHatchLayer = drawing->FindLayerByName(m_strPlanHachure);
            // An unknown hatch line type is not reported, unlike the offset's own; the pointer
            // simply stays null.
            contour->m_pHatchLineType = m_strTypeLigneHachure.empty() ? nullptr : drawing->FindLineType(m_strTypeLigneHachure);
            contour->m_bAssociative = TestOption(kAssociative) ? 1 : 0;
            // The first bit found wins: with both the user and the gradient hatch set, the user
            // lines are drawn.
            contour->m_nFillKind = TestOption(kHachureUtilisateur)  ? XContourPolyline::kUserLines
                                   : TestOption(kHachureGradient)   ? XContourPolyline::kGradient
                                   : TestOption(kHachurePredefinie) ? XContourPolyline::kPattern
                                                                    : XContourPolyline::kNoFill;
            dress(*contour, lineType);
            // A closed A B C becomes the open A B C A, and its parallel likewise, so the ring can
            // go round the line once, cross to the parallel and return along it. strip is chosen
            // for open lines alone, so offset is set here.
            if (contour->IsClosed() && !TestOption(kConstant)) {
                // Closed explicitly: the ring runs back along the parallel.
                for (XPolyline* p : {static_cast<XPolyline*>(contour.get()), offset.get()}) {
                    p->SetClosed(false);
                    const XVertex* first = p->FirstVertex();
                    if (first) p->AddVertex(std::make_unique<XVertex>(first->m_x, first->m_y, first->m_z));
                }
            }
            if (strip) {
                const auto& along = strip->GetVertexList();
                // Read from the end instead of calling Reverse, which would turn the polyline the
                // track goes on using.
                for (auto v = along.rbegin(); v != along.rend(); ++v) {
                    auto copy = std::make_unique<XVertex>((*v)->m_x, (*v)->m_y, (*v)->m_z);
                    copy->m_bulge = 0;
                    contour->AddVertex(std::move(copy));
                }
                contour->SetClosed(true);
            } else if (!(offset->IsClosed() && TestOption(kConstant))) {
                // For a line P1 P2 P3 with parallel Q1 Q2 Q3 the ring becomes P1 P2 P3 Q3 Q2 Q1.
                // Without the reversal its sides would cross.
                offset->Reverse();
                for (const auto& v : offset->GetVertexList()) {
                    auto copy = std::make_unique<XVertex>(v->m_x, v->m_y, v->m_z);
                    copy->m_bulge = 0;
                    contour->AddVertex(std::move(copy));
                }
                contour->SetClosed(true);
                // The parallel is drawn as a line as well, so it gets its own direction back;
                // BuildEndLine relies on first and last vertices matching the axis.
                if (TestOption(kLigne)) offset->Reverse();
            }
            contour->m_flags |= 0x80;
            if (TestOption(kRemplissage)) {
                contour->m_nFillMode = 1;
                contour->m_nFillColor = m_nCouleurRemplissage;
            }
            contour->UpdateExtents();
            // Released before Give takes it over; the plain pointer is kept for the outline list.
            XContourPolyline* kept = contour.release();
            Give(*alignment, *drawing, layer, kept);
            if (TestOption(kExclusion)) alignment->AddOutline(kept);
        }
        if (TestOption(kLigne) && offset && offset->GetVertexList().size() >= 2) {
            offset->UpdateExtents();
            Give(*code.m_pCode, *drawing, layer, offset.release());
        }
        return 1;
    }

    if (TestOption(kSurface)) {
        XEntityLineType* lineType = nullptr;
        if (!FindLineType(*drawing, m_strTypeDeLigne, lineType)) {
            Tell(code, 53241, {m_strTypeDeLigne});
            return 0;
        }
        // Triangles need straight edges, so arcs are first replaced by chords, and the parallel is
        // then built from that segmented copy.
        std::unique_ptr<XPolyline> a = line.CloneWithArcsAsSegments(kSurfaceSagitta);
        if (!a) return 1;
        std::unique_ptr<XPolyline> b = parallel(*a);
        if (!b || a->GetVertexList().size() < 2 || b->GetVertexList().size() < 2) return 1;
        dress(*b, lineType);
        // After dress, because this overwrites the vertex flags that dress has set. It also moves
        // the vertices of a into b, leaving a empty.
        BuildStripFaces(*a, *b);
        XPolyline* strip = b.release();
        strip->UpdateExtents();
        Give(*code.m_pCode, *drawing, layer, strip);
        return 1;
    }
    if (TestOption(kBloc) || TestOption(kHachures) || TestOption(kAmorces))
        return GenerateRepeated(line, code, firstOffset, side, associated, layer);

    // The construction line itself is not drawn. It stands in for the line while its sub-offsets
    // are generated, which may again be construction lines; it is freed on return.
    if (TestOption(kConstruction)) {
        std::unique_ptr<XPolyline> construction = parallel(line);
        if (!construction) return 1;
        // The parent is lent for the time the sub-offsets run and taken back before the polyline
        // is destroyed.
        construction->m_pParent = code.m_pCode;
        for (const auto& sub : m_lstSousDeports) {
            // The sub-offsets' own first distances are dropped; the side is judged by the
            // construction line's distance alone.
            double scratch = 0;
            if (sub) sub->Generate(*construction, code, scratch, side);
        }
        construction->m_pParent = nullptr;
        return 1;
    }
    return 1;
}

// Joins two lines by a strip of triangles stored in b. Both must have at least two vertices, which
// Generate checks. Open lines of 3 and 3 vertices give 4 faces: one to start, then one for each
// remaining step along either side.
void CDeport::BuildStripFaces(XPolyline& a, XPolyline& b) {
    std::vector<XVertex*> va, vb;
    for (const auto& v : a.GetVertexList()) va.push_back(v.get());
    for (const auto& v : b.GetVertexList()) vb.push_back(v.get());
    auto distance = [](const XVertex* p, const XVertex* q) { return std::hypot(p->m_x - q->m_x, p->m_y - q->m_y); };
    auto face = [&](XVertex* p, XVertex* q, XVertex* r) { b.AddFace(std::make_unique<XMaille>(p, q, r)); };
    face(va[0], vb[0], va[1]);
    std::size_t i = 1, j = 0; // the current vertices of A and B
    while (i + 1 < va.size() || j + 1 < vb.size()) {
        // When one side has run out the other supplies the remaining steps. The loop condition
        // guarantees that one side has a vertex left, so the index i + 1 or j + 1 used below is in
        // range.
        const bool bMore = j + 1 < vb.size(), aMore = i + 1 < va.size();
        if (bMore && (!aMore || distance(va[i], vb[j + 1]) <= distance(vb[j], va[i]))) {
            face(va[i], vb[j], vb[j + 1]);
            ++j;
        } else {
            face(vb[j], va[i], va[i + 1]);
            ++i;
        }
    }
    // The gap between the last pair and the first pair of vertices is filled with two more
    // triangles.
    if (b.IsClosed()) {
        face(va.back(), va.front(), vb.back());
        face(vb.back(), vb.front(), va.front());
    }
    b.m_flags |= 0x40 | 0x80;
    for (const auto& v : b.GetVertexList()) v->m_flags = 0xC0;
    // The faces hold vertices of both sides: A's move to the end of B.
    while (XVertex* first = a.FirstVertex()) {
        // Moving the owner leaves the vertex at its address, so the faces' pointers stay valid
        // after a is destroyed. Taking from the front keeps A's order.
        std::unique_ptr<XVertex> v = a.RemoveVertex(first);
        if (!v) break;
        v->m_flags = 0xC0;
        b.AddVertex(std::move(v));
    }
}

// Draws the line that joins the axis to its parallels at one end, from the rightmost to the
// leftmost. Nothing happens if that line exists already or if fewer than two ends are found.
void XAlignement::BuildEndLine(const CCode& code, bool start) {
    XEntity*& slot = start ? m_pStartGraphic : m_pEndGraphic;
    auto* drawing = dynamic_cast<XEntityDocument*>(code.GetDocument());
    const CDeport* main = code.GetDeport(0);
    if (slot || !drawing || !main || m_graphics.empty()) return;
    auto* axis = dynamic_cast<XPolyline*>(m_graphics.front());
    if (!axis || axis->GetVertexList().size() < 2) return;
    // Across the axis at its end, left positive: the order of the ends.
    const XVertex* a0 = start ? axis->FirstVertex() : axis->LastVertex();
    const XVertex* a1 = start ? axis->VertexAt(1) : axis->GetPreviousVertex(axis->LastVertex());
    if (!a0 || !a1) return;
    double ux = a1->m_x - a0->m_x, uy = a1->m_y - a0->m_y;
    // At the last vertex the neighbour lies behind, so the vector is flipped; at both ends it then
    // points the way the line runs and left keeps the same sign.
    if (!start) ux = -ux, uy = -uy;
    struct End {
        double across;
        const XVertex* vertex;
    };
    std::vector<End> ends;
    for (XEntity* graphic : m_graphics) {
        auto* p = dynamic_cast<XPolyline*>(graphic);
        if (!p || p->IsClosed() || p->HasFaces() || dynamic_cast<XContourPolyline*>(p) || p->GetVertexList().empty())
            continue;
        if (p != axis) {
            const CDeport* offset = OffsetOf(code, *p);
            // Parallels that refuse closing, or whose offset is not drawn as a line, do not take
            // part; the axis is exempt from this test.
            if (!offset || offset->TestOption(kNonClotures) || !offset->TestOption(CDeport::kLigne)) continue;
        }
        const XVertex* v = start ? p->FirstVertex() : p->LastVertex();
        // A cross product: with the axis running (10, 0), an end 3 to the left gives 30, the axis
        // 0, and an end 2 to the right -20. The segment's length scales the values alike, so the
        // order holds.
        ends.push_back({ux * (v->m_y - a0->m_y) - uy * (v->m_x - a0->m_x), v});
    }
    if (ends.size() < 2) return;
    std::sort(ends.begin(), ends.end(), [](const End& l, const End& r) { return l.across < r.across; });
    // Starts as a single point at the first end; UpdateExtents is called once the vertices are in.
    XEntityExtents box{ends.front().vertex->m_x, ends.front().vertex->m_y, ends.front().vertex->m_x,
                       ends.front().vertex->m_y, 0, 0};
    auto* endLine = new XPolyline(box);
    endLine->m_pDoc = drawing;
    for (const End& e : ends) endLine->AddVertex(std::make_unique<XVertex>(e.vertex->m_x, e.vertex->m_y, e.vertex->m_z));
    if (XEntityLineType* lineType = nullptr; FindLineType(*drawing, main->m_strTypeDeLigne, lineType) && lineType)
        endLine->SetLinetype(lineType);
    if (main->m_nCouleur != -1) endLine->SetColorIndex(main->m_nCouleur);
    endLine->UpdateExtents();
    // The line is filed under index 0, the main offset whose layer, colour and line type it takes;
    // the caller's index is then put back.
    const std::int16_t index = m_nSpare;
    m_nSpare = 0;
    Give(*this, *drawing, drawing->FindLayerByName(main->m_strPlan), endLine);
    m_nSpare = index;
    slot = endLine;
}
