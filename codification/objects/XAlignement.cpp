#include "codification/objects/XAlignement.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"

#include <algorithm>

XAlignement::XAlignement() = default;

XAlignement::XAlignement(const CCode& code, bool otherSide) : XCode(code.m_strCode) {
    if (const CDeport* first = code.GetDeport(0))
        m_nDrawOrder = static_cast<std::int16_t>(first->m_nPriorite);
    m_nSens = 0;
    m_nGenerationFlags = otherSide ? kOtherSide : 0;
}

XAlignement::~XAlignement() {
    ClearAssociatedOffsets();
    ClearCarriers();
    for (XCode* object : std::exchange(m_linkedObjects, {}))
        object->ForgetReferrer(this);
}

bool XAlignement::IsOpen() const {
    if (m_vertices.empty()) return false;
    switch (m_vertices.back()->m_nLiaison) {
    case -9:
    case 0:
    case 3:
    case 4:
    case 8:
    case 9:
        return false;
    default:
        return true;
    }
}

void XAlignement::ClearGraphics() {
    XCode::ClearGraphics();
    m_pStartGraphic = m_pEndGraphic = nullptr;
}

bool XAlignement::AddLinkedObject(XCode* object) {
    if (!object || std::find(m_linkedObjects.begin(), m_linkedObjects.end(), object) != m_linkedObjects.end())
        return false;
    m_linkedObjects.push_back(object);
    object->NoteReferrer(this);
    return true;
}

bool XAlignement::RemoveLinkedObject(XCode* object) {
    auto it = std::find(m_linkedObjects.begin(), m_linkedObjects.end(), object);
    if (it == m_linkedObjects.end()) return false;
    m_linkedObjects.erase(it);
    object->ForgetReferrer(this);
    return true;
}

void XAlignement::AddAssociatedOffset(std::uint32_t index, XCode* object) {
    if (!object) return;
    m_associatedOffsets.push_back(std::make_unique<XDeportAssocie>(index, object));
    if (auto* hung = dynamic_cast<XAlignement*>(object))
        hung->m_carriers.push_back(std::make_unique<XDeportAssocie>(0, this));
    else
        object->NoteReferrer(this);
}

void XAlignement::ClearAssociatedOffsets() {
    for (const auto& entry : std::exchange(m_associatedOffsets, {})) {
        if (auto* hung = dynamic_cast<XAlignement*>(entry->m_pObject))
            std::erase_if(hung->m_carriers, [this](const auto& c) { return c->m_pObject == this; });
        else if (entry->m_pObject)
            entry->m_pObject->ForgetReferrer(this);
    }
}

void XAlignement::ClearCarriers() {
    for (const auto& entry : std::exchange(m_carriers, {}))
        if (auto* carrier = dynamic_cast<XAlignement*>(entry->m_pObject))
            std::erase_if(carrier->m_associatedOffsets,
                          [this](const auto& a) { return a->m_pObject == this; });
}

void XAlignement::ForgetObject(const XCode* object) {
    std::erase(m_linkedObjects, object);
    std::erase_if(m_associatedOffsets, [object](const auto& a) { return a->m_pObject == object; });
    std::erase_if(m_carriers, [object](const auto& c) { return c->m_pObject == object; });
}
