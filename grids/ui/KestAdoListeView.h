// The base of the program's table views over a database recordset (the
// street directory's communes and streets): a view kind, column-menu
// entries that sort and filter the recordset through their dialogs, a
// default sort and filter per layout kept in the settings, the shown
// columns handed to the recordset, the wheel and the record count.
//
// The defaults are texts of the recordset's filter grammar: one that the
// grammar refuses is reported once, naming the layout, and not applied.
#pragma once

#include "grids/ui/XAdoListeView.h"
#include "platform/gui/Commands.h"
#include "platform/gui/FrameView.h"
#include "settings/XCommandRegistry.h"
#include "settings/XDico.h"

#include <string>

class KestAdoListeView : public XAdoListeView,
                         public platform::FrameView,
                         public platform::CommandTarget,
                         public XCommandScopes {
public:
    KestAdoListeView(int viewKind, const std::string& layoutName, XAdoRecordset* recordset,
                     QWidget* parent = nullptr);

    XDico& Dictionary() { return m_dico; }
    int GetViewKind() const { return m_nViewKind; }
    std::string m_strDefaultSort;
    std::string m_strDefaultFilter;

    // The settings values of the defaults, the layout name following.
    static constexpr const char* kDefaultSortKey = ".\\Initialisation\\Gestion\\TrisParDefaut\\";
    static constexpr const char* kDefaultFilterKey = ".\\Initialisation\\Gestion\\FiltresParDefaut\\";

    // FrameView
    std::string ViewClassName() const override { return "KestAdoListeView"; }
    int ViewKind() const override { return m_nViewKind; }
    // CommandTarget: 6856 the record count, 59648..59651 and 103..106 the
    // record moves, and the edit commands.
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    std::vector<std::string> CommandScopes() const override { return {kCommandScope}; }
    static constexpr const char* kCommandScope = "KestAdoListeView";

    void OnInitialUpdate() override;
    bool HasColumnMenu() override { return true; }
    void AddColumnMenuItems(XPopupMenu& menu, int column) override;
    void OnColumnMenuCommand(int command, const std::string& variable) override;
    bool CanRequery(XAdoRecordset* recordset) override;
    void OnRecordsetHook() override {}
    void OnWheel(int delta) override;

    virtual void UpdateFrameForView();
    virtual void LoadDefaultSort();
    virtual void LoadDefaultFilter();
    virtual void SaveDefaultSort();
    virtual void SaveDefaultFilter();

private:
    // A default read from the settings, when the grammar accepts it.
    bool ReadDefault(bool sort, std::string& text);
    void RequeryAndReset(bool first);

    XDico m_dico;
    int m_nViewKind;
    bool m_bSortRefused = false, m_bFilterRefused = false; // reported once
};
