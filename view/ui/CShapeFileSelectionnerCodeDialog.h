// "Sélection par shapefiles": the coded objects whose GIS object belongs to
// the chosen shapefile, filtered by one attribute value and optionally a
// second; OK hands the objects selected to the selection manager.
#pragma once

#include "ui/GModalDialog.h"
#include "view/CSelectionCommandsPart.h"

#include <string>

class QComboBox;

class CShapeFileSelectionnerCodeDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 8592;
    static constexpr int kShape = 4620, kType = 4365, kNombre = 4755, kSelectionnes = 1170;
    static constexpr int kCritere1 = 4598, kChamp1 = 4624, kValeur1 = 1106;
    static constexpr int kCritere2 = 4788, kChamp2 = 4625, kValeur2 = 3498;

    CShapeFileSelectionnerCodeDialog(XShapeSelection& selection, CSelectionCommandsPart::ShapeConfirm confirm,
                                     QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QComboBox* Combo(int id) const;
    bool Ticked(int id) const;
    void OnShapeChanged();
    void FillValues(int fieldId, int valueId);
    void EnableCriteria();
    void RebuildSelected();
    void ShowCounts();

    XShapeSelection& m_selection;
    CSelectionCommandsPart::ShapeConfirm m_confirm;
    bool m_bCritere1 = false, m_bCritere2 = false;
};
