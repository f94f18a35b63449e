/*
 * Draws a ruled coordinate table for a list of survey points, from the user's choices to the
 * finished entities. The command reads the stored settings, runs the dialog, stores the choices,
 * parses the point formula and obtains the corner, then hands over to the drawing function. That
 * function works upwards from the lower left corner: lines and outer titles, one row per point,
 * then the column titles. A row's name and coordinates go into a block reference or into free
 * texts, while extra attributes are texts in both cases. The point picker is shared by the whole
 * program and may be absent.
 */
#include "surfaces/ui/CoordinateTableCommand.h"

#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XLayer.h"
#include "document/XStyle.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Dialog.h"
#include "platform/text/Text.h"
#include "settings/DrawingGenerationSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/ui/CTableauDeCoordonneesDialog.h"

#include <memory>
#include <utility>

namespace {

constexpr int kHintDrawing = 12;
constexpr const char* kBlockName = "COORDONNEES";
constexpr const char* kTags[4] = {"NUMERO", "X", "Y", "Z"};

// The static local is built on first use, so a picker can be installed at any moment, even during
// static initialisation elsewhere.
XTablePointPicker& Picker() {
    static XTablePointPicker picker;
    return picker;
}

// True at once when the state is not 0; otherwise the result is the loader's, and a missing loader
// gives false.
bool EnsureCodification(CKestDoc& doc) {
    return CodificationOf(&doc)->m_nCodificationState != 0 ||
           (CodificationOf(&doc)->m_loadCodification && CodificationOf(&doc)->m_loadCodification());
}

// Paper millimetres at the drawing scale; the style's height for 0 or less.
double TextHeight(CKestDoc& doc, const XStyle* style, double millimetres) {
    // At a scale of 1:500, a text of 2 mm gives 500 * 2 / 1000 = 1.0 drawing unit.
    const double height = DrawingOf(&doc)->GetScaleDenominator() * millimetres / 1000;
    if (height > 0) return height;
    return style ? style->GetScaledHeight() : 0;
}

void Add(XLayer* layer, XEntity* entity) {
    entity->m_pLayer = nullptr; // counted on its layer as it joins it
    layer->AddEntity(entity, false, true);
}

void SetCentred(XText& text, const std::string& value, XStyle* style, double height, double cx, double cy) {
    text.SetTextStyleAndHeight(value, style, height, 0, 0, 0);
    text.SetPosition(cx - static_cast<double>(value.size()) * height / 3, cy, 0);
    text.SetCenterAlignment(cx, cy, 0);
}

void PlaceText(CKestDoc& doc, XLayer* layer, const std::string& value, XStyle* style, double height,
               double cx, double cy) {
    // An empty text draws nothing and its mirror refuses it.
    if (value.empty()) return;
    auto* text = new XText(XEntityExtents{cx, cy, cx, cy + height, 0, 0});
    text->m_pDoc = DrawingOf(&doc);
    SetCentred(*text, value, style, height, cx, cy);
    Add(layer, text);
}

void PlaceLine(CKestDoc& doc, XLayer* layer, double x1, double y1, double x2, double y2) {
    auto* line = new XLine(XEntityExtents{x1, y1, x2, y2, 0, 0}, 0);
    line->m_pDoc = DrawingOf(&doc);
    Add(layer, line);
}

// Builds the block with one attribute definition per tag, stacked 0.3 apart: the baselines run
// from 0.2 for the first to 1.1 for the fourth. These positions do not shape the table, since each
// row moves its attributes into the cells.
XBlock* MakeTableBlock(CKestDoc& doc) {
    auto block = std::make_unique<XBlock>();
    block->m_name = kBlockName;
    block->m_blockFlags |= 2; // holds attribute definitions
    XLayer* layer0 = DrawingOf(&doc)->FindLayer("0");
    for (int k = 0; k < 4; ++k) {
        const double lift = 0.3 * k;
        auto* definition = new XAttDef(XEntityExtents{0.2, 0.2 + lift, 0.4, 0.4 + lift, 0, 0});
        definition->m_tag = kTags[k];
        definition->m_prompt = kTags[k];
        definition->SetTextAndHeight(0.2, kTags[k]);
        definition->SetPosition(0.2, 0.2 + lift, 0.0);
        definition->SetColorIndex(0);
        definition->SetLayer(layer0);
        block->AddEntity(definition, layer0);
    }
    DrawingOf(&doc)->AddBlock(std::move(block));
    // Ownership went to the drawing with the move, so the block is looked up again by name; null
    // here means that the drawing did not keep it.
    XBlock* kept = DrawingOf(&doc)->FindBlock(kBlockName);
    if (kept) {
        kept->UpdateExtents();
        kept->WriteDwg();
    }
    return kept;
}

// The first tag a row fills that the block does not define; null when none.
const char* MissingTag(XBlock& block, const XTableauChoice& c) {
    // The name column cannot be switched off, so its tag is required in every case; a coordinate's
    // tag matters only while its column is on.
    const bool needed[4] = {true, c.colX, c.colY, c.colZ};
    for (int k = 0; k < 4; ++k) {
        if (!needed[k]) continue;
        bool found = false;
        for (XEntity* member : block.GetEntities())
            if (const auto* definition = dynamic_cast<const XAttDef*>(member))
                found = found || definition->m_tag == kTags[k];
        if (!found) return kTags[k];
    }
    return nullptr;
}

} // namespace

