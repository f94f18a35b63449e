/*
 * Checks the first model of a DGN drawing against a catalogue of permitted cells, lines and texts
 * and keeps one error record for each element that no entry accepts. A run loads the catalogue,
 * asks the user, reports wrong level names, then sends each element by its exact class to the
 * cell, line or text check. These checks return true on a match and otherwise end in AddError. The
 * error records point into the catalogue, so they must be cleared before it is rebuilt.
 */
#include "checker/lorvex/CVerificateurFondDePlan.h"

#include "checker/lorvex/DecomposerMatrice2d.h"
#include "checker/lorvex/LorvexCatalogue.h"
#include "checker/lorvex/LorvexNiveaux.h"
#include "platform/drawing/DgDimension.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <typeinfo>

using namespace platform::drawing;
using platform::text::Format;

// What sets the V2+ check apart from the V3 one. The header is a format string that receives the
// scale as its one argument, so it must keep exactly one floating-point conversion.
struct CVerificateurFondDePlan::Version {
    void (CVerificateurFondDePlan::*charger)(bool);
    const char* question;
    const char* header;
    bool v3;
};

namespace {

// Gives the scale a cell entry must have on both axes. With s at 2.0, kCarte gives 2.0 and kUn
// 1.0; kZero gives 0.0, which ComparerCellule takes as a scale not to compare.
double ScaleOf(lorvex::XEchelleCellule kind, double s) {
    switch (kind) {
    case lorvex::XEchelleCellule::kCarte:
        return s;
    case lorvex::XEchelleCellule::kUn:
        return 1.0;
    case lorvex::XEchelleCellule::kZero:
        break;
    }
    return 0.0;
}

// A graphic element the walk does not check: control elements (the
// header's settings, application data) are no drawing and are not counted.
bool IsUncheckedGraphic(const DgElement& element) {
    // In the first model this is reached only by classes the walk did not send to a check. In the
    // other models it also counts lines, texts and cells, since nothing there is compared.
    if (dynamic_cast<const DgGraphicsElement*>(&element)) return true;
    if (const auto* opaque = dynamic_cast<const DgOpaqueElement*>(&element)) {
        // The V7 graphic kinds the database keeps as bytes: curves, conics,
        // surfaces, solids, B-splines, point strings, cones.
        static constexpr int kGraphic[] = {11, 13, 18, 19, 21, 22, 23, 24, 25, 27, 35, 36};
        return std::find(std::begin(kGraphic), std::end(kGraphic), opaque->ElementType()) !=
               std::end(kGraphic);
    }
    return false;
}

// The mask covers the ten mismatch bits from 0x01 to 0x200; a flag added at 0x400 would not count
// until the mask is widened. For example, 0x21, level and line style, counts 2.
int CountBits(std::uint16_t bits) {
    return std::popcount(static_cast<unsigned>(bits & 0x3FF));
}

} // namespace

// The result is false in every case, so that a check can record its error and return its verdict
// in one statement. The record owns its texts, but the candidates remain the catalogue's.
bool CVerificateurFondDePlan::AddError(platform::drawing::DgElementId element, std::uint16_t bits,
                                       std::string summary, std::string detail,
                                       std::vector<const CCahierDesChargesItem*> candidates) {
    auto error = std::make_unique<CCahierDesChargesError>();
    error->m_idElement = element;
    error->m_nBits = static_cast<std::int16_t>(bits);
    error->m_strSummary = std::move(summary);
    error->m_strDetail = std::move(detail);
    error->m_arrCandidates = std::move(candidates);
    m_arrErreurs.push_back(std::move(error));
    return false;
}

bool CVerificateurFondDePlan::VerifierV2Plus(double scale) {
    static const Version v{
        &CVerificateurFondDePlan::ChargerCatalogueV2Plus,
        "Voulez-vous vérifier le cahier des charge Lorvex200 V2+ sur l'ensemble du dessin?",
        "\nVERIFICATION V2 FOND DE PLAN ECHELLE %.0lf\n", false};
    return Verifier(v, scale);
}

