// The small dialogs of the grids: showing or hiding a column (template
// 5001), a column's display format (5002) and the sort key (56412).
//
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
