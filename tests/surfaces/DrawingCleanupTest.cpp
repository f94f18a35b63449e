// The commands that ready a drawing for other programs, over a document:
// polylines cleaned up, blocks exploded and changed, text styles and
// conversion formats applied, the drawing flattened and purged.
#include "surfaces/ui/DrawingCleanupCommands.h"

#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "document/XLineType.h"
#include "document/XStyle.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XText.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/editing/XConversionFormat.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/ui/CDrawingCleanupDialogs.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/ui/UiTestApp.h"

#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using kst::test::Click;
using kst::test::OnNextModal;
using kst::test::Set;

// The document starts with four layers. Helpers put polylines on LIGNES, references on "0" and
// texts where the test says; VIDE gets nothing, which gives the style test a layer without texts
// and the purge a layer to remove.
class DrawingCleanupTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"0", "LIGNES", "TEXTES", "VIDE"})
            doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, name));
        previous = SetXMessageHandler([this](unsigned int, const std::string& text) {
            // The answer is read when the message comes, not when the handler is installed, so a
            // test can refuse a question and accept it on the next call.
            shown.push_back(text);
            return answer;
        });
    }
    void TearDown() override { SetXMessageHandler(previous); }

    XLayer* Layer(const char* name) { return doc.FindLayer(name); }

    // A polyline of n vertices along x (each edge an arc when bulge is set), on LIGNES.
    XPolyline* AddPolyline(int n, bool closed, double bulge = 0, double z = 0) {
        auto* p = new XPolyline();
        p->m_pDoc = &doc;
        for (int i = 0; i < n; ++i) {
            // The x of a vertex is its index, which lets Xs tell which vertices ended up in a
            // piece. When closed, y alternates between 0 and 1 so that the outline does not
            // collapse onto a line.
            auto v = std::make_unique<XVertex>(double(i), closed ? double(i % 2) : 0.0, z);
            // A bulge belongs to the edge that leaves its vertex. The last vertex of an open
            // polyline has no such edge and gets 0: three vertices with 0.5 give 0.5, 0.5, 0. When
            // closed, the last one bends the closing edge.
            v->m_bulge = closed || i + 1 < n ? bulge : 0;
            p->AddVertex(std::move(v));
        }
        p->SetClosed(closed);
        p->UpdateExtents();
        Layer("LIGNES")->AddEntity(p, false, true);
        return p;
    }
    // Returns a new vector in list order, so callers may remove entities while they walk through
    // it.
    std::vector<XPolyline*> Polylines() const {
        std::vector<XPolyline*> out;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* p = dynamic_cast<XPolyline*>(e)) out.push_back(p);
        return out;
    }
    static std::vector<double> Xs(const XPolyline& p) {
        std::vector<double> xs;
        for (const auto& v : p.GetVertexList())
            xs.push_back(v->m_x);
        return xs;
    }
    XText* AddText(const char* layer, const char* text) {
        auto* t = new XText(XEntityExtents{0, 0, 1, 1, 0, 0});
        t->m_text = text;
        Layer(layer)->AddEntity(t, false, true);
        return t;
    }
    XBlock* AddBlock(const std::string& name, XLayer* memberLayer = nullptr) {
        auto block = std::make_unique<XBlock>();
        block->m_name = name;
        // The member runs from x = 1 to x = 2, off the origin, so both a placement and a scaling
        // show in its extents.
        auto* line = new XLine(XEntityExtents{1, 0, 2, 0, 0, 0}, 0);
        line->SetOwnerBlock(block.get());
        line->m_pLayer = memberLayer ? memberLayer : Layer("0");
        block->GetEntities().push_back(line);
        doc.AddBlock(std::move(block));
        // Looked up by name because the local pointer is empty once the block has been moved into
        // the document.
        return doc.FindBlock(name);
    }
    XInsert* Place(const std::string& name) {
        // The insertion point is (10, 20), so the member line that starts at x = 1 in the block
        // starts at 11 in the drawing.
        auto* reference = new XInsert(XEntityExtents{10, 20, 10, 20, 0, 0});
        reference->m_blockName = name;
        Layer("0")->AddEntity(reference, false, true);
        return reference;
    }

    QApplication& app = kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    FakeAppServices services;
    CKestDoc doc;
    std::vector<std::string> shown;
    int answer = kIdOk;
    XMessageHandler previous;
};

