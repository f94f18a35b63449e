// What the document's operations share to speak to the user: the message
// box of the application (or the log when there is none yet), the filling
// of table texts with their values, and the application's options.
#pragma once

#include "settings/Texts.h"

#include <initializer_list>
#include <string>

struct XGeneralOptions;

namespace kst::document {

inline constexpr unsigned int kIconError = 16;
inline constexpr unsigned int kIconQuestionYesNo = 36;
inline constexpr unsigned int kIconInformation = 64;

// The answer of the box (1 OK, 2 Cancel, 6 Yes, 7 No); without an
// application the text is logged and a question answered No (Cancel for a
// three-way one).
int TellUser(const std::string& text, unsigned int type = kIconInformation);

using ::FillText;

// The application's general options; the construction values when there
// is no application.
XGeneralOptions& DocumentOptions();

// A drawing that cannot be read: 26064 with the path and the cause, in the
// box (exclamation icon) and the log.
void ShowDrawingReadFailure(const std::string& path, const std::string& cause);
// The ".bak" copy of a drawing path: its extension replaced, or ".bak"
// appended when it has none after its first character (plan.a1.dxf gives
// plan.a1.bak).
std::string DrawingBackupName(const std::string& path);
// Sets the status-bar text of the application, when there is one.
void ShowStatus(const std::string& text);

} // namespace kst::document
