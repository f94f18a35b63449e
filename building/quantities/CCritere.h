// A selection criterion: a selection formula that picks entities of the
// drawing (or every entity of one layer through "CALQUE=name"), and a
// quantity or check formula evaluated over the measures those entities add
// up, which formulas read as the record CRITERE.
//
// Quote lines own their criteria, a rule embeds one, dialogs and views keep
// temporary ones; other subsystems use one as a scratch accumulator of
// measures. The kind bits only serve the criterion dialog and the
// description. User-interface thread only: the formula context and the empty
// entities of a selection live for one call.
#pragma once

#include "entities/XEntityMesures.h"
#include "platform/archive/Serializable.h"

#include <cstdint>
#include <string>
#include <vector>

class XCritereDocument;
class XDico;
class XEntity;

class CCritere : public platform::Serializable, public XEntityMesures {
    KST_DECLARE_SERIAL(CCritere)

public:
    // Bit numbers are the entity kind codes.
    enum KindBit : int {
        kBitLigne = 0,
        kBitTexte = 1,
        kBitArc = 2,
        kBitPoint = 3,
        kBitPolyligne = 4,
        kBitCercle = 5,
        kBitSymbole = 6,
        kBitSurface = 7,
        kBitSolide = 8,
        kBitAttribut = 10,
    };
    // The formula scale of criteria.
    static constexpr double kScale = 200.0;

    CCritere() = default;
    explicit CCritere(std::string selection) : m_strSelection(std::move(selection)) {}

    // The selection formula, as the field book's criterion editor edits it.
    const std::string& GetText() const { return m_strSelection; }
    void SetText(std::string text) { m_strSelection = std::move(text); }
    bool IsEmpty() const { return m_strSelection.empty(); }

    void SetKindBit(int bit, bool on);
    bool HasKindBit(int bit) const;

    // Appends the selected entities of the drawing and returns how many.
    int SelectEntities(std::vector<XEntity*>& list, bool includeHidden) const;
    int SelectEntities(const XCritereDocument& drawing, std::vector<XEntity*>& list,
                       bool includeHidden) const;
    // Measures the selected entities (hidden layers included) and evaluates
    // the quantity formula over them; false when it gave no value (the value
    // is then left as it was).
    bool Evaluate();
    bool Evaluate(const XCritereDocument& drawing);
    // Checks every selected entity with the check formula: each failure
    // appends its entity, and a selection of nothing appends one null
    // entry. An evaluator error ends the check early. Returns how many were
    // appended.
    int Verify(std::vector<const XEntity*>& failures);
    int Verify(const XCritereDocument& drawing, std::vector<const XEntity*>& failures);
    // The one-line description of list boxes.
    void GetDescription(std::string& text) const;
    std::string GetDescription() const {
        std::string text;
        GetDescription(text);
        return text;
    }

    // Value, measures and kind bits back to those of a new criterion.
    void ResetAccumulator();

    void Serialize(platform::Archive& ar) override;

    std::string m_strNom;
    double m_dValeur = 0.0;
    std::string m_strFormule;   // quantity or check formula
    std::string m_strSelection; // empty selects every entity
    std::uint32_t m_nKindBits = 0;
    std::uint16_t m_nFlags = 0;

private:
    void ZeroSums();
};
