#include "platform/drawing/Dictionary.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DxfFiler.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

namespace platform::drawing {

ObjectId Dictionary::SetAt(const std::string& name, std::unique_ptr<DbObject> object) {
    if (!GetDatabase()) throw DrawingError(ErrorCode::NotInDatabase, "dictionnaire hors d'une base");
    if (name.empty()) throw DrawingError(ErrorCode::InvalidInput, "clé vide");
    if (m_entries.count(name))
        throw DrawingError(ErrorCode::DuplicateKey, "la clé « " + name + " » existe déjà");
    AssertWriteEnabled();
    ObjectId id = GetDatabase()->AddObject(std::move(object), Id());
    m_entries.emplace(name, id.GetHandle());
    return id;
}

void Dictionary::SetAt(const std::string& name, ObjectId id) {
    if (!GetDatabase() || id.GetDatabase() != GetDatabase() || !id.IsValid())
        throw DrawingError(ErrorCode::InvalidObjectId, "objet d'une autre base");
    if (name.empty()) throw DrawingError(ErrorCode::InvalidInput, "clé vide");
    if (m_entries.count(name))
        throw DrawingError(ErrorCode::DuplicateKey, "la clé « " + name + " » existe déjà");
    AssertWriteEnabled();
    m_entries.emplace(name, id.GetHandle());
}

ObjectId Dictionary::GetAt(std::string_view name) const {
    auto it = m_entries.find(name);
    if (it == m_entries.end()) return ObjectId();
    ObjectId id(GetDatabase(), it->second);
    return id.IsErased() ? ObjectId() : id;
}

ObjectId Dictionary::Remove(std::string_view name) {
    auto it = m_entries.find(name);
    if (it == m_entries.end())
        throw DrawingError(ErrorCode::KeyNotFound, "clé « " + std::string(name) + " » absente");
    AssertWriteEnabled();
    ObjectId id(GetDatabase(), it->second);
    m_entries.erase(it);
    return id;
}

std::string Dictionary::NameOf(ObjectId id) const {
    for (const auto& [name, h] : m_entries)
        if (h == id.GetHandle()) return name;
    return {};
}

std::vector<std::pair<std::string, ObjectId>> Dictionary::Entries() const {
    std::vector<std::pair<std::string, ObjectId>> out;
    for (const auto& [name, h] : m_entries) {
        ObjectId id(GetDatabase(), h);
        if (id.IsValid() && !id.IsErased()) out.emplace_back(name, id);
    }
    return out;
}

void Dictionary::DxfOutFields(DxfOut& out) const {
    out.Subclass("AcDbDictionary");
    out.Int(281, 1);
    for (const auto& [name, id] : Entries()) {
        out.Str(3, name);
        out.HandleRef(350, id);
    }
}

void Dictionary::DxfInFields(DxfIn& in) {
    const auto& tags = in.Tags();
    for (size_t i = 0; i < tags.size(); ++i) {
        if (tags[i].code != 3) continue;
        if (i + 1 >= tags.size() || (tags[i + 1].code != 350 && tags[i + 1].code != 360))
            in.Fail("entrée de dictionnaire sans objet", tags[i].line);
        m_fileEntries.emplace_back(DxfIn::Text(tags[i]), DxfIn::HandleOf(tags[i + 1]));
        ++i;
    }
}

void Dictionary::ResolveReferences(DxfResolver& resolver) {
    for (const auto& [name, h] : m_fileEntries)
        if (DbObject* o = resolver.Optional(h, this)) {
            // Tables, their records and entities belong to their own
            // sections; a dictionary that claimed one would take it from there.
            if (dynamic_cast<SymbolTable*>(o) || dynamic_cast<SymbolTableRecord*>(o) ||
                dynamic_cast<DbEntity*>(o))
                throw DxfError(resolver.LineOf(this),
                               "l'entrée « " + name +
                                   " » du dictionnaire désigne un objet d'une autre section");
            if (name.empty() || m_entries.count(name))
                throw DxfError(resolver.LineOf(this), "clé de dictionnaire vide ou répétée « " + name + " »");
            m_entries.emplace(name, o->GetHandle());
            GetDatabase()->SetOwner(o, Id());
        }
    m_fileEntries.clear();
}

} // namespace platform::drawing
