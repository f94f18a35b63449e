// The identification cells of a sheet: placed along the box, the records
// written into their texts by position, and read back from them.
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityStyle.h"
#include "entities/XInsert.h"
#include "entities/XRef.h"
#include "entities/XText.h"
#include "gis/sheets/XCase.h"
#include "gis/sheets/XCaseDocument.h"
#include "platform/drawing/DgnDatabase.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <numbers>
#include <typeinfo>

using namespace platform::drawing;

namespace {

// PlaceIdentificationCells wants every one of these blocks, even when the member is already there
// or its network is not attached.
constexpr const char* kRequiredCells[] = {"CADA1C", "IDFICH", "IDLOC",  "IDFDP",  "IDELE",
                                          "IDGAZ",  "IDAUT",  "IDVOIE", "RACSEC", "FNORD"};

// The children of a cell whose class is exactly the 2D text, numbered from 1.
void ForEachCellText(const DgElementId& cell, DgOpenMode mode,
                     const std::function<void(int, DgText2d&)>& visit) {
    if (cell.IsNull()) return;
    try {
        // The header is closed as soon as the child ids are copied, so it is not held open while
        // the children are opened, perhaps for writing.
        auto header = cell.Open<DgCellHeader2d>(DgOpenMode::ForRead);
        const std::vector<DgElementId> children = header->Components();
        header.Close();
        int number = 0;
        for (const DgElementId& child : children) {
            auto element = child.Open<DgElement>(DgOpenMode::ForRead);
            // An exact class test, not a cast: counting a derived class would shift every later
            // position. Children that are skipped take no number, so in a cell of line, text,
            // line, text the two texts are 1 and 2. The read and write tables below all rest on
            // this numbering.
            if (typeid(*element) != typeid(DgText2d)) continue;
            // The read handle is given up before the same child is opened again in the mode asked
            // for.
            element.Close();
            ++number;
            auto text = child.Open<DgText2d>(mode);
            visit(number, *text);
        }
    } catch (const std::exception& error) {
        // What was read or written so far stands; the rest of the cell keeps its texts.
        std::fprintf(stderr, "kestrane: cellule %llu : %s\n",
                     static_cast<unsigned long long>(cell.GetNumber()), error.what());
    }
}

// Writes the listed texts of the cell; numbers with no value leave theirs.
void WriteCellTexts(const DgElementId& cell, const std::vector<std::pair<int, std::string>>& values) {
    ForEachCellText(cell, DgOpenMode::ForWrite, [&](int number, DgText2d& text) {
        // Pairs may come in any order; a number past the cell's last text is never visited and its
        // value is dropped silently.
        for (const auto& [n, value] : values)
            if (n == number) text.SetText(value);
    });
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The decimal value of the leading digits; 0 when there are none.
int LeadingNumber(const std::string& text) {
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > 1000000000L) break;
    }
    return static_cast<int>(value);
}

std::string Extension(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    // A name with its only dot in front has no extension, nor has one whose last dot belongs to a
    // folder, as in "plans.v2/sheet".
    if (dot == std::string::npos || dot == 0) return {};
    const std::size_t slash = fileName.find_last_of("/\\");
    if (slash != std::string::npos && slash > dot) return {};
    std::string ext = fileName.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string DateText(const XCaseDate& date) {
    int y = 0, m = 0, d = 0;
    // A date that is not valid gives an empty text, so a caller that wants to keep the cell's old
    // text tests the date first.
    if (!date.GetDate(y, m, d)) return {};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%4d", d, m, y);
    return buffer;
}

void Refuse(const std::string& text) {
    XShowMessage(kMbIconInformation, text);
}

} // namespace

std::vector<std::string> ReadCellTexts(const DgElementId& cell) {
    std::vector<std::string> texts;
    ForEachCellText(cell, DgOpenMode::ForRead, [&](int, DgText2d& text) { texts.push_back(text.Text()); });
    return texts;
}

