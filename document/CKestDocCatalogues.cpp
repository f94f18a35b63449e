// The catalogues of the codification: the layers, blocks, text styles, line
// types and dimension styles that the codification (or the chosen themes of
// it) refers to, drawn in a column to the right of the drawing and listed in
// the result window, so that a prototype can be checked or prepared.
#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "document/XLineType.h"
#include "document/XObArray.h"
#include "document/XStyle.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XText.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbDimension.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace platform::drawing;

namespace {

// Draws samples of layers, blocks, text styles, line types and dimension styles in the drawing,
// and can write a sheet of sample observations for the codes of chosen themes. The themed
// catalogues first pick the codes, then collect without repetition the definitions these name, and
// finally draw one row per definition, climbing from the start point. CatalogueWork supplies that
// start point, the fallback layer and the drawing of lines and texts, and it records what was made
// when the document holds a list for it. Names also go to the report, except for dimension styles
// and the sheet.
constexpr std::uint32_t kProgressSizing = 33377;
constexpr std::uint32_t kProgressCode = 33378;
constexpr std::uint32_t kAskLineTypeFile = 26108;
constexpr unsigned int kYesNoQuestion = 4 | 32;
constexpr int kIdYes = 6;
constexpr double kRowStep = 2.5;

// A list of definitions without repetition, in the order first met.
template <class T> struct OrderedList {
    std::vector<T*> items;
    bool Add(T* item) {
        if (!item || std::find(items.begin(), items.end(), item) != items.end()) return false;
        items.push_back(item);
        return true;
    }
};

// The status-bar progress of a catalogue, ended however the catalogue ends.
class CatalogueProgress {
public:
    // The application is looked up once and may be null; the catalogue then runs without showing
    // progress, since each method tests the pointer.
    CatalogueProgress() : m_app(GetAppServices()) {
        if (m_app) m_app->BeginProgress(GetString(kProgressSizing));
    }
    ~CatalogueProgress() {
        if (m_app) m_app->EndProgress();
    }
    // The percentage is that of the codes already done, rounded down: index 3 of 8 shows 37. A
    // count of zero shows 100 instead of dividing by zero.
    void Code(std::size_t index, std::size_t count, const std::string& name) {
        if (m_app)
            m_app->StepProgress(count ? static_cast<int>(index * 100 / count) : 100,
                                FillText(GetString(kProgressCode), {name}));
    }
    void Count(std::size_t index, std::size_t count) {
        if (m_app)
            m_app->StepProgress(count ? static_cast<int>(index * 100 / count) : 100,
                                platform::text::Format(" %d", static_cast<int>(index)));
    }

private:
    XAppServices* m_app;
};

} // namespace

// What the catalogues share: the codes taken, the start point, the drawing's
// first layer and the entities they make.
struct CKestDoc::CatalogueWork {
    CKestDoc& doc;
    // This start point serves a drawing without entities, which has no extents to stand beside.
    double x = 1000, y = 5000;
    XLayer* first = nullptr;
    std::vector<XEntity*>* made = nullptr;

    explicit CatalogueWork(CKestDoc& d) : doc(d) {
        // The column starts 50 units right of the drawing's right edge, level with its bottom:
        // extents from (0, 0) to (200, 100) give the start (250, 0).
        if (d.m_lstEntities.GetCount() > 0) {
            const std::array<double, 6> box = d.GetExtents(true);
            x = box[2] + 50;
            y = box[1];
        }
        first = d.m_arrLayers.IsEmpty() ? nullptr : d.m_arrLayers[0];
        // The catalogues dereference this layer without a test, so a drawing without layers is
        // refused here, before anything is drawn.
        if (!first) throw XInvalidArgument("le dessin n'a aucun calque");
        // The list belongs to the document and may be null, in which case Keep records nothing.
        // The entities in it are plain pointers, not owned by it.
        made = d.m_pCatalogueEntities;
    }