bool CVerificateurFondDePlan::VerifierV3(double scale) {
    static const Version v{&CVerificateurFondDePlan::ChargerCatalogueV3,
                           "Voulez-vous vérifier le cahier des charge Lorvex200 V3 sur l'ensemble du dessin?",
                           "\nVERIFICATION V3 FOND DE PLAN ECHELLE %.0lf\n", true};
    return Verifier(v, scale);
}

// Returns false only when there is no host or the user declines; true means that the check ran,
// with or without errors. The catalogue is loaded before the question, so even a refusal leaves
// the old errors gone and the catalogue of this version in place.
bool CVerificateurFondDePlan::Verifier(const Version& version, double scale) {
    ViderErreurs();
    // Reset on each run, or the count would add to that of the run before.
    m_nNotExamined = 0;
    (this->*version.charger)(scale == 200.0);
    DgnDatabase* db = m_pHost ? m_pHost->Database() : nullptr;
    if (!m_pHost || !m_pHost->AskYesNo(version.question)) return false;
    const std::vector<DgElementId> models = db ? db->Models() : std::vector<DgElementId>{};
    // The list is filled only from a database, so db is not null inside this block.
    if (!models.empty()) {
        Report(Format(version.header, scale));
        VerifierNomsNiveaux(version.v3);
        for (const DgElementId& id : db->ModelElements(models.front())) {
            const auto* element = db->Lookup(id.GetNumber());
            if (!element) continue;
            // The exact class is compared, so a class derived from a listed one is not checked as
            // its base; it falls through to the count of elements not examined.
            const std::type_info& t = typeid(*element);
            if (t == typeid(DgCellHeader2d)) {
                VerifierCellule(static_cast<const DgCellHeader&>(*element));
            } else if (t == typeid(DgLine2d) || t == typeid(DgLineString2d) || t == typeid(DgShape2d) ||
                       t == typeid(DgArc2d) || t == typeid(DgEllipse2d) || t == typeid(DgComplexShape) ||
                       t == typeid(DgComplexString) || t == typeid(DgDimension2d) ||
                       t == typeid(DgDimension3d)) {
                VerifierLigne(static_cast<const DgGraphicsElement&>(*element));
            } else if (t == typeid(DgText2d) || t == typeid(DgTextNode2d)) {
                VerifierTexte(static_cast<const DgGraphicsElement&>(*element));
            } else if (IsUncheckedGraphic(*element)) {
                ++m_nNotExamined;
            }
        }
        // Only the first model is the base map; what the others hold is
        // counted, so that success never covers elements nobody looked at.
        for (std::size_t i = 1; i < models.size(); ++i)
            for (const DgElementId& other : db->ModelElements(models[i]))
                if (const DgElement* element = db->Lookup(other.GetNumber());
                    element && IsUncheckedGraphic(*element))
                    ++m_nNotExamined;
        if (m_nNotExamined)
            Report(Format("%zu élément(s) non vérifié(s): autres modèles ou types d'éléments non contrôlés\n",
                          m_nNotExamined));
    }
    if (m_arrErreurs.empty()) {
        std::string text = "Vérification effectuée avec succés";
        if (m_nNotExamined) text += Format("\n%zu élément(s) n'ont pas été vérifiés", m_nNotExamined);
        m_pHost->Inform(text);
    } else {
        // The host receives the checker itself; the candidates of its errors are valid only as
        // long as the catalogue is neither cleared nor rebuilt.
        m_pHost->ShowErrors(*this);
    }
    return true;
}