namespace {

// The file a database was read from: the document's own drawing, or the
// file of the reference that shows it.
std::string DatabaseFileName(const XCase& box, const DgnDatabase* db) {
    XCaseDocument* cases = box.CaseDocument();
    if (!db || !box.m_pDoc) return {};
    // A cell may stand in the document's own drawing or in an attached one, where the network
    // cells are placed; the database pointer tells which. References are searched only when it is
    // not the document's own.
    if (db == box.m_pDoc->GetDgnDatabase()) return cases ? cases->GetCaseDrawingFileName() : std::string();
    if (!cases) return {};
    for (XEntity* entity : cases->GetCaseEntities()) {
        const auto* reference =
            entity && entity->m_nKind == XRef::kKind ? dynamic_cast<const XRef*>(entity) : nullptr;
        if (!reference || reference->m_attachmentId.IsNull()) continue;
        // A reference that cannot be opened is passed over and the search goes on with the next.
        try {
            auto attachment = reference->m_attachmentId.Open<DgReferenceAttachmentHeader>();
            if (attachment->m_referenced.get() == db) return attachment->m_fileName;
        } catch (const std::exception&) {
        }
    }
    return {};
}

} // namespace

bool XCase::PlaceIdentificationCells() {
    if (!m_pDoc) return false;
    // All checks come before the first cell is made, so a refusal leaves the box and the drawing
    // as they were.
    XEntityLayer* level63 = m_pDoc->FindLayerByName("63");
    if (!level63) {
        Refuse("Votre fichier prototype doit contenir le niveau 63");
        return false;
    }
    // The join marks stand on level 62: tested like 63, so that a drawing
    // lacking it places nothing rather than marks on no level.
    XEntityLayer* level62 = m_pDoc->FindLayerByName("62");
    if (!level62) {
        Refuse(GetString(60367));
        return false;
    }
    for (const char* name : kRequiredCells)
        if (!m_pDoc->FindBlock(name)) {
            Refuse(std::string("Votre bibliothèque doit contenir la cellule ") + name);
            return false;
        }

    // Presence is judged by block name, so calling the method again adds only the kinds still
    // missing.
    auto has = [this](const char* name) {
        for (const auto& member : m_arrMembers)
            if (member && CaseCellName(*member) == name) return true;
        return false;
    };
    // FNORD has no flag of its own because it is placed together with IDLOC. A single IDVOIE
    // member is enough for no street cell to be added here; ReplaceVoieCells renews the whole set.
    const bool hasFrame = has("CADA1C"), hasFich = has("IDFICH"), hasLoc = has("IDLOC"),
               hasFdp = has("IDFDP"), hasEle = has("IDELE"), hasGaz = has("IDGAZ"), hasAut = has("IDAUT"),
               hasVoie = has("IDVOIE"), hasJoin = has("RACSEC");

    // Offsets are written for the 1/200 sheet and grow by 2.5 at 1/500, the ratio of the widths
    // 350 and 140: 12.2 becomes 30.5. The cells themselves are scaled by the scale code.
    const double s = m_idLoc.m_nEchelle == 2 ? 1.0 : 2.5;
    const double scale = m_idLoc.m_nEchelle == 2 ? 2 : 5;
    const XEntityExtents box = m_extents;

    auto place = [&](const char* name, double x, double y, double cellScale, double rotation,
                     XEntityLayer* layer, DgnDatabase* target) -> XInsert* {
        auto cell = std::make_unique<XInsert>();
        cell->m_pDoc = m_pDoc;
        cell->m_blockName = name;
        cell->m_insertion[0] = x;
        cell->m_insertion[1] = y;
        cell->SetScaleX(cellScale);
        cell->SetScaleY(cellScale);
        cell->SetScaleZ(1);
        cell->SetRotation(rotation);
        cell->UpdateExtents();
        m_pDoc->AddEntityToLayer(layer, cell.get(), false, false);
        // The unique_ptr holds the cell until it is on its layer; from here AddMember takes over
        // the ownership.
        XInsert* placed = cell.release();
        AddMember(placed, 0, target);
        return placed;
    };

    if (!hasFrame) place("CADA1C", box.xmin, box.ymax, scale, 0, level63, nullptr);
    if (!hasFich) place("IDFICH", box.xmin, box.ymax, scale, 0, level63, nullptr);
    if (!hasLoc) {
        place("IDLOC", box.xmin + 12.2 * s, box.ymax, scale, 0, level63, nullptr);
        place("FNORD", box.xmin + 29.4 * s, box.ymax + 0.8 * s, scale, 0, level63, nullptr);
    }
    if (!hasFdp) place("IDFDP", box.xmin + 30.2 * s, box.ymax, scale, 0, level63, nullptr);
    // These three cells share the place of IDFDP, but each goes into the drawing of its own
    // network. A network that is not attached gets no cell; a later call adds it once the
    // reference is there.
    const struct {
        bool present;
        const char* cell;
        const char* extension;
    } networks[] = {{hasEle, "IDELE", "el2"}, {hasGaz, "IDGAZ", "gz2"}, {hasAut, "IDAUT", "ar2"}};
    for (const auto& network : networks) {
        if (network.present) continue;
        std::shared_ptr<DgnDatabase> db = FindNetworkDatabase(network.extension);
        if (db) place(network.cell, box.xmin + 30.2 * s, box.ymax, scale, 0, level63, db.get());
    }
    // Street cells are stacked upward from the top edge in the order of m_arrVoies, 2.4 apart at
    // 1/200 and 6 apart at 1/500.
    if (!hasVoie)
        for (std::size_t i = 0; i < m_arrVoies.size(); ++i)
            place("IDVOIE", box.xmin + 71.4 * s, box.ymax + 2.4 * s * static_cast<double>(i), scale, 0,
                  level63, nullptr);

    if (!hasJoin) {
        XEntityStyle* style = m_pDoc->FindStyle("INTL_ENGINEERING");
        // Height and character width of the neighbours' numbers, which keep the same 2.5 ratio
        // between the two scales.
        const double h = m_idLoc.m_nEchelle == 5 ? 2.0 : 0.8;
        const double w = m_idLoc.m_nEchelle == 5 ? 1.4 : 0.56;
        const double W = box.xmax - box.xmin, H = box.ymax - box.ymin;
        const double midX = (box.xmin + box.xmax) / 2, midY = (box.ymin + box.ymax) / 2;
        const double pi = std::numbers::pi;
        struct Side {
            double cellX, cellY, cellRotation, neighbourX, neighbourY;
        };
        // Top, bottom, left, right. The last two values are the lower-left corner of the sheet
        // beyond that side, the point FormatSheetNumber expects: the sheet above starts at (xmin,
        // ymax), the one below at (xmin, ymin - H).
        const Side sides[] = {{midX, box.ymax, 0, box.xmin, box.ymax},
                              {midX, box.ymin, pi, box.xmin, box.ymin - H},
                              {box.xmin, midY, pi / 2, box.xmin - W, box.ymin},
                              {box.xmax, midY, -pi / 2, box.xmax, box.ymin}};
        XCaseDocument* cases = CaseDocument();
        for (int side = 0; side < 4; ++side) {
            const Side& at = sides[side];
            XInsert* mark = place("RACSEC", at.cellX, at.cellY, 1, at.cellRotation, level62, nullptr);
            // Each side gets one graphic group, shared by its mark and its number; without an
            // XCaseDocument the group is 0.
            const std::uint32_t group = cases ? cases->NextGraphicGroup() : 0;
            // The group is the drawing's, not an edit the entity must read back.
            auto setGroup = [group](XEntity& entity) {
                const DgElementId id = entity.GetDgElementId();
                if (id.IsNull()) return;
                try {
                    auto element = id.Open<DgGraphicsElement>(DgOpenMode::ForWrite);
                    // The reactor comes off before the group is set and goes back on only after
                    // the element is closed, so the entity is not told of this change.
                    element->RemoveReactor(entity.DgnReactor());
                    element->SetGraphicGroup(static_cast<std::uint16_t>(group));
                    element.Close();
                    id.Open<DgElement>(DgOpenMode::ForRead)->AddReactor(entity.DgnReactor());
                } catch (const std::exception& error) {
                    std::fprintf(stderr, "kestrane: repère de raccord : %s\n", error.what());
                }
            };
            setGroup(*mark);

            std::string number;
            FormatSheetNumber(*this, number, at.neighbourX, at.neighbourY, 0);
            // The length centres the number on its side. With a three-digit code and a two-digit
            // projection a 1/200 number has 26 characters, so it starts 26 * 0.56 / 2 = 7.28
            // before the middle.
            const double n = static_cast<double>(number.size());
            double madeX = 0, madeY = 0, centreX = 0, centreY = 0, rotation = 0;
            switch (side) {
            // Only the top side uses two different points, the alignment point lying on the middle
            // and one text height above the other.
            case 0:
                madeX = midX - n * w / 2, madeY = box.ymax - 2 * h;
                centreX = midX, centreY = box.ymax - h;
                break;
            case 1:
                madeX = centreX = midX - n * w / 2, madeY = centreY = box.ymin + h;
                break;
            // The left number is turned to read upward and so starts below the middle; the right
            // one reads downward and starts above it.
            case 2:
                madeX = centreX = box.xmin + 2 * h, madeY = centreY = midY - n * w / 2;
                rotation = pi / 2;
                break;
            default:
                madeX = centreX = box.xmax - 2 * h, madeY = centreY = midY + n * w / 2;
                rotation = -pi / 2;
                break;
            }
            // The text is built on a box shrunk to one point; ComputeExtents comes after the
            // number, height and width are set because the real extents depend on them.
            XEntityExtents textBox;
            textBox.xmin = textBox.xmax = madeX;
            textBox.ymin = textBox.ymax = madeY;
            auto text = std::make_unique<XText>(textBox);
            text->m_pDoc = m_pDoc;
            text->SetCenterAlignment(centreX, centreY, 0);
            // A drawing without the style still gets its numbers, set by height alone.
            if (style)
                text->SetTextStyleAndHeight(number, style, h, 0, 0, rotation);
            else
                text->SetTextAndHeight(h, number);
            text->m_dgnWidth = w;
            text->ComputeExtents();
            m_pDoc->AddEntityToLayer(level62, text.get(), false, false);
            XText* placed = text.release();
            AddMember(placed, 0, nullptr);
            setGroup(*placed);
        }
    }
    // The extents come from origin and scale only, so members placed above the top edge do not
    // widen the box.
    UpdateExtents();
    return true;
}

