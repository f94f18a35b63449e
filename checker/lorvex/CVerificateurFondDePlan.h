// One check of a DGN utility base map against version V2+ or V3 of its
// specification at 1/200 or 1/500.
//
// A run builds the catalogue of the version, checks the level names, walks
// the cells, linear elements and texts of the drawing's first model against
// the catalogue and keeps one error record per faulty element; the report
// gets the header, the level-name faults, the faulty cells and what the
// walk could not examine. It reads the drawing and changes nothing in it.
#pragma once

#include "checker/lorvex/CCahierDesChargesError.h"
#include "checker/lorvex/CCahierDesChargesItem.h"
#include "checker/lorvex/XFondDePlanHost.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::drawing {
class DgElement;
class DgGraphicsElement;
class DgCellHeader;
class DgnDatabase;
} // namespace platform::drawing

class CVerificateurFondDePlan {
public:
    explicit CVerificateurFondDePlan(XFondDePlanHost* host = nullptr) : m_pHost(host) {}

    // False when the user declines the question; true otherwise, errors or not.
    bool VerifierV2Plus(double scale);
    bool VerifierV3(double scale);

    // Empty the catalogue, then fill it in the version's order.
    void ChargerCatalogueV2Plus(bool is200);
    void ChargerCatalogueV3(bool is200);

    void VerifierNomsNiveauxV2Plus();
    void VerifierNomsNiveauxV3();

    // True when the element conforms; otherwise one error record is added.
    bool VerifierCellule(const platform::drawing::DgCellHeader& cell);
    bool VerifierLigne(const platform::drawing::DgGraphicsElement& element);
    bool VerifierTexte(const platform::drawing::DgGraphicsElement& element);

    // Names the database's levels after the version's table; levels the
    // table does not name keep theirs.
    void RenommerNiveauxV2Plus(platform::drawing::DgnDatabase& db);
    void RenommerNiveauxV3(platform::drawing::DgnDatabase& db);

    bool ExisteNiveau(std::uint32_t kind, std::uint32_t level) const;
    bool ExisteCouleur(std::uint32_t kind, std::uint32_t colour) const;
    void ViderErreurs() { m_arrErreurs.clear(); }

    const std::vector<std::unique_ptr<CCahierDesChargesItem>>& Catalogue() const { return m_arrCatalogue; }
    const std::vector<std::unique_ptr<CCahierDesChargesError>>& Erreurs() const { return m_arrErreurs; }
    // The elements the last run did not examine: those of the models after
    // the first, and those of classes it does not check.
    std::size_t NonExamines() const { return m_nNotExamined; }

private:
    // Files the element's error; false, as a check that failed answers.
    bool AddError(platform::drawing::DgElementId element, std::uint16_t bits, std::string summary,
                  std::string detail, std::vector<const CCahierDesChargesItem*> candidates);
    struct Version;
    bool Verifier(const Version& version, double scale);
    void VerifierNomsNiveaux(bool v3);
    void Add(CCahierDesChargesItem item) {
        m_arrCatalogue.push_back(std::make_unique<CCahierDesChargesItem>(std::move(item)));
    }
    void Report(const std::string& text) {
        if (m_pHost) m_pHost->Report(text);
    }

    XFondDePlanHost* m_pHost;
    std::vector<std::unique_ptr<CCahierDesChargesItem>> m_arrCatalogue;
    std::vector<std::unique_ptr<CCahierDesChargesError>> m_arrErreurs;
    std::size_t m_nNotExamined = 0;
};
