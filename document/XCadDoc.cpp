#include "document/XCadDoc.h"

#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {
constexpr std::uint16_t kSnapBitsAtStart = 0x10 | 0x200;
} // namespace

XCadDoc::XCadDoc() {
    m_nSnapType |= kSnapBitsAtStart;
}

XCadDoc::~XCadDoc() {
    DeleteTables();
}

void XCadDoc::DeleteTables() {
    m_pCurLayer = nullptr;
    m_lstSelection.RemoveAll();
    // Each layer goes with the entities on it, last first; what is left of
    // the list (attributes, entities without a layer) goes after them, so
    // that no entity is left pointing at a deleted layer or line type.
    while (XLayer* layer = m_arrLayers.GetLast()) {
        layer->DeleteEntities(true);
        m_arrLayers.RemoveAt(m_arrLayers.GetCount() - 1);
    }
    while (!m_lstEntities.IsEmpty())
        m_lstEntities.RemoveAt(m_lstEntities.GetCount() - 1);
    m_pCurLineType = nullptr;
    m_arrLineTypes.DeleteAll();
    m_arrStyles.DeleteAll();
    m_arrHatchPatterns.DeleteAll();
    m_lstBlocks.DeleteAll();
}

void XCadDoc::UpdatePaperSize() {
    int width = 0, height = 0;
    XAppServices* app = GetAppServices();
    if (app && app->GetDefaultPaperSize(width, height)) {
        m_nPaperWidth = width;
        m_nPaperHeight = height;
    } else {
        m_nPaperWidth = 210;
        m_nPaperHeight = 297;
    }
}

XLayer* XCadDoc::FindLayer(std::string_view name) const {
    // Only the trailing blanks go: a leading blank is part of the name asked for.
    size_t end = name.find_last_not_of(" \t\r\n");
    name = end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
    for (XLayer* layer : m_arrLayers.Items())
        if (layer->m_strName == name) return layer;
    return nullptr;
}

namespace {
std::string_view SkipLeadingBlanks(std::string_view name) {
    const size_t first = name.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view() : name.substr(first);
}

bool AnsweredYes(const char* format, std::string_view name) {
    return XShowMessage(kMbYesNo | kMbIconQuestion, FillMessage(format, {name})) == kIdYes;
}

// The style's record in the drawing, so that the drawing's file keeps it;
// a record of the name already there is the style's.
bool WriteStyleToDwg(XStyle& style, platform::drawing::Database& db) {
    using namespace platform::drawing;
    try {
        auto styles = db.Open<SymbolTable>(db.TextStyleTableId(), OpenMode::ForWrite);
        if (ObjectId existing = styles->GetAt(style.m_strName); !existing.IsNull()) {
            style.m_idDwg = existing.GetHandle();
            return true;
        }
        auto record = std::make_unique<TextStyleTableRecord>();
        record->SetName(style.m_strName);
        if (!style.m_strPolice.empty()) record->SetFileName(style.m_strPolice);
        record->SetBigFontFileName(style.m_strGrandePolice);
        record->SetTextSize(style.m_dHauteur);
        record->SetXScale(style.m_dEpaisseur > 0 ? style.m_dEpaisseur : 1.0);
        record->SetObliquingAngle(style.m_dInclinaison);
        style.m_idDwg = styles->Add(std::move(record)).GetHandle();
        return true;
    } catch (const DrawingError&) {
        return false;
    }
}
} // namespace

XLayer* XCadDoc::AddLayer(std::string_view name, std::ptrdiff_t index, bool showDialog) {
    name = SkipLeadingBlanks(name);
    if (XLayer* existing = FindLayer(name)) return existing;
    if (m_arrLineTypes.IsEmpty() || !m_arrLineTypes[0]) {
        if (XAppServices* app = GetAppServices()) app->Beep();
        return nullptr;
    }
    auto layer = std::make_unique<XLayer>(this, std::string(name));
    layer->m_strLineType = m_arrLineTypes[0]->m_strName;
    if (showDialog && m_layerDialog && !m_layerDialog(*layer, *this)) return nullptr;
    // The drawing has the layer at once: entities put on it are drawn there,
    // and the drawing's file keeps it.
    if (m_pDwgDatabase && IsDwgMode() && !layer->WriteToDwg())
        std::fprintf(stderr, "kestrane: calque %s non écrit dans le dessin\n", layer->m_strName.c_str());
    if (index >= 0 && index <= m_arrLayers.GetCount() - 1)
        return m_arrLayers.InsertAt(index, std::move(layer));
    return m_arrLayers.Add(std::move(layer));
}

XLayer* XCadDoc::AskAddLayer(std::string_view name) {
    if (SkipLeadingBlanks(name).empty()) return nullptr;
    if (!AnsweredYes("Voulez-vous ajouter le plan %s?", name)) return nullptr;
    return AddLayer(name, 1, false);
}

