/*
 * Takes coded objects out of the drawing database or puts them back, according to the themes of
 * their codes. Both public calls run the same pass over the document's entities, one with a list
 * of themes and one with none, meaning everything. The document's own list is left as it is, so a
 * later pass can show what an earlier one hid.
 */
#include "cad/exchange/XThemeFilter.h"

#include "codification/CCode.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCodePoint.h"
#include "codification/objects/XSymbole.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"

#include <algorithm>

namespace {

// Cuts the text at each bar and compares whole items, case and spaces included: "A|B" matches "B",
// while "AB" does not.
bool HasTheme(const std::string& text, const std::vector<std::string>& themes) {
    std::size_t start = 0;
    // With <= an empty text still counts as one empty item, and so does the end of "A|".
    while (start <= text.size()) {
        std::size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        const std::string item = text.substr(start, bar - start);
        if (std::find(themes.begin(), themes.end(), item) != themes.end()) return true;
        start = bar + 1;
    }
    return false;
}

// The object and its graphics leave the drawing; shown, they come back.
void SetShown(XCode& code, bool shown) {
    std::vector<XEntity*> parts{&code};
    for (XEntity* g : code.GetGraphics())
        if (g) parts.push_back(g);
    // Everything is taken out first, even when it is to be shown, so an object already in the
    // database is not added twice.
    for (XEntity* part : parts) {
        XEntity::EraseDrawingObject(part);
        part->ClearJson();
    }
    if (shown)
        for (XEntity* part : parts)
            part->AddToDatabase();
}

} // namespace

bool CodedObjectThemes(const XEntity& entity, std::string& themes) {
    const auto* code = dynamic_cast<const XCode*>(&entity);
    if (!code || !(dynamic_cast<const XCodePoint*>(code) || dynamic_cast<const XSymbole*>(code) ||
                   dynamic_cast<const XAlignement*>(code)))
        return false;
    const CCode* definition = code->GetCCode();
    if (!definition) return false;
    themes = definition->m_strTheme;
    // A symbol's own themes win; the pivot's are read only when they are empty, and may be empty
    // too.
    if (themes.empty())
        if (const auto* symbol = dynamic_cast<const XSymbole*>(code))
            if (const XCode* pivot = symbol->GetPivotObject())
                if (const CCode* pivotCode = pivot->GetCCode()) themes = pivotCode->m_strTheme;
    return true;
}

namespace {

int Filter(CKestDoc& doc, const std::vector<std::string>* themes) {
    // The document must have a drawing, as the pointer is used without a test.
    XDocDrawing& drawing = *DrawingOf(&doc);
    int shown = 0;
    const XObArray<XEntity>& list = drawing.GetEntityList();
    for (std::ptrdiff_t i = 0; i < list.GetCount(); ++i) {
        XEntity* e = list[i];
        std::string text;
        if (!e || !CodedObjectThemes(*e, text)) continue;
        const bool show = !themes || HasTheme(text, *themes);
        // The cast holds because CodedObjectThemes accepts nothing but XCode objects.
        SetShown(*static_cast<XCode*>(e), show);
        if (show) ++shown;
    }
    return shown;
}

} // namespace

int ShowCodedObjectsOfThemes(CKestDoc& doc, const std::vector<std::string>& themes) {
    return Filter(doc, &themes);
}

int ShowEveryCodedObject(CKestDoc& doc) {
    return Filter(doc, nullptr);
}