    void Keep(XEntity* entity) {
        if (made && entity) made->push_back(entity);
    }
    // The plain pointer is taken before the line is moved into the document and is recorded only
    // if the document accepted it. The layer must not be null, as its name is read here.
    void Line(double x1, double y1, double x2, double y2, XLayer* layer, XLineType* lineType = nullptr) {
        auto line = std::make_unique<XLine>(XEntityExtents{x1, y1, x2, y2, 0, 0}, 0);
        XEntity* raw = line.get();
        if (lineType) line->SetLinetype(lineType);
        if (doc.AddEntityToLayer(layer->m_strName, std::move(line))) Keep(raw);
    }
    // A name of the catalogue; without a height given, the style's, else 1.
    void Text(const std::string& text, double tx, double ty, XLayer* layer, XStyle* style = nullptr,
              double height = 0) {
        if (height <= 0) height = style && style->GetScaledHeight() > 0 ? style->GetScaledHeight() : 1.0;
        // The width is an estimate of 0.8 times the height per byte of text: "MUR" at height 2
        // gets a box 4.8 wide and 2 high.
        XEntityExtents box{tx, ty, tx + static_cast<double>(text.size()) * height * 0.8, ty + height, 0, 0};
        auto entity = std::make_unique<XText>(box);
        entity->SetTextStyle(style);
        entity->SetHeight(height);
        entity->SetTextAndHeight(height, text);
        entity->SetPosition(tx, ty, 0);
        XEntity* raw = entity.get();
        if (doc.AddEntityToLayer(layer->m_strName, std::move(entity))) Keep(raw);
    }
};

// --- What a code refers to ---

void CKestDoc::CollectOffsetLayers(std::vector<XLayer*>& list, const CDeport& offset, bool print) {
    // An unknown name is passed over. A layer already in the list is neither added nor printed
    // again, so over a whole catalogue its name appears under the first code that uses it.
    auto add = [&](const std::string& name) {
        XLayer* layer = FindLayer(name);
        if (layer && std::find(list.begin(), list.end(), layer) == list.end()) {
            list.push_back(layer);
            if (print) PrintReport(0, " %s", layer->m_strName.c_str());
        }
    };
    add(offset.m_strPlan);
    if (const CStyleAttribut* style = FindCodeStyle(offset.m_strStyleAttribut)) add(style->m_strPlan);
    // Offsets nest, so the walk goes down through the sub-offsets, each parent's layers coming
    // before those of its children. The same list is passed down, which keeps it free of
    // repetition at all depths.
    for (const auto& sub : offset.m_lstSousDeports)
        if (sub) CollectOffsetLayers(list, *sub, print);
}

void CKestDoc::CollectCodeLayers(std::vector<XLayer*>& list, const CCode& code, bool print) {
    auto add = [&](const std::string& name) {
        XLayer* layer = FindLayer(name);
        if (layer && std::find(list.begin(), list.end(), layer) == list.end()) {
            list.push_back(layer);
            if (print) PrintReport(0, " %s", layer->m_strName.c_str());
        }
    };
    // A layer for a drawn item counts only when the code has the option to draw that item; a layer
    // name filled in with its option off is ignored.
    if (code.TestOption(CCode::kDrawAltitude)) add(code.m_strPlanAlti);
    if (code.TestOption(CCode::kAttribut)) add(code.m_strPlanAttribut);
    if (code.TestOption(CCode::kDrawComment)) add(code.m_strPlanCommentaire);
    if (code.TestOption(CCode::kDrawNumber)) add(code.m_strPlanNumero);
    if (code.TestOption(CCode::kDrawPoint)) add(code.m_strPlanPoint);
    // Attribute defaults name a code style, not a layer, so the layer is reached through that
    // style; a null default or an unknown style adds nothing.
    for (const auto& value : code.m_arrAttributDefaults)
        if (const CStyleAttribut* style = value ? FindCodeStyle(value->m_strStyle) : nullptr)
            add(style->m_strPlan);
    for (const auto& offset : code.m_lstDeports)
        if (offset) CollectOffsetLayers(list, *offset, print);
}

