// The base of every dialog of the program.
//
// A dialog registers its fields in OnInitDialog and then runs
// GDialog::OnInitDialog, which sets the font, builds the tab-group pages,
// binds the fields declared in captions, translates captions, shows every
// value and scales the dialog. A dialog that has the controls 20 (Sortir),
// 1 (OK) and 2 (Cancel) is an entry dialog: it opens in browse mode, the
// first change of a bound field switches it to modification, Créer (22) to
// creation, OK stores one entry and returns to browsing, and Sortir closes
// with IDOK when an entry was stored. Any other dialog is plain: OK checks
// and closes, Cancel closes.
#pragma once

#include "ui/XExtendedDialog.h"

#include "platform/gui/Dialog.h"

inline constexpr int kIdSortir = 20;
inline constexpr int kIdCreer = 22;
inline constexpr int kIdSup = 23;

// The entry mode of a plain dialog: none of the entry modes, so that a
// change never retitles it.
inline constexpr unsigned kModePlain = 0xFFFFFFFF;

class GDialog : public platform::Dialog, public XExtendedDialog {
public:
    explicit GDialog(unsigned templateId, QWidget* parent = nullptr);
    ~GDialog() override;

    virtual void SetFocusField(unsigned controlId, bool selectAll);
    virtual bool ValidateData() { return true; }
    virtual void OnFieldChange(unsigned controlId, unsigned extra);
    virtual void OnFieldChanged(unsigned controlId, unsigned extra) {}
    virtual bool BeginModification();

    bool IsPlain() const { return m_bPlain; }
    int EntryCount() const { return m_nEntryCount; }
    unsigned FocusedEdit() const { return m_nFocusedEdit; }

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    static void ScaleToScreen(GDialog* dialog, bool fit);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // The exchange of member values with the controls that a dialog does by
    // itself beside its fields (save: from the controls).
    virtual void DoDataExchange(bool save) {}

    void OnSortir();
    void OnSup();
    void OnCreer();

private:
    void ReportFieldChange(unsigned id, QWidget* sender);

    unsigned m_nTemplateId;
    bool m_bPlain = true;
    unsigned m_nFocusedEdit = 0;
    int m_nEntryCount = 0;
};