bool XCase::ReplaceVoieCells() {
    if (!m_pDoc) return false;
    XEntityLayer* level63 = m_pDoc->FindLayerByName("63");
    if (!level63) {
        Refuse("Votre fichier prototype doit contenir le niveau 63");
        return false;
    }
    if (!m_pDoc->FindBlock("IDVOIE")) {
        Refuse("Votre bibliothèque doit contenir la cellule IDVOIE");
        return false;
    }
    // Collected first, because TakeMember erases from m_arrMembers and would break a loop running
    // over it.
    std::vector<XEntity*> streets;
    for (const auto& member : m_arrMembers)
        if (member && CaseCellName(*member) == "IDVOIE") streets.push_back(member.get());
    for (XEntity* street : streets) {
        // TakeMember has cleared the parent and handed over the ownership, so the cell is deleted
        // at the end of each pass, after its element and its database entry are gone.
        std::unique_ptr<XEntity> taken = TakeMember(street);
        taken->EraseDgnElement();
        taken->RemoveFromDatabase();
    }
    // These factors and the offsets below match those of PlaceIdentificationCells and have to
    // change with them.
    const double s = m_idLoc.m_nEchelle == 2 ? 1.0 : 2.5;
    const double scale = m_idLoc.m_nEchelle == 2 ? 2 : 5;
    for (std::size_t i = 0; i < m_arrVoies.size(); ++i) {
        auto cell = std::make_unique<XInsert>();
        cell->m_pDoc = m_pDoc;
        cell->m_blockName = "IDVOIE";
        cell->m_insertion[0] = m_extents.xmin + 71.4 * s;
        cell->m_insertion[1] = m_extents.ymax + 2.4 * s * static_cast<double>(i);
        cell->SetScaleX(scale);
        cell->SetScaleY(scale);
        cell->SetScaleZ(1);
        cell->UpdateExtents();
        m_pDoc->AddEntityToLayer(level63, cell.get(), false, false);
        AddMember(cell.release(), 0, nullptr);
    }
    return true;
}

