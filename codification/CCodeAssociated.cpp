// The formulas of a code's offsets evaluated against the object being
// built, and the associated codes that put their punctual symbols beside
// each node of a code.
#include "codification/CCode.h"

#include "codification/XCodeDocument.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XSymbole.h"
#include "entities/XEntityDocument.h"
#include "fieldbook/CVisee.h"
#include "settings/XFormuleContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// One full turn is 2 * kPi in the angle tests below; the angles handed to std::cos and std::sin
// are in radians.
constexpr double kPi = std::numbers::pi;

// Option bits of a code read here.
enum : int {
    // Bit numbers to pass to TestOption, not masks: bit 6 is tested as (m_nOptions >> 6) & 1.
    kEchellesSousBlocs = 6,
    kLieVisee = 5,
    kPremierPointSeul = 20,
};

// The cast of a null document also gives null, so a code without a document, or with one that is
// no XEntityDocument, is evaluated at scale 1.
double ScaleOf(const CCode& code) {
    auto* drawing = dynamic_cast<XEntityDocument*>(code.GetDocument());
    return drawing ? drawing->GetScaleDenominator() : 1.0;
}

// The first value of a formula list; the fallback when the formula is
// empty, fails, or (with zeroFalls) gives 0.
double FirstValue(XFormuleContext& context, const std::string& formula, double fallback, bool zeroFalls) {
    // An empty formula never reaches the evaluator. With a fallback of 1 and zeroFalls set, a
    // formula giving 0 yields 1, which keeps a scale from collapsing a block; without zeroFalls
    // the 0 is kept, as a width or margin may need it.
    if (formula.empty()) return fallback;
    std::int16_t count = 0;
    const std::vector<double> values = context.EvaluateList(formula, count);
    if (count < 1 || values.empty()) return fallback;
    if (zeroFalls && values[0] == 0.0) return fallback;
    return values[0];
}

// Formulas read the code, its main offset, the node and the node's observation through these
// categories. Each one is set only when its object exists. The casts drop const just to fit
// SetCategory.
void Bind(XFormuleContext& context, const CCode& code, CCodeVertex* node) {
    context.m_dico.SetCategory("CODE", const_cast<CCode*>(&code));
    if (const CDeport* main = code.GetDeport(0)) context.m_dico.SetCategory("DEPORT", const_cast<CDeport*>(main));
    if (node) {
        context.m_dico.SetCategory("CVERTEX", node);
        if (CVisee* visee = node->GetVisee()) context.m_dico.SetCategory("VISEE", visee);
    }
}

// A formula read as a number; a failing one, or none, gives 0.
double NumberOf(XFormuleContext& context, const std::string& formula) {
    // Since failure also reads as 0, a displacement that cannot be evaluated means no
    // displacement, and a validity test that cannot be evaluated counts as false.
    return FirstValue(context, formula, 0.0, false);
}

// The parent's direction strictly between a quarter and three quarters of a turn.
bool PointsWest(const CCodeVertex& parent) {
    // std::fmod keeps the sign of its argument, hence the added turn: -135 degrees becomes 225 and
    // counts as west. Exactly 90 or 270 degrees does not.
    double a = std::fmod(parent.GetAngleXY(), 2 * kPi);
    if (a < 0) a += 2 * kPi;
    return a > kPi / 2 && a < 3 * kPi / 2;
}

// Skipping is not an error for the caller: the reason goes to stderr and the parent code carries
// on.
void LogSkip(const std::string& code, const char* why) {
    std::fprintf(stderr, "code associé %s non placé: %s\n", code.c_str(), why);
}

} // namespace