// ---- Clean-up of polylines ----

TEST_F(DrawingCleanupTest, LongPolylinesAreCutIntoPiecesThatShareTheirEnds) {
    struct Case {
        int vertices;
        bool closed;
        std::vector<std::size_t> pieces;
        double bulge = 0;
    };
    // A piece holds at most 48 vertices and repeats the last one of the piece before. With 100
    // open vertices the pieces cover 0 to 47, 47 to 94 and 94 to 99: 48 + 48 + 6 = 102, the two
    // extra being the shared ends. A closed polyline of 48 stays whole, while one of 49 needs a
    // second piece for its closing edge.
    for (const Case& c : {Case{100, false, {48, 48, 6}}, Case{48, true, {48}}, Case{49, true, {48, 3}},
                          Case{30, false, {30}, 0.2}}) { // vertices are counted, not grips
        SCOPED_TRACE(c.vertices);
        // Takes away the pieces of the case before, which would otherwise be counted with the new
        // ones.
        for (XPolyline* p : Polylines())
            doc.RemoveEntity(p);
        AddPolyline(c.vertices, c.closed, c.bulge);
        XModifyPolylinesOptions options;
        // Both other treatments are switched off so that cutting alone decides the vertex counts.
        // Chords would add vertices to the case with bulges.
        options.arcsToChords = false;
        options.twoVertexToLines = false;
        ModifyPolylines(doc, options);
        const std::vector<XPolyline*> pieces = Polylines();
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(std::size_t(pieces[i]->GetVertexList().size()), c.pieces[i]);
            EXPECT_EQ(pieces[i]->m_pLayer, Layer("LIGNES"));
            if (i > 0) {
                EXPECT_EQ(Xs(*pieces[i]).front(), Xs(*pieces[i - 1]).back());
            }
        }
        if (c.pieces.size() == 1) {
            EXPECT_EQ(pieces[0]->IsClosed(), c.closed);
        }
        // The second piece must be 47, 48 and then 0 again: returning to the first vertex replaces
        // the closed flag, so the piece itself is open. Its last vertex starts no edge and so has
        // no bulge.
        if (c.vertices == 49) {
            EXPECT_EQ(Xs(*pieces[1]), (std::vector<double>{47, 48, 0}));
            EXPECT_FALSE(pieces[1]->IsClosed());
            EXPECT_EQ(pieces[1]->GetVertexList().back()->m_bulge, 0);
        }
    }
}

TEST_F(DrawingCleanupTest, ATwoVertexArcBecomesItsChordsAndStaysAPolyline) {
    // A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees; the chord
    // from x = 0 to x = 1 gives the radius.
    AddPolyline(2, false, 1.0); // a half circle of radius 0.5
    ModifyPolylines(doc, XModifyPolylinesOptions{});
    const std::vector<XPolyline*> after = Polylines();
    ASSERT_EQ(after.size(), 1u);
    // The arc has to become chords before two-vertex polylines are looked for. Tested first, it
    // would count as a two-vertex polyline and be flattened into one straight line.
    EXPECT_GT(after[0]->GetVertexList().size(), 2u);
    for (const auto& v : after[0]->GetVertexList())
        EXPECT_EQ(v->m_bulge, 0);
    EXPECT_EQ(after[0]->m_pLayer, Layer("LIGNES"));

    // A straight two-vertex polyline becomes a line.
    AddPolyline(2, false);
    XModifyPolylinesOptions options;
    options.splitLong = false;
    ModifyPolylines(doc, options);
    int lines = 0;
    // Covers the whole document, so the count of 1 also shows that the polyline made from the arc
    // is not turned into a line by this second run.
    for (XEntity* e : doc.GetEntityList().Items())
        lines += dynamic_cast<XLine*>(e) != nullptr;
    EXPECT_EQ(lines, 1);
}