void CVerificateurFondDePlan::ChargerCatalogueV2Plus(bool is200) {
    // The errors go before the catalogue, because their candidates point to the entries the clear
    // below destroys. Verifier has already emptied them, but the loader keeps this order by
    // itself.
    ViderErreurs();
    // Built once per check: a second build must not hold every entry twice.
    m_arrCatalogue.clear();
    // Any scale other than 200 takes 5.0 and the 500 columns of the tables. The value is one of
    // two literals, so the exact test against 2.0 below is reliable.
    const double s = is200 ? 2.0 : 5.0;
    for (const lorvex::XSerieCellules& run : lorvex::CellulesV2Plus())
        for (const lorvex::XCelluleLorvex& c : run.cells) {
            // One factor serves for X and Y. An entry with a name500 takes that name when s is
            // 5.0; without one it keeps its ordinary name at both scales.
            const double k = ScaleOf(run.scale, s);
            Add(CCahierDesChargesItem::Cellule(c.label, run.level, run.colour,
                                               c.name500 && s != 2.0 ? c.name500 : c.name, k, k));
        }
    // A style marked mapScale is expected at the map's factor, 2.0 or 5.0; the others keep the
    // fixed scale of the table.
    for (const lorvex::XLigneLorvex& l : lorvex::LignesV2Plus())
        Add(CCahierDesChargesItem::Ligne(l.label, l.level, l.colour, l.weight, l.style,
                                         l.mapScale ? s : l.styleScale));
    // Texts are added last, so the catalogue ends with a text entry when the table has one.
    // VerifierCellule reads that last entry for the level and colour it shows.
    for (const lorvex::XTexteLorvex& t : lorvex::TextesV2Plus())
        Add(CCahierDesChargesItem::Texte(t.label, t.level, t.colour, t.font,
                                         is200 ? t.height200 : t.height500, is200 ? t.width200 : t.width500));
}

void CVerificateurFondDePlan::ChargerCatalogueV3(bool is200) {
    ViderErreurs();
    // Emptied so that entries of a V2+ run cannot accept elements in a V3 check.
    m_arrCatalogue.clear();
    const double s = is200 ? 2.0 : 5.0;
    for (const lorvex::XSerieCellules& run : lorvex::CellulesV3())
        for (const lorvex::XCelluleLorvex& c : run.cells) {
            // Cell names do not change with the map scale here: unlike the V2+ loader, this one
            // does not read name500.
            const double k = ScaleOf(run.scale, s);
            Add(CCahierDesChargesItem::Cellule(c.label, run.level, run.colour, c.name, k, k));
        }
    for (const lorvex::XLigneLorvex& l : lorvex::LignesV3())
        Add(CCahierDesChargesItem::Ligne(l.label, l.level, l.colour, l.weight, l.style,
                                         l.mapScale ? s : l.styleScale));
    for (const lorvex::XTexteLorvex& t : lorvex::TextesV3())
        Add(CCahierDesChargesItem::Texte(t.label, t.level, t.colour, t.font,
                                         is200 ? t.height200 : t.height500, is200 ? t.width200 : t.width500));
}

void CVerificateurFondDePlan::VerifierNomsNiveauxV2Plus() {
    VerifierNomsNiveaux(false);
}

void CVerificateurFondDePlan::VerifierNomsNiveauxV3() {
    VerifierNomsNiveaux(true);
}

// Compares the names of the drawing's levels with the table of the version. Differences go to the
// report only: no error record is added. Levels that the table does not list are passed over.
void CVerificateurFondDePlan::VerifierNomsNiveaux(bool v3) {
    DgnDatabase* db = m_pHost ? m_pHost->Database() : nullptr;
    if (!db) return;
    const std::span<const XNiveauLorvex> table = v3 ? NiveauxLorvexV3() : NiveauxLorvexV2Plus();
    for (const DgElementId& id : db->Levels()) {
        const auto* level = dynamic_cast<const DgLevelTableRecord*>(db->Lookup(id.GetNumber()));
        if (!level || level->IsErased()) continue;
        for (const XNiveauLorvex& expected : table) {
            // An unchecked row does not end the search, so a later checked row with the same
            // number can still apply.
            if (expected.number != level->m_number || !expected.checked) continue;
            if (level->m_name != expected.name)
                Report("FATAL --> Nom du niveau " + std::to_string(expected.number) +
                       " invalide: " + level->m_name + " au lieu de " + expected.name + "\n");
            // The first checked row of a number decides; later rows with that number are not read.
            break;
        }
    }
}

