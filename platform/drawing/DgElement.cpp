#include "platform/drawing/DgElement.h"

#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DrawingError.h"

#include <algorithm>
#include <cstring>

namespace platform::drawing {

DgLinkage MakeLineStyleScaleLinkage(double scale) {
    // Flags word (bit 0: a scale follows), then the scale as four words.
    DgLinkage l;
    l.primaryId = kLineStyleModificationLinkageId;
    l.words.push_back(1);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &scale, sizeof bits);
    for (int i = 0; i < 4; ++i)
        l.words.push_back(static_cast<std::uint16_t>(bits >> (16 * i)));
    return l;
}

bool ReadLineStyleScale(const DgLinkage& linkage, double& scale) {
    if (linkage.dmrs || linkage.primaryId != kLineStyleModificationLinkageId || linkage.words.size() < 5 ||
        (linkage.words[0] & 1) == 0)
        return false;
    std::uint64_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint64_t>(linkage.words[1 + i]) << (16 * i);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    scale = value;
    return true;
}

DgLinkage MakeFillColorLinkage(std::uint32_t color) {
    // The words peers expect: a fill-type word, a version word, the colour,
    // then room for the gradient data this form does not carry.
    DgLinkage l;
    l.primaryId = kFillColorLinkageId;
    l.words = {0x0802, 0x0001, static_cast<std::uint16_t>(color), 0, 0, 0};
    return l;
}

bool ReadFillColor(const DgLinkage& linkage, std::uint32_t& color) {
    if (linkage.dmrs || linkage.primaryId != kFillColorLinkageId || linkage.words.size() < 3) return false;
    color = linkage.words[2];
    return true;
}

DgLinkage MakeClassLinkage(const std::string& className) {
    DgLinkage l;
    l.primaryId = kKestraneLinkageId;
    l.words.push_back(5);
    const std::string name = className.substr(0, 400);
    l.words.push_back(static_cast<std::uint16_t>(name.size()));
    for (std::size_t i = 0; i < name.size(); i += 2)
        l.words.push_back(static_cast<std::uint16_t>(
            static_cast<unsigned char>(name[i]) |
            (i + 1 < name.size() ? static_cast<unsigned>(static_cast<unsigned char>(name[i + 1])) << 8
                                 : 0u)));
    return l;
}

std::string ReadClassLinkage(const std::vector<DgLinkage>& linkages) {
    for (const DgLinkage& l : linkages) {
        if (l.dmrs || l.primaryId != kKestraneLinkageId || l.words.size() < 2 || l.words[0] != 5) continue;
        const std::size_t n = std::min<std::size_t>(l.words[1], 2 * (l.words.size() - 2));
        std::string name;
        for (std::size_t i = 0; i < n; ++i)
            name.push_back(static_cast<char>((l.words[2 + i / 2] >> (8 * (i % 2))) & 0xff));
        return name;
    }
    return {};
}

const std::vector<DgElementReactor*>& DgElement::NoReactors() {
    static const std::vector<DgElementReactor*> none;
    return none;
}

DgElement::~DgElement() {
    if (!m_reactors) return;
    const auto reactors = *m_reactors;
    for (DgElementReactor* r : reactors)
        r->Goodbye(this);
}

void DgElement::AddReactor(DgElementReactor* reactor) {
    if (!m_reactors) m_reactors = std::make_unique<std::vector<DgElementReactor*>>();
    if (std::find(m_reactors->begin(), m_reactors->end(), reactor) == m_reactors->end())
        m_reactors->push_back(reactor);
}

void DgElement::RemoveReactor(DgElementReactor* reactor) {
    if (m_reactors) std::erase(*m_reactors, reactor);
}

void DgElement::AssertWriteEnabled() {
    if (m_writeOpens == 0)
        throw DrawingError(ErrorCode::NotOpenForWrite,
                           "l'élément " + std::to_string(m_number) + " n'est pas ouvert en écriture");
    m_changed = true;
}

void DgElement::Erase(bool erasing) {
    if (m_writeOpens == 0)
        throw DrawingError(ErrorCode::NotOpenForWrite,
                           "l'élément " + std::to_string(m_number) + " n'est pas ouvert en écriture");
    if (m_erased == erasing) return;
    m_erased = erasing;
    const auto reactors = TransientReactors();
    for (DgElementReactor* r : reactors)
        r->Erased(this, erasing);
}