int CDeport::EvaluateFormulas(const CCode& code, XFormuleContext& context) {
    // The old values go first, so after a failed DEPORT the list is empty while the flag still
    // says that an evaluation took place.
    m_dDeports.clear();
    m_bHasDeportValues = true;
    std::int16_t count = 0;
    std::vector<double> values = context.EvaluateList(m_strDeport, count);
    if (count < 1) return 0;
    m_dDeports = std::move(values);
    // A reversed alignment has its left and right swapped, so 1.5 becomes -1.5. Sub-offsets get
    // the same treatment in their own call, since they receive the same code.
    if (auto* alignment = dynamic_cast<XAlignement*>(code.m_pCode); alignment && alignment->m_nReversed)
        for (double& v : m_dDeports) v = -v;

    // Blocks, hatches and ticks repeat along the line and take spacing and margin; a plain line or
    // contour takes a width instead. An offset with both sorts of option follows the repeated
    // branch alone.
    const bool repeated = TestOption(kBloc) || TestOption(kHachures) || TestOption(kAmorces);
    if (!repeated && (TestOption(kLigne) || TestOption(kContour))) {
        m_dEpaisseur = FirstValue(context, m_strEpaisseur, 0.0, false);
        m_dEchelleX = FirstValue(context, m_strEchelleX, 1.0, false);
        // Option 20 alone brings in the Y and Z scales; option 19 also brings in a spacing, with
        // 0.2 as its fallback.
        if (TestOption(19) || TestOption(20)) {
            m_dEchelleY = FirstValue(context, m_strEchelleY, 1.0, false);
            m_dEchelleZ = FirstValue(context, m_strEchelleZ, 1.0, false);
            if (TestOption(19)) m_dEspacement = FirstValue(context, m_strEspacement, 0.2, false);
        }
    }
    if (repeated) {
        m_dEspacement = FirstValue(context, m_strEspacement, 1.0, false);
        m_dMarge = FirstValue(context, m_strMarge, 0.0, false);
        // Hatches need scales only when they name a pattern. Here a scale of 0 falls back to 1,
        // unlike the line branch above, which keeps it.
        if (TestOption(kBloc) || (TestOption(kHachures) && !m_strMotif.empty())) {
            m_dEchelleX = FirstValue(context, m_strEchelleX, 1.0, true);
            m_dEchelleY = FirstValue(context, m_strEchelleY, 1.0, true);
            m_dEchelleZ = FirstValue(context, m_strEchelleZ, 1.0, true);
        }
    }
    // The result of a sub-offset is not looked at: only this offset's own DEPORT decides whether
    // the call succeeds.
    for (const auto& sub : m_lstSousDeports)
        if (sub) sub->EvaluateFormulas(code, context);
    return 1;
}

bool CCode::EvaluateAttributeFormulas() {
    // The context is built on this code's own parameters, so they must be in place before the
    // call, as ApplyAssociatedCode does for its clone.
    XFormuleContext context(m_nParam.data(), static_cast<std::uint32_t>(m_nParamCount), ScaleOf(*this));
    // A fresh clone has no object yet; its formulas then see the parameters and the scale but no
    // code, node or observation.
    if (m_pCode && m_pCode->GetNodeCount() > 0) {
        CCodeVertex* node = m_pCode->GetVertexAt(1);
        auto* symbol = dynamic_cast<XSymbole*>(m_pCode);
        // With the kAccesNoeud flag, the formulas of an associated symbol read the node it hangs
        // on instead of its own first node.
        if (symbol && symbol->m_pCreatingAssociated &&
            (symbol->m_pCreatingAssociated->m_nFlags & CCodeAssocieDesc::kAccesNoeud) && node->GetPivot())
            node = node->GetPivot();
        Bind(context, *this, node);
    }
    for (const auto& offset : m_lstDeports) {
        if (!offset) continue;
        offset->m_dDeports.clear();
        // Scales restart at 1 because EvaluateFormulas sets them only for some options. An
        // alignment with a single offset has its DEPORT text blanked in this code object itself
        // before evaluation. The first failure ends the loop.
        if (m_nType != kSymbol) {
            offset->m_dEchelleX = offset->m_dEchelleY = offset->m_dEchelleZ = 1.0;
            if (m_nType == kAlignment && m_lstDeports.size() == 1) offset->m_strDeport.clear();
            if (!offset->EvaluateFormulas(*this, context)) return false;
        } else {
            // A symbol code does not evaluate DEPORT, so this branch cannot fail; a bad scale
            // formula just gives 1.
            offset->m_dEchelleX = FirstValue(context, offset->m_strEchelleX, 1.0, true);
            offset->m_dEchelleY = FirstValue(context, offset->m_strEchelleY, 1.0, true);
            offset->m_dEchelleZ = FirstValue(context, offset->m_strEchelleZ, 1.0, true);
            auto& sub = offset->m_dEchelleSousBloc;
            const auto& text = offset->m_strEchelleSousBloc;
            // A label needs only the first sub-block scale, while option 6 asks for all three.
            // Scales not asked for keep their earlier value.
            if (TestOption(kEchellesSousBlocs) || TestOption(kEtiquette)) sub[0] = FirstValue(context, text[0], 1.0, true);
            if (TestOption(kEchellesSousBlocs)) {
                sub[1] = FirstValue(context, text[1], 1.0, true);
                sub[2] = FirstValue(context, text[2], 1.0, true);
            }
        }
    }
    return true;
}

