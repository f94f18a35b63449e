// The editor of the object palette: its pages, the items of the current
// page, the display font and the predefined icons, on a palette list of its
// own in editing mode. OK writes the palette file; Cancel leaves it as it
// was, the edited list going with the dialog.
#pragma once

#include "ui/GDialog.h"

#include <functional>
#include <string>

class CCmdListBox;
class CKestDoc;

class CEditerIniDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 11360;
    enum Control : int {
        kPages = 4473,
        kItems = 1173,
        kFont = 4454,
        kSize = 4705,
        kBold = 4455,
        kLast = 4456,
        kPoint = 1142,
        kPunctual = 4458,
        kOriented = 4459,
        kLine = 3802,
        kAdd = 3578,
        kModify = 2410,
        kDelete = 3538,
        kUp = 4341,
        kDown = 4462,
        kAddList = 4884,
        kAddPage = 4476,
        kDeletePage = 4475,
        kRenamePage = 4263,
        kBackground = 2814,
    };

    explicit CEditerIniDialog(CKestDoc* doc, QWidget* parent = nullptr);
    ~CEditerIniDialog() override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    CCmdListBox* List() const { return m_pList; }
    // The current page becomes that of the index, the predefined checks
    // follow it.
    void SelectPage(int index);
    // A predefined icon on or off on the current page: never twice.
    void SetPredefined(int checkId, bool on);
    // The selected item swapped with its neighbour; false at the end.
    bool MoveSelected(bool up);
    // The selected items removed after the question; false when none went.
    bool DeleteSelected();
    // The current page removed after the question; a palette of one page
    // keeps it (beep).
    bool DeletePage();
    void RenamePage(const std::string& name);
    // A new item edited and appended to the current page; the selected
    // item edited.
    void AddItem();
    void ModifyItem();
    // One item per code chosen in the code list, named after the code with
    // the code's icon; how many were appended.
    int AddCodeList();
    // The background colour chosen, then given to the selected items after
    // the question; none when the choice was "Aucune couleur de fond".
    bool SetSelectedBackground();
    // How the item editor and the dialogs of the editor are run (tests
    // answer them); DoModal when empty.
    static std::function<int(platform::Dialog&)>& ItemDialogRunner();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillPages(int select);
    void UpdatePredefinedChecks();
    void ApplyFont();
    int SelectedItem() const;
    int RunItemDialog(platform::Dialog& dialog);

    CKestDoc* m_pDoc;
    CCmdListBox* m_pList = nullptr;
};
