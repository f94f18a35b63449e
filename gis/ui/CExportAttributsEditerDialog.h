// One line of an attribute-export definition edited: the block and layer it
// applies to (not in multimedia mode) and the values exported for it, picked
// by kind of record from the possible fields, ordered and edited in place.
#pragma once

#include "ui/GDialog.h"

#include <string>
#include <vector>

class CKestDoc;
class XDocCodification;
class XDocDrawing;
class CLigneDef;
class QComboBox;
class QListWidget;

class CExportAttributsEditerDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 860;
    enum Control : int {
        kGroup = 57724,
        kBlock = 4342,
        kLayer = 4508,
        kKind = 1170,
        kPossible = 4345,
        kExported = 4344,
        kAdd = 3578,
        kRemove = 3538,
        kUp = 4348,
        kDown = 4349,
        kField = 4397,
    };

    CExportAttributsEditerDialog(CKestDoc* doc, CLigneDef& line, bool multimedia, QWidget* parent = nullptr);
    ~CExportAttributsEditerDialog() override;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    QComboBox* Combo(int id) const;
    QListWidget* List(int id) const;
    // The possible fields of the chosen kind, refilled.
    void FillPossibleList();
    // The attribute tags of the chosen block, in block order.
    void GatherTags();
    const std::vector<std::string>& Tags() const { return m_tags; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnAdd();
    void OnRemove();
    void OnMove(int step);
    void OnExportedSelected();
    void OnFieldEdited(const QString& text);

    CKestDoc* m_pDoc;
    XDocCodification* m_pCodification = nullptr;
    XDocDrawing* m_pDrawing = nullptr;
    CLigneDef& m_line;
    bool m_bMultimedia;
    bool m_bGuard = false;
    std::vector<std::string> m_tags;
};
