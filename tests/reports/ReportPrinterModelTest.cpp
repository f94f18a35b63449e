// The printer's metrics and the model file's reader and writer.
#include "tests/reports/ReportTestSupport.h"

#include "reports/engine/XModelArchive.h"
#include "reports/engine/XReportModelText.h"

#include "tests/common/TempDir.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace kst::test;

// A4 is 210 by 297 mm, which gives 8268 by 11693 thousandths of an inch. RecordingPrinters comes
// before the XPrinter objects, since it installs the print system that supplies their device, and
// outside both blocks so that it outlives them.
TEST(ReportPrinter, MetricsInThousandthsWithSupplementaryMargins) {
    RecordingPrinters printers;
    // These margins are static state of XPrinter and outlast any one printer, so the test zeroes
    // them before its first measurement and again at the end; values left behind would shift the
    // metrics of later tests.
    XPrinter::SetSupplementaryMargins(0, 0, 0, 0);
    {
        XPrinter p("essai");
        ASSERT_TRUE(p.HasDevice());
        EXPECT_EQ(p.m_pageSize[0], 8268);
        EXPECT_EQ(p.m_pageSize[1], 11693);
        EXPECT_EQ(p.m_margins[0], 166);
        EXPECT_EQ(p.m_margins[1], 166);
        EXPECT_EQ(p.m_margins[2], 169);
        EXPECT_EQ(p.m_margins[3], 171);
        EXPECT_EQ(p.m_resolution[0], 600);
    }
    // Set before the next printer is built, whose metrics must include them. On this upright sheet
    // the first value, 500, joins the 166 of m_margins[1] to make 666, while 70 and 80 take
    // nothing from the height.
    XPrinter::SetSupplementaryMargins(500, 0, 70, 80);
    {
        XPrinter p("essai");
        EXPECT_EQ(p.m_printable[1], 10856); // 11693 - 171 - 666
    }
    XPrinter::SetSupplementaryMargins(0, 0, 0, 0);
}

// A square sheet counts as landscape: the third and fourth supplementary margins, 70 and 80, go to
// m_margins[1] and m_margins[3], and the first two, 500 each, are left out.
TEST(ReportPrinter, SquareSheetTakesLandscapeMarginsAndNoDeviceHasNoPage) {
    // At 600 dots per inch, 6000 dots make 10 inches, hence the 10000 in the expectations.
    platform::print::PageMetrics square{600, 600, 6000, 6000, 0, 0, 6000, 6000};
    {
        RecordingPrinters printers(true, false, square);
        XPrinter::SetSupplementaryMargins(500, 500, 70, 80);
        XPrinter p("carré");
        // A sheet without an unprintable border (a file) gets a quarter
        // inch all round, then the supplementary margins.
        EXPECT_EQ(p.m_margins[0], 250);
        EXPECT_EQ(p.m_margins[1], 250 + 70);
        EXPECT_EQ(p.m_margins[3], 250 + 80);
        EXPECT_EQ(p.m_printable[0], 10000 - 500);
        EXPECT_EQ(p.m_printable[1], 10000 - 500 - 150);
        XPrinter::SetSupplementaryMargins(0, 0, 0, 0);
    }
    // Built after the block above has closed, so the first RecordingPrinters has already put back
    // the earlier print system. With no default printer an XPrinter still constructs, but has no
    // device and a printable area of 0 by 0.
    RecordingPrinters none(false);
    XPrinter p("aucune");
    EXPECT_FALSE(p.HasDevice());
    EXPECT_EQ(p.m_printable[0], 0);
    EXPECT_EQ(p.m_printable[1], 0);
}