void XCase::UpdateIdentificationCells() {
    // Ties the extension of a drawing file to the record and the network code that its IDFICH cell
    // receives.
    static const struct {
        const char* extension;
        int record;
        const char* code;
    } kCodes[] = {{"fp2", kFp2, "FP2"}, {"el2", kEl2, "EL2"}, {"gz2", kGz2, "GZ2"}, {"ar2", kAr2, "AR"}};
    // The passes below run over a copy of the pointers and do not depend on m_arrMembers staying
    // unchanged while cells are written.
    std::vector<XEntity*> members;
    for (const auto& member : m_arrMembers)
        members.push_back(member.get());
    for (XEntity* member : members) {
        if (!member) continue;
        const std::string name = CaseCellName(*member);
        const DgElementId id = member->GetDgElementId();
        if (name == "IDFICH") {
            // Tested here because the id is asked for its database next; the other writers may get
            // a null id, on which ForEachCellText returns at once.
            if (id.IsNull()) continue;
            // The record follows the file the cell stands in: in "plan.el2" it is m_idFich[kEl2]
            // with code EL2. An extension that matches no row leaves the cell as it is.
            const std::string extension = Extension(DatabaseFileName(*this, id.GetDatabase()));
            for (const auto& row : kCodes)
                if (extension == row.extension) WriteFichCell(id, m_idFich[row.record], row.code);
        } else if (name == "IDLOC") {
            WriteLocCell(id);
        } else if (name == "IDFDP") {
            WriteFdpCell(id);
        }
    }
    std::size_t k = 0;
    for (XEntity* member : members)
        if (member && CaseCellName(*member) == "IDVOIE") {
            // The k-th street cell shows the k-th street, by member order; cells beyond the last
            // street keep their texts.
            if (k < m_arrVoies.size()) WriteVoieCell(k, member->GetDgElementId());
            ++k;
        }
    if (XCaseDocument* cases = CaseDocument()) cases->RegenerateDgnView();
}