TEST_F(DrawingCleanupTest, ABadToleranceOrAnArcOfTooManyChordsKeepsThePolylines) {
    XPolyline* arc = AddPolyline(3, false, 0.5);
    XModifyPolylinesOptions options;
    options.chordTolerance = 0;
    ModifyPolylines(doc, options);
    ASSERT_EQ(shown, std::vector<std::string>{GetString(53383)});
    // Compares addresses: the very same object must still be there, not a rebuilt copy with the
    // same vertices.
    EXPECT_EQ(Polylines(), std::vector<XPolyline*>{arc});
    EXPECT_EQ(arc->GetVertexList().size(), 3u);

    // A radius of 1000 at a nanometre needs a million chords: kept whole, and said.
    shown.clear();
    // The bulges stay as they are while the chords grow from 1 to 1000, so the arcs keep their
    // angles and their radii grow a thousandfold.
    for (const auto& v : arc->GetVertexList())
        v->m_x *= 1000;
    arc->UpdateExtents();
    options.chordTolerance = 1e-9;
    ModifyPolylines(doc, options);
    EXPECT_EQ(Polylines(), std::vector<XPolyline*>{arc});
    EXPECT_EQ(arc->GetVertexList().size(), 3u);
    // Guards the back() below, which is undefined on an empty vector. Only the last message is
    // compared, whatever may come before it.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(),
              "1 polyligne(s) gardée(s) telle(s) quelle(s): leurs arcs demandaient trop de segments");
}

TEST_F(DrawingCleanupTest, ExplodingEveryBlockAsksFirst) {
    AddBlock("BORNE");
    Place("BORNE");
    Place("BORNE");
    // The answer No must leave the two references in place; the same command is then run again
    // with Yes.
    answer = kIdNo;
    ExplodeAllInserts(doc);
    EXPECT_EQ(shown, std::vector<std::string>{"Voulez-vous décomposer tous les blocs du dessin"});
    EXPECT_EQ(doc.GetEntityList().GetCount(), 2);

    answer = kIdYes;
    ExplodeAllInserts(doc);
    int lines = 0;
    for (XEntity* e : doc.GetEntityList().Items()) {
        EXPECT_EQ(dynamic_cast<XInsert*>(e), nullptr);
        if (auto* line = dynamic_cast<XLine*>(e)) {
            ++lines;
            // 10 from the reference plus 1 from the block's own line.
            EXPECT_NEAR(line->GetExtents().xmin, 11, 1e-9); // placed by the reference
        }
    }
    // Two references with one member line each.
    EXPECT_EQ(lines, 2);
}

// ---- Blocks and text styles ----

TEST_F(DrawingCleanupTest, TheBlockDialogsValuesAreCheckedInOrder) {
    // The fields follow the arguments of CheckBlockModification: whether a block is chosen,
    // whether the colour changes and to what, whether a scale applies and which. The last one is
    // the id of the text to display, 0 when the values pass.
    struct Case {
        bool any, colour;
        int color;
        bool scale;
        double factor;
        std::uint32_t refused;
    };
    // The rows sit on both sides of each limit. Colours -1 and 255 pass, -2 and 256 do not; a
    // factor of 32999.99 passes, 33000 and 1e-8 do not. The last two refusals are for no block
    // chosen and for neither change asked.
    const Case cases[] = {
        {true, true, 255, false, 1.0, 0},     {true, true, -1, false, 1.0, 0},
        {true, true, 0, false, 1.0, 0},       {true, true, 256, false, 1.0, 53342},
        {true, true, -2, false, 1.0, 53342},  {true, false, 0, true, 1.0, 0},
        {true, false, 0, true, 33000, 53343}, {true, false, 0, true, 1e-8, 53343},
        {true, false, 0, true, 32999.99, 0},  {false, true, 0, true, 1.0, 53340},
        {true, false, 0, false, 1.0, 53341},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckBlockModification(c.any, c.colour, c.color, c.scale, c.factor), c.refused)
            << c.color << " " << c.factor;
}

