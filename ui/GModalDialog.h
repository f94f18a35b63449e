// A GDialog run modally through one call, which tests answer themselves:
// the responder gets the built dialog in place of the modal run and returns
// the result. A dialog that closes itself while it is set up (nothing to
// choose) answers at once, without being shown.
#pragma once

#include "ui/GDialog.h"

#include <functional>

class GModalDialog : public GDialog {
public:
    using GDialog::GDialog;
    int Run();
    using Responder = std::function<int(GModalDialog&)>;
    static void SetResponder(Responder responder);
    // A button click and a list's selection change as the user makes them.
    void Press(int id);
    void SelChange(int id);
    // The result given to EndDialog; -1 while open.
    int Result() const { return m_result; }

protected:
    void done(int result) override;

private:
    int m_result = -1;
};
