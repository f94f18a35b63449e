/*
 * Saves a stake-out list as archive indices and turns them back into pointers to the document's
 * observations. The pointers are borrowed, so reading needs the observations to be in the document
 * already. SetActive and RemoveVisee keep flag 14 of the members in step with the list.
 */
#include "fieldbook/CListeImplantation.h"

#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"

#include <algorithm>
#include <unordered_map>

KST_IMPLEMENT_SERIAL(CListeImplantation, "CListeImplantation", 1)

using platform::Archive;

void CListeImplantation::Serialize(Archive& ar) {
    const bool wide = ar.FileVersion() >= 57;
    if (ar.IsStoring()) {
        ar.WriteString(m_strName);
        ar.WriteI32(static_cast<std::int32_t>(m_arrVisees.size()));
        for (const CVisee* v : m_arrVisees)
            if (wide)
                ar.WriteI64(v->GetArchiveIndex());
            else
                ar.WriteI32(static_cast<std::int32_t>(v->GetArchiveIndex()));
        return;
    }
    m_strName = ar.ReadString();
    const std::int32_t count = ar.ReadI32();
    // Dividing what remains avoids overflow in the test: with 100 bytes left, at most 12 wide
    // indices are accepted.
    const std::size_t size = wide ? 8 : 4;
    // The count is the file's: it must fit in what is left before anything is kept.
    if (count < 0 || static_cast<std::size_t>(count) > ar.Remaining() / size)
        throw platform::ArchiveError(platform::ArchiveCause::EndOfFile,
                                     "stake-out list longer than the file");
    auto* document = dynamic_cast<CViseeDocument*>(ar.GetDocument());
    if (document) m_pDocument = document;
    // Several observations may share an archive index, hence a multimap; the positions stored
    // allow field book order to be restored.
    std::unordered_multimap<std::int64_t, std::size_t> byIndex;
    if (document)
        for (std::size_t i = 0, n = document->GetViseeCount(); i < n; ++i)
            if (CVisee* v = document->GetViseeAt(i)) byIndex.emplace(v->GetArchiveIndex(), i);
    m_arrVisees.clear();
    std::vector<std::size_t> found;
    for (std::int32_t i = 0; i < count; ++i) {
        // Indices are read even without a document, so the archive ends up past the record. An
        // index that matches nothing adds no member.
        const std::int64_t index = wide ? ar.ReadI64() : ar.ReadI32();
        auto [from, to] = byIndex.equal_range(index);
        found.clear();
        for (auto it = from; it != to; ++it)
            found.push_back(it->second);
        // In field-book order, as a walk of the observations finds them.
        std::sort(found.begin(), found.end());
        for (std::size_t at : found)
            m_arrVisees.push_back(document->GetViseeAt(at));
    }
}

void CListeImplantation::SetActive(bool on) {
    for (CVisee* v : m_arrVisees)
        v->Set(14, on);
    // Switching off only clears the marks; the document's current list is not changed here.
    if (on && m_pDocument) m_pDocument->SetCurrentStakeOutList(this);
}

bool CListeImplantation::IsCurrent() const {
    const CViseeDocument* current = CViseeDocument::GetCurrent();
    return current && current->GetCurrentStakeOutList() == this;
}

void CListeImplantation::RemoveVisee(CVisee* visee) {
    // AddVisee accepts duplicates, so every occurrence goes and the others keep their order.
    std::erase(m_arrVisees, visee);
    visee->Set(14, false);
}