TEST_F(DrawingCleanupTest, TheBlockDialogStaysOpenOnABadColourAndChangesTheChosenBlocks) {
    XBlock* borne = AddBlock("BORNE");
    AddBlock("ARBRE");
    bool stillOpen = false;
    OnNextModal([&](platform::Dialog& d) {
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CModifierBlocDialog::kBlocksId));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        // Selects BORNE alone, so ARBRE serves as the witness that unselected blocks keep their
        // colour.
        list->findItems("BORNE", Qt::MatchExactly).front()->setSelected(true);
        Set(d, CModifierBlocDialog::kColorId, "256");
        Set(d, CModifierBlocDialog::kFactorId, "2");
        Click(d, 1);
        // Noted between the two clicks on OK: the colour 256 must have been refused with the
        // dialog still up, and the second click closes it.
        stillOpen = d.isVisible();
        Set(d, CModifierBlocDialog::kColorId, "3");
        Click(d, 1);
    });
    ModifyBlocks(doc, nullptr);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(shown, std::vector<std::string>{"Les couleurs possibles sont -1, 0, et de 1 à 255"});
    XEntity* member = borne->GetEntities().front();
    EXPECT_EQ(member->m_nColor, 3);
    // The member ended at x = 2 and the factor is 2. Scaling about its own start at x = 1 would
    // have given 3 instead of 4.
    EXPECT_NEAR(member->GetExtents().xmax, 4, 1e-9); // scaled about the base point
    EXPECT_EQ(doc.FindBlock("ARBRE")->GetEntities().front()->m_nColor, -1);

    // A factor of exactly 1 alone passes and changes nothing.
    ModifyBlocks(doc, nullptr, [&](XBlockModification& v) {
        v.changeColor = false;
        v.factor = 1.0;
        v.blocks = {borne};
        return CheckBlockModification(true, false, 0, true, 1.0) == 0;
    });
    // Still 4: had the earlier factor of 2 been applied again, this would be 8.
    EXPECT_NEAR(member->GetExtents().xmax, 4, 1e-9);
}

TEST_F(DrawingCleanupTest, AStyleAndAPrefixGoToTheTextsOfALayer) {
    doc.m_nCodificationState = 1;
    XStyle* style = doc.AddStyle("COTES");
    ASSERT_NE(style, nullptr);
    XText* text = AddText("TEXTES", "12");
    XText* other = AddText("0", "7");
    // Builds the callback that answers in place of the dialog. The inner lambda copies the layer
    // pointer because it is used after this outer call has returned.
    auto run = [](const char* layer) {
        return [layer](XTextStyleChoice& c) {
            c = {layer, "COTES", "N"};
            return true;
        };
    };
    ApplyTextStyle(doc, nullptr, run("TEXTES"));
    EXPECT_EQ(text->m_text, "N12");
    EXPECT_EQ(text->m_style, style);
    // The prefix is put in front on every run, without a look at whether the text already has it:
    // "12" becomes "N12", then "NN12".
    ApplyTextStyle(doc, nullptr, run("TEXTES"));
    EXPECT_EQ(text->m_text, "NN12");
    EXPECT_EQ(other->m_text, "7");
    ApplyTextStyle(doc, nullptr, run("VIDE")); // nothing to change
    EXPECT_EQ(text->m_text, "NN12");

    // The dialog refuses a layer the drawing lacks.
    bool stillOpen = false;
    OnNextModal([&](platform::Dialog& d) {
        Set(d, CAppliquerStyleDialog::kLayerId, "ABSENT");
        Set(d, CAppliquerStyleDialog::kStyleId, "COTES");
        Click(d, 1);
        stillOpen = d.isVisible();
        // Cancels, since the refused OK left the dialog open and ApplyTextStyle would otherwise
        // not return.
        Click(d, 2);
    });
    ApplyTextStyle(doc, nullptr);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(shown.back(), "Le plan ABSENT n'existe pas");
}

// ---- Conversion formats ----

