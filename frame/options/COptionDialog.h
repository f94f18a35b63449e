// The options dialog: every general setting of the program, page by page, in
// one tree. It edits a copy (OptionPages.h); OK checks it first, then applies
// what must take effect at once, puts the copy back into the application and
// writes every section it shows. A refused OK and Annuler change nothing.
#pragma once

#include "frame/options/OptionPages.h"
#include "ui/GDialog.h"

#include <functional>
#include <map>
#include <string>

class CCadView;
class QTreeWidgetItem;
class XTreeCtrl;

// What OK asks of the main frame; the defaults do nothing.
class XOptionFrame {
public:
    virtual ~XOptionFrame() = default;
    // The object-snap aperture of the drawing back-end in use.
    virtual void SetSnapAperture(int size) {}
    // The two cursors shown while Ctrl+Shift or Ctrl+Alt are held.
    virtual void CreateModifierCursors() {}
    // The object palette's pages and the command bar's stack palette.
    virtual void ReloadPalettes() {}
    virtual void ApplyMDITabs() {}
    // The tablet's compass option turned on (looked for) or off (released).
    virtual void SetCompass(bool on) {}
    // The ribbon built again from the current profile (profiles dialog's OK).
    virtual void RebuildRibbon() {}
    // The drawing view whose measure box the measure box dialog lays out:
    // a site is open, its instrument link is connected and the active
    // window is its drawing viewer. None otherwise.
    virtual CCadView* MeasuringView() { return nullptr; }
    // The frame's docked measure pane shown or hidden.
    virtual void ShowMeasurePane(bool shown) {}
    // The measure button (4054) of the frame's measure pane, if any.
    virtual QWidget* MeasurePaneButton() { return nullptr; }
};

class COptionDialog : public GDialog {
public:
    static constexpr unsigned kTemplate = 622;
    static constexpr int kTree = 3937;
    static constexpr int kFormat = 34;
    static constexpr int kImport = 4881;
    static constexpr int kProfiles = 34847;
    // Ids of the tree's value items: this plus the row of the table.
    static constexpr int kFirstItemId = 40000;

    explicit COptionDialog(XOptionFrame* frame = nullptr, QWidget* parent = nullptr);

    XTreeCtrl* Tree() const { return m_pTree; }
    XOptionValues& Values() { return m_values; }
    // The tree item of a row of the table, null when the row is not shown.
    QTreeWidgetItem* ItemOf(const XOptionItem& row) const;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // The file dialogs in tests: the path chosen, empty for Cancel.
    using FileChooser = std::function<std::string(const std::string& title, const std::string& filter,
                                                  const std::string& folder)>;
    static void SetFileChooser(FileChooser chooser);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void BuildTree();
    void BrowseFolder(int command);
    void ChooseGsModule();
    void ChooseResourceFile(int command);
    // The document's font of the observations, or of the tooltips.
    void ChooseDocumentFont(bool sights);
    // The dimension display of the open site's constraint networks.
    void OnDimensionOptions();
    // The measure box dialog, after this dialog's OK when a drawing view
    // measures with a connected instrument.
    void OnMeasureBox();
    // Runs one of the measurement dialogs on the application's options and
    // keeps what its OK stored in this dialog's copy too.
    template <class Dialog> void RunMeasureDialog();
    void Refresh(int command);
    std::string ChooseFile(const std::string& title, const std::string& filter, const std::string& folder);

    XOptionFrame* m_pFrame;
    XOptionValues m_values;
    // The values shown at opening, to see what OK changes.
    XGeneralOptions m_before;
    XTreeCtrl* m_pTree = nullptr;
    std::string m_angleTexts[6];
    const char* m_angleChoices[6] = {};
    std::map<const XOptionItem*, QTreeWidgetItem*> m_items;
    std::map<int, QTreeWidgetItem*> m_browseItems;
};

// The options command: the dialog, and hint 8 to the open document's views
// after its OK. Returns the dialog's result.
int RunOptionDialog(XOptionFrame* frame);
