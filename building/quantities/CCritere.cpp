/*
 * Selects entities of a drawing by a layer name or a formula, then measures or checks them.
 * Evaluate accumulates the measures of the whole selection and runs m_strFormule once on the
 * totals, while Verify runs it entity by entity and collects those that give zero. The selection
 * and Verify share two helpers: EntityRecords binds the dictionary to the entity at hand, and
 * CompiledList runs the parsed formula against that binding, so Bind has to come before each
 * evaluation. The sums inside the criterion are scratch space that both operations overwrite.
 */
#include "building/quantities/CCritere.h"

#include "building/quantities/XCritereDocument.h"
#include "entities/XArc.h"
#include "entities/XAttDef.h"
#include "entities/XCircle.h"
#include "entities/XEntity.h"
#include "entities/XEntityLayer.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XSolid.h"
#include "entities/XText.h"
#include "platform/archive/Archive.h"
#include "settings/Texts.h"
#include "settings/XFormule.h"
#include "settings/XFormuleContext.h"
#include "surfaces/entities/XPolyline.h"

#include <memory>
#include <string_view>

KST_IMPLEMENT_SERIAL(CCritere, "CCritere", 1)

namespace {

constexpr std::int16_t kCodedObjectKind = 15;

// The selection formula of one run, parsed once: its "!"-separated pieces,
// of which only the first value counts, although every piece must succeed.
class CompiledList {
public:
    // Keeps a view, not a copy: the text must outlive this object and stay unchanged. Both users
    // pass a string member of the criterion.
    explicit CompiledList(std::string_view text) : m_text(text) {}

    // The first value; false on an evaluator error.
    bool Evaluate(XFormuleContext& context, double& first) {
        // Parsing waits for the first evaluation because the constructor has no context with bound
        // records.
        if (!m_parsed) Parse(context);
        // A parse failure is remembered, so later entities fail at once without parsing the text
        // again.
        if (m_failed) return false;
        first = 0.0;
        bool isFirst = true;
        for (const auto& piece : m_pieces) {
            double value = 0.0;
            if (piece) {
                context.Reset();
                if (piece->Evaluate(context) != XFormule::kOk) return false;
                value = context.m_dResult;
            }
            // Later pieces still run after the first value is taken, since an error in one of them
            // fails the whole list. An empty piece counts as 0, so "!5" yields 0 and "3!!5" yields
            // 3.
            if (isFirst) first = value;
            isFirst = false;
        }
        return true;
    }

private:
    // Parsed with the records bound, since a word's meaning depends on what
    // the dictionary holds; a text that does not parse fails every entity.
    void Parse(XFormuleContext& context) {
        m_parsed = true;
        std::size_t start = 0;
        while (true) {
            const std::size_t bang = m_text.find('!', start);
            const std::string_view piece =
                m_text.substr(start, bang == m_text.npos ? m_text.npos : bang - start);
            if (piece.empty()) {
                // A null entry keeps the position of an empty piece. An empty text gives one such
                // entry, and a trailing "!" adds one at the end.
                m_pieces.push_back(nullptr);
            } else {
                auto formula = std::make_unique<XFormule>();
                if (formula->Parse(context, piece) != XFormule::kOk) {
                    m_failed = true;
                    return;
                }
                m_pieces.push_back(std::move(formula));
            }
            // The last piece has no "!" after it; the test comes after the piece is stored so that
            // it is not lost.
            if (bang == m_text.npos) break;
            start = bang + 1;
        }
    }

    std::string_view m_text;
    std::vector<std::unique_ptr<XFormule>> m_pieces;
    bool m_parsed = false;
    bool m_failed = false;
};

// The records a selection or a check binds, with an empty entity of each
// kind so that a formula naming a field of another kind reads its defaults.
class EntityRecords {
public:
    explicit EntityRecords(const XCritereDocument& drawing) : m_drawing(drawing) {}