class ConversionFormatTest : public DrawingCleanupTest {
protected:
    // The trailing slash is needed because the file name is appended directly, as the message for
    // the missing "ABSENT.cnv" shows.
    std::string Folder() const { return dir.Path().string() + "/"; }
    std::string Slurp(const std::string& name) const {
        // Binary mode, here and in Write, keeps the bytes unchanged on platforms that translate
        // line ends. The tests compare sizes and offsets.
        std::ifstream in(dir.Path() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is loaded. An existing file of that name is replaced.
        std::ofstream(dir.Path() / name, std::ios::binary) << bytes;
    }
    kst::test::TempDir dir;
};

TEST_F(ConversionFormatTest, TextsGoThroughTheTableAsWindows1252) {
    CConversionFormat format;
    format.MakeNew();
    EXPECT_EQ(format.name, "Nouveau");
    EXPECT_EQ(ConvertText(format, "Éléphant ł"), "Éléphant ł"); // identity
    // The table is indexed by the Windows-1252 byte and holds the byte to write. 0xE9 is "é" and
    // 0xE0 is "à", so "é" turns into "e" and "a" into "à", while "É", being 0xC9, stays.
    format.table[0xE9] = 'e';
    format.table['a'] = 0xE0;
    EXPECT_EQ(ConvertText(format, "Éléphant ł"), "Élephànt ł"); // "ł" has no Windows-1252 byte
    // With 128 entries the table no longer reaches 0xE9. A byte past the end is left as it is, so
    // "é" survives while "a", byte 97, is still replaced.
    format.table.resize(128);
    EXPECT_EQ(ConvertText(format, "éa"), "éà");

    XText* text = AddText("TEXTES", "café");
    // The callback hands over the shortened table, so "café" must change in its "a" alone.
    ConvertTexts(doc, nullptr, [&](CConversionFormat& f, const std::string&) {
        f = format;
        return true;
    });
    EXPECT_EQ(text->m_text, "càfé");
}

TEST_F(ConversionFormatTest, FormatsAreSavedUnderTheirCutNameAndReadBack) {
    // An extension already present is not doubled. The 30 characters of the third name are cut to
    // 26 before ".cnv" is added, which makes 30 again.
    EXPECT_EQ(ConversionFileName("ABC.cnv"), "ABC.cnv");
    EXPECT_EQ(ConversionFileName("ABC"), "ABC.cnv");
    EXPECT_EQ(ConversionFileName("abcdefghijklmnopqrstuvwxyz1234"), "abcdefghijklmnopqrstuvwxyz.cnv");

    CConversionFormat format;
    format.MakeNew();
    format.name = "abcdefghijklmnopqrstuvwxyz1234";
    format.description = "Identité";
    ASSERT_TRUE(SaveConversionFormat(format, Folder()));
    EXPECT_TRUE(fs::exists(dir.Path() / "abcdefghijklmnopqrstuvwxyz.cnv"));
    const std::string bytes = Slurp("abcdefghijklmnopqrstuvwxyz.cnv");
    // The file is a version on 2 bytes, a description field of 30, a count on 2 and the 256 bytes
    // of the table: 290 in all. The name is not stored.
    ASSERT_EQ(bytes.size(), 2u + 30 + 2 + 256);
    // The length is given explicitly because the literal contains a zero byte, which would end a
    // plain C string. Low byte first, 01 00 is version 1 and, at offset 32, 00 01 is a count of
    // 256.
    EXPECT_EQ(bytes.substr(0, 2), std::string("\x01\x00", 2));
    // The description is written in Windows-1252, one byte for "é", and ends with a zero inside
    // its field.
    EXPECT_EQ(bytes.substr(2, 9), "Identit\xE9" + std::string(1, '\0'));
    EXPECT_EQ(bytes.substr(32, 2), std::string("\x00\x01", 2));

    // Reading the copy back as "ABC.cnv" shows that the name comes from the file's name, whatever
    // the format was called when it was saved.
    fs::copy_file(dir.Path() / "abcdefghijklmnopqrstuvwxyz.cnv", dir.Path() / "ABC.cnv");
    CConversionFormat read;
    ASSERT_TRUE(LoadConversionFormat(read, "ABC.cnv", Folder()));
    EXPECT_EQ(read.name, "ABC.cnv");
    EXPECT_EQ(read.description, "Identité");
    EXPECT_EQ(read.table.size(), 256u);
    EXPECT_EQ(ConvertText(read, "Éléphant"), "Éléphant"); // saved unedited: nothing converts
    EXPECT_EQ(ListConversionFormats(Folder()),
              (std::vector<std::string>{"ABC.cnv", "abcdefghijklmnopqrstuvwxyz.cnv"}));
}

TEST_F(ConversionFormatTest, ADamagedFileLoadsNothing) {
    CConversionFormat format;
    format.MakeNew();
    format.name = "X";
    ASSERT_TRUE(SaveConversionFormat(format, Folder()));
    const std::string whole = Slurp("X.cnv");
    std::vector<std::string> damaged;
    // Cuts the file after each possible length, from 0 bytes to one short of the whole, so a read
    // may run out in any of the four fields.
    for (std::size_t n = 0; n < whole.size(); ++n)
        damaged.push_back(whole.substr(0, n));
    // A count of 65535 in its long form with 10 bytes behind it; a version 2.
    std::string big = whole.substr(0, 32) + std::string("\xFF\xFF\xFF\xFF\x00\x00", 6) + std::string(10, 'a');
    // In its long form the count is FF FF as a marker, then four bytes low first: FF FF 00 00 is
    // 65535. The loader must notice that just 10 bytes follow.
    damaged.push_back(big);
    damaged.push_back(std::string("\x02\x00", 2) + whole.substr(2));
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        Write("D.cnv", bytes);
        shown.clear();
        CConversionFormat read;
        // Filled first, so the checks below show that a failed load clears the format it was given
        // and does not leave the earlier table in it.
        read.MakeNew();
        EXPECT_FALSE(LoadConversionFormat(read, "D", Folder()));
        EXPECT_FALSE(read.valid);
        EXPECT_TRUE(read.table.empty());
        EXPECT_EQ(shown, std::vector<std::string>{"Format de fichier incorrect"});
    }
    shown.clear();
    // A file that cannot be opened has its own message with the full path, distinct from the one
    // for wrong contents. The extension is added to the bare name.
    CConversionFormat none;
    EXPECT_FALSE(LoadConversionFormat(none, "ABSENT", Folder()));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Impossible d'ouvrir le fichier " + Folder() + "ABSENT.cnv");
}

