/*
 * Turns a V3 drawing into a V2+ one in place, in an order that matters. ConvertirDessinV3V2 asks
 * for consent, then walks the first model twice: first to shift the levels of what is not a cell,
 * then to treat each cell by its rule and retouch the texts. Rules that need other geometry go to
 * RemplacerCelluleParBibliotheque, which copies a library cell, or to DecomposerCellule, which
 * frees the cell's parts. When either returns false, an error flag is raised and the walk goes on
 * to the next element. The level names set at the end are what a later run is recognised by.
 */
#include "checker/lorvex/ConvertionV3V2.h"

#include "checker/lorvex/CConvertionV3V2Table.h"
#include "checker/lorvex/CVerificateurFondDePlan.h"
#include "checker/lorvex/DecomposerMatrice2d.h"
#include "checker/lorvex/LorvexNiveaux.h"
#include "checker/lorvex/NiveauxLorvex.h"
#include "entities/XBlock.h"
#include "entities/XCellBuilder.h"
#include "entities/XEntityDocument.h"
#include "platform/drawing/DgTransform.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

using namespace platform::drawing;
using platform::text::Format;

namespace {

// Every level the V2+ table names already bears its V2+ name: the drawing
// was converted once.
bool NamedAfterV2Plus(DgnDatabase& db) {
    // Levels whose number is not in the table are ignored, while a single listed level under
    // another name settles the answer as false.
    int named = 0;
    for (const DgElementId& id : db.Levels()) {
        const auto* level = dynamic_cast<const DgLevelTableRecord*>(db.Lookup(id.GetNumber()));
        if (!level || level->IsErased()) continue;
        for (const XNiveauLorvex& v2 : NiveauxLorvexV2Plus())
            if (v2.number == level->m_number) {
                if (level->m_name != v2.name) return false;
                ++named;
            }
    }
    // A drawing that holds none of the table's levels gives no sign of a conversion, so it must
    // not pass as converted.
    return named > 0;
}

// Fills a fresh 1/200 catalogue on each call and looks at its cell rows only, since line and text
// rows bear no cell name to compare.
bool InCatalogueV2Plus(const std::string& name) {
    CVerificateurFondDePlan catalogue;
    catalogue.ChargerCatalogueV2Plus(true);
    for (const auto& item : catalogue.Catalogue())
        if (item->m_nKind == CCahierDesChargesItem::kCellule && item->m_strCellName == name) return true;
    return false;
}

} // namespace