// The offset's own block comes first, then those of its sub-offsets, depth first, and a block
// already listed is not repeated.
void CKestDoc::CollectOffsetBlocks(std::vector<XBlock*>& list, const CDeport& offset) const {
    if (XBlock* block = FindBlock(offset.m_strBlock);
        block && std::find(list.begin(), list.end(), block) == list.end())
        list.push_back(block);
    for (const auto& sub : offset.m_lstSousDeports)
        if (sub) CollectOffsetBlocks(list, *sub);
}

// A code gives its attribute symbol first, then the blocks of its offsets. Nothing is printed
// here, as the caller lists the names when it draws them.
void CKestDoc::CollectCodeBlocks(std::vector<XBlock*>& list, const CCode& code) const {
    if (XBlock* block = FindBlock(code.m_strSymbAttribut);
        block && std::find(list.begin(), list.end(), block) == list.end())
        list.push_back(block);
    for (const auto& offset : code.m_lstDeports)
        if (offset) CollectOffsetBlocks(list, *offset);
}

void CKestDoc::CollectOffsetTextStyles(std::vector<XStyle*>& list, const CDeport& offset) const {
    // Two look-ups are needed: the offset names a code style, and that style names the text style.
    // If either is missing, nothing is added, but the sub-offsets are still visited.
    if (const CStyleAttribut* style = FindCodeStyle(offset.m_strStyleAttribut))
        if (XStyle* text = FindStyle(style->m_strStyle);
            text && std::find(list.begin(), list.end(), text) == list.end())
            list.push_back(text);
    for (const auto& sub : offset.m_lstSousDeports)
        if (sub) CollectOffsetTextStyles(list, *sub);
}

void CKestDoc::CollectCodeTextStyles(std::vector<XStyle*>& list, const CCode& code) const {
    auto add = [&](const std::string& name) {
        if (XStyle* style = FindStyle(name);
            style && std::find(list.begin(), list.end(), style) == list.end())
            list.push_back(style);
    };
    // Unlike the layers, these styles are taken whatever the drawing options of the code say.
    add(code.m_strStyleAlti);
    add(code.m_strStyleCommentaire);
    add(code.m_strStyleNumero);
    for (const auto& offset : code.m_lstDeports)
        if (offset) CollectOffsetTextStyles(list, *offset);
    for (const auto& value : code.m_arrAttributDefaults)
        if (const CStyleAttribut* style = value ? FindCodeStyle(value->m_strStyle) : nullptr)
            add(style->m_strStyle);
}

void CKestDoc::CollectOffsetLineTypes(std::vector<XLineType*>& list, const CDeport& offset) const {
    // An offset may have no line type; the empty name is then not looked up at all.
    if (XLineType* lineType =
            offset.m_strTypeDeLigne.empty() ? nullptr : FindLineType(offset.m_strTypeDeLigne);
        lineType && std::find(list.begin(), list.end(), lineType) == list.end())
        list.push_back(lineType);
    for (const auto& sub : offset.m_lstSousDeports)
        if (sub) CollectOffsetLineTypes(list, *sub);
}

// The codes a catalogue takes: not macros, in a chosen theme (a plain
// substring of THEME, or the theme test of the code).
std::vector<const CCode*> CKestDoc::CatalogueCodes(const std::vector<std::string>& themes,
                                                   bool themeTest) const {
    // An empty theme list matches no code, so the result is empty. The catalogues treat that case
    // apart, as a request for everything, before they call this.
    std::vector<const CCode*> codes;
    for (const CCode* code : m_arrCodes.Items()) {
        if (!code || code->m_nType == CCode::kMacro) continue;
        const bool taken = std::any_of(themes.begin(), themes.end(), [&](const std::string& theme) {
            return themeTest ? code->IsInTheme(theme) : code->m_strTheme.find(theme) != std::string::npos;
        });
        if (taken) codes.push_back(code);
    }
    return codes;
}