TEST_F(ConversionFormatTest, TheEditorRefusesANameOutOfTheFolderAndAByteTooWide) {
    // Refused are a step up a folder, a separator of either kind, a leading dot and a control
    // character. A space or a dot further on is accepted.
    for (const char* bad : {"../x", "a/b", "a\\b", ".cache", "a\tb"})
        EXPECT_FALSE(IsSafeFormatName(bad)) << bad;
    EXPECT_TRUE(IsSafeFormatName("Latin 1.cnv"));

    CConversionFormat format;
    format.MakeNew();
    bool stillOpen = false, refusedWide = false;
    OnNextModal([&](platform::Dialog& d) {
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CDialogEditerFormat::kTableId));
        ASSERT_EQ(list->count(), 256);
        EXPECT_EQ(list->item(65)->text(), QString("65\t65"));
        // The replacement code typed next applies to the current row, so the row must be chosen
        // first. Row 65 stands for "A", and the code 66 for "B".
        list->setCurrentRow(65);
        Set(d, CDialogEditerFormat::kCodeId, "300");
        // Looked at right after the text is set: the editor complains while the code is being
        // typed, without waiting for OK, and the row keeps its value.
        refusedWide =
            !shown.empty() && shown.back() == "Le code de remplacement doit être compris entre 0 et 255";
        EXPECT_EQ(list->item(65)->text(), QString("65\t65"));
        Set(d, CDialogEditerFormat::kCodeId, "66");
        EXPECT_EQ(list->item(65)->text(), QString("65\t66"));
        Set(d, CDialogEditerFormat::kNameId, "../x");
        Click(d, 1);
        stillOpen = d.isVisible();
        Set(d, CDialogEditerFormat::kNameId, "Sortie");
        Click(d, 1);
    });
    CDialogEditerFormat editor(format, Folder(), true, true);
    EXPECT_EQ(editor.DoModal(), platform::kIdOk);
    EXPECT_TRUE(refusedWide);
    EXPECT_TRUE(stillOpen);
    // One folder up is where "../x" would have led.
    EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "x.cnv"));
    EXPECT_EQ(format.table['A'], 'B');
    EXPECT_TRUE(fs::exists(dir.Path() / "Sortie.cnv"));

    // A folder that cannot be written keeps the editor open.
    stillOpen = false;
    // The folder "absent" does not exist, so saving fails on OK. The editor must stay open, and
    // Cancel then ends it.
    OnNextModal([&](platform::Dialog& d) {
        Click(d, 1);
        stillOpen = d.isVisible();
        Click(d, 2);
    });
    CDialogEditerFormat nowhere(format, Folder() + "absent/", false, false);
    EXPECT_EQ(nowhere.DoModal(), platform::kIdCancel);
    EXPECT_TRUE(stillOpen);
}

