/*
 * Renames the levels of a drawing from one of the two tables, moves an element to another level,
 * and produces a renamed copy of a cell library. Renaming matches levels by number and runs
 * through a CVerificateurFondDePlan, which the free functions create for the one call. Moving an
 * element works in two passes: the first collects the elements to change, the second changes them.
 * The library path reads the file, renames in memory, and writes to a different name.
 */
#include "checker/lorvex/NiveauxLorvex.h"

#include "checker/lorvex/CVerificateurFondDePlan.h"
#include "checker/lorvex/LorvexNiveaux.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"

#include <typeinfo>
#include <vector>

using namespace platform::drawing;

namespace {

// Levels are matched by number, whatever they are called now. A level with no row in the table
// keeps its name, and a table row with no level in the drawing creates none.
void Rename(DgnDatabase& db, std::span<const XNiveauLorvex> table) {
    for (const DgElementId& id : db.Levels()) {
        if (id.IsErased()) continue;
        auto level = db.Open<DgLevelTableRecord>(id, DgOpenMode::ForWrite);
        for (const XNiveauLorvex& named : table)
            if (named.number == level->m_number) {
                level->m_name = named.name;
                break;
            }
    }
}

// The elements the level goes to, cells followed down; false when a part is
// no graphic element.
bool CollectTargets(DgnDatabase& db, DgElementId id, std::vector<DgElementId>& targets) {
    // The cast gives null both for an id that finds no element and for an element that is not
    // graphic, so one test refuses both.
    const DgElement* element = db.Lookup(id.GetNumber());
    if (!dynamic_cast<const DgGraphicsElement*>(element)) return false;
    // typeid compares the exact class, so an object of a class derived from DgCellHeader2d does
    // not enter this branch. A cell adds its parts but not itself; an empty cell adds nothing and
    // still counts as a success.
    if (typeid(*element) == typeid(DgCellHeader2d)) {
        for (const DgElementId& part : static_cast<const DgComplexElement*>(element)->Components())
            if (!CollectTargets(db, part, targets)) return false;
        return true;
    }
    // A chain's components are taken one level deep, without recursion: a component goes on the
    // list itself, whatever it may contain.
    if (typeid(*element) == typeid(DgComplexShape) || typeid(*element) == typeid(DgComplexString)) {
        for (const DgElementId& part : static_cast<const DgComplexElement*>(element)->Components()) {
            if (!dynamic_cast<const DgGraphicsElement*>(db.Lookup(part.GetNumber()))) return false;
            targets.push_back(part);
        }
        return true;
    }
    targets.push_back(id);
    return true;
}

} // namespace

void CVerificateurFondDePlan::RenommerNiveauxV2Plus(DgnDatabase& db) {
    Rename(db, NiveauxLorvexV2Plus());
}

void CVerificateurFondDePlan::RenommerNiveauxV3(DgnDatabase& db) {
    Rename(db, NiveauxLorvexV3());
}

void RenommerNiveauxDessinV2Plus(DgnDatabase& db) {
    CVerificateurFondDePlan checker;
    checker.RenommerNiveauxV2Plus(db);
    checker.ViderErreurs();
}

void RenommerNiveauxDessinV3(DgnDatabase& db) {
    CVerificateurFondDePlan checker;
    checker.RenommerNiveauxV3(db);
    checker.ViderErreurs();
}

// The level is looked up by number first and its id is what gets set, so an unknown number ends
// the call before the element is examined.
bool ApplyDgnLevelToElement(DgnDatabase& db, DgElementId element, std::uint32_t level) {
    const DgElementId target = db.LevelByNumber(level);
    if (target.IsNull()) return false;
    // Every part is looked at before the first changes, so that a part of
    // the wrong kind leaves the element as it was.
    std::vector<DgElementId> targets;
    if (!CollectTargets(db, element, targets)) return false;
    for (const DgElementId& id : targets)
        db.Open<DgGraphicsElement>(id, DgOpenMode::ForWrite)->SetLevelId(target);
    return true;
}

// "symboles.v2.cel" becomes "symboles.v2new.cel" and "symboles" becomes "symboles.cel". A name
// whose only dot comes first, such as ".cel", counts as having no extension and becomes
// ".cel.cel".
std::filesystem::path NomBibliothequeRenommee(const std::filesystem::path& chosen) {
    const std::string name = chosen.filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) return chosen.parent_path() / (name.substr(0, dot) + "new.cel");
    return chosen.parent_path() / (name + ".cel");
}

// The write comes last, so an exception while reading or renaming leaves no output file begun.
std::filesystem::path RenommerNiveauxBibliothequeV3(const std::filesystem::path& chosen) {
    const std::unique_ptr<DgnDatabase> library = DgnReader::Read(chosen);
    RenommerNiveauxDessinV3(*library);
    const std::filesystem::path written = NomBibliothequeRenommee(chosen);
    DgnWriter::Write(*library, written);
    return written;
}
