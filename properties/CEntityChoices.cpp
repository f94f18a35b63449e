/*
 * Sets the layer, line type or colour of the selected entities and turns list picks into texts and
 * back. The three Apply functions share one order: check the value, then walk the selection, set
 * the property and report each changed entity through UpdateAllViews. A failed check shows its
 * message and returns that string id before the loop starts, so no entity is touched.
 */
#include "properties/CEntityChoices.h"

#include "document/XCadDoc.h"
#include "document/XLayer.h"
#include "entities/XEntity.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <QString>

namespace {
bool KeepsLayerAndLineType(const XEntity& entity) {
    return entity.m_nKind == 13 || entity.m_nKind == 14;
}

// The returned id is also the caller's failure code, so it must not be 0, which means applied.
std::uint32_t Refuse(unsigned style, std::uint32_t id, const std::string& value = {}) {
    XShowMessage(style, value.empty() ? GetString(id) : FillText(GetString(id), {value}));
    return id;
}
} // namespace

std::uint32_t ApplyLayerChoice(XCadDoc& doc, const std::string& name) {
    if (name.empty()) return Refuse(kMbIconInformation, 53413);
    XLayer* layer = doc.FindLayer(name);
    if (!layer) return Refuse(kMbIconError, 53240, name);
    const auto selection = doc.GetSelection();
    for (std::ptrdiff_t i = 0; i < selection.GetCount(); ++i) {
        XEntity* entity = selection.GetAt(i);
        if (KeepsLayerAndLineType(*entity)) continue;
        entity->SetLayer(layer);
        doc.UpdateAllViews(nullptr, 1, entity);
    }
    return 0;
}

std::uint32_t ApplyLineTypeChoice(XCadDoc& doc, const std::string& name) {
    if (name.empty()) return Refuse(kMbIconInformation, 53414);
    // These two names pass without a line type of the document behind them; they must match the
    // settings texts exactly.
    const bool special = name == GetString(53415) || name == GetString(53416);
    if (!special && !doc.FindLineType(name)) return Refuse(kMbIconError, 53241, name);
    const auto selection = doc.GetSelection();
    for (std::ptrdiff_t i = 0; i < selection.GetCount(); ++i) {
        XEntity* entity = selection.GetAt(i);
        if (KeepsLayerAndLineType(*entity)) continue;
        entity->SetLinetypeName(name);
        doc.UpdateAllViews(nullptr, 1, entity);
    }
    return 0;
}

std::uint32_t ApplyColourChoice(XCadDoc& doc, std::int16_t colour) {
    if (colour < -1 || colour > 255) return Refuse(kMbIconInformation, 53417);
    const auto selection = doc.GetSelection();
    for (std::ptrdiff_t i = 0; i < selection.GetCount(); ++i) {
        XEntity* entity = selection.GetAt(i);
        entity->SetColorIndex(colour);
        doc.UpdateAllViews(nullptr, 1, entity);
    }
    return 0;
}

std::string ListChoiceResult(const std::vector<std::string>& items, int selected,
                             const std::string& current) {
    if (selected < 0 || selected >= static_cast<int>(items.size())) return current;
    const std::string& text = items[static_cast<std::size_t>(selected)];
    // The last mark counts: "A!B!note" gives "A!B", and "!note" gives an empty text.
    const auto bang = text.rfind('!');
    return bang == std::string::npos ? text : text.substr(0, bang);
}

int ListChoiceInitial(const std::vector<std::string>& items, const std::string& current) {
    // Compared as Unicode strings, so accented letters match whatever their case, which a byte
    // comparison of UTF-8 would miss.
    const QString wanted = QString::fromStdString(current);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (QString::fromStdString(items[i]).compare(wanted, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}