// The old cell is erased only after its copy is placed and dressed, so a missing library cell or a
// failed copy leaves the old one in the drawing.
bool RemplacerCelluleParBibliotheque(XConvertionHost& host, DgElementId model, DgElementId oldCell,
                                     const std::string& libraryCell, std::uint32_t level, int) {
    DgnDatabase* db = host.Database();
    XEntityDocument* doc = host.Document();
    if (!db) return false;
    std::string oldName;
    if (const auto* cell = dynamic_cast<const DgCellHeader*>(db->Lookup(oldCell.GetNumber())))
        oldName = cell->Name();
    const XBlock* block = doc ? doc->FindBlock(libraryCell) : nullptr;
    DgnDatabase* library = doc ? doc->GetCellLibrary() : nullptr;
    // The id belongs to the library's database, not the drawing's. Without a block the 0 only
    // fills the place, and the test below refuses the case.
    const DgElementId source(library, block ? block->m_dgnCellId : 0);
    if (!block || !source.IsValid()) {
        host.Report(
            Format("La bibliothèque de cellule de votre codification doit contenir le symbole %s pour "
                   "pouvoir remplacer les symboles %s\n",
                   libraryCell.c_str(), oldName.c_str()));
        return false;
    }
    try {
        Point3d origin;
        std::array<double, 9> placement{};
        std::uint64_t oldLevel = 0;
        std::uint32_t colour = 0;
        std::int32_t style = 0;
        {
            // Everything the copy inherits is read here, inside a block of its own, so that this
            // handle is gone before the same cell is opened for writing.
            auto old = db->Open<DgCellHeader>(oldCell);
            origin = old->Origin();
            placement = old->Transformation();
            oldLevel = old->LevelId().GetNumber();
            colour = old->Color();
            style = old->LineStyle();
        }
        const DgElementId cell = BuildCellFromModel(doc, source, model, false);
        if (cell.IsNull()) return false;
        // Always at scale 2, the V2+ cells' scale at 1/200, with the old turn.
        const double turn = DecomposerMatrice2d(placement).rotation;
        // Each call multiplies on the right, so a point is scaled first, then turned, then moved.
        // With an origin of (100, 50) and a quarter turn, the library point (1, 0) becomes (2, 0),
        // then (0, 2), then (100, 52). Another order of calls would scale or turn the origin too.
        Matrix3d m = Matrix3d::Identity();
        m.translate(Vector3d(origin.x(), origin.y(), 0));
        m.rotate(Eigen::AngleAxisd(turn, Vector3d::UnitZ()));
        m.scale(Vector3d(2, 2, 1));
        TransformDgElement(*db, cell, m);
        {
            auto w = db->Open<DgCellHeader>(cell, DgOpenMode::ForWrite);
            w->SetLevelId(DgElementId(db, oldLevel));
            w->SetLineStyle(style);
            w->SetColor(colour);
        }
        db->Open<DgElement>(oldCell, DgOpenMode::ForWrite)->Erase();
        // Level 0 in a rule means that the old cell's level, set just above, stays; another number
        // replaces it.
        if (level != 0) ApplyDgnLevelToElement(*db, cell, level);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool DecomposerCellule(XConvertionHost& host, DgElementId cell, std::uint32_t level, std::uint32_t colour,
                       std::uint32_t lineStyle, double weight) {
    DgnDatabase* db = host.Database();
    const auto* header = db ? dynamic_cast<const DgCellHeader*>(db->Lookup(cell.GetNumber())) : nullptr;
    if (!header) return false;
    // A copy of the name, because the last report needs it after the cell has been erased.
    const std::string name = header->Name();
    const DgElementId model = header->OwnerId();
    // The parts are cloned into the cell's owner, which must therefore be a model. A cell nested
    // in another cell has that cell as owner and is refused before anything changes.
    if (!dynamic_cast<const DgModel*>(db->Lookup(model.GetNumber()))) {
        host.Report(Format("Impossible de décomposer la cellule %s\n", name.c_str()));
        return false;
    }
    int texts = 0;
    try {
        for (const DgElementId& part : header->Components()) {
            const DgElement* element = db->Lookup(part.GetNumber());
            if (!element || element->IsErased()) continue;
            if (typeid(*element) == typeid(DgText2d)) {
                ++texts;
                continue;
            }
            // The part itself stays in the cell and goes with it; the drawing keeps this clone,
            // which takes the rule's attributes in place of the part's own.
            const DgElementId copy = db->CloneElement(part, *db, model);
            ApplyDgnLevelToElement(*db, copy, level);
            auto w = db->Open<DgGraphicsElement>(copy, DgOpenMode::ForWrite);
            w->SetColor(colour);
            w->SetLineStyle(static_cast<std::int32_t>(lineStyle));
            // The cast drops decimals: a weight of 4.0 gives 4, and 2.7 would give 2.
            w->SetWeight(static_cast<std::uint32_t>(weight));
        }
        db->Open<DgElement>(cell, DgOpenMode::ForWrite)->Erase();
    } catch (const std::exception&) {
        host.Report(Format("Impossible de décomposer la cellule %s\n", name.c_str()));
        return false;
    }
    // The texts of a decomposed cell are dropped; the report says how many.
    if (texts) host.Report(Format("%d texte(s) de la cellule %s supprimé(s)\n", texts, name.c_str()));
    return true;
}

// Both questions come before the first change, so a refusal leaves the drawing untouched.
bool ConvertirDessinV3V2(XConvertionHost& host, const CConvertionV3V2Table& table) {
    bool errors = false;
    if (!host.AskYesNo("Voulez-vous enregistrer le dessin après transformation du format V3 en format V2+?\n"
                       "(cette commande ne doit être exécutée qu'une seule fois)",
                       false))
        return false;
    DgnDatabase* db = host.Database();
    // Run twice, the levels would shift a second time.
    if (db && NamedAfterV2Plus(*db) &&
        !host.AskYesNo("Les niveaux portent déjà les noms V2+: le dessin semble déjà converti.\n"
                       "Voulez-vous décaler les niveaux une nouvelle fois?",
                       true))
        return false;
    host.Report("\nCONVERTION V3 V2\n");
    const std::vector<DgElementId> models = db ? db->Models() : std::vector<DgElementId>{};
    if (!models.empty()) {
        const DgElementId model = models.front();
        const std::vector<DgElementId> first = db->ModelElements(model);
        host.BeginProgress("Transformation V3->V2");
        // The two walks share the bar: the level shift its first half.
        const std::size_t steps = std::max<std::size_t>(1, 2 * first.size());
        std::size_t done = 0;
        int shown = -1;
        const auto step = [&] {
            const int percent = static_cast<int>(100 * ++done / steps);
            // The host is called only when the whole percentage changes, not for each element;
            // starting from -1 lets a first value of 0 through.
            if (percent != shown) host.StepProgress(shown = percent);
        };
        // The shift must precede the cell rules, whose level numbers are already V2+ ones: a part
        // freed onto level 2 would otherwise move to 3. Each element's own number is read once, so
        // 1 becomes 2 and 4 becomes 5, while 5 and above stay.
        for (const DgElementId& id : first) {
            step();
            const auto* element = dynamic_cast<const DgGraphicsElement*>(db->Lookup(id.GetNumber()));
            if (!element || typeid(*element) == typeid(DgCellHeader2d)) continue;
            const std::uint32_t level = db->LevelNumber(element->LevelId());
            if (level >= 1 && level <= 4) ApplyDgnLevelToElement(*db, id, level + 1);
        }
        host.Report("\nCONVERTION V3 V2\n");
        // The list is fixed before the walk, so the copies that replacing and decomposing add to
        // the model are not visited and not looked up in the rule table as if they were V3 cells.
        const std::vector<DgElementId> second = db->ModelElements(model);
        done = steps - std::min(steps / 2, second.size());
        for (const DgElementId& id : second) {
            step();
            const DgElement* element = db->Lookup(id.GetNumber());
            if (!element || element->IsErased()) continue;
            const std::type_info& t = typeid(*element);
            if (t == typeid(DgCellHeader2d)) {
                const std::string name = static_cast<const DgCellHeader*>(element)->Name();
                const CConvertionV3V2Cell* rule = table.Chercher(name);
                if (!rule) {
                    // A cell without a rule is no error when V2+ knows it under the same name; it
                    // then stays as it is.
                    if (!InCatalogueV2Plus(name)) {
                        errors = true;
                        host.Report(Format("La cellule %s ne figure pas dans la table de convertion\n",
                                           name.c_str()));
                    }
                    continue;
                }
                switch (rule->m_nKind) {
                case CConvertionV3V2Cell::kRemplacer:
                    if (!RemplacerCelluleParBibliotheque(host, model, id, rule->m_strV2, rule->m_nLevel))
                        errors = true;
                    break;
                case CConvertionV3V2Cell::kDecomposer:
                    if (!DecomposerCellule(host, id, rule->m_nLevel, rule->m_nColor, rule->m_nLineStyle,
                                           rule->m_dWeight))
                        errors = true;
                    break;
                case CConvertionV3V2Cell::kSupprimer:
                    db->Open<DgElement>(id, DgOpenMode::ForWrite)->Erase();
                    break;
                case CConvertionV3V2Cell::kRenommer:
                    // Renaming keeps the cell's geometry, scale and turn; as with a replacement,
                    // level 0 leaves the level alone.
                    db->Open<DgCellHeader>(id, DgOpenMode::ForWrite)->SetName(rule->m_strV2);
                    if (rule->m_nLevel != 0) ApplyDgnLevelToElement(*db, id, rule->m_nLevel);
                    break;
                default:
                    break;
                }
            } else if (t == typeid(DgText2d)) {
                auto text = db->Open<DgText2d>(id, DgOpenMode::ForWrite);
                DgTextProperties p = text->TextProperties();
                p.font = 1;
                if (p.length == 0.8) p.height = 0.55;
                text->SetTextProperties(p);
            } else if (t == typeid(DgTextNode2d)) {
                auto node = db->Open<DgTextNode2d>(id, DgOpenMode::ForWrite);
                DgTextProperties p = node->TextProperties();
                p.font = 1;
                node->SetTextProperties(p);
            }
        }
        host.EndProgress();
    }
    // Done after the walks and even when some cells failed. NamedAfterV2Plus looks for these names
    // when the command is started again.
    if (db) CVerificateurFondDePlan().RenommerNiveauxV2Plus(*db);
    host.SaveDrawing();
    if (errors) {
        if (host.AskYesNo(
                "Des erreurs de convertions ont été consignées dans le fichier résultat. Voulez-vous les "
                "visualiser?",
                false))
            host.ShowReport();
    } else {
        host.Inform("Conversion réussie, vous devez sélectionner le dessin sous microstation et utiliser la "
                    "commande DROP LINETYPE pour finaliser la convertion");
        // The closing line is written only after a run without errors, so its absence from the
        // report tells the two endings apart.
        host.Report("Fin CONVERTION V3 V2\n");
    }
    return true;
}