// --- The catalogues ---

void CKestDoc::GenerateLayerCatalogue(const std::vector<std::string>& themes) {
    CatalogueWork work(*this);
    CatalogueProgress progress;
    std::vector<XLayer*> used, outside;
    if (!themes.empty()) {
        const std::vector<const CCode*> codes = CatalogueCodes(themes, true);
        // This set keeps an associated code from being expanded twice, when several chosen codes
        // refer to it. The chosen codes themselves are not entered in it; meeting one again costs
        // a second walk but adds no duplicate layer.
        std::set<const CCode*> visited;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const CCode& code = *codes[i];
            progress.Code(i, codes.size(), code.m_strCode);
            PrintReport(0, "\nCode %s: ", code.m_strCode.c_str());
            CollectCodeLayers(used, code, true);
            for (const auto& associated : code.m_arrCodesAssocies) {
                if (!associated) continue;
                for (const auto& value : associated->m_arrAttributs)
                    if (const CStyleAttribut* style = value ? FindCodeStyle(value->m_strStyle) : nullptr)
                        if (XLayer* layer = FindLayer(style->m_strPlan);
                            layer && std::find(used.begin(), used.end(), layer) == used.end()) {
                            used.push_back(layer);
                            PrintReport(0, " %s", layer->m_strName.c_str());
                        }
                // An association with a layer of its own contributes that layer in place of those
                // of the code it names; without one, the layers of the named code are collected in
                // full.
                if (associated->m_strPlan.empty()) {
                    const CCode* other = FindCode(associated->m_strCode);
                    if (other && visited.insert(other).second) CollectCodeLayers(used, *other, true);
                } else if (XLayer* layer = FindLayer(associated->m_strPlan);
                           layer && std::find(used.begin(), used.end(), layer) == used.end()) {
                    used.push_back(layer);
                    PrintReport(0, " %s", layer->m_strName.c_str());
                }
            }
        }
    } else {
        // Without themes all codes but the macros are walked directly, so their associations are
        // not followed. The layers are collected silently, since no code heading is printed for
        // them to stand under.
        const std::vector<CCode*> codes = m_arrCodes.Items();
        for (std::size_t i = 0; i < codes.size(); ++i)
            if (codes[i] && codes[i]->m_nType != CCode::kMacro) {
                progress.Code(i, codes.size(), codes[i]->m_strCode);
                CollectCodeLayers(used, *codes[i], false);
            }
        const std::vector<XLayer*> layers = m_arrLayers.Items();
        for (std::size_t i = 0; i < layers.size(); ++i) {
            progress.Count(i, layers.size());
            // What no walked code refers to is set aside, to be drawn after the used layers under
            // its own heading.
            if (layers[i] && std::find(used.begin(), used.end(), layers[i]) == used.end())
                outside.push_back(layers[i]);
        }
    }
    double row = work.y;
    // The sample line and the name both lie on the layer shown, so that they take its appearance.
    // With no style given, the name is 1 unit high.
    auto draw = [&](XLayer* layer) {
        PrintReport(0, "%s\n", layer->m_strName.c_str());
        row += kRowStep;
        work.Line(work.x, row, work.x + 10, row, layer);
        work.Text(layer->m_strName, work.x + 11, row, layer);
    };
    for (XLayer* layer : used)
        draw(layer);
    // This list is filled only when no theme was given, so a themed catalogue never shows the
    // heading.
    if (!outside.empty()) {
        PrintReport(0, "\nCALQUES HORS CODIFICATION\n");
        for (XLayer* layer : outside)
            draw(layer);
    }
    UpdateAllViews(nullptr, 0);
}

