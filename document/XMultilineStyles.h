// The multiline styles of a DWG database as the style dialog edits them: a
// copy taken when the dialog opens and written back on its OK, so that a
// Cancel leaves the database as it was.
#pragma once

#include "platform/drawing/DbMlineStyle.h"
#include "platform/drawing/ObjectId.h"

#include <string>
#include <vector>

namespace platform::drawing {
class Database;
}

struct XMlineStyleRow {
    std::string name;
    std::string description;
    std::vector<platform::drawing::DbMlineStyle::Element> elements =
        platform::drawing::DbMlineStyle::DefaultElements();
    platform::drawing::ObjectId id; // null for a style added in the dialog
};

struct XMlineStyles {
    std::vector<XMlineStyleRow> rows;
    std::string current;

    // The database's styles by name ("Standard" made when it has none) and
    // its current one.
    static XMlineStyles Read(platform::drawing::Database& db);
    // Why the rows cannot be written (an empty name, a name twice, a
    // current style that is not among them), empty when they can.
    std::string Check() const;
    // Writes the rows back: styles left out are erased, the others renamed
    // and changed, the new ones added; the current one becomes $CMLSTYLE.
    // Throws DrawingError, the database unchanged, when Check fails.
    void Write(platform::drawing::Database& db) const;
};
