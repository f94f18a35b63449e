// A pane made from a dialog template whose controls declare their entry
// fields in their captions ("Largeur~<LARG>"), as dialogs do; panes have no
// control groups, entry modes, caption translation or title.
#pragma once

#include "ui/XExtendedDialog.h"
#include "ui/services/XPaneDialog.h"

class XDialogBar : public XPaneDialog, public XExtendedDialog {
public:
    explicit XDialogBar(unsigned templateId, QWidget* parent = nullptr);
    ~XDialogBar() override;

    // Declares a field for every caption holding "~" and shows its value.
    virtual void BindControls();

protected:
    void OnInitPane() override { BindControls(); }
};