// The widths a text is wrapped with are those of its own font, whichever
// font measured the same words before.
TEST(ReportPrinter, TextWidthsAreThoseOfTheirFont) {
    XFontRecord plain;
    plain.height = -140;
    plain.faceName = "Arial";
    XFontRecord bold = plain;
    bold.weight = 700;
    XFontRecord large = plain;
    large.height = -250;
    XFontRecord mono = plain;
    mono.faceName = "Courier New";
    const std::vector<std::string> words = {"BOR.1", "borne", "retrouvée", "", " ", "mitoyen,", "WWW"};
    // Plain stands first and last in the font list, so each word is measured in plain again after
    // bold, large and mono have measured it. Widths remembered by word alone would come back with
    // another font's value.
    for (int round = 0; round < 2; ++round)
        for (const XFontRecord& font : {plain, bold, large, mono, plain})
            for (const std::string& word : words)
                EXPECT_EQ(
                    XPrinter::TextWidth(font, word),
                    QFontMetrics(XReportDC::MakeFont(font)).horizontalAdvance(QString::fromStdString(word)))
                    << word << " " << font.faceName << " " << font.height << " " << font.weight;
    // The loop takes its expected widths from MakeFont, so it would still pass if MakeFont gave
    // both heights the same font. This line rules that out.
    EXPECT_LT(XPrinter::TextWidth(plain, "retrouvée"), XPrinter::TextWidth(large, "retrouvée"));
}

namespace {

std::vector<std::uint8_t> Bytes(const XReportModel& m) {
    return m.Write();
}

// The first section holds a text and a line, the second a variable and a rectangle, the third only
// a break condition; the round-trip test relies on these counts and this order. Each section
// reference is used up before the next AddSection, because growing m_sections may move the
// sections.
XReportModel SampleModel() {
    XReportModel m;
    m.m_header.SetDescription("Carnet de terrain");
    auto& header = AddSection(m, 10, 800);
    AddText(header, "Carnet", {100, 100, 3000, 400}, 200).m_Flag = 1;
    AddLine(header, {0, 700, 7000, 700}, 10);
    auto& detail = AddSection(m, 50, 250);
    AddVar(detail, "<ESSAI.POINT>", {100, 0, 1500, 200});
    auto rect = std::make_unique<XPageRect>();
    rect->m_Rect = {0, 0, 7000, 250};
    rect->m_nCols = 3;
    detail.m_objects.push_back(std::move(rect));
    AddSection(m, 200, 300, "ESSAI.CODE");
    return m;
}

// Overwrites two bytes, low byte first: 0x107 becomes 07 01. The index is not checked, so at + 1
// must lie inside the buffer.
void PutI16(std::vector<std::uint8_t>& b, std::size_t at, int v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}

// Same byte order over four bytes. The value is shifted as unsigned, so -4 is stored as FC FF FF
// FF.
void PutI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = (static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF;
}

// After 264 bytes of header comes a 4-byte link word, so without linked data the section table
// starts at 268. The tests also use offset 126 in the table, where the first section keeps the
// position of its first object: byte 394.
constexpr std::size_t kHeader = 264;
constexpr std::size_t kTable = kHeader + 4;

} // namespace

// Comparing the bytes of a second write covers fields that the checks below do not name. The cast
// to XPageText holds only while SampleModel adds the text first.
TEST(ReportModel, WriteReadWriteIsByteIdenticalAndKeepsObjects) {
    const XReportModel m = SampleModel();
    const auto first = Bytes(m);
    XReportModel back;
    std::string error;
    ASSERT_TRUE(back.LoadBytes(first, "essai.cnt", error)) << error;
    EXPECT_EQ(Bytes(back), first);
    ASSERT_EQ(back.m_sections.size(), 3u);
    EXPECT_EQ(back.m_header.Description(), "Carnet de terrain");
    EXPECT_EQ(back.m_sections[2].BreakCondition(), "ESSAI.CODE");
    ASSERT_EQ(back.m_sections[0].m_objects.size(), 2u);
    const auto& text = static_cast<const XPageText&>(*back.m_sections[0].m_objects[0]);
    EXPECT_EQ(text.m_Text, "Carnet");
    EXPECT_EQ(text.m_Flag, 1);
    EXPECT_EQ(back.m_sections[1].m_objects[1]->GetType(), kPageRect);
}

