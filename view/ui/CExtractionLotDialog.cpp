/*
 * Lets the user pick four layers, for lots, lot names, rooms and room names, from combo boxes
 * filled with the document's codification layers. The choice goes back through the caller's
 * XLotLayers reference and into the settings, but only once all four names have been found in the
 * document.
 */
#include "view/ui/CExtractionLotDialog.h"

#include "settings/FloorPlanSections.h"
#include "ui/XMessageBox.h"
#include "view/ui/ViewOptionDialogSupport.h"

using namespace kst::view;

CExtractionLotDialog::CExtractionLotDialog(const CKestDoc* doc, XLotLayers& layers, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_pDoc(doc), m_layers(layers) {}

bool CExtractionLotDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    // Pointers into m_layers pair each combo with the caller's current name, so one loop fills the
    // list and then selects that name in it.
    const std::pair<int, const std::string*> lists[] = {{kLots, &m_layers.lots},
                                                        {kLotNames, &m_layers.lotNames},
                                                        {kRooms, &m_layers.rooms},
                                                        {kRoomNames, &m_layers.roomNames}};
    for (const auto& list : lists) {
        FillCodificationLayers(m_pDoc, this, list.first);
        ChooseComboName(this, list.first, *list.second);
    }
    return result;
}

bool CExtractionLotDialog::ValidateData() {
    // Asked in this order: the lots, their names, the rooms, their names.
    static constexpr std::pair<int, unsigned> kChecks[] = {
        {kLots, 58682}, {kLotNames, 58685}, {kRooms, 58683}, {kRoomNames, 58684}};
    // Stops at the first missing layer: with good lots and lot names but an unknown rooms layer,
    // message 58683 shows, the room names go unchecked and m_layers stays as it was.
    for (const auto& check : kChecks)
        if (!HasLayer(m_pDoc, ComboName(this, check.first))) {
            XMessageBoxId(kMbIconInformation, check.second);
            return false;
        }
    m_layers = {ComboName(this, kLots), ComboName(this, kLotNames), ComboName(this, kRooms),
                ComboName(this, kRoomNames)};
    WriteKeyExtractionLots(m_layers.lots, m_layers.lotNames, m_layers.rooms, m_layers.roomNames);
    return true;
}