void XCase::RewriteVoieCells() {
    // Streets are paired with cells by member order, just as in UpdateIdentificationCells, but no
    // other cell is touched.
    std::size_t k = 0;
    for (const auto& member : m_arrMembers)
        if (member && CaseCellName(*member) == "IDVOIE") {
            if (k < m_arrVoies.size()) WriteVoieCell(k, member->GetDgElementId());
            ++k;
        }
    if (XCaseDocument* cases = CaseDocument()) cases->RegenerateDgnView();
}

void XCase::WriteFichCell(const DgElementId& cell, CIDFICH& record, const std::string& code) {
    std::string number;
    FormatSheetNumber(*this, number, m_origin[0], m_origin[1], m_dOriginZ);
    // The name of the fp2 record is filled only when empty, whichever record is being written;
    // text 3 receives the computed number in any case.
    if (m_idFich[kFp2].m_strNom.empty()) m_idFich[kFp2].m_strNom = number;
    // These positions are the ones ReadFichCell reads back, so both must change together. The
    // texts in between stay as the cell has them.
    WriteCellTexts(cell, {{3, number}, {5, code}, {8, record.m_strCreation}, {10, record.m_strMiseAJour}});
    if (XCaseDocument* cases = CaseDocument()) cases->RegenerateDgnView();
}