// Looks at the level alone, whatever the entry's other attributes. The summaries use it to tell a
// level unknown to a kind from one that is merely combined wrongly.
bool CVerificateurFondDePlan::ExisteNiveau(std::uint32_t kind, std::uint32_t level) const {
    for (const auto& item : m_arrCatalogue)
        if (item->m_nKind == kind && item->m_nLevel == level) return true;
    return false;
}

bool CVerificateurFondDePlan::ExisteCouleur(std::uint32_t kind, std::uint32_t colour) const {
    for (const auto& item : m_arrCatalogue)
        if (item->m_nKind == kind && item->m_nColor == colour) return true;
    return false;
}

namespace {

// The entries of a kind, best first: the fewest mismatch bits, the last
// in catalogue order among equals. Empty when one entry matches.
template <class Compare>
bool RankCandidates(const std::vector<std::unique_ptr<CCahierDesChargesItem>>& catalogue, std::uint32_t kind,
                    Compare compare, std::vector<const CCahierDesChargesItem*>& list, std::uint16_t& last) {
    // Higher than the ten bits that can differ, so the first entry compared goes to the front.
    int best = 255;
    for (const auto& item : catalogue) {
        if (item->m_nKind != kind) continue;
        std::uint16_t bits = 0;
        // A match ends the search at once. The list and the bits may then be partly filled; both
        // callers return without reading them.
        if (compare(*item, bits)) return true;
        // Overwritten at each entry, so the caller gets the bits of the last entry compared, not
        // those of the front one.
        last = bits;
        const int count = CountBits(bits);
        // Entries A, B, C and D with 2, 1, 1 and 3 differences end as C, B, A, D. Only the front
        // is sure to have the lowest count: entries appended behind it keep catalogue order, so
        // one with 3 differences can precede one with 2.
        if (count <= best) {
            best = count;
            list.insert(list.begin(), item.get());
        } else {
            list.push_back(item.get());
        }
    }
    return false;
}

} // namespace

// Ranks the line entries first; if none accepts the element, a second pass over the catalogue
// finds which of its values no line entry has, and these make up the summary.
bool CVerificateurFondDePlan::VerifierLigne(const DgGraphicsElement& element) {
    std::vector<const CCahierDesChargesItem*> candidates;
    std::uint16_t bits = 0;
    if (RankCandidates(
            m_arrCatalogue, CCahierDesChargesItem::kLigne,
            [&element](const CCahierDesChargesItem& item, std::uint16_t& b) {
                return item.ComparerLigne(element, b);
            },
            candidates, bits))
        return true;
    // These are the element's own values. For a complex chain the bits come from a component
    // instead, so the values shown need not be the ones that differed.
    const std::uint32_t level = lorvex::LevelNumber(element);
    const std::string styleName = lorvex::LineStyleName(element);
    const double styleScale = lorvex::LineStyleScale(element);
    const double weight = element.Weight();
    std::string summary = "LIGNE: erreur";
    // Each attribute is looked up by itself. If one entry allows level 4 with colour 2 and another
    // level 6 with colour 5, an element on level 4 in colour 5 matches neither, yet the summary
    // names neither level nor colour.
    if (!ExisteNiveau(CCahierDesChargesItem::kLigne, level)) summary += " niveau";
    if (!ExisteCouleur(CCahierDesChargesItem::kLigne, element.Color())) summary += " couleur";
    // Each flag may be set by a different entry, so all three can be true although no single entry
    // matches.
    bool weightKnown = false, styleKnown = false, scaleKnown = false;
    for (const auto& item : m_arrCatalogue) {
        if (item->m_nKind != CCahierDesChargesItem::kLigne) continue;
        weightKnown = weightKnown || std::fabs(item->m_dWeight - weight) <= 1e-05;
        styleKnown = styleKnown || item->m_strLineStyle == styleName;
        scaleKnown = scaleKnown || std::fabs(item->m_dLineStyleScale - styleScale) <= 1e-4;
    }
    if (!weightKnown) summary += " épaisseur";
    // LineStyleName gives digits for a standard style, so the summary names the style and its
    // scale for custom styles only.
    if (!styleName.empty() && !std::isdigit(static_cast<unsigned char>(styleName[0]))) {
        if (!styleKnown) summary += "Type de ligne";
        if (!scaleKnown) summary += "Échelle Type de ligne";
    }
    std::string detail = Format(
        "LIGNE %s - niveau %d - couleur %d - type de ligne %s - échelle type de ligne %.2lf épaisseur %d\n",
        lorvex::ClassName(element).c_str(), static_cast<int>(level), static_cast<int>(element.Color()),
        styleName.c_str(), styleScale, static_cast<int>(element.Weight()));
    // The list is empty when the catalogue has no line entry, and front() would then be undefined.
    // The detail quotes only the best entry; the record takes the whole list.
    if (!candidates.empty()) {
        const CCahierDesChargesItem& c = *candidates.front();
        detail += Format("   REGLE: niveau %d - couleur %d - type de ligne %s - échelle type de ligne %.2lf "
                         "épaisseur %.2lf\n",
                         static_cast<int>(c.m_nLevel), static_cast<int>(c.m_nColor), c.m_strLineStyle.c_str(),
                         c.m_dLineStyleScale, c.m_dWeight);
    }
    return AddError(element.ElementId(), bits, std::move(summary), std::move(detail), std::move(candidates));
}

