// The document's name lists on a dialog's control: a list box or a combo box
// found by its id.
#pragma once

#include "document/XNameList.h"

class QWidget;

class XDialogNameList : public XNameList {
public:
    // The control of that id in the dialog; a missing control takes nothing.
    XDialogNameList(QWidget* dialog, int controlId);

    bool IsListBox() const override;
    void AddName(const std::string& name) override;
    int TextWidth(const std::string& name) const override;
    void SetDropDownWidth(int pixels) override;

private:
    QWidget* m_pDialog;
    QWidget* m_pControl;
};