void CKestDoc::GenerateBlockCatalogue(const std::vector<std::string>& themes) {
    CatalogueWork work(*this);
    CatalogueProgress progress;
    std::vector<XBlock*> blocks;
    if (themes.empty()) {
        const std::vector<XBlock*> all = m_lstBlocks.Items();
        for (std::size_t i = 0; i < all.size(); ++i) {
            progress.Count(i, all.size());
            XBlock* block = all[i];
            if (!block) continue;
            XEntityExtents box;
            block->ComputeExtents(box);
            // A size in one direction is enough: a block made of a single horizontal line has a
            // width but no height and is still kept.
            const bool extents = box.xmin < box.xmax || box.ymin < box.ymax;
            // A block without any extent is kept if its last entity is an attribute definition,
            // since such a block can still show something once inserted.
            const bool endsWithAttribute =
                !block->GetEntities().empty() && dynamic_cast<XAttDef*>(block->GetEntities().back());
            if (extents || endsWithAttribute) blocks.push_back(block);
        }
    } else {
        const std::vector<const CCode*> codes = CatalogueCodes(themes, false);
        std::set<const CCode*> visited;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            progress.Code(i, codes.size(), codes[i]->m_strCode);
            CollectCodeBlocks(blocks, *codes[i]);
            for (const auto& associated : codes[i]->m_arrCodesAssocies)
                if (const CCode* other = associated ? FindCode(associated->m_strCode) : nullptr;
                    other && visited.insert(other).second)
                    CollectCodeBlocks(blocks, *other);
        }
    }

    // Attribute formulas of the blocks see an observation of point "1".
    CVisee blank;
    // The observation is declared ahead of the binding scope, so it is destroyed after it: the
    // dictionary receives its address and must not outlive it.
    blank.m_strPoint = "1";
    const XDicoBindingScope bindings(&m_dico);
    m_dico.SetCategory("VISEE", &blank);

    double h = work.y;
    const XInsert* previous = nullptr;
    for (XBlock* block : blocks) {
        // In a DWG drawing, names beginning with an asterisk belong to anonymous blocks and
        // layouts, which have no place in a catalogue.
        if (block->m_name.empty() || block->m_name[0] == '*') continue;
        PrintReport(0, "%s\n", block->m_name.c_str());
        XEntityExtents box;
        block->ComputeExtents(box);
        // This moves from the previous insertion point up to the top of what was inserted there,
        // so that blocks of different heights stack without overlapping.
        if (previous) h += previous->GetExtents().ymax - previous->m_insertion[1];
        // The name is placed halfway up the block. With h = 100 and a block from ymin -2 to ymax
        // 4, the name goes to 105.5 and the insertion point to 104.5; the block then spans 102.5
        // to 108.5. This must be computed before h is moved on the next line.
        const double nameY = h + (box.ymax - box.ymin) / 2 + 2.5;
        h += std::fabs(box.ymin) + 2.5;
        // Each attribute is given its own tag as text, so that the sample shows which attribute
        // stands where: the tag NUM gives "NUM:NUM[;;;;]".
        std::vector<std::string> tagged;
        for (XEntity* member : block->GetEntities())
            if (const auto* definition = dynamic_cast<const XAttDef*>(member))
                tagged.push_back(definition->m_tag + ":" + definition->m_tag + "[;;;;]");
        auto insert = std::make_unique<XInsert>(XEntityExtents{work.x, h, work.x, h, 0, 0});
        insert->m_pDoc = this;
        insert->SetInsertionX(work.x);
        insert->SetInsertionY(h);
        insert->SetScaleX(1.0);
        insert->SetScaleY(1.0);
        insert->SetScaleZ(1.0);
        insert->SetRotation(0);
        insert->SetLayer(work.first);
        insert->SetBlock(nullptr, nullptr, block->m_name, 0, nullptr, &tagged, nullptr, false, 1.0, 1.0,
                         true);
        XInsert* raw = insert.get();
        // The document owns the insert from here on, so the plain pointer is used only if it was
        // accepted. It then serves the next turn to find the top of this block.
        if (AddEntityToLayer(work.first->m_strName, std::move(insert))) {
            work.Keep(raw);
            previous = raw;
        }
        // Names beside blocks that reach less than 5 units to the right line up at 7.5; a block
        // reaching 12 has its name at 14.5.
        work.Text(block->m_name, work.x + std::max(box.xmax, 5.0) + 2.5, nameY, work.first);
    }
    UpdateAllViews(nullptr, 0);
}

