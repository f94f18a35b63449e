/*
 * Checks the PGOC export at two levels. The first tests hand ready-made nodes to FormatPgocFile,
 * which settles point numbers, depths and the projection code and returns the whole file as text;
 * WritePgocFile then puts that text on disk in Windows-1252. The site tests fill a document with
 * codes, variables and coded objects, and compare the bytes ExportPgocFile writes from it. Codes
 * have to be in the document before the alignments and symbols that are built from them.
 */
#include "view/PgocExport.h"

#include "codification/CCode.h"
#include "codification/CVariableGlobale.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCodePoint.h"
#include "codification/objects/XSymbole.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <tuple>

namespace {

// The coordinates show rounding to two decimals both ways: 652000.004 gives 652000.00 and
// 6862000.006 gives 6862000.01. The coordinate system yields CC49 by itself, so tests that keep it
// can pass nullptr for the projection question.
XPgocNode Node(XPgocNodeKind kind, const char* number, const char* code = "C_BT") {
    XPgocNode node;
    node.kind = kind;
    node.number = number;
    node.pgocCode = code;
    node.x = 652000.004;
    node.y = 6862000.006;
    node.z = 100.0;
    node.coordinateSystem = "RGF93 - CC49";
    return node;
}

// The last line feed adds no empty line, so the size is the header plus one line per node. A
// quoted field holding a line feed would be cut in two here.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

// Alignments and symbols share one series of suffixes, while code points keep their number and do
// not count in it. The five nodes named P therefore come out as P, P-1, P, P and P-2; had the code
// points counted, the symbol would be P-4.
TEST(PgocExport, SymbolsAndAlignmentsAreMadeUniqueCodePointsAreNot) {
    std::vector<XPgocNode> nodes = {Node(XPgocNodeKind::Alignment, "P"), Node(XPgocNodeKind::Alignment, "P"),
                                    Node(XPgocNodeKind::CodePoint, "P"), Node(XPgocNodeKind::CodePoint, "P"),
                                    Node(XPgocNodeKind::Symbol, "P", "")};
    std::string text;
    ASSERT_TRUE(FormatPgocFile(nodes, {}, nullptr, text));
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Numéro;X;Y;Z;Prof. atypique;cod PGOC; Cod proj;Commentaire");
    EXPECT_EQ(lines[1], "P;652000.00;6862000.01;100.00;;C_BT;CC49;");
    EXPECT_EQ(lines[2].substr(0, 4), "P-1;");
    EXPECT_EQ(lines[3].substr(0, 2), "P;");
    EXPECT_EQ(lines[4].substr(0, 2), "P;");
    EXPECT_EQ(lines[5], "P-2;652000.00;6862000.01;100.00;;;CC49;"); // an "AFF_REF" code is empty
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

// For a symbol or an alignment the depth is the observed Z less the node's Z, which is 100 here:
// 102.0 gives 2.00. It is written only when it falls outside the limits and is not negative. A
// code point writes its own observationDepth instead, even when that lies between the limits, as
// 0.8 does.
TEST(PgocExport, DepthFollowsTheLimitsAndTheFirstParameter) {
    const XPgocDepthLimits limits{true, 0.5, 1.5};
    const struct {
        XPgocNodeKind kind;
        bool withLimits;
        bool observed;
        double observationZ;
        // With at least one parameter, paramA replaces the computed depth. It counts in
        // hundredths, so 135 is written 1.35, whether or not the limits would have let a depth
        // through.
        int params, paramA;
        double observationDepth;
        const char* field;
    } cases[] = {
        {XPgocNodeKind::Symbol, true, true, 101.0, 0, 0, 0, ""},        // 1.00 lies between the limits
        {XPgocNodeKind::Symbol, true, true, 102.0, 0, 0, 0, "2.00"},    // above the maximum
        {XPgocNodeKind::Alignment, true, true, 100.2, 0, 0, 0, "0.20"}, // below the minimum
        {XPgocNodeKind::Symbol, true, true, 101.0, 1, 135, 0, "1.35"},  // the parameter wins
        {XPgocNodeKind::Alignment, true, false, 0, 0, 0, 0, ""},        // no observation
        {XPgocNodeKind::Symbol, false, true, 102.0, 0, 0, 0, ""},       // no limits
        {XPgocNodeKind::Alignment, true, true, 99.0, 0, 0, 0, ""},      // negative: empty
        {XPgocNodeKind::CodePoint, true, true, 102.0, 0, 0, 0.8, "0.80"},
        {XPgocNodeKind::CodePoint, true, true, 102.0, 2, 135, 0.8, "1.35"},
        {XPgocNodeKind::CodePoint, false, false, 0, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        XPgocNode node = Node(c.kind, "N");
        node.hasObservation = c.observed;
        node.observationZ = c.observationZ;
        node.paramCount = c.params;
        node.paramA = c.paramA;
        node.observationDepth = c.observationDepth;
        std::string text;
        // Default limits are not set, and then a symbol 2.00 away from its observation still gets
        // an empty field.
        ASSERT_TRUE(FormatPgocFile({node}, c.withLimits ? limits : XPgocDepthLimits{}, nullptr, text));
        EXPECT_EQ(Lines(text)[1], std::string("N;652000.00;6862000.01;100.00;") + c.field + ";C_BT;CC49;")
            << static_cast<int>(c.kind) << " " << c.observationZ << " " << c.params;
    }
}

TEST(PgocExport, ProjectionIsAskedOnceAndCancelWritesNothing) {
    XPgocNode node = Node(XPgocNodeKind::CodePoint, "1");
    node.coordinateSystem = "WGS84";
    XPgocNode second = node;
    second.coordinateSystem = "NTF - Lambert I";
    int asked = 0;
    std::string text;
    // WGS84 gives no code, so the callback is asked. Its answer also goes to the second node,
    // whose system is a different one. The comma in the lambda counts the call before returning
    // the text.
    ASSERT_TRUE(FormatPgocFile(
        {node, second}, {}, [&asked] { return ++asked, std::string("LZ9"); }, text));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Lines(text)[2], "1;652000.00;6862000.01;100.00;;C_BT;LZ9;"); // one code for the file

    // An empty answer means cancel: the call returns false and also empties text, which still held
    // the file of the previous call.
    EXPECT_FALSE(FormatPgocFile(
        {node}, {}, [&asked] { return ++asked, std::string(); }, text));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(text.empty());
}

// A separator, a quote or a line feed puts the field between quotes, and quotes inside it are
// doubled. Other fields pass unchanged, and an empty one stays empty rather than becoming a pair
// of quotes.
TEST(PgocExport, FieldsThatWouldBreakTheLineAreQuoted) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {{"regard", "regard"},
                 {"a;b", "\"a;b\""},
                 {"dit \"béton\"", "\"dit \"\"béton\"\"\""},
                 {"deux\nlignes", "\"deux\nlignes\""},
                 {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(PgocField(c.text), c.field) << c.text;
}

// The file a spreadsheet or Python's csv module reads back: Windows-1252,
// line feeds only, a comment "a;b" whole.
TEST(PgocExport, WrittenFileReadsBackWithPython) {
    kst::test::TempDir dir;
    XPgocNode node = Node(XPgocNodeKind::Symbol, "Éa1");
    node.comment = "a;b";
    std::string text;
    ASSERT_TRUE(FormatPgocFile({node}, {}, nullptr, text));
    const auto file = dir / "réseau.csv";
    ASSERT_TRUE(WritePgocFile(file, text));
    // Binary mode keeps the bytes as written, so a carriage return could not be hidden by the
    // reading.
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    // In Windows-1252 the é is the single byte E9, so "Numéro" is six bytes; in UTF-8 it would be
    // seven and the comparison would fail. The escape ends at the r, which is not a hexadecimal
    // digit.
    EXPECT_EQ(bytes.substr(0, 6), "Num\xe9ro");
    // The folder of the target is not created on the way: a missing one makes the write fail.
    EXPECT_FALSE(WritePgocFile(dir / "absent" / "x.csv", text));

    // GTEST_SKIP leaves the test at this point, so the checks on the bytes above have run even
    // where the interpreter is missing.
    if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
    const std::string script =
        "import csv,sys\n"
        "rows=list(csv.reader(open(sys.argv[1],encoding='cp1252',newline=''),delimiter=';'))\n"
        "print(len(rows),len(rows[1]),rows[1][0],rows[1][7],sep='|')\n";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the command starts.
    std::ofstream(dir / "read.py") << script;
    const std::string command =
        "/usr/bin/python3 '" + (dir / "read.py").string() + "' '" + file.string() + "'";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    // Two rows, the header and the node, with eight fields in the node's row. The semicolon inside
    // the comment has not made a ninth.
    EXPECT_EQ(output, "2|8|Éa1|a;b\n");
}

// The export of a site: which coded objects give lines, with what numbers
// and depths.

namespace {

class PgocSiteTest : public ::testing::Test {
protected:
    PgocSiteTest() {
        doc.OnNewDocument();
        for (const char* name : {"C_BT_ENTERRE", "ROUTE"})
            Code(name, CCode::kAlignment);
        Code("AFF_REF_BORNE", CCode::kSymbol);
        Code("PM_DIV", CCode::kPoint);
    }
    // Must run before Object for an alignment or a symbol of this code, since Object dereferences
    // what FindCode returns. A code point is built from the name alone and can carry a code the
    // document lacks.
    void Code(const char* name, std::int16_t kind) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
    }
    void Variable(const char* name, double value) {
        auto variable = std::make_unique<CVariableGlobale>();
        variable->m_strName = name;
        // Type 4 is the one read as a real number; the last test changes it to 3 and the limits
        // are no longer set.
        variable->m_nType = 4;
        variable->m_dDouble = value;
        doc.m_arrVariablesGlobales.push_back(std::move(variable));
    }
    // An object of the code with one node per (point name, node Z, sight Z).
    template <class T>
    void Object(const char* code, std::vector<std::tuple<const char*, double, double>> nodes) {
        std::unique_ptr<T> object;
        // The three classes have different constructors, and if constexpr compiles just the branch
        // that fits T.
        if constexpr (std::is_same_v<T, XCodePoint>)
            object = std::make_unique<T>(code);
        else if constexpr (std::is_same_v<T, XAlignement>)
            object = std::make_unique<T>(*doc.FindCode(code), false);
        else
            object = std::make_unique<T>(*doc.FindCode(code));
        object->m_pDoc = static_cast<XEntityDocument*>(&doc);
        for (const auto& [name, z, sightZ] : nodes) {
            auto node = std::make_unique<CCodeVertex>();
            node->m_dX = 10, node->m_dY = 20, node->m_dZ = z;
            auto visee = std::make_unique<CVisee>();
            // The point number and the observed Z come from the sight, while the node gives the
            // written coordinates. Attribute 3 carries the coordinate system, from which the
            // export takes LZ2.
            visee->m_strPoint = name;
            visee->m_dZpt = sightZ;
            visee->m_strAttrib[3] = "NTF - Lambert II";
            node->AdoptVisee(std::move(visee));
            object->AddVertex(node, 1);
        }
        doc.AddEntity(std::move(object));
    }

    kst::test::TempDir dir;
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
};

} // namespace

TEST_F(PgocSiteTest, ObjectsOfPgocCodesGiveTheirNodes) {
    Variable("PROFONDEUR_MIN", 0.5);
    Variable("PROFONDEUR_MAX", 1.5);
    // Both nodes are at Z 100. The sight at 101 is 1.00 away, between 0.5 and 1.5, so its depth
    // stays empty; the one at 102 gives 2.00. The second P becomes P-1.
    Object<XAlignement>("C_BT_ENTERRE", {{"P", 100, 101}, {"P", 100, 102}});
    // ROUTE is a known code but not one for PGOC, so the object gives no line.
    Object<XAlignement>("ROUTE", {{"R", 0, 0}});
    // A symbol gives a line for its first node only: B is in the file and B2 is not.
    Object<XSymbole>("AFF_REF_BORNE", {{"B", 50, 50}, {"B2", 50, 50}});
    Object<XCodePoint>("PM_DIV", {{"P", 0, 0}});
    Object<XCodePoint>("PM_DIV_INCONNU", {{"X", 0, 0}}); // no such code in the library
    const auto file = dir / "pgoc.csv";
    // No projection question is passed, and none is needed, as the nodes written share a system
    // that has a code.
    ASSERT_EQ(ExportPgocFile(doc, file, nullptr), XPgocResult::Written);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "Num\xe9ro;X;Y;Z;Prof. atypique;cod PGOC; Cod proj;Commentaire\n"
                     "P;10.00;20.00;100.00;;C_BT;LZ2;\n"
                     "P-1;10.00;20.00;100.00;2.00;C_BT;LZ2;\n"
                     "B;10.00;20.00;50.00;;;LZ2;\n"
                     "P;10.00;20.00;0.00;;PM_DIV;LZ2;\n");

    // A file that cannot be opened is reported as NotWritten, a result of its own beside Written.
    EXPECT_EQ(ExportPgocFile(doc, dir / "absent" / "pgoc.csv", nullptr), XPgocResult::NotWritten);
}

TEST_F(PgocSiteTest, DepthLimitsNeedBothRealVariables) {
    EXPECT_FALSE(PgocDepthLimits(doc).set);
    Variable("PROFONDEUR_MIN", 0.5);
    EXPECT_FALSE(PgocDepthLimits(doc).set);
    Variable("PROFONDEUR_MAX", 1.5);
    const XPgocDepthLimits limits = PgocDepthLimits(doc);
    EXPECT_TRUE(limits.set);
    EXPECT_DOUBLE_EQ(limits.max, 1.5);
    // The last variable added is PROFONDEUR_MAX. It keeps its name and its 1.5, so the type alone
    // makes the limits unset again.
    doc.m_arrVariablesGlobales.back()->m_nType = 3;
    EXPECT_FALSE(PgocDepthLimits(doc).set);
}
