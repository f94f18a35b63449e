#include "document/XMultilineStyles.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/Dictionary.h"
#include "platform/drawing/DrawingError.h"

#include <set>

using namespace platform::drawing;

XMlineStyles XMlineStyles::Read(Database& db) {
    XMlineStyles styles;
    const ObjectId dictId = db.MlineStyleDictionaryId(true);
    auto dict = dictId.Open<Dictionary>(OpenMode::ForRead);
    for (const auto& [key, id] : dict->Entries()) {
        auto style = db.Open<DbObject>(id, OpenMode::ForRead);
        const auto* mline = dynamic_cast<const DbMlineStyle*>(style.get());
        if (!mline) continue;
        XMlineStyleRow row;
        row.name = mline->Name().empty() ? key : mline->Name();
        row.description = mline->Description();
        row.elements = mline->Elements();
        row.id = id;
        styles.rows.push_back(std::move(row));
    }
    styles.current = db.Cmlstyle();
    return styles;
}

std::string XMlineStyles::Check() const {
    std::set<std::string> names;
    for (const XMlineStyleRow& row : rows) {
        if (row.name.empty()) return "Un style de multiligne doit avoir un nom.";
        if (!names.insert(row.name).second) return "Le style de multiligne « " + row.name + " » existe déjà.";
        if (row.elements.empty()) return "Le style de multiligne « " + row.name + " » n'a aucun élément.";
    }
    if (!names.count(current)) return "Le style de multiligne courant « " + current + " » n'existe pas.";
    return {};
}

void XMlineStyles::Write(Database& db) const {
    if (const std::string why = Check(); !why.empty()) throw DrawingError(ErrorCode::InvalidInput, why);
    const ObjectId dictId = db.MlineStyleDictionaryId(true);
    auto dict = dictId.Open<Dictionary>(OpenMode::ForWrite);
    std::set<Handle> kept;
    for (const XMlineStyleRow& row : rows)
        if (!row.id.IsNull()) kept.insert(row.id.GetHandle());
    // Every entry is taken out first: a rename may take a name another row
    // gives up.
    for (const auto& [key, id] : dict->Entries()) {
        dict->Remove(key);
        auto object = db.Open<DbObject>(id, OpenMode::ForWrite);
        if (dynamic_cast<DbMlineStyle*>(object.get()) && !kept.count(id.GetHandle()))
            object->Erase();
        else if (!dynamic_cast<DbMlineStyle*>(object.get()))
            dict->SetAt(key, id);
    }
    for (const XMlineStyleRow& row : rows) {
        ObjectId id = row.id;
        if (id.IsNull())
            id = dict->SetAt(row.name, std::make_unique<DbMlineStyle>());
        else
            dict->SetAt(row.name, id);
        auto style = db.Open<DbMlineStyle>(id, OpenMode::ForWrite);
        style->SetName(row.name);
        style->SetDescription(row.description);
        style->SetElements(row.elements);
    }
    db.SetCmlstyle(current);
}