void XCase::WriteLocCell(const DgElementId& cell) {
    // The scale code goes out as its denominator, 2 as 200 and any other as 500, and ReadLocCell
    // turns it back.
    WriteCellTexts(cell, {{3, m_idLoc.m_strCentre},
                          {5, m_idLoc.m_strAgence},
                          {8, m_idLoc.m_nEchelle == 2 ? "200" : "500"},
                          {12, m_idLoc.m_strProjection},
                          {13, m_idLoc.m_strQualification}});
}

void XCase::WriteFdpCell(const DgElementId& cell) {
    std::vector<std::pair<int, std::string>> values = {{3, m_idFdp.m_strOrigine},
                                                       {5, m_idFdp.m_strTypePlan},
                                                       {7, m_idFdp.m_strTypeFeuille},
                                                       {12, m_idFdp.m_strZone},
                                                       {13, m_idFdp.m_strSecteur}};
    // Without a valid date text 9 is left out of the list and keeps what the cell shows, instead
    // of being blanked.
    if (m_idFdp.m_dateMiseAJour.IsValid()) values.emplace_back(9, DateText(m_idFdp.m_dateMiseAJour));
    WriteCellTexts(cell, values);
}

void XCase::WriteVoieCell(std::size_t index, const DgElementId& cell) {
    // An index past the end does nothing here, whereas GetVoie throws.
    if (index >= m_arrVoies.size()) return;
    const CIDVOIE& voie = *m_arrVoies[index];
    WriteCellTexts(cell, {{3, voie.m_strCommune},
                          {5, voie.m_strVoie},
                          {7, voie.m_strInsee},
                          {9, voie.m_strRivoli},
                          {12, voie.m_strPremierPair},
                          {14, voie.m_strPremierImpair},
                          {16, voie.m_strDernierPair},
                          {18, voie.m_strDernierImpair},
                          {21, voie.m_strNumeroOrdre},
                          {23, std::to_string(voie.m_nNombrePlans)}});
}

namespace {

// The text of a number, when the cell has that many texts.
bool TextAt(const std::vector<std::string>& texts, int number, std::string& out) {
    // Positions start at 1, as ForEachCellText counts them. On false the output is untouched, so a
    // cell with too few texts leaves the record's earlier values in place.
    if (number < 1 || static_cast<std::size_t>(number) > texts.size()) return false;
    out = texts[static_cast<std::size_t>(number) - 1];
    return true;
}

} // namespace

void XCase::ReadFichCell(const DgElementId& cell) {
    const std::vector<std::string> texts = ReadCellTexts(cell);
    // The texts go into the fp2 record, whichever drawing the cell stands in.
    CIDFICH& record = m_idFich[kFp2];
    TextAt(texts, 3, record.m_strNom);
    TextAt(texts, 5, record.m_strTexte2);
    TextAt(texts, 8, record.m_strCreation);
    TextAt(texts, 10, record.m_strMiseAJour);
    record.m_strNom = Trim(record.m_strNom);
    // A blank name is replaced by the number computed from the extents.
    if (record.m_strNom.empty()) record.m_strNom = SheetNumber();
}

void XCase::ReadLocCell(const DgElementId& cell) {
    const std::vector<std::string> texts = ReadCellTexts(cell);
    TextAt(texts, 3, m_idLoc.m_strCentre);
    TextAt(texts, 5, m_idLoc.m_strAgence);
    // Only "200" means 1/200; any other text, a blank one included, is read as 1/500. When the
    // cell has no text 8 the scale stays as it was.
    if (std::string scale; TextAt(texts, 8, scale)) m_idLoc.m_nEchelle = Trim(scale) == "200" ? 2 : 5;
    TextAt(texts, 12, m_idLoc.m_strProjection);
    TextAt(texts, 13, m_idLoc.m_strQualification);
}

