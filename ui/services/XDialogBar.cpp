#include "ui/services/XDialogBar.h"

#include "ui/fields/GEntryField.h"

#include "platform/gui/Dialog.h"

XDialogBar::XDialogBar(unsigned templateId, QWidget* parent) : XPaneDialog(templateId, parent) {}

XDialogBar::~XDialogBar() {
    for (int i = 0; i < GetFieldCount(); ++i)
        GetFieldAt(i)->DetachControl();
}

void XDialogBar::BindControls() {
    BindCaptionFields(*Content(), '~');
    DisplayFields(true);
}
