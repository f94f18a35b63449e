// One line of a quote: an Article priced from its quantity, which its
// criteria measure on the drawing (or the user types), or a line of text,
// glossary, sub-total or total.
//
// A line owns its criteria. The amounts are working values of the last
// computation, yet they are stored, so a quote read back shows what was
// written without recomputing.
#pragma once

#include "building/quantities/CCritere.h"
#include "platform/archive/Serializable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XCritereDocument;
class XDico;

class CArticle : public platform::Serializable {
    KST_DECLARE_SERIAL(CArticle)

public:
    // Bit numbers of the kind word: exactly one is set.
    enum KindBit : int {
        kBitArticle = 0,
        kBitTexte = 1,
        kBitGlossaire = 2,
        kBitSousTotal = 3,
        kBitSousTotalMasquant = 4,
        kBitTotal = 5,
        kKindBitCount = 6,
    };
    static constexpr double kDefaultTauxTva = 20.6;

    CArticle() = default;
    CArticle(const CArticle& other);
    CArticle& operator=(const CArticle&) = delete;

    // Kind Article, VAT rate 20.6, quantity, price and amounts 0, not
    // masked; texts and criteria stay.
    void Reset();
    void DeleteCriteria();
    bool IsKind(int bit) const { return bit >= 0 && bit < 16 && (m_nKind & (1u << bit)) != 0; }
    void SetKindBit(int bit, bool on);
    // Makes the line of exactly that kind.
    void SetKind(int bit) { m_nKind = static_cast<std::uint16_t>(1u << bit); }

    // net := quantity x price x (1 - discount); VAT := net x rate / 100; gross := net + VAT.
    void ComputeAmounts();
    // An Article's amounts, added to the three sums; other kinds add nothing.
    void AddToTotals(double& net, double& vat, double& gross);
    // The sum of the criteria values; a line without criteria keeps its quantity.
    void ComputeQuantity();
    void ComputeQuantity(const XCritereDocument& drawing);
    // The line as copied text: code, label, quantity, price, VAT, net, gross.
    void FormatLine(std::string& text) const;

    void Serialize(platform::Archive& ar) override;
    // The record LIGNE over a line.
    static void RegisterRecord(XDico& dico, CArticle* prototype);

    std::uint16_t m_nKind = 1u << kBitArticle;
    std::string m_strCode;
    std::string m_strLibelle;
    std::string m_strUnite;
    double m_dQuantite = 0.0;
    double m_dPrixUnitaire = 0.0;
    double m_dTauxTva = kDefaultTauxTva;
    double m_dTva = 0.0;
    double m_dNetHt = 0.0;
    double m_dNetTtc = 0.0;
    double m_dRemise = 0.0;
    bool m_bMasque = false; // printing only
    std::vector<std::unique_ptr<CCritere>> m_criteres;
};
