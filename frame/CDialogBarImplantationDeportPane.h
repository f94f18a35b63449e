// The windows of the stake-out offset panes, docked on the right of the main
// frame: the offset pane (window 35244) and the PK pane (window 35245). Each
// is the window of whichever drawing view's pane last showed or bound
// itself; the pane's values and handlers are the view's.
#pragma once

#include "fieldwork/CDialogBarImplantationDeport.h"
#include "ui/services/XDialogBar.h"

class CDialogBarImplantationDeportPane : public XDialogBar {
public:
    static constexpr int kWindowOffset = 35244;
    static constexpr int kWindowPK = 35245;
    static constexpr unsigned kTemplateOffset = 861;
    static constexpr unsigned kTemplatePK = 11348;
    // The message of a text a field does not take.
    static constexpr unsigned kStrRefused = 61707;

    CDialogBarImplantationDeportPane(bool pk, QWidget* parent);
    ~CDialogBarImplantationDeportPane() override;

    // Becomes the window of a view's pane once that pane shows or binds.
    void Attach(CDialogBarImplantationDeport& bar);
    CDialogBarImplantationDeport& Bar() { return m_pBar ? *m_pBar : m_own; }

    void BindControls() override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

private:
    void Use(CDialogBarImplantationDeport& bar);
    void BindRecord(CibleImplantation& record);
    void ApplyControls();
    bool ReadFields();

    CDialogBarImplantationDeport m_own;
    CDialogBarImplantationDeport* m_pBar = nullptr;
    std::vector<CDialogBarImplantationDeport*> m_attached;
};
