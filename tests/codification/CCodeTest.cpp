// What a code answers on its own: clones, object names, link names, themes,
// GIS field values and the closing of an open code.
#include "CodeFixture.h"
#include "codification/objects/XCode.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// AddCode's code already owns one offset, so the two pushed here make three. The clone must hold
// its own CDeport objects in the same order, which is why the loop compares plan names for
// equality but pointers for difference.
TEST(CCode, CloneKeepsItsOffsetsInOrderAndDropsTheGisSettings) {
    TestCodeDocument doc;
    CCode& code = doc.AddCode("MUR", CCode::kAlignment);
    code.m_lstDeports[0]->m_strPlan = "A";
    for (const char* plan : {"B", "C"}) {
        code.m_lstDeports.push_back(std::make_unique<CDeport>());
        code.m_lstDeports.back()->m_strPlan = plan;
    }
    code.m_strTable = "MURS";
    code.m_nGeometrie = 2;
    code.m_arrChamps = {"H:1"};
    // Not every setting falls back to zero in the clone: the export value returns to 1 while the
    // table, geometry and fields become empty or 0.
    code.m_nExportShape = 4;
    code.m_nCopied = 77;
    // The node count belongs to one code's use, so the clone starts again at 0, unlike m_nCopied,
    // which it keeps at 77.
    code.m_nNodeCount = 5;
    auto clone = code.Clone();
    ASSERT_EQ(clone->m_lstDeports.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(clone->m_lstDeports[i]->m_strPlan, code.m_lstDeports[i]->m_strPlan);
        EXPECT_NE(clone->m_lstDeports[i].get(), code.m_lstDeports[i].get());
    }
    EXPECT_EQ(clone->m_strTable, "");
    EXPECT_EQ(clone->m_nGeometrie, 0);
    EXPECT_TRUE(clone->m_arrChamps.empty());
    EXPECT_EQ(clone->m_nExportShape, 1u);
    EXPECT_EQ(clone->m_nCopied, 77);
    EXPECT_EQ(clone->m_nNodeCount, 0);
    EXPECT_EQ(clone->m_nPrevLiaison, 0);
    EXPECT_EQ(clone->GetDocument(), &doc);
}

// Each step opens more names and asks again, so the order of the blocks matters. MakeObjectName
// changes m_strCode only when it finds a free name, and reports the letter or number it added
// through its argument.
TEST(CCode, MakeObjectNameTriesLettersThenNumbers) {
    TestCodeDocument doc;
    // A code that is merely defined does not reserve its name; only open codes do, so "CL" is
    // still free for the first object.
    doc.AddCode("CL");
    CCode code("CL", CCode::kPoint, &doc);
    std::string suffix;
    EXPECT_TRUE(code.MakeObjectName(suffix));
    EXPECT_EQ(code.m_strCode, "CL");

    // Opened in lower case to show that names are compared without regard to case: "cl" blocks
    // "CL". The first candidate after that is "CLB", although "CLA" is free too.
    doc.Open("cl");
    CCode second("CL", CCode::kPoint, &doc);
    suffix.clear();
    EXPECT_TRUE(second.MakeObjectName(suffix));
    EXPECT_EQ(second.m_strCode, "CLB");
    EXPECT_EQ(suffix, "B");

    // With every letter from B to Z and every digit from 0 to 9 taken, the next name is "CL10".
    for (char c = 'B'; c <= 'Z'; ++c)
        doc.Open(std::string("CL") + c);
    for (int n = 0; n <= 9; ++n)
        doc.Open("CL" + std::to_string(n));
    CCode third("CL", CCode::kPoint, &doc);
    suffix.clear();
    EXPECT_TRUE(third.MakeObjectName(suffix));
    EXPECT_EQ(third.m_strCode, "CL10");

    // CL10 is the last name tried. Once it is open the call fails and the code keeps its plain
    // "CL", even though "CLA" was never opened.
    doc.Open("CL10");
    CCode full("CL", CCode::kPoint, &doc);
    suffix.clear();
    EXPECT_FALSE(full.MakeObjectName(suffix));
    EXPECT_EQ(full.m_strCode, "CL");
}

