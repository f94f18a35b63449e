// Renumbering a counter: the texts that show it forget their number, so
// that the next regeneration takes the counter's new value.
#include "codification/objects/XCode.h"

#include "codification/objects/XSymbole.h"
#include "entities/XAttDef.h"
#include "entities/XInsert.h"

#include <algorithm>

namespace {

// "#NAME" alone or followed by a choice list "[...".
bool ShowsCounter(const std::string& text, const std::string& counter) {
    if (text.size() <= counter.size() || text[0] != '#' || text.compare(1, counter.size(), counter) != 0)
        return false;
    const std::size_t end = counter.size() + 1;
    return end == text.size() || text[end] == '[';
}

} // namespace

int XCode::RenumberCounter(const std::string& counter) {
    if (counter.empty()) return 0;
    auto* symbol = dynamic_cast<XSymbole*>(this);
    int cleared = 0;
    for (XEntity* graphic : m_graphics) {
        auto* insert = dynamic_cast<XInsert*>(graphic);
        if (!insert) continue;
        for (const auto& entity : insert->GetAttributes()) {
            auto* attribute = dynamic_cast<XAttrib*>(entity.get());
            if (!attribute || !ShowsCounter(attribute->m_defaultText, counter)) continue;
            // Back to the definition's text: the generation numbers an
            // attribute only while its text still names the counter.
            attribute->SetTextAndHeight(attribute->m_height, attribute->m_defaultText);
            if (symbol) {
                const std::string key = attribute->m_tag + ":";
                std::erase_if(symbol->m_arrAttributes,
                              [&](const std::string& entry) { return entry.rfind(key, 0) == 0; });
            }
            ++cleared;
        }
    }
    return cleared;
}