void XCase::ReadFdpCell(const DgElementId& cell) {
    const std::vector<std::string> texts = ReadCellTexts(cell);
    TextAt(texts, 3, m_idFdp.m_strOrigine);
    TextAt(texts, 5, m_idFdp.m_strTypePlan);
    TextAt(texts, 7, m_idFdp.m_strTypeFeuille);
    if (std::string date; TextAt(texts, 9, date)) {
        std::vector<std::string> items;
        std::size_t start = 0;
        // Cuts the text at its slashes and drops blank pieces: "05/03/2021" gives 05, 03 and 2021,
        // and a trailing slash adds nothing.
        while (start <= date.size()) {
            const std::size_t slash = date.find('/', start);
            const std::size_t end = slash == std::string::npos ? date.size() : slash;
            if (std::string item = Trim(date.substr(start, end - start)); !item.empty())
                items.push_back(item);
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        // Any other count of pieces leaves the stored date unchanged.
        if (items.size() == 3) {
            int day = LeadingNumber(items[0]), month = LeadingNumber(items[1]);
            const int year = LeadingNumber(items[2]);
            // Too large a month becomes 12 and too large a day becomes 1, so 45/13/2020 is stored
            // as 1 December 2020. A day its month lacks, such as 31/02/2020, passes these tests
            // and SetDate marks the date invalid.
            if (month > 12) month = 12;
            if (day > 31) day = 1;
            m_idFdp.m_dateMiseAJour.SetDate(year, month, day);
        }
    }
    TextAt(texts, 12, m_idFdp.m_strZone);
    TextAt(texts, 13, m_idFdp.m_strSecteur);
}

void XCase::ReadIdentifiers() {
    // Counts the street cells only, so they meet m_arrVoies in member order, as when they were
    // written. The streets must already be in the array: ReadVoieCell creates none and ignores a
    // cell beyond the last.
    std::size_t street = 0;
    for (const auto& member : m_arrMembers) {
        if (!member) continue;
        const std::string name = CaseCellName(*member);
        const DgElementId cell = member->GetDgElementId();
        if (name == "IDFICH")
            ReadFichCell(cell);
        else if (name == "IDLOC")
            ReadLocCell(cell);
        else if (name == "IDFDP")
            ReadFdpCell(cell);
        else if (name == "IDVOIE")
            ReadVoieCell(street++, cell);
    }
    if (XCaseDocument* cases = CaseDocument()) cases->RegenerateDgnView();
}

void XCase::ReadVoieCell(std::size_t index, const DgElementId& cell) {
    if (index >= m_arrVoies.size()) return;
    CIDVOIE& voie = *m_arrVoies[index];
    const std::vector<std::string> texts = ReadCellTexts(cell);
    TextAt(texts, 3, voie.m_strCommune);
    TextAt(texts, 5, voie.m_strVoie);
    TextAt(texts, 7, voie.m_strInsee);
    TextAt(texts, 9, voie.m_strRivoli);
    TextAt(texts, 12, voie.m_strPremierPair);
    TextAt(texts, 14, voie.m_strPremierImpair);
    TextAt(texts, 16, voie.m_strDernierPair);
    TextAt(texts, 18, voie.m_strDernierImpair);
    TextAt(texts, 21, voie.m_strNumeroOrdre);
    // A text that does not begin with a digit gives 0 plans; a missing one keeps the earlier
    // count.
    if (std::string count; TextAt(texts, 23, count)) voie.m_nNombrePlans = LeadingNumber(count);
    // The text is compared untrimmed, so only a lone O or o marks the street as principal.
    if (std::string principal; TextAt(texts, 25, principal))
        voie.m_bPrincipale = principal == "O" || principal == "o" ? 1 : 0;
}
