// What a site asks of the user through the document's own hooks, and the
// questions of the drawing format commands, as the program reaches them
// without the dialogs' classes.
#pragma once

class CKestDoc;
class QWidget;
struct XLineweightSettings;

namespace platform::drawing {
class Database;
class ObjectId;
} // namespace platform::drawing

// The document's hooks asked in dialogs over parent: the creation dialogs,
// the duplicated code, the selections, the label settings, the global
// variables, the known point.
void InstallDocumentDialogs(CKestDoc& doc, QWidget* parent);

// The line types of the database, the current one selected; on OK with one
// chosen, linetype is it and the answer true.
bool ChooseLinetype(platform::drawing::Database& db, platform::drawing::ObjectId& linetype, QWidget* parent);
// The line-weight settings, changed only on OK (true).
bool EditLineweightSettings(XLineweightSettings& settings, QWidget* parent);
// The multiline styles of the database, written back on OK (true).
bool EditMultilineStyles(platform::drawing::Database& db, QWidget* parent);
