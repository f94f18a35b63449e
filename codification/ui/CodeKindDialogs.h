// The dialogs of the symbol, label and alignment kinds, installed for the
// creation of a code and for CCode::Edit, and the comment placement dialog
// for the point code dialog.
#pragma once

void InstallCodeKindDialogs();