    // ENTITE and the kind records, the entity's own kind bound to itself.
    void Bind(XDico& dico, const XEntity& entity) {
        dico.SetCategory(nullptr);
        entity.BindEntityRecord(&dico, m_record);
        dico.SetCategory("LINE", &m_line);
        dico.SetCategory("TEXTE", &m_text);
        dico.SetCategory("ARC", &m_arc);
        dico.SetCategory("POINT", &m_point);
        dico.SetCategory("CERCLE", &m_circle);
        dico.SetCategory("SYMBOLE", &m_symbol);
        dico.SetCategory("SOLIDE", &m_solid);
        dico.SetCategory("ATTRIBUT", &m_attribute);
        dico.SetCategory("POLYLIGNE", &m_polyline);
        // Bound without a style first; a text that has a style replaces this binding below.
        m_drawing.BindStyleRecord(dico, nullptr);
        // The entity's own record: only through its class, so that a kind
        // code on an entity of another class binds nothing.
        XEntity* self = const_cast<XEntity*>(&entity);
        switch (entity.m_nKind) {
        case XLine::kKind:
            if (auto* e = dynamic_cast<XLine*>(self)) dico.SetCategory("LINE", e);
            break;
        case XText::kKind:
            if (auto* e = dynamic_cast<XText*>(self)) {
                dico.SetCategory("TEXTE", e);
                if (e->m_style) m_drawing.BindStyleRecord(dico, e->m_style);
            }
            break;
        case XArc::kKind:
            if (auto* e = dynamic_cast<XArc*>(self)) dico.SetCategory("ARC", e);
            break;
        case XPoint::kKind:
            if (auto* e = dynamic_cast<XPoint*>(self)) dico.SetCategory("POINT", e);
            break;
        case XPolyline::kKind:
            if (auto* e = dynamic_cast<XPolyline*>(self)) dico.SetCategory("POLYLIGNE", e);
            break;
        case XCircle::kKind:
            if (auto* e = dynamic_cast<XCircle*>(self)) dico.SetCategory("CERCLE", e);
            break;
        case XInsert::kKind:
            if (auto* e = dynamic_cast<XInsert*>(self)) dico.SetCategory("SYMBOLE", e);
            break;
        case XSolid::kKind:
            if (auto* e = dynamic_cast<XSolid*>(self)) dico.SetCategory("SOLIDE", e);
            break;
        case XAttrib::kKind:
            if (auto* e = dynamic_cast<XAttrib*>(self)) dico.SetCategory("ATTRIBUT", e);
            break;
        default:
            break;
        }
    }

private:
    const XCritereDocument& m_drawing;
    XEntityRecord m_record;
    XLine m_line;
    XText m_text;
    XArc m_arc;
    XPoint m_point;
    XCircle m_circle;
    XInsert m_symbol;
    XSolid m_solid;
    XAttrib m_attribute;
    XPolyline m_polyline;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The layer name of a "CALQUE=name" selection; false when the text is no
// such shortcut (a second "=" makes it a formula).
bool LayerShortcut(const std::string& text, std::string_view& name) {
    // "CALQUE=MURS" and "CALQUE =  MURS" both give "MURS"; blanks before the name are skipped,
    // those after it stay. "CALQUE=A=B" is left to the formula evaluator. The name is a view into
    // the text, and is not set when the result is false.
    std::string_view rest;
    if (text.rfind("CALQUE=", 0) == 0)
        rest = std::string_view(text).substr(7);
    else if (text.rfind("CALQUE =", 0) == 0)
        rest = std::string_view(text).substr(8);
    else
        return false;
    if (rest.find('=') != rest.npos) return false;
    std::size_t i = 0;
    while (i < rest.size() && IsBlank(rest[i]))
        ++i;
    name = rest.substr(i);
    return true;
}

// An entity without a layer counts as visible.
bool IsHidden(const XEntity& entity) {
    return entity.m_pLayer && !entity.m_pLayer->IsLayerOn();
}

// The entities a selection tests in drawing order: the members of a coded
// object in place of the object (one level).
template <class F> void WalkTested(const std::vector<XEntity*>& entities, F&& visit) {
    for (XEntity* entity : entities) {
        if (!entity) continue;
        if (entity->m_nKind == kCodedObjectKind) {
            // A coded object without a child list contributes nothing. A member that is itself a
            // coded object is handed to the visitor as it stands.
            if (auto* members = entity->GetChildList()) {
                // A member whose test fails ends the object's members.
                for (XEntity* member : *members)
                    if (member && !visit(member)) break;
            }
            continue;
        }
        // The visitor's result is ignored here: a failure on a plain entity does not stop the
        // walk, whereas inside a coded object it skips the remaining members.
        visit(entity);
    }
}

} // namespace

void CCritere::SetKindBit(int bit, bool on) {
    if (bit < 0 || bit >= 32) return;
    const std::uint32_t mask = std::uint32_t{1} << bit;
    m_nKindBits = on ? (m_nKindBits | mask) : (m_nKindBits & ~mask);
}

bool CCritere::HasKindBit(int bit) const {
    return bit >= 0 && bit < 32 && (m_nKindBits & (std::uint32_t{1} << bit)) != 0;
}

int CCritere::SelectEntities(std::vector<XEntity*>& list, bool includeHidden) const {
    return SelectEntities(XCritereDocument::GetCurrent(), list, includeHidden);
}

// Appends to the list without clearing it, and returns the number added, which differs from the
// list's size when the caller passes a filled one. The text is tried as a layer shortcut, then as
// empty, then as a formula.
int CCritere::SelectEntities(const XCritereDocument& drawing, std::vector<XEntity*>& list,
                             bool includeHidden) const {
    std::vector<XEntity*> entities;
    drawing.GetEntities(entities);
    int appended = 0;

    std::string_view layerName;
    if (LayerShortcut(m_strSelection, layerName)) {
        // A name the drawing does not know falls through, and the whole text is then evaluated as
        // a formula.
        if (const XEntityLayer* layer = drawing.FindLayer(layerName)) {
            WalkTested(entities, [&](XEntity* e) {
                // Layers are compared by pointer. includeHidden plays no part here, so entities of
                // a layer that is off are taken too.
                if (e->m_pLayer == layer) {
                    list.push_back(e);
                    ++appended;
                }
                return true;
            });
            return appended;
        }
    }

    if (m_strSelection.empty()) {
        WalkTested(entities, [&](XEntity* e) {
            if (includeHidden || !IsHidden(*e)) {
                list.push_back(e);
                ++appended;
            }
            return true;
        });
        return appended;
    }

    XFormuleContext context(nullptr, 0, kScale);
    context.SetContextObject(const_cast<CCritere*>(this));
    EntityRecords records(drawing);
    // One compiled formula and one context serve the whole walk, so the text is parsed once
    // however many entities there are.
    CompiledList formula(m_strSelection);
    WalkTested(entities, [&](XEntity* e) {
        // Returning true passes over the hidden entity while letting the walk go on to the next
        // member of a coded object.
        if (!includeHidden && IsHidden(*e)) return true;
        records.Bind(context.m_dico, *e);
        double value = 0.0;
        // False stands for an evaluation error; an entity that merely does not match gives the
        // value 0 and returns true.
        if (!formula.Evaluate(context, value)) return false;
        if (value != 0.0) {
            list.push_back(e);
            ++appended;
        }
        return true;
    });
    return appended;
}

// Relies on the indexes from kLongueur to kNombre being consecutive, both ends included.
void CCritere::ZeroSums() {
    for (int i = kLongueur; i <= kNombre; ++i)
        m_sums[i] = 0.0;
}

bool CCritere::Evaluate() {
    return Evaluate(XCritereDocument::GetCurrent());
}

// The sums are zeroed first because the entities add to them. For two lines of length 3 and 5, the
// formula sees the total and runs once, not per line. Hidden entities are measured as well.
bool CCritere::Evaluate(const XCritereDocument& drawing) {
    ZeroSums();
    std::vector<XEntity*> list;
    SelectEntities(drawing, list, true);
    for (const XEntity* e : list)
        e->AccumulateMeasures(*this);
    XFormuleContext context(nullptr, 0, kScale);
    context.SetContextObject(this);
    context.m_dico.SetCategory(nullptr);
    // The formula reads the measures through the XEntityMesures part of this criterion, so it must
    // run after the accumulation above.
    context.m_dico.SetCategory("CRITERE", static_cast<XEntityMesures*>(this));
    std::int16_t count = 0;
    const std::vector<double> values = context.EvaluateList(m_strFormule, count);
    // Without a value the result is false and m_dValeur keeps what it held before. When the
    // formula yields several values, the first one counts.
    if (count <= 0 || values.empty()) return false;
    m_dValeur = values.front();
    return true;
}

int CCritere::Verify(std::vector<const XEntity*>& failures) {
    return Verify(XCritereDocument::GetCurrent(), failures);
}

// Appends the entities whose formula gives 0 and returns how many were added. For values 1, 0 and
// 2, the second entity is appended and the result is 1.
int CCritere::Verify(const XCritereDocument& drawing, std::vector<const XEntity*>& failures) {
    std::vector<XEntity*> list;
    if (SelectEntities(drawing, list, true) == 0) {
        // An empty selection counts as one failure, reported as a null entry, so callers must test
        // the pointers before using them.
        failures.push_back(nullptr);
        return 1;
    }
    XFormuleContext context(nullptr, 0, kScale);
    context.SetContextObject(this);
    EntityRecords records(drawing);
    CompiledList formula(m_strFormule);
    int appended = 0;
    for (const XEntity* e : list) {
        // Zeroed inside the loop so that the formula sees the measures of this entity alone.
        // Afterwards the criterion holds those of the last entity measured, not a total.
        ZeroSums();
        e->AccumulateMeasures(*this);
        // With no formula nothing can fail, but the measures are still taken.
        if (m_strFormule.empty()) continue;
        records.Bind(context.m_dico, *e);
        // Bind does not set CRITERE itself, so it is added after it.
        context.m_dico.SetCategory("CRITERE", static_cast<XEntityMesures*>(this));
        double value = 0.0;
        // An evaluation error ends the check: the failures found so far are returned, and the
        // entity at fault is not among them.
        if (!formula.Evaluate(context, value)) return appended;
        if (value == 0.0) {
            failures.push_back(e);
            ++appended;
        }
    }
    return appended;
}

// Replaces the text. With the line and arc bits set, "LIGNE, ARC, " follows the opening string,
// then the selection; each word brings its own separator. The kind bits are only described here,
// as SelectEntities does not consult them.
void CCritere::GetDescription(std::string& text) const {
    text = GetString(53471);
    static constexpr struct {
        int bit;
        const char* word;
    } kWords[] = {{kBitLigne, "LIGNE, "},       {kBitCercle, "CERCLE, "},   {kBitArc, "ARC, "},
                  {kBitAttribut, "ATTRIBUT, "}, {kBitSymbole, "SYMBOLE, "}, {kBitTexte, "TEXTE, "}};
    if (m_nKindBits == 0) {
        text += "TOUTES, ";
    } else {
        for (const auto& w : kWords)
            if (HasKindBit(w.bit)) text += w.word;
    }
    text += m_strSelection;
}

// The name, the formula and the selection stay, so the criterion can be evaluated again.
void CCritere::ResetAccumulator() {
    Reset();
    m_nKindBits = 0;
    m_nFlags = 0;
    m_dValeur = 0.0;
}

// Reading must follow the order and widths of writing: three strings, 32 bits of kinds, 16 bits of
// flags. A criterion read back has the value 0 until Evaluate succeeds.
void CCritere::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_strNom);
        ar.WriteString(m_strFormule);
        ar.WriteString(m_strSelection);
        ar.WriteU32(m_nKindBits);
        ar.WriteU16(m_nFlags);
        return;
    }
    ar.ReadString(m_strNom);
    ar.ReadString(m_strFormule);
    ar.ReadString(m_strSelection);
    m_nKindBits = ar.ReadU32();
    m_nFlags = ar.ReadU16();
    // Working values are never stored.
    Reset();
    m_dValeur = 0.0;
}