void SetTablePointPicker(XTablePointPicker picker) {
    Picker() = std::move(picker);
}

bool HasTablePointPicker(CKestDoc& doc) {
    const XTablePointPicker& p = Picker();
    // A picker without an availability test counts as available.
    return p.pick && (!p.available || p.available(doc));
}

bool DrawTableauCoordonnees(CKestDoc& doc, const std::vector<CVisee*>& points, const XTableauChoice& c,
                            double x0, double y0, const std::string* title) {
    XLayer* layer = DrawingOf(&doc)->FindLayer(c.plan);
    if (!layer) return false;
    XStyle* names = DrawingOf(&doc)->FindStyle(c.stNumero);
    XStyle* data = DrawingOf(&doc)->FindStyle(c.stCoordonnees);
    XStyle* titles = DrawingOf(&doc)->FindStyle(c.stTitres);
    const double reference = DrawingOf(&doc)->GetReferenceScaleDenominator();
    // Cell sizes are centimetres at the reference scale, whereas text heights follow
    // GetScaleDenominator, so the two can scale apart. At a reference of 500, a width of 2.5 gives
    // 2.5 / 100 * 500 = 12.5 units.
    const double w = c.largeur / 100 * reference, h = c.hauteur / 100 * reference;
    const double hNames = TextHeight(doc, names, c.tailleNumpt), hData = TextHeight(doc, data, c.tailleCoord),
                 hTitles = TextHeight(doc, titles, c.tailleCol);
    const double e = TextHeight(doc, titles, c.tailleTEntete), f = TextHeight(doc, titles, c.tailleTPied);

    // Stays null when no block is wanted or none could be made; the rows are then drawn as free
    // texts.
    XBlock* block = nullptr;
    if (c.useBlock) {
        block = DrawingOf(&doc)->FindBlock(kBlockName);
        if (!block) block = MakeTableBlock(doc);
        // Checked before anything is drawn, so that a refused table leaves
        // no part of itself behind.
        if (const char* missing = block ? MissingTag(*block, c) : nullptr) {
            XShowMessage(kMbIconInformation, FillMessage(GetString(33385), {missing, kBlockName}));
            return false;
        }
    }

    // Each switch adds 0 or 1: the name with X and Y on and Z off makes 3 columns.
    int columns = 1 + c.colX + c.colY + c.colZ;
    for (bool on : c.attributes)
        columns += on;
    const double n = static_cast<double>(points.size());
    const double cx = x0 + columns * w / 2;
    // Lifts a baseline so that a text of the name height sits in the middle of its row: h = 2.5
    // and hNames = 1 give 0.75. Data and column titles use the same lift, which keeps one baseline
    // along a row.
    const double d = h / 2 - hNames / 2;
    // Centre of column j, counted from 0: with w = 12.5, column 1 is centred at x0 + 18.75.
    auto cell = [&](int j) { return x0 + j * w + w / 2; };

    // The baseline is 4/3 of the height below the table, which leaves a gap of a third of the
    // height above the text.
    if (!c.titrePied.empty()) PlaceText(doc, layer, c.titrePied, titles, f, cx, y0 - 4 * f / 3);
    // The points and the title row make n + 1 rows, which need n + 2 rulings: 3 points give 5
    // lines.
    for (std::size_t i = 0; i <= points.size() + 1; ++i)
        PlaceLine(doc, layer, x0, y0 + i * h, x0 + columns * w, y0 + i * h);
    if (!c.titreEntete.empty()) PlaceText(doc, layer, c.titreEntete, titles, e, cx, y0 + (n + 1) * h + e / 3);
    // One row height above the heading's baseline, so that both can appear together.
    if (title) PlaceText(doc, layer, *title, titles, e, cx, y0 + (n + 2) * h + e / 3);
    for (int j = 0; j <= columns; ++j)
        PlaceLine(doc, layer, x0 + j * w, y0, x0 + j * w, y0 + (n + 1) * h);

    const bool switches[3] = {c.colX, c.colY, c.colZ};
    // Rows grow upwards: the first point of the list is in the bottom row and the last one just
    // under the column titles.
    for (std::size_t r = 0; r < points.size(); ++r) {
        const CVisee& p = *points[r];
        const double row = y0 + r * h, ty = row + d;
        const double values[3] = {p.m_dXpt, p.m_dYpt, p.m_dZpt};
        XInsert* insert = nullptr;
        if (block) {
            insert = new XInsert(XEntityExtents{x0, row, x0, row, 0, 0});
            insert->m_pDoc = DrawingOf(&doc);
            insert->SetLayer(layer);
            insert->SetInsertionX(x0);
            insert->SetInsertionY(row);
            // The block is set before fill looks for the reference's attributes by tag.
            insert->SetBlock(nullptr, nullptr, kBlockName, 0, nullptr, nullptr, nullptr, false, 1.0, 1.0,
                             false);
        }
        // With a reference, the value goes into the attribute of that tag; without one it becomes
        // a free text at the same centre.
        auto fill = [&](const char* tag, const std::string& value, XStyle* style, double height, int j) {
            if (insert) {
                if (XAttrib* attribute = insert->FindAttribute(tag)) {
                    SetCentred(*attribute, value, style, height, cell(j), ty);
                    attribute->SetLayer(layer);
                }
            } else {
                PlaceText(doc, layer, value, style, height, cell(j), ty);
            }
        };
        int j = 0;
        // Tested here because the attribute branch of fill does not go through PlaceText, which
        // drops empty values.
        if (!p.m_strPoint.empty()) fill(kTags[0], p.m_strPoint, names, hNames, j);
        for (int k = 0; k < 3; ++k) {
            if (!switches[k]) continue;
            // j advances only for columns that are on, so the columns close up: with Y off, Z
            // takes column 2. The title loops below count the same way and must stay in step with
            // this one.
            ++j;
            // The precision comes from nbChiffre: 2 turns 12.3456 into "12.35".
            fill(kTags[k + 1], platform::text::Format("%.*lf", c.nbChiffre, values[k]), data, hData, j);
        }
        // The reference is written once its attributes hold their values.
        if (insert) {
            insert->UpdateExtents();
            Add(layer, insert);
        }
        for (int k = 0; k < 6; ++k) {
            if (!c.attributes[k]) continue;
            ++j;
            // The block has tags for the name and coordinates only, so these columns are free
            // texts even beside a reference.
            PlaceText(doc, layer, p.m_strAttrib[static_cast<std::size_t>(k)], data, hData, cell(j), ty);
        }
    }

    const double top = y0 + n * h + d;
    int j = 0;
    PlaceText(doc, layer, c.numero, titles, hTitles, cell(j), top);
    const std::string* coordinateTitles[3] = {&c.x, &c.y, &c.z};
    for (int k = 0; k < 3; ++k)
        if (switches[k]) PlaceText(doc, layer, *coordinateTitles[k], titles, hTitles, cell(++j), top);
    for (int k = 0; k < 6; ++k)
        if (c.attributes[k]) PlaceText(doc, layer, c.attributeTitles[k], titles, hTitles, cell(++j), top);
    return true;
}

