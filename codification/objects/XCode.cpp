#include "codification/objects/XCode.h"

#include "codification/objects/CCodeVertex.h"

#include "codification/CCode.h"
#include "codification/XCodeDocument.h"
#include "entities/XEntityDocument.h"

#include <algorithm>

XCode::XCode() = default;
XCode::XCode(std::string codeName) : m_strCodeName(std::move(codeName)) {}
XCode::~XCode() = default;

XViseeCodedObject::CodeInfo XCode::GetCodeInfo() const {
    CodeInfo info;
    const auto* doc = dynamic_cast<const XCodeDocument*>(m_pDoc);
    const CCode* code = doc ? doc->FindCode(m_strCodeName) : nullptr;
    if (!code) return info;
    info.found = true;
    info.firstOption = code->TestOption(0);
    info.associatedCount = static_cast<int>(code->m_arrCodesAssocies.size());
    info.associatedName = code->m_strCodeAssocie;
    return info;
}

std::vector<const XViseeCodeNode*> XCode::GetCodeNodes() const {
    std::vector<const XViseeCodeNode*> nodes;
    nodes.reserve(m_vertices.size());
    for (const auto& v : m_vertices)
        nodes.push_back(v.get());
    return nodes;
}

bool XCode::DeleteVertexNode(XViseeCodeNode* node) {
    auto it = std::find_if(m_vertices.begin(), m_vertices.end(),
                           [node](const std::unique_ptr<CCodeVertex>& v) { return v.get() == node; });
    if (it == m_vertices.end()) return false;
    m_vertices.erase(it);
    return true;
}

void XCode::DeleteObject() {
    RemoveFromDatabase();
    delete this;
}
