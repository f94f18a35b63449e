// The attribute value texts a symbol keeps for its block's attributes.
#include "codification/objects/XSymbole.h"

#include "entities/CAttributDesc.h"
#include "entities/XAttDef.h"

namespace {

// The colon must follow at once, so the tag "NO" matches "NO:12" but not "NOM:12". The size test
// keeps the index within the text.
bool IsTextOfTag(const std::string& text, const std::string& tag) {
    return text.size() > tag.size() && text.compare(0, tag.size(), tag) == 0 && text[tag.size()] == ':';
}

} // namespace

int XSymbole::ApplyAttributeValue(XAttrib& attribute) const {
    for (const std::string& text : m_arrAttributes) {
        if (!IsTextOfTag(text, attribute.m_tag)) continue;
        // With the tag "NO", the text "NO:12[p]" has its bracket at 5 and its value from 3, which
        // yields "12". A text without a bracket is passed over, and a later one of the same tag
        // may still serve.
        const std::size_t bracket = text.find('[', attribute.m_tag.size());
        if (bracket == std::string::npos) continue;
        const std::size_t start = attribute.m_tag.size() + 1;
        attribute.SetTextAndHeight(0.0, text.substr(start, bracket - start));
        return 1;
    }
    return 0;
}

void XSymbole::StoreAttributeValue(const XAttrib& attribute) {
    CAttributDesc placement;
    for (auto it = m_arrAttributes.begin(); it != m_arrAttributes.end(); ++it)
        if (IsTextOfTag(*it, attribute.m_tag)) {
            // The placement is read before the erase destroys the text. A tag not yet in the list
            // keeps the default placement.
            placement.Parse(*it);
            m_arrAttributes.erase(it);
            break;
        }
    std::string bracket;
    placement.FormatPlacement(bracket);
    m_arrAttributes.push_back(attribute.m_tag + ":" + attribute.m_text + bracket);
}
