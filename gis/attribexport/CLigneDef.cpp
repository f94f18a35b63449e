/*
 * Stores one export definition line as a counted list of texts, cuts its key into block and layer,
 * and formats the line for a list.
 */
#include "gis/attribexport/CLigneDef.h"

#include "platform/archive/Archive.h"

KST_IMPLEMENT_SERIAL(CLigneDef, "CLigneDef", 1)

void CLigneDef::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(m_arrTexts.size());
        for (const std::string& text : m_arrTexts)
            ar.WriteString(text);
        return;
    }
    // Gathered apart and moved in at the end, so an exception midway leaves m_arrTexts unchanged.
    std::vector<std::string> texts;
    // Each text takes at least its one-byte length.
    for (std::size_t i = 0, n = ar.ReadCount(1); i < n; ++i)
        texts.push_back(ar.ReadString());
    m_arrTexts = std::move(texts);
}

void CLigneDef::SplitKey(const std::string& key, std::string& block, std::string& layer) {
    // "A|B|C" gives block "A|B" and layer "C"; "A|" gives an empty layer.
    const std::size_t bar = key.rfind('|');
    if (bar == std::string::npos || bar == 0) {
        block = key;
        layer.clear();
        return;
    }
    block = key.substr(0, bar);
    layer = key.substr(bar + 1);
}

std::string CLigneDef::GetListText() const {
    // An empty list gives the tab alone.
    std::string text = m_arrTexts.empty() ? std::string() : m_arrTexts.front();
    text += '\t';
    for (std::size_t i = 1; i < m_arrTexts.size(); ++i)
        text += ' ' + m_arrTexts[i];
    return text;
}