TEST(ReportModel, LongStringIsCutAndTheReaderStaysAligned) {
    // An archive built without bytes writes, one built on bytes reads, through the same Xfer
    // calls. The long string is laid down by hand, as length word and raw bytes, because
    // XferString would cut it while writing.
    XModelArchive out;
    std::int16_t len = 300;
    out.Xfer(len);
    std::string stored(300, 'x');
    out.XferBytes(stored.data(), stored.size());
    std::int16_t after = 1234;
    out.Xfer(after);
    XModelArchive in(out.Bytes());
    std::string text;
    ASSERT_TRUE(in.XferString(text, 255));
    // A field of 255 keeps 254 characters, yet the reader has to move past all 300 stored bytes.
    // If it stopped after 254, the next word would come from the x's and not be 1234.
    EXPECT_EQ(text.size(), 254u);
    std::int16_t next = 0;
    ASSERT_TRUE(in.Xfer(next));
    EXPECT_EQ(next, 1234);
    // Writing cuts to the field too, and a Windows-1252 accent is one byte.
    XModelArchive w;
    std::string longText(300, 'y');
    w.XferString(longText, 255);
    EXPECT_EQ(w.Bytes().size(), 2u + 254u);
    XModelArchive e;
    // Two bytes in the UTF-8 string become the single byte 0xE9, which makes three with the
    // two-byte length.
    std::string accent = "é";
    e.XferString(accent, 32);
    ASSERT_EQ(e.Bytes().size(), 3u);
    EXPECT_EQ(e.Bytes()[2], 0xE9);
}

TEST(ReportModel, LinkWordsAreSkippedAndUnknownObjectsStepOverByTheirChain) {
    XReportModel m;
    auto& s = AddSection(m, 50, 250);
    AddText(s, "un", {0, 0, 100, 100});
    AddText(s, "deux", {0, 0, 100, 100});
    auto bytes = Bytes(m);
    // A link word of 12 and 12 bytes of designer data before the table.
    std::vector<std::uint8_t> linked(bytes.begin(), bytes.begin() + kHeader);
    std::vector<std::uint8_t> link{12, 0, 0, 0};
    linked.insert(linked.end(), link.begin(), link.end());
    linked.insert(linked.end(), 12, 0xAB);
    // The copy resumes at the model's own link word, so the reader meets two of them, 12 and then
    // the original, before it reaches the table.
    linked.insert(linked.end(), bytes.begin() + kHeader, bytes.end());
    // Every absolute position moved by 16.
    const std::size_t table = kTable + 16;
    std::int32_t first = 0;
    // Copied with memcpy because a position in the byte vector need not be aligned for a 32-bit
    // read.
    std::memcpy(&first, &linked[table + 126], 4);
    PutI32(linked, table + 126, first + 16);
    std::int32_t next = 0;
    // An object opens with the position of the next one, followed at offset 4 by its kind. The
    // variable first still holds the old position, so the object now sits at first + 16. The
    // second object ends the chain, so only this one's word is shifted.
    std::memcpy(&next, &linked[first + 16], 4);
    PutI32(linked, first + 16, next + 16);
    // The first object becomes a kind without a class (4663).
    PutI16(linked, first + 16 + 4, 4663);
    XReportModel back;
    std::string error;
    ASSERT_TRUE(back.LoadBytes(linked, "lien.cnt", error)) << error;
    ASSERT_EQ(back.m_sections.size(), 1u);
    ASSERT_EQ(back.m_sections[0].m_objects.size(), 1u);
    EXPECT_EQ(back.m_sections[0].m_objects[0]->GetText(), "deux");
}

TEST(ReportModel, DamagedModelsAreRefusedByName) {
    const auto good = Bytes(SampleModel());
    std::int32_t firstObject = 0;
    std::memcpy(&firstObject, &good[kTable + 126], 4);
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // Each case spoils one thing in an intact model. The version word is at byte 82 and the
    // section count at 86. A link of -4, if followed, would lead from the end of the word back to
    // its start and be read for ever; the cycle case does the same with an object whose next
    // position is its own.
    const Case cases[] = {
        {"magic", [](auto& b) { b[0] = 'M'; }},
        {"version", [](auto& b) { PutI16(b, 82, 0x107); }},
        {"sections", [](auto& b) { PutI16(b, 86, 21); }},
        {"link", [](auto& b) { PutI32(b, kHeader, -4); }},
        {"truncated", [](auto& b) { b.resize(b.size() - 3); }},
        {"cycle", [firstObject](auto& b) { PutI32(b, firstObject, firstObject); }},
        {"past the end",
         [firstObject](auto& b) { PutI32(b, firstObject, static_cast<std::int32_t>(b.size() + 10)); }},
    };
    for (const auto& c : cases) {
        // A fresh copy each time, so that damage does not add up and a refusal can be put down to
        // its own case.
        auto b = good;
        c.damage(b);
        XReportModel m;
        std::string error;
        EXPECT_FALSE(m.LoadBytes(b, "abime.cnt", error)) << c.what;
        EXPECT_NE(error.find("abime.cnt"), std::string::npos) << c.what << ": " << error;
        // A refused load must leave no sections, even when the damage sits in an object behind a
        // readable section table.
        EXPECT_TRUE(m.m_sections.empty()) << c.what;
    }
}

