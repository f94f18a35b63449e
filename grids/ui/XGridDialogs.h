// The dialogs of the grids: showing or hiding a column (template 5001), a
// column's display format (5002), the sort key (56412) and the whole column
// layout for the program's maintainers (374).
#pragma once

#include "ui/XModalDialog.h"

#include <optional>
#include <string>

class XWorkSheetRsc;

class XInsertWSheet : public XModalDialog {
public:
    // With a position: the hidden columns, the chosen one shown there;
    // without: the shown ones, the chosen one hidden.
    XInsertWSheet(XWorkSheetRsc& layout, std::optional<int> position, QWidget* parent = nullptr);
    int DoModal() { return Run(); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XWorkSheetRsc& m_layout;
    std::optional<int> m_position;
};

class XFormatWSheet : public XModalDialog {
public:
    XFormatWSheet(XWorkSheetRsc& layout, std::size_t record, QWidget* parent = nullptr);
    int DoModal() { return Run(); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XWorkSheetRsc& m_layout;
    std::size_t m_record;
};

// The sort key of a column: a new sort or one more key ("ET"), ascending or
// descending. OK leaves the new sort text in sortText.
class CArrayTrierDialog : public XModalDialog {
public:
    CArrayTrierDialog(std::string& sortText, std::string variable, QWidget* parent = nullptr);
    int DoModal() { return Run(); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string& m_sortText;
    std::string m_variable;
};

// Every record and the header flags of a layout, for the program's
// maintainers. Fields are written into the layout as they change, so
// whatever closes the dialog keeps them.
class XConfigWSheet : public XModalDialog {
public:
    explicit XConfigWSheet(XWorkSheetRsc& layout, QWidget* parent = nullptr);
    int DoModal() { return Run(); }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void FillVariables(int select);
    void LoadFields();
    void StoreFields();
    void StoreHeader();
    void AddVariable();
    void RemoveVariable();

    XWorkSheetRsc& m_layout;
    int m_record = -1;      // the record the fields show
    bool m_loading = false; // fields being loaded: their changes store nothing
};
