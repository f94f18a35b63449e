// "Validité des codes associés": which associated codes of an object's code
// apply at one node, for that node or every node of the object.
#pragma once

#include "codification/objects/AssociatedCodeValidity.h"
#include "ui/GModalDialog.h"

#include <vector>

class CCodeVertex;

class CDialogValiditeCodesAssocies : public GModalDialog {
public:
    static constexpr int kTemplate = 9221;
    static constexpr int kList = 1173, kGeneralize = 1434;

    CDialogValiditeCodesAssocies(CCodeVertex& node, QWidget* parent = nullptr);

    // "Généraliser à tous les noeuds de l'objet".
    bool m_bGeneralize = false;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CCodeVertex& m_node;
    std::vector<AssociatedCodeRow> m_rows;
};

// Installs the dialog as the nodes' entry of their associated codes.
void InstallAssociatedCodesDialog();