void CKestDoc::GenerateTextStyleCatalogue(const std::vector<std::string>& themes) {
    CatalogueWork work(*this);
    CatalogueProgress progress;
    std::vector<XStyle*> styles;
    if (themes.empty()) {
        const std::vector<XStyle*> all = m_arrStyles.Items();
        for (std::size_t i = 0; i < all.size(); ++i) {
            progress.Count(i, all.size());
            if (all[i]) styles.push_back(all[i]);
        }
    } else {
        const std::vector<const CCode*> codes = CatalogueCodes(themes, false);
        std::set<const CCode*> visited;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            progress.Code(i, codes.size(), codes[i]->m_strCode);
            CollectCodeTextStyles(styles, *codes[i]);
            for (const auto& associated : codes[i]->m_arrCodesAssocies) {
                if (!associated) continue;
                for (const auto& value : associated->m_arrAttributs)
                    if (const CStyleAttribut* style = value ? FindCodeStyle(value->m_strStyle) : nullptr)
                        if (XStyle* text = FindStyle(style->m_strStyle);
                            text && std::find(styles.begin(), styles.end(), text) == styles.end())
                            styles.push_back(text);
                // An associated code is followed even when the association has attributes of its
                // own, whose styles were taken just above.
                const CCode* other = FindCode(associated->m_strCode);
                if (other && visited.insert(other).second) CollectCodeTextStyles(styles, *other);
            }
        }
    }
    double row = work.y;
    for (XStyle* style : styles) {
        PrintReport(0, "%s\n", style->m_strName.c_str());
        row += kRowStep;
        const double height = style->GetScaledHeight();
        // A style without a height of its own is shown at 0.4; passing zero on would make the text
        // 1 unit high.
        work.Text(style->m_strName, work.x, row, work.first, style, height != 0 ? height : 0.4);
    }
    UpdateAllViews(nullptr, 0);
}

// Writes a line type in the layout of a .lin file. The name CLOTURE with the comment "haie" and
// dashes 1 and -0.5 gives "*CLOTURE,haie" and, on the next line, "A,1.000,-0.500". A continuous
// type has no dashes and ends after its heading.
std::string XDocCodification::FormatLineTypeDefinition(const LinetypeTableRecord& record) {
    std::string text = "\n*" + record.Name();
    if (!record.Comments().empty()) text += "," + record.Comments();
    text += "\n";
    const std::vector<double>& dashes = record.Dashes();
    if (dashes.empty()) return text;
    std::string line = record.IsScaledToFit() ? "S" : "A";
    for (std::size_t i = 0; i < dashes.size(); ++i) {
        line += platform::text::Format(",%.3lf", dashes[i]);
        const LinetypeTableRecord::Element* element = record.ElementAt(i);
        // A plain dash, gap or dot carries no shape number and no text, so its length alone is
        // written.
        if (!element || (element->shape == 0 && element->text.empty())) continue;
        // This wording stays in the output when the element has no style or the style cannot be
        // opened, so one bad reference does not stop the listing.
        std::string styleName = "NULL style";
        if (const ObjectId id = record.StyleOf(*element); !id.IsNull()) {
            try {
                auto style = id.Open<TextStyleTableRecord>();
                // A shape is identified by its shape file, a text by the name of its text style.
                styleName = element->text.empty() ? style->FileName() : style->Name();
            } catch (const DrawingError&) {
            }
        }
        if (!element->text.empty())
            line += ",[\"" + element->text + "\"," + styleName;
        else
            line += ",[" + std::to_string(element->shape) + "," + styleName;
        // Values of zero are left out. The rotation is stored in radians and written in degrees: a
        // quarter turn comes out as R=90.000.
        if (element->scale != 0) line += platform::text::Format(",S=%.3lf", element->scale);
        if (element->rotation != 0)
            line += platform::text::Format(",R=%.3lf", element->rotation * 180.0 / M_PI);
        if (element->offsetX != 0) line += platform::text::Format(",X=%.3lf", element->offsetX);
        if (element->offsetY != 0) line += platform::text::Format(",Y=%.3lf", element->offsetY);
        line += "]";
    }
    return text + line + "\n";
}