// The same link number reads differently by kind: 2 is a curve for an alignment and the X scale
// for a symbol. The second argument puts the number before the text, and a number without a name
// for the kind gives an empty text, as 1 does for a point.
TEST(CCode, LinkNamesFollowTheKind) {
    CCode line("L", CCode::kAlignment);
    CCode symbol("S", CCode::kSymbol);
    CCode point("P", CCode::kPoint);
    CCode macro("M", CCode::kMacro);
    EXPECT_EQ(line.GetLiaisonName(2, true), "2 courbe");
    EXPECT_EQ(symbol.GetLiaisonName(2, true), "2 échelle en X");
    EXPECT_EQ(symbol.GetLiaisonName(-1, false), "insertion");
    EXPECT_EQ(point.GetLiaisonName(0, false), "0");
    EXPECT_EQ(point.GetLiaisonName(1, false), "");
    EXPECT_EQ(line.GetLiaisonName(8, false), "clore raccord");
    EXPECT_EQ(line.GetLiaisonName(-7, false), "");
    EXPECT_EQ(macro.GetLiaisonName(7, false), "projection");
    // For a macro the text also depends on m_nMacroType: 7 is "projection" with the value the
    // constructor leaves and "raccord" with 0.
    macro.m_nMacroType = 0;
    EXPECT_EQ(macro.GetLiaisonName(7, false), "raccord");
    // Each call gives its own text.
    const std::string first = line.GetLiaisonName(1, false);
    line.GetLiaisonName(3, false);
    EXPECT_EQ(first, "droit");
}

TEST(CCode, ThemesAreTheItemsBetweenBars) {
    CCode code("T");
    code.m_strTheme = "EAU|RESEAU";
    // The whole list matches as well as each of its items.
    for (const char* theme : {"EAU", "RESEAU", "EAU|RESEAU"})
        EXPECT_TRUE(code.IsInTheme(theme)) << theme;
    // Part of an item is no match at either end, "EA" being the start of "EAU" and "SEAU" the end
    // of "RESEAU", and an empty theme belongs to no code.
    for (const char* theme : {"EA", "", "SEAU"})
        EXPECT_FALSE(code.IsInTheme(theme)) << theme;
    // The same item now stands last, after a bar, and must still be found.
    code.m_strTheme = "RESEAU|EAU";
    EXPECT_TRUE(code.IsInTheme("EAU"));
}

TEST(CCode, FieldValues) {
    CCode code("T");
    // "HAUTEUR:2" comes first so that a search for "H" by prefix would wrongly give 2. The last
    // two entries are malformed: one has no name before its colon, the other no colon.
    code.m_arrChamps = {"HAUTEUR:2", "H:3", ":4", "X"};
    EXPECT_EQ(code.GetFieldValue("H"), "3");
    EXPECT_EQ(code.GetFieldValue(0), "2");
    // By index, an entry without a name gives no value even though a 4 follows its colon; neither
    // does an entry without a colon or an index past the end.
    EXPECT_EQ(code.GetFieldValue(2), "");
    EXPECT_EQ(code.GetFieldValue(3), "");
    EXPECT_EQ(code.GetFieldValue(9), "");
    EXPECT_EQ(code.GetFieldValue("Z"), "");
    // One entry for each form a value can take: plain, formula, counter, question, list with a
    // default and list without. Exactly two of the six count as fixed.
    code.m_arrChamps = {"A:1", "B:=X", "C:#", "D:?", "E:[x]{y}", "F:[x]"};
    EXPECT_EQ(code.CountFixedFieldValues(), 2);
}

// CheckLinkValue takes the link by reference and may rewrite it, so each case states both the
// answer and the value left behind.
TEST(CCode, LinkCheckByKind) {
    TestCodeDocument doc;
    struct Case {
        std::int16_t kind;
        int link;
        bool accepted;
        int after;
    };
    // A point accepts 5 but turns it into 0. A symbol keeps -7, yet 17 is accepted and reset to 0.
    // An alignment keeps -9 and refuses -1 and 17, leaving the refused number as it was.
    for (Case c : {Case{CCode::kPoint, 5, true, 0},
                   {CCode::kSymbol, -7, true, -7},
                   {CCode::kSymbol, 17, true, 0},
                   {CCode::kAlignment, -9, true, -9},
                   {CCode::kAlignment, -1, false, -1},
                   {CCode::kAlignment, 17, false, 17}}) {
        CCode code("C", c.kind, &doc);
        int link = c.link;
        EXPECT_EQ(code.CheckLinkValue(link), c.accepted) << c.kind << " " << c.link;
        EXPECT_EQ(link, c.after);
    }
    CCode symbol("S", CCode::kSymbol, &doc);
    // With a node already counted, the symbol refuses 12, and the message must quote the number as
    // given.
    symbol.m_nNodeCount = 1;
    int link = 12;
    // The document is shared with the loop above, whose refusals may have left messages; clearing
    // them makes the count below exact.
    doc.messages.clear();
    EXPECT_FALSE(symbol.CheckLinkValue(link));
    ASSERT_EQ(doc.messages.size(), 1u);
    EXPECT_EQ(doc.messages[0], "Code liaison invalide: 12");
}

