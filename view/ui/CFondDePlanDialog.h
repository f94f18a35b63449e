// Dialog 9286 "Fond de plan": the site's background maps in a list sorted
// by a header click, a click on a row's state to load, unload or mark it,
// the buttons that unload, detach, reload, save or send the selected maps
// to the companion map program, and attach, which loads new ones.
#pragma once

#include "ui/GModalDialog.h"
#include "view/CFondDePlanManager.h"

#include <cstdint>
#include <functional>
#include <vector>

class CKestDoc;
class QTreeWidget;

class CFondDePlanDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 9286;
    static constexpr int kList = 1173, kAttach = 22, kDetach = 23, kUnload = 6503, kReload = 6502,
                         kSave = 969, kPendrake = 976;
    // The cell's picture index, as a role of each item.
    static constexpr int kImageRole = 0x0100 + 7;

    CFondDePlanDialog(CKestDoc& doc, QWidget* parent = nullptr);

    CFondDePlanManager& Manager() { return m_manager; }
    // "&Attacher": the view's command 6056, which loads chosen drawings
    // as maps (none: the button is greyed).
    std::function<void()> m_attach;
    QTreeWidget* List() const;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // The rows shown again from the dictionary, and the buttons' states.
    void Refresh();
    // A click on a cell of a row (from 0).
    void ClickCell(int row, int column);
    void ClickHeader(int column);
    // The map numbers of the selected rows, top to bottom.
    std::vector<std::uint16_t> Selected() const;

protected:
    bool OnInitDialog() override;

private:
    void UpdateButtons();

    CKestDoc& m_doc;
    CFondDePlanManager m_manager;
};