// Follows the same course as VerifierLigne. It relies on its caller to pass texts and text nodes,
// since ComparerTexte accepts any other element at the first text entry.
bool CVerificateurFondDePlan::VerifierTexte(const DgGraphicsElement& element) {
    std::vector<const CCahierDesChargesItem*> candidates;
    std::uint16_t bits = 0;
    if (RankCandidates(
            m_arrCatalogue, CCahierDesChargesItem::kTexte,
            [&element](const CCahierDesChargesItem& item, std::uint16_t& b) {
                return item.ComparerTexte(element, b);
            },
            candidates, bits))
        return true;
    std::uint32_t font = 0;
    double width = 0, height = 0;
    // The result is not tested: for an element without text properties the zeros set above are
    // shown.
    lorvex::TextValues(element, font, width, height);
    const std::uint32_t level = lorvex::LevelNumber(element);
    std::string summary = "TEXTE: erreur";
    if (!ExisteNiveau(CCahierDesChargesItem::kTexte, level)) summary += " niveau";
    if (!ExisteCouleur(CCahierDesChargesItem::kTexte, element.Color())) summary += " couleur";
    bool fontKnown = false, sizeKnown = false;
    for (const auto& item : m_arrCatalogue) {
        if (item->m_nKind != CCahierDesChargesItem::kTexte) continue;
        fontKnown = fontKnown || item->m_nFont == font;
        // Width and height must come from the same entry. A width known from one entry and a
        // height known from another still add "taille" to the summary.
        sizeKnown = sizeKnown || (std::fabs(item->m_dWidth - width) <= 1e-05 &&
                                  std::fabs(item->m_dHeight - height) <= 1e-05);
    }
    if (!fontKnown) summary += " police";
    if (!sizeKnown) summary += " taille";
    std::string detail =
        Format("TEXTE %s - niveau %d - couleur %d - police %d - largeur %.2lf - hauteur %.2lf\n",
               lorvex::ClassName(element).c_str(), static_cast<int>(level), static_cast<int>(element.Color()),
               static_cast<int>(font), width, height);
    if (!candidates.empty()) {
        const CCahierDesChargesItem& c = *candidates.front();
        detail += Format("   REGLE: niveau %d - couleur %d - police %d - largeur %.2lf - hauteur %.2lf\n",
                         static_cast<int>(c.m_nLevel), static_cast<int>(c.m_nColor),
                         static_cast<int>(c.m_nFont), c.m_dWidth, c.m_dHeight);
    }
    return AddError(element.ElementId(), bits, std::move(summary), std::move(detail), std::move(candidates));
}

