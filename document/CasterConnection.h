// The window side of the caster command: the question that asks which port
// of the machine takes the corrections when the receiver does not take them
// on its own port. The field work's windows install it; without one the
// link's stored gateway port stands.
#pragma once

#include <functional>

class CRecepThreadInfo;

// True when the user confirmed the port (stored on the link), false when
// the command must end.
using XCasterPortQuestion = std::function<bool(CRecepThreadInfo& link)>;
void SetCasterPortQuestion(XCasterPortQuestion question);
