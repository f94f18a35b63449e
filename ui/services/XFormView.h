// A document view laid out from a dialog template, with the entry fields,
// caption declarations, control groups and entry modes of a dialog.
//
// Fields are declared in captions from "<" on (no "~"). The view starts in
// browse mode 1 (the first change starts a creation) while IsNewRecord
// says so, else in browse mode 0 (the first change starts a modification).
// OK and Cancel end an open entry; outside one they, and Sortir, close the
// frame that holds the view.
#pragma once

#include "ui/XExtendedDialog.h"

#include "platform/gui/Dialog.h"

class XFormView : public platform::Dialog, public XExtendedDialog {
public:
    explicit XFormView(unsigned templateId, QWidget* parent = nullptr);
    ~XFormView() override;

    // Builds the controls, binds the fields and fits the frame to the form.
    virtual void OnInitialUpdate();

    virtual void OnValuesExchanged() {}         // Default: nothing follows the exchange
    virtual bool IsNewRecord() { return true; } // Default: a form over no record starts a creation
    virtual bool ValidateData() { return true; }
    virtual bool ConfirmHook() { return true; }
    virtual void OnFieldChange(unsigned controlId, unsigned controlIdAgain);
    virtual bool BeginModification();

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    int FocusedEdit() const { return m_nFocusedEdit; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // The exchange of the view's own members with its controls (save: from
    // the controls), beside its fields.
    virtual void DoDataExchange(bool save) {}

    void OnSortir();
    void OnCreer();
    void OnSup();
    void CloseFrame();
    unsigned BrowseMode() { return IsNewRecord() ? kModeBrowseNoDelete : kModeBrowse; }

private:
    unsigned m_nTemplateId;
    int m_nFocusedEdit = -1;
};