// Only entries bearing the cell's name become candidates, in catalogue order and without ranking.
// The cell conforms as soon as one of them accepts it.
bool CVerificateurFondDePlan::VerifierCellule(const DgCellHeader& cell) {
    std::vector<const CCahierDesChargesItem*> candidates;
    for (const auto& item : m_arrCatalogue)
        if (item->m_nKind == CCahierDesChargesItem::kCellule && item->m_strCellName == cell.Name())
            candidates.push_back(item.get());
    // Stays in force when no entry has the cell's name, which leads to the message that the cell
    // is not in the specification. With candidates, each comparison overwrites it, and the bits of
    // the last one remain.
    std::uint16_t bits = kLorvexNomCellule;
    for (const CCahierDesChargesItem* c : candidates)
        if (c->ComparerCellule(cell, bits)) return true;
    const XEchellesRotation scales = DecomposerMatrice2d(cell.Transformation());
    // The level and colour shown: those of the last component that differs
    // from the last catalogue entry's.
    std::uint32_t level = 0, colour = 0;
    if (!m_arrCatalogue.empty()) {
        level = m_arrCatalogue.back()->m_nLevel;
        colour = m_arrCatalogue.back()->m_nColor;
    }
    // The starting pair stays fixed, so each component is compared with the catalogue's values and
    // not with the previous component's. From level 4, components on levels 7, 4 and 9 show 9, and
    // components on 7 and 4 show 7. Without a database the starting values are shown.
    const std::uint32_t startLevel = level, startColour = colour;
    if (DgnDatabase* db = cell.Database())
        for (std::uint64_t number : cell.ComponentNumbers()) {
            const auto* part = dynamic_cast<const DgGraphicsElement*>(db->Lookup(number));
            if (!part || part->IsErased()) continue;
            if (const std::uint32_t l = lorvex::LevelNumber(*part); l != startLevel) level = l;
            if (part->Color() != startColour) colour = part->Color();
        }
    std::string text;
    if (bits) {
        text = "Erreur de:";
        // The words follow this order whatever the entry: bits 0x09 give "Erreur de: niveau
        // échelle".
        if (bits & kLorvexNiveau) text += " niveau";
        if (bits & kLorvexCouleur) text += " couleur";
        if (bits & kLorvexEchelle) text += " échelle";
        if (bits & kLorvexNomCellule) text += " la cellule ne fait pas partie du cahier des charges";
    }
    const std::string first = Format(
        "CELLULE %s - niveau %d - couleur %d - échelleX %.2lf - échelle Y %.2lf\n", cell.Name().c_str(),
        static_cast<int>(level), static_cast<int>(colour), scales.xScale, scales.yScale);
    // The detail quotes each candidate, whereas lines and texts quote only the best one.
    std::string detail = first;
    for (const CCahierDesChargesItem* c : candidates)
        detail += Format("  REGLE %s - niveau %d - couleur %d - échelleX %.2lf - échelle Y %.2lf\n",
                         c->m_strCellName.c_str(), static_cast<int>(c->m_nLevel),
                         static_cast<int>(c->m_nColor), c->m_dXScale, c->m_dYScale);
    // Cells also go to the host's report while the walk runs; failed lines and texts are kept only
    // as error records.
    Report(first);
    for (const CCahierDesChargesItem* c : candidates) {
        Report(Format("  REGLE %s - niveau %d - couleur %d - échelleX %.2lf - échelle Y %.2lf\n",
                      c->m_strCellName.c_str(), static_cast<int>(c->m_nLevel), static_cast<int>(c->m_nColor),
                      c->m_dXScale, c->m_dYScale));
        // The same text, from the last candidate's bits, stands under each rule. Without
        // candidates the report has only the cell's line, and the reason appears in the error's
        // summary.
        Report("  ERREUR: " + text + "\n");
    }
    // The candidates are moved away here, so this must follow the loops that read them.
    return AddError(cell.ElementId(), bits, "CELLULE " + cell.Name() + ": " + text, std::move(detail),
                    std::move(candidates));
}
