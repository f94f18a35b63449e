// "Propriétés des couches": the layers of a DWG-style drawing or the levels
// of a DGN-style one, each row painted from its record, with clicks and a
// toolbar that switch them in the drawing at once.
//
// Modeless beside a drawing viewer (created hidden, toggled by the viewer's
// layer command, rebuilt on every hint 47), or modal from the document's
// layer command and the external references dialog.
#pragma once

#include "properties/layers/CLevelRows.h"
#include "properties/ui/CListFrameDialog.h"

#include <memory>
#include <vector>

class CKestDoc;
class CLevelModel;
class XEntity;

class CLevelDialog : public CListFrameDialog {
public:
    static constexpr int kList = 32861;
    static constexpr int kSetCurrent = 34445, kToggleOn = 34447, kToggleFreeze = 34446, kToggleLock = 34448;

    CLevelDialog(platform::drawing::Database* dwg, QWidget* parent = nullptr);
    // levels: a reference attachment's own level table; empty for the
    // database's.
    CLevelDialog(platform::drawing::DgnDatabase* dgn, std::vector<platform::drawing::DgElementId> levels,
                 QWidget* parent = nullptr);
    ~CLevelDialog() override;

    // The document that reads its layers again after an edit.
    void SetDocument(CKestDoc* doc) { m_rows.SetDocument(doc); }
    CLevelRows& Rows() { return m_rows; }

    void FillList();
    // Selects the rows of the layers the entities lie on, when shown.
    void SelectItemByData(const std::vector<XEntity*>& selection);
    void OnSetCurrent();
    void OnToggle(CLevelRows::Toggle toggle);
    // The toolbar's toggles over the selected rows.
    void OnToggleOn() { OnToggle(CLevelRows::Toggle::On); }
    void OnToggleFreeze() { OnToggle(CLevelRows::Toggle::Freeze); }
    void OnToggleLock() { OnToggle(CLevelRows::Toggle::Lock); }
    // The click and double click of the list, by row and column.
    void OnCellClick(int row, int column);
    void OnCellDoubleClick(int row);
    std::vector<std::size_t> SelectedRows() const;
    void UpdateTitle();
    // A record found missing or of another class: the rows are filled again
    // once the current message is done.
    void RefillWhenStale();

    // The document's own layer command: the dialog modal over its DWG-style
    // drawing; hint 0 after OK. The dialog's result.
    static int RunModal(CKestDoc& doc, QWidget* parent = nullptr);
    // Gives every DWG viewer made from now on its modeless layer dialog and
    // selection manager, created hidden at the viewer's first update and
    // deleted with the viewer.
    static void InstallViewerHooks();

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CLevelRows m_rows;
    CLevelModel* m_pModel = nullptr;
};