// The comparison is exact, case included, against the name stored in the descriptor.
bool CCodeVertex::IsAssociatedCodeExcluded(const std::string& name) const {
    for (const std::string& excluded : m_arrExcludedAssociated)
        if (excluded == name) return true;
    return false;
}

void CCodeVertex::GenerateAssociatedCodes(CCode& code, const std::array<std::int32_t, 6>& parameters,
                                          std::int32_t* count, int generate, std::vector<std::string>* values,
                                          bool forced) {
    // A regenerating object skips its associated codes unless the caller forces them.
    if (m_pObject && m_pObject->m_bRegenerating && !forced) return;
    // Formulas use this node's own parameters, while the separate parameters argument feeds the
    // descriptors' parameter map.
    XFormuleContext context(m_nParam.data(), static_cast<std::uint32_t>(m_nNbParam), ScaleOf(code));
    Bind(context, code, this);
    // The library's descriptors: the symbols keep theirs after the open
    // code that placed them has gone.
    const CCode* library = m_pObject ? m_pObject->GetCCode() : nullptr;
    // The object's code comes first, then the document's code of the same name; the code passed in
    // serves only when both are lacking.
    if (!library && code.GetDocument()) library = code.GetDocument()->FindCode(code.m_strCode);
    const CCode& source = library ? *library : code;
    for (std::size_t i = 0; i < source.m_arrCodesAssocies.size(); ++i)
        if (const CCodeAssocieDesc* desc = source.m_arrCodesAssocies[i].get())
            code.ApplyAssociatedCode(context, this, *desc, parameters, count, generate, values, &m_dX, &m_dY,
                                     &m_dZ);
}

