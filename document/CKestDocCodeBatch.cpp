// The bulk edits of coded objects done after the survey: re-coding by rules,
// the altitude operator's sign, the "non nivelé" mark, and the order of the
// open codes.
#include "document/CKestDoc.h"

#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XSymbole.h"

#include <algorithm>
#include <unordered_map>

namespace {

struct CodeRule {
    std::string from;
    std::string to;
    const CCode* code = nullptr;
};

int ObjectKind(const XCode& object) {
    if (dynamic_cast<const XAlignement*>(&object)) return CCode::kAlignment;
    if (dynamic_cast<const XSymbole*>(&object)) return CCode::kSymbol;
    return CCode::kPoint;
}

bool IsLineOrSymbol(const XEntity* entity) {
    return dynamic_cast<const XAlignement*>(entity) || dynamic_cast<const XSymbole*>(entity);
}

} // namespace

int CKestDoc::TransformCodes(const std::vector<std::string>& rules, bool report) {
    static constexpr std::string_view kArrow = " > ";
    std::vector<CodeRule> kept;
    for (const std::string& line : rules) {
        const std::size_t at = line.find(kArrow);
        if (at == std::string::npos || at == 0) continue;
        CodeRule rule{line.substr(0, at), line.substr(at + kArrow.size()), nullptr};
        if (rule.to.empty()) continue;
        rule.code = FindCode(rule.to);
        if (!rule.code) continue;
        kept.push_back(std::move(rule));
    }
    if (kept.empty()) return 0;
    // The first rule of an old code wins: later ones are never looked at.
    std::unordered_map<std::string, const CodeRule*> byOld;
    byOld.reserve(kept.size());
    for (const CodeRule& rule : kept) byOld.emplace(rule.from, &rule);

    // Re-coding regenerates objects, which may add entities: walk a copy.
    std::vector<XCode*> objects;
    for (XEntity* e : m_lstEntities.Items())
        if (e && e->m_nKind == XCode::kKind)
            if (auto* object = dynamic_cast<XCode*>(e)) objects.push_back(object);

    int count = 0;
    for (XCode* object : objects) {
        const auto found = byOld.find(object->GetCodedName());
        if (found == byOld.end()) continue;
        const CodeRule& rule = *found->second;
        if (ObjectKind(*object) != rule.code->GetCodeKind()) {
            if (report)
                PrintReport2(-1, "%s > %s: objets de types différents, transformation impossible\n",
                             rule.from.c_str(), rule.to.c_str());
            continue;
        }
        // A refused parameter entry leaves the object as it was: not counted.
        if (object->ChangeCode(rule.to)) ++count;
    }
    return count;
}

int CKestDoc::InvertDeltaZ(const std::vector<XEntity*>& selection) {
    int count = 0;
    for (XEntity* e : selection) {
        if (!IsLineOrSymbol(e)) continue;
        auto* object = dynamic_cast<XCode*>(e);
        for (int n = 1; n <= object->GetNodeCount(); ++n)
            if (CCodeVertex* node = object->GetVertexAt(n); node && node->m_distances.deltaZ != 0)
                node->m_distances.deltaZ = -node->m_distances.deltaZ;
        object->Regenerate(1);
        ++count;
    }
    return count;
}

int CKestDoc::SetNotLevelled(const std::vector<XEntity*>& selection, bool notLevelled) {
    int count = 0;
    for (XEntity* e : selection) {
        if (!IsLineOrSymbol(e)) continue;
        auto* object = dynamic_cast<XCode*>(e);
        for (int n = 1; n <= object->GetNodeCount(); ++n)
            if (CCodeVertex* node = object->GetVertexAt(n)) node->m_nNonNivele = notLevelled ? 1 : 0;
        object->Regenerate(1);
        ++count;
    }
    return count;
}

bool CKestDoc::IsObjectOpen(const XCode* object) const {
    if (!object) return false;
    return std::any_of(m_lstOpenCodes.begin(), m_lstOpenCodes.end(),
                       [object](const std::unique_ptr<CCode>& code) { return code && code->m_pCode == object; });
}

bool CKestDoc::ReorderOpenCodes() {
    std::vector<std::unique_ptr<CCode>> moved;
    for (std::size_t i = 0; i < m_lstOpenCodes.size(); ++i) {
        const auto* alignment = dynamic_cast<const XAlignement*>(m_lstOpenCodes[i] ? m_lstOpenCodes[i]->m_pCode : nullptr);
        if (!alignment) continue;
        // An object is never linked to itself: the search starts after the
        // alignment's entry, which therefore keeps its place.
        for (const XCode* linked : alignment->GetLinkedObjects()) {
            for (std::size_t j = i + 1; j < m_lstOpenCodes.size(); ++j) {
                if (!m_lstOpenCodes[j] || m_lstOpenCodes[j]->m_pCode != linked) continue;
                moved.push_back(std::move(m_lstOpenCodes[j]));
                m_lstOpenCodes.erase(m_lstOpenCodes.begin() + static_cast<std::ptrdiff_t>(j));
                break;
            }
        }
    }
    for (auto& code : moved) m_lstOpenCodes.insert(m_lstOpenCodes.begin(), std::move(code));
    m_pCurrentOpenCode = m_lstOpenCodes.empty() ? nullptr : m_lstOpenCodes.front().get();
    if (moved.empty()) return false;
    ReloadCommandBar();
    return true;
}