// The fixture decides which code becomes current after a removal, and CloseOpenCode is expected to
// go through it. The counters are cumulative, so each expected number includes the earlier
// closings.
TEST(CCode, ClosingAnOpenCode) {
    TestCodeDocument doc;
    CCode& a = doc.Open("A");
    CCode& b = doc.Open("B");
    CCode& c = doc.Open("C");
    XCode object("B");
    object.m_strPendingText = "texte";
    b.m_pCode = &object;
    // Open makes the newest code current, which would be C; B is set by hand so that closing it
    // has to choose another one.
    doc.current = &b;

    // This code belongs to the document but is not in its open list, so closing it returns null
    // and must not reload the command bar.
    CCode stranger("X", CCode::kPoint, &doc);
    EXPECT_FALSE(stranger.CloseOpenCode());
    EXPECT_EQ(doc.reloads, 0);

    // The result owns B. Holding it keeps the reference b valid for the comparison of addresses
    // that follows.
    auto closed = b.CloseOpenCode();
    EXPECT_EQ(closed.get(), &b);
    // The last code still open takes over, which is C and not A.
    EXPECT_EQ(doc.current, &c);
    EXPECT_EQ(doc.reloads, 1);
    EXPECT_EQ(doc.repaints, 1);
    EXPECT_EQ(object.m_strPendingText, "");

    auto third = c.CloseOpenCode();
    EXPECT_EQ(doc.current, &a);
    EXPECT_EQ(doc.repaints, 1); // no object: nothing to repaint
    // Nobody keeps the returned owner, so A is destroyed at the end of this statement and the
    // reference a must not be used afterwards.
    a.CloseOpenCode();
    EXPECT_EQ(doc.current, nullptr);
}

} // namespace

#include "codification/CShapeDirectory.h"

namespace {

// Shape tables are found by exact case, unlike codes, which the fixture finds whatever their case.
// RemoveAll destroys the records, so the pointer found before it is dangling afterwards.
TEST(CShapeDirectory, FindsExactNamesOnly) {
    CShapeDirectory dir;
    dir.m_arrRecords.push_back(std::make_unique<CShapeRecordDesc>("EAU"));
    EXPECT_EQ(dir.Find("EAU"), dir.m_arrRecords[0].get());
    EXPECT_EQ(dir.Find("eau"), nullptr);
    dir.RemoveAll();
    EXPECT_EQ(dir.Find("EAU"), nullptr);
}

} // namespace

#include "codification/objects/CCodeVertex.h"
#include "fieldbook/CVisee.h"

