// A template dialog run modally through one call, which tests answer
// themselves: the responder gets the built dialog in place of the modal run
// and returns the result.
#pragma once

#include "platform/gui/Dialog.h"

#include <functional>

class XModalDialog : public platform::Dialog {
public:
    using platform::Dialog::Dialog;
    int Run();
    using Responder = std::function<int(XModalDialog&)>;
    static void SetResponder(Responder responder);
    // A button press as the user makes it (OK is 1, Cancel 2).
    void Press(int id) { OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), 0), nullptr); }
    // The result EndDialog was given; -1 while the dialog is open.
    int Result() const { return m_result; }

protected:
    void done(int result) override;

private:
    int m_result = -1;
};