void CloseElement(DgElement* element, DgOpenMode mode) {
    --element->m_opens;
    if (mode != DgOpenMode::ForWrite) return;
    if (--element->m_writeOpens > 0 || !element->m_changed) return;
    element->m_changed = false;
    if (element->IsErased()) return;
    const auto reactors = element->TransientReactors();
    for (DgElementReactor* r : reactors) {
        // A reactor removed by an earlier one in this round hears nothing.
        const auto& now = element->TransientReactors();
        if (std::find(now.begin(), now.end(), r) != now.end()) r->ModifiedGraphics(element);
    }
}

void DgGraphicsElement::SetLevelId(DgElementId level) {
    AssertWriteEnabled();
    m_level = level.GetNumber();
}
void DgGraphicsElement::SetColor(std::uint32_t color) {
    AssertWriteEnabled();
    m_color = color;
}
void DgGraphicsElement::SetWeight(std::uint32_t weight) {
    AssertWriteEnabled();
    m_weight = std::min<std::uint32_t>(weight, 31);
}
void DgGraphicsElement::SetLineStyle(std::int32_t style) {
    AssertWriteEnabled();
    m_style = style;
}
void DgGraphicsElement::SetGraphicGroup(std::uint16_t group) {
    AssertWriteEnabled();
    m_graphicGroup = group;
}
void DgGraphicsElement::SetProperties(std::uint16_t properties) {
    AssertWriteEnabled();
    m_properties = properties;
}

const std::vector<DgLinkage>& DgGraphicsElement::NoLinkages() {
    static const std::vector<DgLinkage> none;
    return none;
}

std::vector<DgLinkage> DgGraphicsElement::GetLinkages(std::uint16_t primaryId) const {
    std::vector<DgLinkage> out;
    for (const DgLinkage& l : GetLinkages())
        if (!l.dmrs && l.primaryId == primaryId) out.push_back(l);
    return out;
}

void DgGraphicsElement::AddLinkage(const DgLinkage& linkage) {
    AssertWriteEnabled();
    LinkagesRaw().push_back(linkage);
}

void DgGraphicsElement::RemoveLinkages(std::uint16_t primaryId) {
    AssertWriteEnabled();
    if (m_linkages)
        std::erase_if(*m_linkages, [&](const DgLinkage& l) { return !l.dmrs && l.primaryId == primaryId; });
}

bool DgGraphicsElement::GetRange(Extents3d& range) const {
    Extents3d box;
    AddOwnRange(box);
    // Only cells, text nodes and complex chains and shapes hold components;
    // the cast is left to them, as it costs a drawing of a million lines
    // more than their own ranges.
    const int type = ElementType();
    const bool holdsComponents = type == static_cast<int>(DgElementType::CellHeader) ||
                                 type == static_cast<int>(DgElementType::TextNode) ||
                                 type == static_cast<int>(DgElementType::ComplexString) ||
                                 type == static_cast<int>(DgElementType::ComplexShape);
    if (const auto* complex = holdsComponents ? dynamic_cast<const DgComplexElement*>(this) : nullptr) {
        for (std::uint64_t n : complex->ComponentNumbers()) {
            const auto* component =
                Database() ? dynamic_cast<DgGraphicsElement*>(Database()->Lookup(n)) : nullptr;
            if (!component || component->IsErased()) continue;
            Extents3d part;
            if (component->GetRange(part)) box.AddExtents(part);
        }
    }
    if (!box.IsValid()) return false;
    range = box;
    return true;
}

void DgGraphicsElement::CopyHeaderFrom(const DgGraphicsElement& from) {
    m_level = from.m_level;
    m_color = from.m_color;
    m_weight = from.m_weight;
    m_style = from.m_style;
    m_graphicGroup = from.m_graphicGroup;
    m_properties = from.m_properties;
    if (from.m_linkages && !from.m_linkages->empty())
        LinkagesRaw() = *from.m_linkages;
    else if (m_linkages)
        m_linkages->clear();
}

} // namespace platform::drawing
