// "Shape file": the GIS objects of one shapefile of the drawing, filtered by
// one attribute value and optionally a second, become coded objects of the
// code chosen; the same choice can be stored as an import rule. The pickers
// offered follow the shapefile's geometry, and the codes already tied to it
// are listed.
#pragma once

#include "ui/GModalDialog.h"

#include <functional>
#include <string>
#include <vector>

class CKestDoc;
class QComboBox;
class XShape;
class XShapeAssignment;

class CShapeFileAffecterCodeDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 8586;
    static constexpr int kShape = 4620, kType = 4365, kNombre = 4755, kCode = 1432;
    static constexpr int kPonctuel = 4458, kOriente = 4459, kAlignement = 3289, kCodesDuShape = 4622;
    static constexpr int kCritere1 = 4598, kChamp1 = 4624, kValeur1 = 1106;
    static constexpr int kCritere2 = 4788, kChamp2 = 4625, kValeur2 = 3498;
    static constexpr int kSelectionnes = 1170, kAjouterRegle = 4647;

    // picker: (symbols, kind, name) as the view's code choosers run it;
    // assign: the conversion of the selected objects into the code's.
    using Picker = std::function<bool(bool symbols, int kind, std::string& name)>;
    using Assign = std::function<bool(const std::string& code, const std::vector<XShape*>& shapes)>;
    CShapeFileAffecterCodeDialog(CKestDoc& doc, XShapeAssignment& assignment, Picker picker, Assign assign,
                                 QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QComboBox* Combo(int id) const;
    std::string CodeText() const;
    void SetCodeText(const std::string& code);
    void OnShapeChanged();
    void FillValues(int fieldId, int valueId);
    void EnableCriteria();
    void RebuildSelected();
    void AddRule();

    CKestDoc& m_doc;
    XShapeAssignment& m_assignment;
    Picker m_picker;
    Assign m_assign;
    bool m_bCritere1 = false, m_bCritere2 = false;
};
