// "Extraction des lots": the layers of the lots' outlines and names and of
// their rooms' outlines and names; kept in the settings once all exist.
#pragma once

#include "ui/GModalDialog.h"
#include "view/XOptionDialogs.h"

class CKestDoc;

class CExtractionLotDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 430;
    static constexpr int kLots = 4080, kLotNames = 4829, kRooms = 4081, kRoomNames = 4082;
    CExtractionLotDialog(const CKestDoc* doc, XLotLayers& layers, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    const CKestDoc* m_pDoc;
    XLotLayers& m_layers;
};
