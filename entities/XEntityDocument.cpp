/*
 * Gives the document interface its default behaviour. The look-ups walk the lists through the
 * virtual count and index methods, so a document that overrides only those gets working searches,
 * and one that overrides none finds nothing. Layers and line types sought by database id first try
 * the place of the last hit. The rest puts entities on layers, counts point names up and holds the
 * current document.
 */
#include "entities/XEntityDocument.h"

#include "entities/XBlock.h"
#include "entities/XDeviceContext.h"
#include "entities/XEntity.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityLineType.h"
#include "entities/XEntityStyle.h"
#include "platform/drawing/DgnDatabase.h"

#include <string>

namespace {
// Returns a reference, so that reading and setting share the one static pointer. The document is
// not owned.
XEntityDocument*& Current() {
    static XEntityDocument* current = nullptr;
    return current;
}
} // namespace

XEntityDocument* XEntityDocument::GetCurrent() {
    return Current();
}
void XEntityDocument::SetCurrent(XEntityDocument* document) {
    Current() = document;
}

void XEntityDocument::DefaultScreenFont(XFontRecord& font) {
    font = XFontRecord();
    font.height = -13;
}

// The unnamed parameter still owns the block, which is therefore destroyed when the call ends.
XBlock* XEntityDocument::AdoptBlock(std::unique_ptr<XBlock>) {
    return nullptr;
}

namespace {

// Where the last look-up found its answer: a drawing's entities come a
// layer and a line type at a time, and a million of them each walking the
// lists shows. Only a place to look first, checked before it is taken.
struct LastFound {
    // Compared by address only, never followed.
    const XEntityDocument* doc = nullptr;
    int index = -1;
};

template <typename Count, typename At, typename Matches>
auto FindWithHint(LastFound& last, const XEntityDocument* doc, Count count, At at, Matches matches)
    -> decltype(at(0)) {
    const int n = count();
    // The list may have shrunk or changed since the last hit, so both range and match are tested
    // again: a hint of 7 in a list now 5 long is skipped and the full walk runs.
    if (last.doc == doc && last.index >= 0 && last.index < n)
        if (auto* item = at(last.index); item && matches(*item)) return item;
    for (int i = 0; i < n; ++i)
        if (auto* item = at(i); item && matches(*item)) {
            last = {doc, i};
            return item;
        }
    return nullptr;
}

} // namespace

XEntityLayer* XEntityDocument::FindLayerById(const platform::drawing::ObjectId& id) const {
    // One hint per thread, so concurrent look-ups do not overwrite each other's.
    thread_local LastFound last;
    return FindWithHint(
        last, this, [this] { return GetLayerCount(); }, [this](int i) { return GetLayerAt(i); },
        [&id](const XEntityLayer& layer) { return layer.GetDwgLayerId() == id; });
}

XEntityLineType* XEntityDocument::FindLineTypeById(const platform::drawing::ObjectId& id) const {
    thread_local LastFound last;
    return FindWithHint(
        last, this, [this] { return GetLineTypeCount(); }, [this](int i) { return GetLineTypeAt(i); },
        [&id](const XEntityLineType& type) { return type.GetDwgLineTypeId() == id; });
}

int XEntityDocument::GetStyleIndex(const XEntityStyle* style) const {
    if (!style) return -1;
    for (int i = 0; i < GetStyleCount(); ++i)
        if (GetStyleAt(i) == style) return i;
    return -1;
}

XEntityStyle* XEntityDocument::FindStyleById(const platform::drawing::ObjectId& id) const {
    // Without this test a null id would match the first style whose own id is null.
    if (id.IsNull()) return nullptr;
    for (int i = 0; i < GetStyleCount(); ++i)
        if (XEntityStyle* style = GetStyleAt(i); style && style->GetDwgStyleId() == id) return style;
    return nullptr;
}

XEntityLayer* XEntityDocument::FindLayerByDgnLevel(const platform::drawing::DgElementId& level) const {
    if (level.IsNull()) return nullptr;
    for (int i = 0; i < GetLayerCount(); ++i)
        if (XEntityLayer* layer = GetLayerAt(i); layer && layer->GetDgnLevelId() == level) return layer;
    return nullptr;
}

XEntityLineType* XEntityDocument::FindLineTypeByDgnId(const platform::drawing::DgElementId& style) const {
    if (style.IsNull()) return nullptr;
    for (int i = 0; i < GetLineTypeCount(); ++i)
        if (XEntityLineType* type = GetLineTypeAt(i); type && type->GetDgnLineStyleId() == style) return type;
    return nullptr;
}

XEntityLineType* XEntityDocument::FindLineTypeByDgnStyle(std::int32_t number) const {
    if (const platform::drawing::DgnDatabase* db = GetDgnDatabase())
        if (XEntityLineType* type = FindLineTypeByDgnId(db->LineStyleByNumber(number))) return type;
    // The name must equal the plain decimal text: 5 finds "5" but not "05".
    const std::string name = std::to_string(number);
    for (int i = 0; i < GetLineTypeCount(); ++i)
        if (XEntityLineType* type = GetLineTypeAt(i); type && type->GetLineTypeName() == name) return type;
    return nullptr;
}

bool XEntityDocument::AddEntityToLayer(XEntityLayer* layer, XEntity* entity, bool atHead, bool append) {
    if (!entity) return false;
    entity->m_pDoc = this;
    // The old layer is counted down before the pointer changes; putting an entity on the layer it
    // already has leaves the count as it was.
    if (entity->m_pLayer) entity->m_pLayer->AddEntityCount(-1);
    if (layer) layer->AddEntityCount(1);
    entity->m_pLayer = layer;
    // Comes last, so that AppendEntity sees the entity with its document and layer already set.
    if (append) AppendEntity(entity, atHead);
    return true;
}

// "P-19" splits into "P-" and 19 and becomes "P-20"; "A" becomes "A1" and an empty name "1".
void XEntityDocument::CountPointNameUp(std::string& name) {
    std::size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    // A name without a trailing number gets one; a long run saturates.
    unsigned long long n = 0;
    // Past 10^17 further digits are ignored; below that, ten times n plus a digit still fits in 64
    // bits.
    for (std::size_t i = digits; i < name.size(); ++i)
        n = n > 100000000000000000ULL ? n : n * 10 + static_cast<unsigned>(name[i] - '0');
    name = name.substr(0, digits) + std::to_string(n + 1);
}