XStyle* XCadDoc::AddStyle(std::string_view name, std::ptrdiff_t index) {
    name = SkipLeadingBlanks(name);
    if (XStyle* existing = FindStyle(name)) return existing;
    auto style = std::make_unique<XStyle>();
    style->m_strName = std::string(name);
    if (m_styleDialog && !m_styleDialog(*style, *this)) return nullptr;
    if (m_pDwgDatabase && IsDwgMode() && !WriteStyleToDwg(*style, *m_pDwgDatabase))
        std::fprintf(stderr, "kestrane: style %s non écrit dans le dessin\n", style->m_strName.c_str());
    if (index >= 0 && index <= m_arrStyles.GetCount() - 1)
        return m_arrStyles.InsertAt(index, std::move(style));
    return m_arrStyles.Add(std::move(style));
}

XStyle* XCadDoc::AskAddStyle(std::string_view name) {
    if (SkipLeadingBlanks(name).empty()) return nullptr;
    if (!AnsweredYes("Voulez-vous ajouter le style %s?", name)) return nullptr;
    return AddStyle(name, -1);
}

XStyle* XCadDoc::MergeStyle(std::unique_ptr<XStyle> style) {
    if (!style) return nullptr;
    XStyle* existing = FindStyle(style->m_strName);
    if (!existing) return m_arrStyles.Add(std::move(style));
    existing->m_strName = style->m_strName;
    existing->m_strPolice = style->m_strPolice;
    existing->m_strGrandePolice = style->m_strGrandePolice;
    existing->m_dHauteur = style->m_dHauteur;
    existing->m_dAux1 = style->m_dAux1;
    existing->m_dAngle = style->m_dAngle;
    existing->m_dEpaisseur = style->m_dEpaisseur;
    existing->m_dInclinaison = style->m_dInclinaison;
    std::copy(std::begin(style->m_nFlags), std::end(style->m_nFlags), std::begin(existing->m_nFlags));
    return existing;
}

bool XCadDoc::MoveLayer(std::ptrdiff_t target, std::string_view name) {
    if (target < 0 || target >= m_arrLayers.GetCount()) return false;
    XLayer* layer = FindLayer(name);
    if (!layer) return false;
    std::ptrdiff_t from = m_arrLayers.IndexOf(layer);
    m_arrLayers.InsertAt(target, m_arrLayers.RemoveAt(from));
    return true;
}

XLayer* XCadDoc::SetCurrentLayer(XLayer* layer) {
    m_pCurLayer = layer;
    XAppServices* app = GetAppServices();
    bool dwg = !app || app->IsDwgMode();
    if (dwg && layer && m_pDwgDatabase && !layer->m_idDwgLayer.IsNull()) {
        try {
            m_pDwgDatabase->SetClayer(layer->m_idDwgLayer);
        } catch (const platform::drawing::DrawingError&) {
            // A mirror id that no longer names a layer leaves the database's own.
        }
    }
    return layer;
}

XLineType* XCadDoc::FindLineType(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (XLineType* lt : m_arrLineTypes.Items())
        if (platform::text::EqualsNoCase(lt->m_strName, name)) return lt;
    // One retry under the English name, no further fallback.
    std::string_view retry;
    if (platform::text::EqualsNoCase(name, "continu"))
        retry = "continuous";
    else if (platform::text::EqualsNoCase(name, "discontinu"))
        retry = "discontinuous";
    else
        return nullptr;
    for (XLineType* lt : m_arrLineTypes.Items())
        if (platform::text::EqualsNoCase(lt->m_strName, retry)) return lt;
    return nullptr;
}

XLineType* XCadDoc::AddLineType(std::unique_ptr<XLineType> lineType) {
    if (!lineType) return nullptr;
    XLineType* existing = FindLineType(lineType->m_strName);
    if (!existing) return m_arrLineTypes.Add(std::move(lineType));
    existing->m_strName = lineType->m_strName;
    existing->m_strDescription = lineType->m_strDescription;
    existing->m_nAux1 = lineType->m_nAux1;
    existing->m_nAux2 = lineType->m_nAux2;
    existing->m_arrDashes = lineType->m_arrDashes;
    return existing;
}

XStyle* XCadDoc::FindStyle(std::string_view name) const {
    for (XStyle* style : m_arrStyles.Items())
        if (style->m_strName == name) return style;
    return nullptr;
}

CMotifHachure* XCadDoc::FindHatchPattern(std::string_view name) const {
    for (CMotifHachure* pattern : m_arrHatchPatterns.Items())
        if (pattern->m_strName == name) return pattern;
    return nullptr;
}

void XCadDoc::SetLineWeight(int level) {
    if (level <= 0) return;
    static constexpr int kWeights[] = {25, 35, 50, 70};
    int weight = kWeights[level >= 4 ? 3 : level - 1];
    m_bDrawingLwDisplay = true;
    if (XAppServices* app = GetAppServices()) app->SetDefaultLineWeight(weight);
}