namespace {

TEST(CCode, ExportLinesByKind) {
    // The document supplies the angle unit. Here it is grads, so the offsets' angle of pi/4 is
    // written as 0.7854 x 200 / 3.1416 = 50.000.
    struct Grads : TestCodeDocument {
        double RadianToAngleUnit(double radian) const override { return radian * 200.0 / 3.141592653589793; }
    } doc;
    CCode& point = doc.AddCode("PT");
    point.m_strDescription = "Point levé";
    point.m_strTheme = "TOPO";
    // The code's export appends to the text it is given, so the "> " must survive. An offset's own
    // export, tested below, replaces its argument instead.
    std::string line = "> ";
    point.FormatExportLine(line);
    EXPECT_EQ(line, "> PT\tPoint levé\tTOPO\t\t0\t0\t0\tSTANDARD\tSTANDARD\t");

    CCode& tree = doc.AddCode("ARB", CCode::kSymbol);
    tree.m_lstDeports[0]->m_strBlock = "ARBRE";
    tree.m_lstDeports[0]->m_strPlan = "VEGETATION";
    tree.m_lstDeports[0]->m_strEchelleX = "$1";
    line.clear();
    tree.FormatExportLine(line);
    // A symbol adds its main offset's block, plan and scales after the common columns. The scale
    // "$1" is written as it stands, not evaluated.
    EXPECT_EQ(line, "ARB\t\t\t\t0\t0\t0\tSTANDARD\tSTANDARD\tARBRE\tVEGETATION\t$1\t1\t");

    CCode& wall = doc.AddCode("MUR", CCode::kAlignment);
    wall.m_lstDeports[0]->m_strPlan = "BATI";
    wall.m_lstDeports[0]->m_strTypeDeLigne = "CONTINU";
    struct Offset {
        int kind;
        const char* expected;
    };
    // The kind selects the columns after plan and offset. Lines and contours end with the
    // thickness, surfaces and constructions stop at the colour, blocks drop line type and colour
    // for margin, spacing and angle, and the others write both groups without the thickness.
    for (Offset o : {Offset{CDeport::kLigne, "LIGNE\tB\t0.5\tTIRETS\t3\t0.250\t"},
                     {CDeport::kContour, "CONTOUR\tB\t0.5\tTIRETS\t3\t0.250\t"},
                     {CDeport::kSurface, "SURFACE\tB\t0.5\tTIRETS\t3\t"},
                     {CDeport::kConstruction, "CONSTRUCTION\tB\t0.5\tTIRETS\t3\t"},
                     {CDeport::kBloc, "BLOC\tB\t0.5\t1.500\t2.000\t50.000\t"},
                     {CDeport::kHachures, "HACHURES\tB\t0.5\tTIRETS\t3\t1.500\t2.000\t50.000\t"},
                     {CDeport::kAmorces, "AMORCES\tB\t0.5\tTIRETS\t3\t1.500\t2.000\t50.000\t"},
                     {0, "\tB\t0.5\tTIRETS\t3\t1.500\t2.000\t50.000\t"}}) {
        auto d = std::make_unique<CDeport>();
        // The kind is a bit number, not a mask: the offset gets bit 0 plus the bit of its kind.
        // Kind 0 sets bit 0 alone, which leaves the name column empty.
        d->m_nType = o.kind ? 1u | (1u << o.kind) : 1u;
        d->m_strPlan = "B";
        d->m_strDeport = "0.5";
        d->m_strTypeDeLigne = "TIRETS";
        d->m_nCouleur = 3;
        d->m_dEpaisseur = 0.25;
        d->m_dMarge = 1.5;
        d->m_dEspacement = 2.0;
        d->m_dAngle = 3.141592653589793 / 4;
        std::string own = "replaced";
        d->FormatExportLine(own, &doc);
        EXPECT_EQ(own, o.expected) << "kind bit " << o.kind;
        wall.m_lstDeports.push_back(std::move(d));
    }
    line.clear();
    wall.FormatExportLine(line);
    // The main offset shares the code's own line; only the further offsets get lines of their own.
    EXPECT_EQ(line.substr(0, line.find('\n')), "MUR\t\t\t\t0\t0\t0\tSTANDARD\tSTANDARD\tBATI\tCONTINU\t");
    // Eight offsets were added after the main one, each preceded by a line break, so there are
    // eight breaks and none at the end.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 8);
    EXPECT_NE(line.find("\nLIGNE\tB\t0.5\tTIRETS\t3\t0.250\t\nCONTOUR"), std::string::npos);

    // A macro stops after the common columns and writes nothing of its offsets.
    CCode& macro = doc.AddCode("MAC", CCode::kMacro);
    line.clear();
    macro.FormatExportLine(line);
    EXPECT_EQ(line, "MAC\t\t\t\t0\t0\t0\tSTANDARD\tSTANDARD\t");
}

// A coded object destroys its nodes, and each node leaves its observation:
// deleting, detaching and rebuilding through the observation leave nothing
// dangling on either side.
TEST(XCode, ObservationsLetGoOfTheObjectsTheyDeleteOrDetach) {
    CVisee v, w;
    // The object owns the node through m_vertices, while SetVisee enters the node in the
    // observation's list. Both sides must therefore be updated whenever a node goes away.
    auto node = [](XCode& object, CVisee& visee) {
        object.m_vertices.push_back(std::make_unique<CCodeVertex>());
        CCodeVertex& n = *object.m_vertices.back();
        n.m_pObject = &object;
        n.SetVisee(&visee);
        return &n;
    };
    // Allocated without an owner because DeleteCodeObjects below destroys them; on the stack or in
    // a smart pointer they would be destroyed twice.
    auto* line = new XCode("MUR");
    auto* tree = new XCode("ARB");
    node(*line, v);
    node(*line, w);
    node(*tree, v);
    v.UpdateCodes();       // nothing to build in the least object
    v.DeleteCodeObjects(); // destroys both objects
    EXPECT_TRUE(v.GetCodeVertices().empty());
    EXPECT_TRUE(w.GetCodeVertices().empty()) << "the line's other node went with it";

    // This object lives on the stack, so it may only be detached. Its nodes sit on v, w and v
    // again: detaching v must remove the first and the third without skipping one as the list
    // shrinks.
    XCode kept("BORD");
    node(kept, v);
    CCodeVertex* onW = node(kept, w);
    node(kept, v);
    v.DetachCodeObjects();
    EXPECT_TRUE(v.GetCodeVertices().empty());
    ASSERT_EQ(kept.m_vertices.size(), 1u);
    EXPECT_EQ(kept.m_vertices[0].get(), onW);
    EXPECT_EQ(w.GetCodeVertices().size(), 1u);
    // A null node is refused without harm to the object.
    EXPECT_FALSE(kept.DeleteVertexNode(nullptr));
}

} // namespace