TEST(ReportModel, OlderLayoutsAndReferences) {
    // Before 0x102 a rectangle holds one border width and the rounding last
    // of four words; before 0x101 a variable has no Size.
    XModelArchive out;
    XPageRect r;
    r.m_Width1[0] = 7;
    r.m_Width2[0] = 3;
    r.m_Round = 40;
    // Writer and reader are both told the version, and it must be the same one. Only index 0 of
    // each width array is set, so the checks at indexes 3 and 1 show that the single stored width
    // is spread on reading.
    r.Serialize(out, 0x101);
    XModelArchive in(out.Bytes());
    XPageRect back;
    ASSERT_TRUE(back.Serialize(in, 0x101));
    EXPECT_EQ(back.m_Width1[3], 7);
    EXPECT_EQ(back.m_Width2[1], 3);
    EXPECT_EQ(back.m_Round, 40);

    XPageVar v;
    std::string name;
    int op = -1;
    EXPECT_FALSE(GetVariableReference(v, name, op)); // "Catégorie.Champ"
    v.m_Text = "<[SOMME]ESSAI.VALEUR>";
    ASSERT_TRUE(GetVariableReference(v, name, op));
    EXPECT_EQ(name, "ESSAI.VALEUR");
    EXPECT_EQ(op, kOpSum);
    // An empty name keeps the present one and changes the operator alone: ESSAI.VALEUR stays while
    // SOMME gives way to maxi.
    SetVariableReference(v, "", kOpMax);
    EXPECT_EQ(v.m_Text, "<[maxi]ESSAI.VALEUR>");

    XPageText t;
    // Angles are brought into one turn: 400 - 360 = 40 and -90 + 360 = 270. With m_Size at 100, 45
    // is stored as 0.
    t.SetOrientation(400);
    EXPECT_EQ(t.m_Orientation, 40);
    t.SetOrientation(-90);
    EXPECT_EQ(t.m_Orientation, 270);
    t.m_Size = 100;
    t.SetOrientation(45);
    EXPECT_EQ(t.m_Orientation, 0);
}

TEST(ReportModel, ReadsModelsWrittenByAnotherWriter) {
    // The fuzz seeds are written byte by byte, not by our writer: an older
    // version with a link word and an OLE object stepped over by its chain.
    XReportModel m;
    std::string error;
    // These files test the reader on its own; a round trip would miss a mistake that writer and
    // reader share.
    ASSERT_TRUE(m.Load(KST_TEST_DATA "/fuzz/reportmodel/carnet.cnt", error)) << error;
    ASSERT_EQ(m.m_sections.size(), 3u);
    EXPECT_EQ(m.m_sections[0].m_objects.size(), 2u);
    EXPECT_EQ(m.m_sections[1].m_objects.size(), 2u);
    EXPECT_EQ(m.m_sections[2].BreakCondition(), "VISEE.CODE");
    EXPECT_EQ(static_cast<XPageVar&>(*m.m_sections[1].m_objects[0]).m_Size, -1);
    XReportModel old;
    ASSERT_TRUE(old.Load(KST_TEST_DATA "/fuzz/reportmodel/ancien.cnt", error)) << error;
    ASSERT_EQ(old.m_sections.size(), 1u);
    // The OLE object is kept by its common fields, without its item.
    ASSERT_EQ(old.m_sections[0].m_objects.size(), 2u);
    EXPECT_EQ(old.m_sections[0].m_objects[0]->GetType(), kPageOle);
    EXPECT_EQ(old.m_sections[0].m_objects[1]->GetText(), "<Titre>");
    EXPECT_EQ(old.m_header.Description(), "Carnet");
}

