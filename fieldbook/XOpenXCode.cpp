/*
 * Keeps the coded objects still open and gives each a name to be written under. FindOrAdd names an
 * object before it appends the entry, so GetOpenCodeName compares the name with earlier entries
 * only.
 */
#include "fieldbook/XOpenXCode.h"

#include "fieldbook/CViseeDocument.h"
#include "fieldbook/XViseeCodeNode.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>

XOpenXCode* XOpenCodeList::Find(const XViseeCodedObject* object) {
    for (auto& e : m_entries)
        if (e->object == object) return e.get();
    return nullptr;
}

XOpenXCode& XOpenCodeList::FindOrAdd(const XViseeCodedObject& object) {
    if (XOpenXCode* e = Find(&object)) return *e;
    auto entry = std::make_unique<XOpenXCode>();
    entry->name = GetOpenCodeName(*this, object);
    entry->object = &object;
    // Entries sit behind unique_ptr, so a reference returned earlier stays valid when the vector
    // grows.
    m_entries.push_back(std::move(entry));
    return *m_entries.back();
}

void XOpenCodeList::Remove(const XViseeCodedObject* object) {
    std::erase_if(m_entries, [object](const std::unique_ptr<XOpenXCode>& e) { return e->object == object; });
}

std::string GetOpenCodeName(XOpenCodeList& list, const XViseeCodedObject& object) {
    if (XOpenXCode* e = list.Find(&object)) return e->name;
    const std::string code = object.GetCodedName();
    if (!object.GetCodeInfo().found) {
        const std::string text = FillMessage(GetString(33929), {code});
        CViseeDocument::ShowCurrentMessage(text, kMbIconInformation);
        return code;
    }
    char suffix = 0;
    // Each change of suffix restarts the scan, since entries need not stand in suffix order. With
    // MUR and MURa open, the passes try MUR, MURa, then MURb, which is returned.
    for (bool again = true; again;) {
        again = false;
        const std::string candidate = suffix ? code + suffix : code;
        for (const auto& e : list.Entries()) {
            if (e->name == candidate && suffix != 'z') {
                suffix = suffix ? static_cast<char>(suffix + 1) : 'a';
                again = true;
                break;
            }
        }
    }
    return suffix ? code + suffix : code;
}