void CKestDoc::GenerateLineTypeCatalogue(const std::vector<std::string>& themes) {
    CatalogueWork work(*this);
    std::vector<XLineType*> lineTypes;
    {
        // The inner block ends the progress display before the question below is asked.
        CatalogueProgress progress;
        if (themes.empty()) {
            const std::vector<XLineType*> all = m_arrLineTypes.Items();
            for (std::size_t i = 0; i < all.size(); ++i) {
                progress.Count(i, all.size());
                if (all[i]) lineTypes.push_back(all[i]);
            }
        } else {
            const std::vector<const CCode*> codes = CatalogueCodes(themes, false);
            std::set<const CCode*> visited;
            auto collect = [&](const CCode& code) {
                // Line types are reached through the offsets alone, so a code without offsets adds
                // none.
                for (const auto& offset : code.m_lstDeports)
                    if (offset) CollectOffsetLineTypes(lineTypes, *offset);
            };
            for (std::size_t i = 0; i < codes.size(); ++i) {
                progress.Code(i, codes.size(), codes[i]->m_strCode);
                collect(*codes[i]);
                for (const auto& associated : codes[i]->m_arrCodesAssocies)
                    if (const CCode* other = associated ? FindCode(associated->m_strCode) : nullptr;
                        other && visited.insert(other).second)
                        collect(*other);
            }
        }
        double row = work.y;
        for (XLineType* lineType : lineTypes) {
            PrintReport(0, "%s\n", lineType->m_strName.c_str());
            row += kRowStep;
            work.Line(work.x, row, work.x + 10, row, work.first, lineType);
            work.Text(lineType->m_strName, work.x + 11, row, work.first);
        }
        UpdateAllViews(nullptr, 0);
    }
    // The definitions can be read only from a DWG database, and the quiet flag suppresses the
    // question for a caller that must not be interrupted.
    if (!IsDwgMode() || !m_pDwgDatabase || m_bCatalogueQuiet) return;
    if (ShowMessage(GetString(kAskLineTypeFile), kYesNoQuestion) != kIdYes) return;
    auto table = m_pDwgDatabase->Open<SymbolTable>(m_pDwgDatabase->LinetypeTableId());
    std::string text;
    // The listing covers the whole line type table of the database, even when the catalogue drawn
    // above was limited to some themes.
    for (ObjectId id : table->Records())
        text += FormatLineTypeDefinition(*id.Open<LinetypeTableRecord>());
    PrintReportText(0, text);
}

void CKestDoc::GenerateDimensionStyleCatalogue() {
    if (!m_pDwgDatabase) return;
    CatalogueWork work(*this);
    Database& db = *m_pDwgDatabase;
    double row = work.y;
    const ObjectId table = db.DimStyleTableId();
    if (table.IsNull()) return;
    auto styles = db.Open<SymbolTable>(table);
    auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
    for (ObjectId style : styles->Records()) {
        // Each sample measures 2 units horizontally and carries the fixed text "2.0", so the rows
        // differ only by their style. The first lies 1 unit above the start point.
        auto dimension =
            std::make_unique<DbAlignedDimension>(Point3d{work.x, row + 1, 0}, Point3d{work.x + 2, row + 1, 0},
                                                 Point3d{work.x + 2, row + 1, 0}, "2.0", style);
        // These dimensions go straight into the model space and not through the document's entity
        // list, so they are recorded by object id in a list of their own.
        const ObjectId id = space->AppendEntity(std::move(dimension));
        if (m_pCatalogueDimensions) m_pCatalogueDimensions->push_back(id);
        row += 1;
    }
}