TEST_F(ConversionFormatTest, TheConversionDialogLoadsTheChosenFileAndConvertsEveryText) {
    CConversionFormat format;
    format.MakeNew();
    format.table['a'] = 'b';
    format.description = "a en b";
    format.name = "ABC.cnv";
    ASSERT_TRUE(SaveConversionFormat(format, Folder()));
    XText* text = AddText("TEXTES", "banana");
    // Both flags start at the opposite of what is expected, so the test fails if the action never
    // runs.
    bool okAtFirst = true, okOnceChosen = false;
    QString description;
    OnNextModal([&](platform::Dialog& d) {
        auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(CDialogConvertirText::kFormatId));
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 1);
        okAtFirst = d.GetDlgItem(1)->isEnabled();
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so the signal is emitted by hand.
        combo->setCurrentIndex(0);
        emit combo->activated(0);
        okOnceChosen = d.GetDlgItem(1)->isEnabled();
        description = platform::ControlText(d.GetDlgItem(CDialogConvertirText::kDescriptionId));
        Click(d, 1);
    });
    // The empty callback makes the command open its dialog, and the folder given is the one it
    // lists formats from.
    ConvertTexts(doc, nullptr, {}, Folder());
    EXPECT_FALSE(okAtFirst);
    EXPECT_TRUE(okOnceChosen);
    EXPECT_EQ(description, QString("a en b"));
    EXPECT_EQ(text->m_text, "bbnbnb");

    // The editor of a new format cancelled cancels the conversion too.
    OnNextModal([&](platform::Dialog& d) {
        // Queued from within the first dialog's action and before the click: creating a format
        // opens the editor modally, and that click returns only once the editor is closed. No
        // further click on the outer dialog is needed for ConvertTexts to return.
        OnNextModal([&](platform::Dialog& editor) {
            EXPECT_EQ(platform::ControlText(editor.GetDlgItem(CDialogEditerFormat::kNameId)),
                      QString("Nouveau"));
            Click(editor, 2);
        });
        Click(d, CDialogConvertirText::kCreateId);
    });
    ConvertTexts(doc, nullptr, {}, Folder());
    EXPECT_EQ(text->m_text, "bbnbnb");
    EXPECT_FALSE(fs::exists(dir.Path() / "Nouveau.cnv"));
}

// ---- Flatten and purge ----

TEST_F(DrawingCleanupTest, FlatteningPutsEveryVertexAtZero) {
    // The last argument gives all three vertices a height of 12.5, so a zero afterwards is the
    // work of the flattening.
    XPolyline* p = AddPolyline(3, false, 0, 12.5);
    doc.FlattenEntities();
    for (const auto& v : p->GetVertexList())
        EXPECT_EQ(v->m_z, 0);
}

TEST_F(DrawingCleanupTest, ThePurgeKeepsWhatAttributesAndBlockDefinitionsUse) {
    for (const char* name : {"ATTRIBUTS", "DANSBLOC"})
        doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, name));
    // DANSBLOC is used by the line inside the definition of BORNE and nowhere else; no entity
    // placed in the drawing is on it directly.
    AddBlock("BORNE", Layer("DANSBLOC"));
    AddBlock("INUTILE");
    XInsert* reference = Place("BORNE");
    auto attribute = std::make_unique<XAttrib>();
    // ATTRIBUTS is likewise used by this attribute alone, while the reference that carries it is
    // on "0". A purge that looked at entity layers only would lose both.
    attribute->m_pLayer = Layer("ATTRIBUTS");
    reference->AddAttribute(std::move(attribute));
    AddText("TEXTES", "1");
    doc.m_nCodificationState = 0;
    PurgeDrawing(doc);
    std::vector<std::string> layers;
    for (const XLayer* l : doc.m_arrLayers.Items())
        layers.push_back(l->GetLayerName());
    EXPECT_EQ(layers, (std::vector<std::string>{"0", "TEXTES", "ATTRIBUTS", "DANSBLOC"}));
    EXPECT_NE(doc.FindBlock("BORNE"), nullptr);
    EXPECT_EQ(doc.FindBlock("INUTILE"), nullptr);
    EXPECT_EQ(doc.m_nCodificationState, 0); // none was loaded, none is
    // The user is told how much went.
    ASSERT_EQ(shown.size(), 1u);
    // "LIGNES" and "VIDE" of the fixture go with the unused block.
    EXPECT_EQ(shown[0], platform::text::Format(GetString(59890).c_str(), 1, 2, 0, 0));
    // A second purge finds nothing and says so.
    shown.clear();
    // Shows that the first purge removed all it could, and that an empty result has a message of
    // its own.
    PurgeDrawing(doc);
    EXPECT_EQ(shown, (std::vector<std::string>{GetString(59891)}));
}