TEST(ReportModelText, CompilesTheTextFormAndSaysWhatIsWrong) {
    XReportModel m;
    std::string error;
    // Objects go to the last section opened, and text after # is dropped. The checks pair words
    // with stored values: paysage gives m_Orientation 0, gras m_Flag 1, droite m_wFormat 2, and
    // fond sets m_bTransparent to 0.
    ASSERT_TRUE(
        CompileReportModel("description \"Essai\"\norientation paysage\n"
                           "section 50 hauteur 250 rupture \"VISEE.CODE\" \"Visée\"\n"
                           "  texte 0 0 1000 200 taille 140 gras droite \"Point \\\"A\\\"\"\n"
                           "  variable 0 0 1000 200 taille -140 format \"0.000\" \"<VISEE.DH>\" # note\n"
                           "  rectangle 0 0 7000 250 epaisseur 10 colonnes 4 fond 0xC0C0C0\n",
                           m, error))
        << error;
    EXPECT_EQ(m.m_header.Description(), "Essai");
    EXPECT_EQ(m.m_header.m_Orientation, 0);
    ASSERT_EQ(m.m_sections.size(), 1u);
    EXPECT_EQ(m.m_sections[0].BreakCondition(), "VISEE.CODE");
    ASSERT_EQ(m.m_sections[0].m_objects.size(), 3u);
    const auto& t = static_cast<const XPageText&>(*m.m_sections[0].m_objects[0]);
    EXPECT_EQ(t.m_Text, "Point \"A\"");
    EXPECT_EQ(t.m_Flag, 1);
    EXPECT_EQ(t.m_wFormat, 2);
    const auto& v = static_cast<const XPageVar&>(*m.m_sections[0].m_objects[1]);
    EXPECT_EQ(v.m_Size, -140);
    EXPECT_EQ(v.m_Format, "0.000");
    const auto& r = static_cast<const XPageRect&>(*m.m_sections[0].m_objects[2]);
    EXPECT_EQ(r.m_bTransparent, 0);
    EXPECT_EQ(r.m_nCols, 4);

    EXPECT_FALSE(CompileReportModel("texte 0 0 1 1 \"x\"\n", m, error));
    EXPECT_EQ(error, "ligne 1 : objet hors d'une section");
    EXPECT_FALSE(CompileReportModel("section 50 hauteur 250\n  ligne 0 0 10\n", m, error));
    EXPECT_EQ(error, "ligne 2 : nombre attendu");
}

TEST(ReportModelText, TheDefaultModelsAreBuilt) {
    struct Case {
        const char* file;
        int detail;
        const char* reference;
    };
    // The models are read from the build tree, so the build must have produced them first. The
    // detail section has code 50 except in codif.cdf, where it is 51.
    for (const Case& c :
         {Case{"carnet.cnt", 50, "<VISEE.POINT>"}, Case{"station.stn", 50, "<STATION.NUMST>"},
          Case{"resultat.res", 50, "<RESULTAT.LIGNE>"}, Case{"calcul.clc", 50, "<CALCUL.TYPE>"},
          Case{"codif.cdf", 51, "<DEPORT.DEPORT>"}, Case{"implan.imp", 50, "<VISEE.G>"},
          Case{"cubes.cub", 50, "<MAILLE.VOLDEB>"}, Case{"tantieme.tan", 50, "<TANTIEME.TANTIEME>"},
          Case{"dmpc.dmp", 50, "<DMPC.COMMENTAIRE>"}}) {
        XReportModel m;
        std::string error;
        ASSERT_TRUE(m.Load(std::string(KST_BUILD_ROOT "/share/kestrane/config/") + c.file, error)) << error;
        const XReportSection* s = m.FindSection(c.detail);
        // The loop below dereferences s, so a null result has to end the test here.
        ASSERT_NE(s, nullptr) << c.file;
        bool found = false;
        for (const auto& o : s->m_objects)
            found = found || o->GetText() == c.reference;
        EXPECT_TRUE(found) << c.file;
    }
}