// Files one sample observation per code, climbing by step from (x, y), lets the document draw it
// as it would a surveyed point, and writes a label beside it. No themes means no codes, so nothing
// is drawn.
void CKestDoc::GenerateCodificationSheet(double x, double y, double textDistance, double step,
                                         const std::vector<std::string>& themes) {
    if (SetupCodificationLabels(true) == 0) return;
    CloseAllOpenCodes();
    CatalogueProgress progress;
    const std::vector<const CCode*> codes = CatalogueCodes(themes, true);
    double row = y;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const CCode& code = *codes[i];
        progress.Code(i, codes.size(), code.m_strCode);
        std::string text = code.m_strCode;
        std::string label;
        auto parameters = [&] {
            for (std::int32_t p = 0; p < code.m_nNbParam && p < 6; ++p)
                text += ".50";
        };
        if (code.m_nType == CCode::kPoint) {
            // A point code is filed bare, without suffix or parameters; its label shows the layer
            // of its first offset, or an empty text if it has none.
            const CDeport* offset = code.GetDeport(0);
            label = FillText(GetString(33379), {code.m_strCode, code.m_strDescription,
                                                offset ? offset->m_strPlan : std::string()});
        } else {
            const bool punctual = code.m_nType == CCode::kSymbol && code.TestOption(CCode::kPonctuel);
            text += code.m_nType == CCode::kSymbol && !punctual ? ".5" : ".0";
            parameters();
            if (code.m_nType == CCode::kAlignment) text += "P300";
            const char* kind = code.m_nType == CCode::kAlignment ? "A" : punctual ? "P" : "O";
            label = FillText(GetString(33380), {code.m_strCode, code.m_strDescription, kind, code.m_strTheme,
                                                code.m_strClasse});
        }
        auto visee = std::make_unique<CVisee>();
        visee->m_dXpt = x;
        visee->m_dYpt = row;
        visee->m_dZpt = 0;
        visee->m_strPoint = "1";
        visee->m_strCode = text;
        CVisee* filed = visee.get();
        CVisee* kept = nullptr;
        AddVisee(visee, -1, 0, &kept);
        if (kept) filed = kept;
        // A refused code ends the sheet with a message naming it; the rows before it stay in the
        // drawing.
        if (!ApplyObservationCodes(filed, nullptr, false)) {
            ShowMessage(FillText(GetString(53297), {code.m_strCode}), kst::document::kIconError);
            return;
        }
        const bool point = code.m_nType == CCode::kPoint;
        // The label borrows the look of a text the code already defines: that of the point number
        // for a point code, that of the comment for the others.
        XLayer* layer = FindLayer(point ? code.m_strPlanNumero : code.m_strPlanCommentaire);
        XStyle* style = FindStyle(point ? code.m_strStyleNumero : code.m_strStyleCommentaire);
        const double paper = point ? code.m_dTailleNumero : code.m_dTailleCommentaire;
        // The size on paper is brought to the drawing's scale: 2.5 at a scale of 500 gives 1.25. A
        // negative size gives 0, which leaves the choice to the style's height, or 1 without one.
        const double height = paper >= 0 ? paper * m_nEchelle / 1000.0 : 0;
        // Only the first layer and the recording of entities serve here; the position comes from
        // the arguments, not from the start point computed beside the drawing.
        CatalogueWork work(*this);
        work.Text(label, x + 1.5 * textDistance, row, layer ? layer : work.first, style, height);
        row += step;
    }
    UpdateAllViews(nullptr, 0);
}