TEST_F(DrawingCleanupTest, ThePurgeTakesTheRecordsOutOfTheDrawingUnlessItStillUsesThem) {
    using namespace platform::drawing;
    auto db = std::make_shared<Database>();
    doc.m_pDwgDatabase = db;
    doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, "ETRANGER"));
    // Gives each layer a record in the drawing, so that the purge has two places to clean: the
    // document's list and the database.
    for (const char* name : {"0", "LIGNES", "TEXTES", "VIDE", "ETRANGER"})
        ASSERT_TRUE(Layer(name)->WriteToDwg()) << name;
    // A line of the drawing that the document does not hold.
    {
        // The line goes straight into the model space, so the document sees ETRANGER as unused
        // while the drawing does not. The braces close the space, opened for writing, before the
        // purge runs.
        auto space = db->Open<BlockTableRecord>(db->ModelSpaceId(), OpenMode::ForWrite);
        auto line = std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(1, 0, 0));
        line->SetLayer(db->LayerId("ETRANGER"));
        space->AppendEntity(std::move(line));
    }
    auto dashes = std::make_unique<XLineType>();
    dashes->m_strName = "TIRETS";
    ASSERT_TRUE(doc.AddLineType(std::move(dashes))->WriteToDwg(*db));
    ASSERT_NE(doc.AddStyle("ST"), nullptr);
    // Adding the style has already written its record to the drawing, unlike the line type, which
    // needed WriteToDwg. The null check after the purge would prove nothing without this one.
    ASSERT_FALSE(db->TextStyleId("ST").IsNull());
    AddText("TEXTES", "1");
    doc.m_nCodificationState = 0;
    PurgeDrawing(doc);

    std::vector<std::string> layers;
    for (const XLayer* l : doc.m_arrLayers.Items())
        layers.push_back(l->GetLayerName());
    // "0" stays although no entity is on it, TEXTES because of its text, and ETRANGER because the
    // drawing's line refers to it.
    EXPECT_EQ(layers, (std::vector<std::string>{"0", "TEXTES", "ETRANGER"}));
    // What went from the document went from the drawing too: a new read of
    // it does not bring it back.
    for (const char* name : {"LIGNES", "VIDE"})
        EXPECT_TRUE(db->LayerId(name).IsNull()) << name;
    EXPECT_TRUE(db->LinetypeId("TIRETS").IsNull());
    EXPECT_EQ(doc.FindLineType("TIRETS"), nullptr);
    EXPECT_TRUE(db->TextStyleId("ST").IsNull());
    EXPECT_EQ(doc.FindStyle("ST"), nullptr);
    // The layer the drawing still uses stays in both, and the user is told.
    EXPECT_FALSE(db->LayerId("ETRANGER").IsNull());
    ASSERT_EQ(shown.size(), 1u);
    // No block, two layers, then one style and one line type. A prefix is compared because the
    // message goes on to name what the drawing kept.
    EXPECT_EQ(shown[0].rfind(platform::text::Format(GetString(59890).c_str(), 0, 2, 1, 1), 0), 0u)
        << shown[0];
    EXPECT_NE(shown[0].find("ETRANGER"), std::string::npos) << shown[0];
    // Continuous must not be reported among what was kept, as the user never asked for it to go.
    EXPECT_EQ(shown[0].find("Continuous"), std::string::npos) << shown[0];
    // Reads the layers again from the drawing: VIDE would come back here if its record had stayed
    // behind.
    doc.LoadLayersFromDwg();
    EXPECT_EQ(doc.FindLayer("VIDE"), nullptr);
}

TEST_F(DrawingCleanupTest, APurgeWhoseCodificationCannotBeReadAgainKeepsIt) {
    // Starts at 1 where the other purge tests set 0: the purge must leave the state as it found it
    // in both cases.
    doc.m_nCodificationState = 1;
    PurgeDrawing(doc);
    EXPECT_EQ(doc.m_nCodificationState, 1);
}

} // namespace