void CCode::ApplyAssociatedCode(XFormuleContext& context, CCodeVertex* parent, const CCodeAssocieDesc& desc,
                                const std::array<std::int32_t, 6>& parameters, std::int32_t* parameterCount,
                                int generate, std::vector<std::string>* values, double* x, double* y, double* z) {
    if (!parent || !m_pDoc) return;
    const std::int32_t parentCount = parameterCount ? *parameterCount : 0;
    // This flag splits the method: a first pass places a new symbol, while a regeneration updates,
    // removes or adds one for the same parent.
    const bool regenerating = m_pCode && m_pCode->m_bRegenerating;
    if (!regenerating && desc.m_strCode.empty()) return;
    // With this option only the first node of the code carries the associated symbol.
    if (TestOption(kPremierPointSeul) && m_nNodeCount != 1) return;
    if (!regenerating && !parent->GetVisee()) return;

    // The clone of the associated code with the parent's parameters mapped.
    CCode* library = m_pDoc->FindCode(desc.m_strCode);
    if (!library || library->m_nType != kSymbol || !library->TestOption(kPonctuel)) {
        LogSkip(desc.m_strCode, library ? "pas un code symbole ponctuel" : "code inconnu");
        return;
    }
    // The work is done on a clone, so parameters and evaluated scales never touch the library
    // code. It dies at the end of the call.
    std::unique_ptr<CCode> clone = library->Clone();
    // Entry k of the map names the parent parameter, 1 to 6, that feeds parameter k; other numbers
    // leave the target alone. With parameters 10 and 20, a count of 2 and a map starting 2, 3, the
    // first target becomes 20 and the second takes the third slot, but only the first is counted.
    auto map = [&](std::array<std::int32_t, 6>& target, std::int32_t& targetCount) {
        targetCount = 0;
        for (int k = 0; k < 6; ++k) {
            const std::int32_t m = desc.m_nParamMap[k];
            if (m < 1 || m > 6) continue;
            target[k] = parameters[m - 1];
            if (m <= parentCount) ++targetCount;
        }
    };
    map(clone->m_nParam, clone->m_nParamCount);
    clone->m_nNodeCount = 1;
    clone->EvaluateAttributeFormulas();

    // The condition is wrapped so that it yields 1 or 0. An empty one is true without evaluation.
    auto valid = [&] {
        if (desc.m_strValidite.empty()) return true;
        return NumberOf(context, "SI(" + desc.m_strValidite + ";1;0)") != 0.0;
    };
    const bool excluded = parent->IsAssociatedCodeExcluded(desc.m_strCode);
    const double dx = NumberOf(context, desc.m_strDeplacementX);
    const double dy = NumberOf(context, desc.m_strDeplacementY);
    const double dz = NumberOf(context, desc.m_strDeplacementZ);
    const bool parallel = (desc.m_nFlags & CCodeAssocieDesc::kParallele) != 0;
    const bool drawingSense = (desc.m_nFlags & CCodeAssocieDesc::kSensDessin) != 0;
    // The symbol keeps a bare pointer to the descriptor, so the descriptor must outlive it.
    // Regeneration follows only when the descriptor carries attributes or forces a layer or
    // colour.
    auto finish = [&](CCodeVertex* node) {
        auto* symbol = node ? dynamic_cast<XSymbole*>(node->m_pObject) : nullptr;
        if (!symbol) return;
        symbol->m_pCreatingAssociated = &desc;
        if (!desc.m_arrAttributs.empty() ||
            (desc.m_nFlags & (CCodeAssocieDesc::kForcerCalque | CCodeAssocieDesc::kForcerCouleur)))
            symbol->RegenerateFromLibrary(0);
    };
    // The node is allocated raw, and its height comes from z or the parent even when its plan
    // position comes from the observation.
    auto makeNode = [&](int link, bool onVisee) {
        CVisee* visee = parent->GetVisee();
        const double nx = onVisee && visee ? visee->m_dXpt : (x ? *x : parent->m_dX);
        const double ny = onVisee && visee ? visee->m_dYpt : (y ? *y : parent->m_dY);
        const double nz = z ? *z : parent->m_dZ;
        return new CCodeVertex(visee, onVisee ? nullptr : parent, nx, ny, nz, link, clone->m_nParamCount,
                               clone->m_nParam, CCodeVertex::Distances{}, 0.0, std::string());
    };

    if (!regenerating) {
        if (excluded) {
            LogSkip(desc.m_strCode, "décoché pour ce point");
            return;
        }
        if (!valid()) {
            LogSkip(desc.m_strCode, "condition de validité fausse");
            return;
        }
        int k = parallel ? 5 : 0;
        if (drawingSense && parallel && PointsWest(*parent)) k = -k;
        CCodeVertex* node = nullptr;
        // A symbol tied to the observation sits at the observed point without displacement, and
        // only when generate is set.
        if (!clone->TestOption(kLieVisee)) {
            node = makeNode(k, false);
            double ox = dx, oy = dy;
            if (std::abs(k) == 5 || std::abs(k) == 7) {
                node->SetReference(parent);
                const double a = parent->GetAngleXY();
                ox = dx * std::cos(a) + dy * std::sin(a);
                oy = dy * std::cos(a) - dx * std::sin(a);
            }
            node->SetDisplacementXY(ox, oy);
            node->m_dDeplacementZ = dz;
        } else if (generate) {
            node = makeNode(k, true);
        } else {
            return;
        }
        node->m_bGeneratedByAssociated = 1;
        if (clone->BuildSymbole(node, values, false)) {
            finish(node);
        } else {
            LogSkip(desc.m_strCode, "symbole non placé");
        }
        // A node with an object belongs to that object; one left without is still ours to delete.
        if (!node->m_pObject) delete node;
        return;
    }

    // Regenerating: the symbol made before for this code, if any.
    XCode* existing = parent->FindAssociatedObject(*clone);
    // A symbol placed earlier disappears once its code is excluded for this point or its condition
    // turns false.
    if (excluded || !valid()) {
        if (existing) existing->DeleteObject();
        return;
    }
    if (existing) {
        CCodeVertex* first = existing->GetVertexAt(1);
        if (!first) return;
        first->m_bGeneratedByAssociated = 1;
        std::int32_t count = 0;
        map(first->m_nParam, count);
        // The count is also capped by the parent's own number of parameters.
        first->m_nNbParam = std::min(count, parent->m_nNbParam);
        if (drawingSense) {
            // Taking the magnitude first keeps repeated regenerations from flipping the sign: a
            // stored -5 stays -5 while the parent points west and returns to 5 otherwise.
            const std::int32_t magnitude = std::abs(first->m_nLiaison);
            first->SetLiaison(PointsWest(*parent) ? -magnitude : magnitude);
        }
        if (parallel) {
            double a = std::fmod(parent->GetAngleXY(), 2 * kPi);
            if (a < 0) a += 2 * kPi;
            // The sign keeps dy on the same side of the drawing: at 180 degrees, dx 2 and dy 1
            // give (-2, 1) with s = -1, but (-2, -1) with s = 1.
            const double s = drawingSense && a > kPi / 2 && a < 3 * kPi / 2 ? -1.0 : 1.0;
            first->SetDisplacementXY(dx * std::cos(a) + dy * std::cos(a + s * kPi / 2),
                                     dx * std::sin(a) + dy * std::sin(a + s * kPi / 2));
            first->m_dDeplacementZ = dz;
        }
        if (auto* symbol = dynamic_cast<XSymbole*>(existing)) symbol->m_pCreatingAssociated = &desc;
        existing->RegenerateFromLibrary(0);
        return;
    }
    // From here a symbol that was absent is added, for instance because its condition has become
    // true. One tied to the observation is not added during regeneration.
    if (clone->TestOption(kLieVisee)) return;
    // Without the parallel flag the node takes over a parent link of 7 or -7. Only a positive link
    // is negated below, so -7 stays as it is.
    int k = parallel ? 5 : ((parent->m_nLiaison == 7 || parent->m_nLiaison == -7) ? parent->m_nLiaison : 0);
    if (drawingSense && (k == 5 || k == 7) && PointsWest(*parent)) k = -k;
    CCodeVertex* node = makeNode(k, false);
    if (std::abs(k) == 5 || std::abs(k) == 7) node->SetReference(parent);
    node->SetDisplacementXY(dx, dy);
    node->m_dDeplacementZ = dz;
    node->m_bGeneratedByAssociated = 1;
    clone->m_nNodeCount = 0;
    std::vector<std::string> none;
    // ProcessVertex may return null or another node, so the descriptor is attached only when our
    // own node comes back.
    if (clone->ProcessVertex(node, 0, &none, false, nullptr) == node) finish(node);
}