void XCadDoc::GetFileNameWithExtension(std::string& output, std::string_view extension) const {
    size_t slash = m_strPathName.find_last_of('/');
    size_t dot = m_strPathName.find_last_of('.');
    if (slash == std::string::npos || dot == std::string::npos || dot == 0 || dot < slash) return;
    output = m_strPathName.substr(slash + 1, dot - slash);
    output += extension;
}

void XCadDoc::DegreesToRadians(double& angle) {
    angle = angle * std::numbers::pi / 180.0;
}

XEntityLayer* XCadDoc::FindLayerByDgnLevel(const platform::drawing::DgElementId& level) const {
    using namespace platform::drawing;
    try {
        auto target = level.Open<DgLevelTableRecord>();
        for (std::ptrdiff_t i = 0; i < m_arrLayers.GetCount(); ++i) {
            XLayer* layer = m_arrLayers[i];
            if (!layer) continue;
            if (layer->m_idDgnLevel == level) return layer;
            if (!layer->m_idDgnLevel.IsNull()) {
                if (layer->m_idDgnLevel.IsValid() &&
                    layer->m_idDgnLevel.GetDatabase()->LevelNumber(layer->m_idDgnLevel) == target->m_number)
                    return layer;
                continue;
            }
            const long number = std::strtol(layer->m_strName.c_str(), nullptr, 10);
            if (number > 0 && static_cast<std::uint32_t>(number) == target->m_number) {
                layer->m_idDgnLevel = level;
                return layer;
            }
        }
        return nullptr;
    } catch (const DrawingError&) {
        return FindLayer("0");
    }
}

XEntityLineType* XCadDoc::FindLineTypeByDgnId(const platform::drawing::DgElementId& style) const {
    using namespace platform::drawing;
    if (style.IsNull() || !style.IsValid()) return nullptr;
    const std::string name = style.Open<DgLineStyleTableRecord>()->m_name;
    for (std::ptrdiff_t i = 0; i < m_arrLineTypes.GetCount(); ++i) {
        XLineType* type = m_arrLineTypes[i];
        if (!type) continue;
        if (type->m_idDgn == style) return type;
        if (type->m_idDgn.IsNull() && type->m_strName == name) {
            type->m_idDgn = style;
            return type;
        }
    }
    return nullptr;
}

XStyle* XCadDoc::FindStyleByDgnId(const platform::drawing::DgElementId& style) const {
    using namespace platform::drawing;
    if (style.IsNull() || !style.IsValid()) return nullptr;
    try {
        const std::string name = style.Open<DgTextStyleTableRecord>()->m_name;
        for (XStyle* s : m_arrStyles.Items()) {
            if (!s) continue;
            if (s->m_idDgn == style) return s;
            if (s->m_idDgn.IsNull() && s->m_strName == name) {
                s->m_idDgn = style;
                return s;
            }
        }
    } catch (const DrawingError&) {
    }
    return nullptr;
}

void XCadDoc::AddView(XDocumentView* view) {
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void XCadDoc::RemoveView(XDocumentView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void XCadDoc::UpdateAllViews(const void* sender, int hint, const void* object) {
    // Hints of changed content; the selection's and the views' own leave
    // the entities where they were.
    switch (hint) {
    case 0:
    case 1:
    case 2:
    case 5:
    case 7:
    case 8:
    case 12:
        InvalidateEntityIndex();
        break;
    default:
        break;
    }
    OnDocumentHint(hint);
    // A copy: a view may go away while it handles the hint.
    const std::vector<XDocumentView*> views = m_views;
    for (XDocumentView* v : views)
        if (std::find(m_views.begin(), m_views.end(), v) != m_views.end()) v->OnUpdate(sender, hint, object);
}

bool XCadDoc::FillNameList(XNameList& list, const std::vector<std::string>& names,
                           std::uint32_t emptyMessage) {
    if (names.empty() && IsDeveloperMode()) {
        kst::document::TellUser(GetString(emptyMessage), kst::document::kIconError);
        return false;
    }
    const bool listBox = list.IsListBox();
    int widest = 0;
    for (const std::string& name : names) {
        list.AddName(name);
        if (!listBox) widest = std::max(widest, list.TextWidth(name));
    }
    if (!listBox && widest > 0) list.SetDropDownWidth(widest);
    return true;
}

bool XCadDoc::FillBlockList(XNameList& list) const {
    std::vector<std::string> names;
    for (const XBlock* block : m_lstBlocks.Items())
        if (block) names.push_back(block->m_name);
    return FillNameList(list, names, 53299);
}

bool XCadDoc::FillLineTypeList(XNameList& list) const {
    std::vector<std::string> names;
    for (const XLineType* type : m_arrLineTypes.Items())
        if (type) names.push_back(type->m_strName);
    return FillNameList(list, names, 54350);
}
