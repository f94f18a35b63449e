// The creation of a code: the kind is chosen in a list and the dialog of
// that kind is run on the new code; the first one confirmed ends it. The
// kinds whose dialogs are not there yet are shown greyed.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <functional>

class CCode;
class XDocCodification;

class CInsererCodeDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 658;
    static constexpr int kKinds = 1076;

    // The dialog of one kind on a code, new (existing 0) or of the
    // codification, true on OK; the point kind has its own, the others are
    // installed by their windows.
    using KindDialog = std::function<bool(CCode&, QWidget*, std::uint32_t existing)>;
    struct KindDialogs {
        KindDialog block, label, alignment, macro;
    };
    static KindDialogs& Dialogs();

    CInsererCodeDialog(XDocCodification* doc, CCode* code, QWidget* parent = nullptr);

    // The dialog of the code's kind on a code of the codification; false
    // when that kind has none yet.
    static bool EditExisting(CCode& code, QWidget* parent);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XDocCodification* m_pDoc;
    CCode* m_pCode;
};

// CCode::Edit and CCode::EditNew open these dialogs from now on.
void InstallCodeEditDialogs(QWidget* parent);
