/*
 * Grows a sheet box's street list and keeps its drawn cells in step with it. A street comes either
 * from one directory record or from texts drawn inside the sheet, which FindVoieInDirectory
 * resolves by position. Both ways append to m_arrVoies first and call RefreshCaseCells afterwards.
 * The document-wide pass repeats the text search box by box and sums the gains.
 */
#include "gis/streets/XCaseStreets.h"

#include "entities/XEntityDocument.h"
#include "gis/sheets/XCase.h"
#include "gis/sheets/XCaseDocument.h"
#include "gis/streets/XStreetMatching.h"
#include "platform/drawing/DgnDatabase.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <typeinfo>

using namespace platform::drawing;

namespace streets {

// Placing comes before updating so that a cell created by this call gets its text too. A box
// without a document skips the redraw.
void RefreshCaseCells(XCase& box) {
    box.PlaceIdentificationCells();
    box.UpdateIdentificationCells();
    if (XCaseDocument* cases = box.CaseDocument()) cases->RegenerateDgnView();
}

bool AddVoieFromDirectory(XCase& box, std::string_view communeName, std::string_view typeCode,
                          std::string_view label, std::string_view communeCode, std::string_view streetId,
                          CFantoirNatureHandler& types) {
    auto voie = std::make_unique<CIDVOIE>();
    voie->m_strCommune = communeName;
    voie->m_strVoie = DirectoryStreetName(typeCode, label, types);
    voie->m_strInsee = communeCode;
    voie->m_strRivoli = streetId;
    box.m_arrVoies.push_back(std::move(voie));
    box.ClearMembers();
    RefreshCaseCells(box);
    return true;
}

int UpdateVoiesFromTextes(XCase& box, int option, CFantoirNatureHandler& types, int* unconverted) {
    if (option == 0) {
        XShowMessage(kMbIconInformation, ::GetString(58993));
        return 0;
    }
    DgnDatabase* db = box.m_pDoc ? box.m_pDoc->GetDgnDatabase() : nullptr;
    if (!db) return 0;
    DgElementId model = db->ActiveModelId();
    if (model.IsNull()) model = db->DefaultModelId();
    const XEntityExtents& frame = box.GetExtents();
    int added = 0;
    // The element list is copied first: placing cells adds to the model.
    const std::vector<DgElementId> elements = db->ModelElements(model);
    for (const DgElementId& id : elements) {
        std::string name;
        double x = 0, y = 0;
        {
            // The element is held only inside this block: name, x and y are copied out, so it is
            // released before the look-up and before cells are placed in the model.
            auto element = id.Open<DgElement>(DgOpenMode::ForRead);
            // The exact type is asked for, so a class derived from DgText2d is passed over.
            if (element && typeid(*element) == typeid(DgText2d)) {
                const auto& text = static_cast<const DgText2d&>(*element);
                x = text.Origin().x();
                y = text.Origin().y();
                // With a frame from 1000 to 2000 in x, a text at exactly 2000 is left out, and a
                // neighbouring sheet starting at 2000 leaves it out as well. FindVoie is asked
                // again for each text, after earlier finds were appended, so a repeated name is
                // added once.
                if (db->LevelNumber(text.LevelId()) == 4 && !text.Text().empty() && frame.xmin < x &&
                    x < frame.xmax && frame.ymin < y && y < frame.ymax && !box.FindVoie(text.Text()))
                    name = text.Text();
            }
        }
        if (!name.empty()) {
            FoundStreet found;
            bool conversionFailed = false;
            if (FindVoieInDirectory(name, x, y, option, found, types, &conversionFailed)) {
                auto voie = std::make_unique<CIDVOIE>();
                voie->m_strVoie = name;
                voie->m_strCommune = found.commune;
                voie->m_strInsee = found.inseeCode;
                voie->m_strRivoli = found.rivoliCode;
                box.m_arrVoies.push_back(std::move(voie));
                ++added;
                // Only a new street changes the cells: refreshing after
                // every element would repeat a missing-cell refusal once
                // per element of the drawing.
                RefreshCaseCells(box);
            } else if (conversionFailed && unconverted) {
                ++*unconverted;
            }
        }
    }
    // Without a gain the loop has refreshed nothing, so the cells get their single refresh here.
    if (added == 0) RefreshCaseCells(box);
    return added;
}

int UpdateAllCasesFromTextes(XCaseDocument& cases, int option, CFantoirNatureHandler& types,
                             int* unconverted) {
    // Tested before the loop although UpdateVoiesFromTextes tests it too; otherwise the message
    // would appear once per box.
    if (option == 0) {
        XShowMessage(kMbIconInformation, ::GetString(58993));
        return 0;
    }
    int total = 0;
    for (XCase* box : cases.GetCases()) {
        // The unconverted counter is only incremented, never reset, so it runs on across the boxes
        // and the caller must start it at zero.
        const int added = UpdateVoiesFromTextes(*box, option, types, unconverted);
        if (added > 0) {
            box->ReplaceVoieCells();
            box->RewriteVoieCells();
        }
        total += added;
    }
    return total;
}

void ClearOtherPrincipal(XCase& box, std::size_t principal) {
    // Bit 0 carries the mark. An index past the end or an unmarked street changes nothing, so a
    // box may be left with no principal street at all.
    if (principal >= box.m_arrVoies.size() || !(box.m_arrVoies[principal]->m_bPrincipale & 1)) return;
    for (std::size_t i = 0; i < box.m_arrVoies.size(); ++i)
        if (i != principal) box.m_arrVoies[i]->m_bPrincipale = 0;
}

} // namespace streets