void GenerateTableauCoordonnees(CKestDoc& doc, const std::string& pointText, const std::string* title,
                                QWidget* parent) {
    if (!EnsureCodification(doc)) return;
    XTableauChoice c;
    c.points = pointText;
    std::int32_t nbChiffre = 2, saisie = 1;
    // The column switches, the attribute titles and useBlock are not among these keys; they start
    // from the defaults of XTableauChoice each time.
    ReadKeyCoordonnees(c.largeur, c.hauteur, c.stNumero, c.stCoordonnees, c.stTitres, c.numero, c.x, c.y, c.z,
                       c.plan, c.titreEntete, c.titrePied, c.tailleNumpt, c.tailleCoord, c.tailleCol,
                       c.tailleTEntete, c.tailleTPied, nbChiffre, saisie);
    c.nbChiffre = nbChiffre;
    c.saisieDessin = saisie;
    c.insertion = DrawingOf(&doc)->FormatPositionBesideDrawing();
    const int stored = c.saisieDessin;
    int result = 0;
    {
        // The inner scope destroys the dialog before any point is picked in the drawing.
        CTableauDeCoordonneesDialog dialog(doc, c, HasTablePointPicker(doc), parent);
        result = dialog.DoModal();
    }
    if (result != platform::kIdOk && result != CTableauDeCoordonneesDialog::kPickInDrawing) return;
    // Greyed, the switch keeps the stored choice.
    if (!HasTablePointPicker(doc)) c.saisieDessin = stored;
    // Stored before the formula is parsed, so the choices survive a point list that gives no
    // table.
    WriteKeyCoordonnees(c.largeur, c.hauteur, c.stNumero, c.stCoordonnees, c.stTitres, c.numero, c.x, c.y,
                        c.z, c.plan, c.titreEntete, c.titrePied, c.tailleNumpt, c.tailleCoord, c.tailleCol,
                        c.tailleTEntete, c.tailleTPied, c.nbChiffre, c.saisieDessin);
    // Parsing may leave entities in the list that belong to no document, so each return below
    // passes it to DeleteUnattachedEntities, even after a failed parse.
    XDocFieldBook::XPointList list;
    const bool parsed = FieldBookOf(&doc)->ParsePointFormula(c.points, list) != 0;
    if (!parsed) {
        XDocFieldBook::DeleteUnattachedEntities(list);
        return;
    }
    if (list.points.empty()) {
        XDocFieldBook::DeleteUnattachedEntities(list);
        XShowMessage(kMbIconInformation, GetString(53317));
        return;
    }
    double x0 = 0, y0 = 0;
    bool placed = false;
    // Without a usable picker the typed insertion text is converted instead; when neither gives a
    // position, nothing is drawn.
    if (result == CTableauDeCoordonneesDialog::kPickInDrawing && HasTablePointPicker(doc))
        placed = Picker().pick(doc, GetString(58906), x0, y0);
    else
        placed = FieldBookOf(&doc)->GetPointCoordXY(x0, y0, c.insertion);
    if (placed) DrawTableauCoordonnees(doc, list.points, c, x0, y0, title);
    // Only after the drawing, which still reads the points through the list's pointers.
    XDocFieldBook::DeleteUnattachedEntities(list);
    DrawingOf(&doc)->UpdateAllViews(nullptr, kHintDrawing);
}
