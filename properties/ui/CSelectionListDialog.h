// "Gestionnaire de sélection": the candidates of an ambiguous pick, one row
// per entity with its kind and layer; a click selects one entity alone and
// opens the context of its kind, a double click also centres it, and the
// toolbar switches the layers of the selected rows.
#pragma once

#include "properties/layers/CSelectionRows.h"
#include "properties/ui/CListFrameDialog.h"

#include <functional>
#include <vector>

class XDocDrawing;
class CSelectionModel;
class XEntity;

class CSelectionListDialog : public CListFrameDialog {
public:
    static constexpr int kList = 32861;
    static constexpr int kSetCurrentLayer = 34445, kToggleOn = 34447, kToggleFreeze = 34446;

    explicit CSelectionListDialog(XDocDrawing* doc, QWidget* parent = nullptr);
    ~CSelectionListDialog() override;

    CSelectionRows& Rows() { return m_rows; }
    // Lists the entities (those with an owner left out) and fills the rows.
    void SetSelection(const std::vector<XEntity*>& entities);
    void FillList();
    std::vector<std::size_t> SelectedRows() const;

    // What the drawing view does for the dialog: select the entity alone
    // and show its kind's context, centring the view on it when asked;
    // regenerate the display (command 32851).
    std::function<void(XEntity& entity, bool centre)> m_activate;
    std::function<void()> m_regenerate;

    void OnCellClick(int row, int column);
    void OnCellDoubleClick(int row, int column);
    void OnSetCurrentLayer();
    void OnToggle(CSelectionRows::Toggle toggle);
    // The toolbar's toggles of the selected rows' layers.
    void OnToggleOn() { OnToggle(CSelectionRows::Toggle::On); }
    void OnToggleFreeze() { OnToggle(CSelectionRows::Toggle::Freeze); }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ActivateEntity(int row, int column, bool centre);

    CSelectionRows m_rows;
    CSelectionModel* m_pModel = nullptr;
    bool m_bLayerCellClicked = false;
};
