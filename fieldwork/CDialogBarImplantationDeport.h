// The main frame's two stake-out offset panes (the offset pane and the PK
// pane) as the stake-out needs them: shown or hidden, and bound to a record
// whose fields the pane edits. The frame gives each pane its window through
// onShow; without one the pane is only this state.
#pragma once

#include <functional>

class CibleImplantation;
class CImplantation;

class CDialogBarImplantationDeport {
public:
    // Binds the pane to a record (null unbinds) and to the stake-out it tells of changes.
    void SetImplantation(CibleImplantation* record, CImplantation* implantation) {
        m_pRecord = record;
        m_pImplantation = implantation;
        ++m_nBindings;
        if (onBind) onBind(record);
    }
    void Show(bool show) {
        m_bVisible = show;
        if (onShow) onShow(show);
    }
    bool IsVisible() const { return m_bVisible; }
    CibleImplantation* GetImplantation() const { return m_pRecord; }
    CImplantation* GetStakeOut() const { return m_pImplantation; }
    // How many times it was bound, for the rule that binds only a hidden pane.
    int BindingCount() const { return m_nBindings; }

    std::function<void(bool)> onShow;
    std::function<void(CibleImplantation*)> onBind;

private:
    CibleImplantation* m_pRecord = nullptr;
    CImplantation* m_pImplantation = nullptr;
    bool m_bVisible = false;
    int m_nBindings = 0;
};
