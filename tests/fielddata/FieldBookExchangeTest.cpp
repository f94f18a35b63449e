// The field-book exchanges: numbered-word, Fennock and list files written
// from a small field book, read back, and the completion of existing files.
#include "fielddata/FieldBookExchange.h"
#include "fielddata/FieldBookReaders.h"

#include "document/CKestDoc.h"
#include "fieldbook/XViseeCodeNode.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fielddata/FieldBookTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A coded object of the drawing as the field book sees it.
class FakeObject : public XViseeCodedObject {
public:
    FakeObject(Kind kind, std::string name) : m_kind(kind), m_name(std::move(name)) {}
    Kind GetCodedKind() const override { return m_kind; }
    std::string GetCodedName() const override { return m_name; }
    CodeInfo GetCodeInfo() const override { return {}; }
    // Hands out the nodes in the order the test built them, because each FakeNode adds itself to
    // the end of this list.
    std::vector<const XViseeCodeNode*> GetCodeNodes() const override { return m_nodes; }
    // The fake refuses to delete a vertex, and the two methods after it do nothing, so no call
    // through this interface can change the node list during a test.
    bool DeleteVertexNode(XViseeCodeNode*) override { return false; }
    void RegenerateFromLibrary(int) override {}
    void DeleteObject() override {}
    Kind m_kind;
    std::string m_name;
    // Borrowed pointers to nodes that live on the test's stack. The node destructor leaves its
    // entry here, so read the list only while the nodes are alive.
    std::vector<const XViseeCodeNode*> m_nodes;
};

// Ties one coded object to one sight. The constructor registers the node with both and the
// destructor takes it off the sight, so a test builds its nodes after the object and the sight,
// and lets them go first.
class FakeNode : public XViseeCodeNode {
public:
    FakeNode(FakeObject& owner, CVisee& visee, int liaison, std::vector<int> params = {})
        : m_owner(owner), m_visee(visee) {
        m_values.liaison = liaison;
        // The exporter sees a count and the values separately: {7, 8, 9} gives nbParam 3 and fills
        // params 0 to 2, while no parameters leaves the count at 0.
        m_values.nbParam = static_cast<int>(params.size());
        for (std::size_t i = 0; i < params.size(); ++i)
            m_values.params[i] = params[i];
        owner.m_nodes.push_back(this);
        // Registering here means that declaring the node is all a test has to do. When two nodes
        // sit on one sight, the one declared first is added first.
        visee.AddCodeVertex(this);
    }
    // The document owns the sight and outlives the test body, so without this call the sight would
    // keep a pointer to a node that has left the stack.
    ~FakeNode() { m_visee.RemoveCodeVertex(this); }
    XViseeCodedObject* GetOwnerObject() const override { return &m_owner; }
    const XViseeCodeNode* GetPivotNode() const override { return nullptr; }
    CVisee* GetNodeVisee() const override { return &m_visee; }
    XViseeCodeValues GetCodeValues() const override { return m_values; }
    FakeObject& m_owner;
    CVisee& m_visee;
    XViseeCodeValues m_values;
};

// Holds a document that the helpers fill directly, without the calculations that would normally
// give it coordinates. GoogleTest builds a new fixture for each test, so every test starts with an
// empty field book and its own folder.
class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Accepts the pad text and drops it, since these tests look at files, messages and the
        // document rather than at the report.
        doc.m_appendToPad = [](const std::string&) { return true; };
    }
    CStationVavo* AddStation(const std::string& name, double x, double y, double z, double ht = 1.5) {
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = name;
        s->m_dXst = x;
        s->m_dYst = y;
        s->m_dZst = z;
        s->m_dHt = ht;
        s->m_nFlags = 3;
        doc.AddStation(s, -1, false);
        // The call takes the owning pointer by reference, so the station is fetched again by name
        // instead of through s. Give each station in a test its own name, or the lookup may return
        // another one.
        return doc.FindStationByName(name);
    }
    // Files a sight with measures only. Its coordinates stay as the constructor leaves them, and a
    // test that needs them sets them itself, as KestfieldPointOffsetsAndMarks does.
    CVisee* AddSight(const std::string& station, const std::string& point, double az, double dz, double dsp,
                     const std::string& code = "", double hp = 1.3) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station;
        v->m_strPoint = point;
        v->m_dAz = az;
        v->m_dDz = dz;
        v->m_dDsp = dsp;
        v->m_dHp = hp;
        v->m_strCode = code;
        v->m_nFlags = CVisee::kWithDistance;
        doc.AddVisee(v, -1);
        return kst::test::SightOf(doc, point);
    }
    // Files a point by its coordinates, with no station and no measures. The exporters give such a
    // point other records than a sight.
    CVisee* AddKnown(const std::string& point, double x, double y, double z, const std::string& code = "") {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = point;
        v->m_dXpt = x;
        v->m_dYpt = y;
        v->m_dZpt = z;
        v->m_strCode = code;
        // Both marks are needed for a full position; the Fennock tests show a point with only one
        // of them.
        v->m_nFlags = CVisee::kKnownXY | CVisee::kKnownZ;
        doc.AddVisee(v, -1);
        return kst::test::SightOf(doc, point);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    static std::string Read(const std::string& path) {
        // Binary mode keeps the line ends as they are in the file, so the comparisons cover each
        // byte written.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Put(const std::string& path, const std::string& bytes) {
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before the next line of the test opens it. Earlier content is replaced.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
};

// Angles go out with four decimals and lengths with three. S2, from which nothing is sighted, gets
// no 2= record, but the sight aimed at it carries the extra word 4=30.
TEST_F(ExchangeTest, KestfieldWithoutCodedObjects) {
    AddStation("S1", 100, 200, 50, 1.55);
    AddStation("S2", 150, 200, 51);
    AddSight("S1", "1", 12.5, 99.75, 25.125, "MUR");
    AddSight("S1", "S2", 100, 100, 50);
    // Face two, filed as face one with its mark: written back as measured.
    AddSight("S1", "3", 250, 300, 10);
    // X comes back in word 38 and Y in word 37, X first. The point has no measures, so words 6 to
    // 9 are absent.
    AddKnown("K1", 1000.5, 2000.25, -3.1);
    const std::string path = Path("k.aga");
    ASSERT_EQ(ExportCarnetKestfield(doc, path), 1);
    EXPECT_EQ(Read(path), "2=S1\n3=1.550\n"
                          "5=1\n6=1.300\n7=12.5000\n8=99.7500\n9=25.125\n"
                          "5=S2\n6=1.300\n7=100.0000\n8=100.0000\n9=50.000\n4=30\n"
                          "5=3\n6=1.300\n7=250.0000\n8=300.0000\n9=10.000\n"
                          "5=K1\n38=1000.500\n37=2000.250\n39=-3.100\n");
}

// Three points carry five nodes of three objects. A point record has room for the code of one node
// here, so the further nodes on B and C go out as extra points named J. and a number.
TEST_F(ExchangeTest, KestfieldCodeWordsRebuildTheCodedObjects) {
    AddStation("S1", 0, 0, 0);
    CVisee* a = AddSight("S1", "A", 1, 100, 10);
    CVisee* b = AddSight("S1", "B", 2, 100, 10);
    CVisee* c = AddSight("S1", "C", 3, 100, 10);
    FakeObject wall(XViseeCodedObject::Kind::Alignement, "MUR");
    FakeObject tree(XViseeCodedObject::Kind::Symbole, "ARB");
    FakeObject fence(XViseeCodedObject::Kind::Alignement, "CLO");
    // The wall passes through A, B and C with liaisons 0, 1 and 3. Its name and parameter appear
    // at the first and last node, the middle one has only the number 1.1, and the last adds LF.
    FakeNode a1(wall, *a, 0, {4}), b1(wall, *b, 1), c1(wall, *c, 3);
    // Three parameters go in but the expected code is ARB.8.9: the first one, 7, is not written.
    FakeNode b2(tree, *b, 5, {7, 8, 9});
    FakeNode c2(fence, *c, 0);
    const std::string path = Path("coded.aga");
    ASSERT_EQ(ExportCarnetKestfield(doc, path), 1);
    const std::string text = Read(path);
    std::vector<std::string> codes, names;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Codes and names are gathered in two separate lists. They differ in length, five against
        // six, because one of the points has no 4= line.
        if (line.rfind("4=", 0) == 0) codes.push_back(line.substr(2));
        if (line.rfind("5=", 0) == 0) names.push_back(line.substr(2));
    }
    // The wall is object 1, the fence 2; the tree's first node goes out
    // bare and its code on a join point.
    EXPECT_EQ(codes, (std::vector<std::string>{"1.1;MUR.4", "1.1", "ARB.8.9", "1.1;LF;MUR.4", "1.2;CLO"}));
    // Every point after a sight's first is a join point, numbered on.
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names[0], "A");
    EXPECT_EQ(names[1], "B");
    EXPECT_EQ(names[4], "C");
    int last = 0;
    // Entries 2 and 3 follow B, and entry 5 follows C. Only the growth of their numbers is
    // checked, because the counter runs on from whatever earlier tests used.
    for (std::size_t i : {2u, 3u, 5u}) {
        // Must be fatal: std::stoi throws when the text after the first two characters is not a
        // number.
        ASSERT_EQ(names[i].rfind("J.", 0), 0u) << names[i];
        EXPECT_GT(std::stoi(names[i].substr(2)), last);
        last = std::stoi(names[i].substr(2));
    }
}

// Checks how a coded point that lies away from its sight is described: the measured words stay
// those of the sight, and the difference goes into the code word as offsets in centimetres.
TEST_F(ExchangeTest, KestfieldPointOffsetsAndMarks) {
    AddStation("S1", 0, 0, 0);
    CVisee* v = AddSight("S1", "P", 0, 100, 10);
    // The sight looks along +Y from a station at 0,0, so its point is at 0,10. A difference in X
    // is then purely sideways and one in Y purely along the line, which lets each case test one
    // offset alone.
    v->m_dXpt = 0;
    v->m_dYpt = 10;
    v->m_dZpt = 2;
    const CStationVavo* s = doc.FindStationByName("S1");
    // Each case moves the point from 0,10,2 and names the code word expected. For example z 2.5 is
    // 0.50 m higher and gives EV.50, and y 12 is 2 m further and gives ER.200. The offsets come
    // before the object's code, and their semicolon stays even if no code follows.
    struct Case {
        double x, y, z;
        bool lf;
        std::string code, expected;
    } cases[] = {
        {0, 10, 2, false, "", ""},                        // at the sight: no code word
        {0, 10, 2, true, "1.1", "4=1.1;LF\n"},            // the line's end mark
        {0, 10, 2.5, false, "1.1", "4=EV.50;PV.7;1.1\n"}, // higher
        {1, 10, 2, false, "", "4=ET.100;\n"},             // right of the line of sight
        {-1, 10, 2, false, "", "4=ET.-100;\n"},           // left of it
        {0, 12, 2, false, "2.3", "4=ER.200;2.3\n"},       // beyond it
    };
    for (const Case& c : cases) {
        std::string out;
        XKestfieldPoint p;
        p.name = "P";
        p.x = c.x;
        p.y = c.y;
        p.z = c.z;
        p.code = c.code;
        p.lineEnd = c.lf;
        WriteKestfieldPoint(out, *v, s, p);
        // The same for all the cases, since moving the point must not alter the name, target
        // height, angles or distance.
        const std::string head = "5=P\n6=1.300\n7=0.0000\n8=100.0000\n9=10.000\n";
        EXPECT_EQ(out, head + c.expected) << c.x << " " << c.y << " " << c.z;
    }
    // Compared with its own successor rather than with a fixed number, as other exports in the
    // same process have already drawn from the counter.
    const int first = NextKestfieldJoin();
    EXPECT_EQ(NextKestfieldJoin(), first + 1); // one counter for the run
}

// Writes a field book, reads it into a second document and compares sight by sight in the same
// order. The raw form keeps five decimals on measures, where the Kestfield form keeps four on
// angles and three on distances.
TEST_F(ExchangeTest, RawExportReadsBackTheSameFieldBook) {
    // A known point has no station record; the reader gives it its own
    // first station name.
    AddKnown("K1", 1000.5, 2000.25, 12.3);
    AddStation("S1", 0, 0, 0, 1.55);
    AddStation("S2", 0, 0, 0, 1.6);
    AddSight("S1", "10", 12.34567, 98.76543, 25.12345);
    AddSight("S1", "11", 200.5, 101.25, 7.5, "HAIE");
    AddSight("S2", "12", 399.99999, 100.00001, 3.25);
    const std::string path = Path("raw.aga");
    ASSERT_EQ(ExportCarnetBrut(doc, path), 1);
    const std::string text = Read(path);
    // The raw form puts the target height after the measures and writes the 4= word even when the
    // code is empty.
    EXPECT_NE(text.find("5=10\n7=12.34567\n8=98.76543\n9=25.12345\n6=1.300\n4=\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("5=K1\n4=\n37=2000.250\n38=1000.500\n39=12.300\n"), std::string::npos) << text;

    CKestDoc back;
    // The second document is not the fixture's, so it needs a pad function of its own.
    back.m_appendToPad = [](const std::string&) { return true; };
    ASSERT_EQ(ImportCarnetGeotronics(back, path), 1);
    for (const char* name : {"S1", "S2"}) {
        const CStationVavo* s = back.FindStationByName(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_NEAR(s->m_dHt, doc.FindStationByName(name)->m_dHt, 1e-9);
    }
    // Fatal because the loop below uses the index of one document in the other.
    ASSERT_EQ(back.m_arrVisees.GetCount(), doc.m_arrVisees.GetCount());
    for (std::ptrdiff_t i = 0; i < doc.m_arrVisees.GetCount(); ++i) {
        const CVisee* a = doc.m_arrVisees.GetAt(i);
        const CVisee* b = back.m_arrVisees.GetAt(i);
        SCOPED_TRACE(a->m_strPoint);
        EXPECT_EQ(b->m_strPoint, a->m_strPoint);
        if (a->HasMeasures()) {
            EXPECT_EQ(b->m_strStation, a->m_strStation);
        }
        EXPECT_EQ(b->m_strCode, a->m_strCode);
        // The tolerances follow the decimals in the file: five for measures, hence 1e-5, and three
        // for coordinates, hence 1e-3.
        EXPECT_NEAR(b->m_dAz, a->m_dAz, 1e-5);
        EXPECT_NEAR(b->m_dDz, a->m_dDz, 1e-5);
        EXPECT_NEAR(b->m_dDsp, a->m_dDsp, 1e-5);
        EXPECT_NEAR(b->m_dXpt, a->m_dXpt, 1e-3);
        EXPECT_NEAR(b->m_dYpt, a->m_dYpt, 1e-3);
        EXPECT_NEAR(b->m_dZpt, a->m_dZpt, 1e-3);
    }
}

TEST_F(ExchangeTest, CompletingAnExistingFile) {
    AddKnown("K1", 1, 2, 3);
    const std::string path = Path("c.aga");
    const std::string records = "5=K1\n37=2.000\n38=1.000\n39=3.000\n";
    // Yes adds the records after the old line, No replaces the file with them, and Cancel leaves
    // the file alone and makes the export return 0.
    struct Case {
        int answer;
        int result;
        std::string content;
    } cases[] = {{kIdYes, 1, "5=OLD\n" + records}, {kIdNo, 1, records}, {kIdCancel, 0, "5=OLD\n"}};
    for (const Case& c : cases) {
        // The file is put back for each case, because the one before may have added to it or
        // replaced it.
        Put(path, "5=OLD\n");
        app.answer = c.answer;
        app.messages.clear();
        EXPECT_EQ(ExportCoordAga(doc, path, {kst::test::SightOf(doc, "K1")}, false), c.result);
        EXPECT_EQ(Read(path), c.content) << c.answer;
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_EQ(app.messages[0], "Le fichier " + path + " existe déjà, voulez-vous le compléter?");
    }
    // A file that cannot be written is told, and nothing else changes.
    app.messages.clear();
    // The folder absent does not exist, and the export does not create it.
    const std::string missing = Path("absent/c.aga");
    EXPECT_EQ(ExportCarnetBrut(doc, missing), 0);
    ASSERT_EQ(app.messages.size(), 1u);
    // Only the beginning of the message is compared, so the text after the file name is free to
    // vary.
    EXPECT_EQ(app.messages[0].rfind("Erreur lors de l'écriture du fichier " + missing, 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// A sight aimed at a station is written as Reference and another one as Mesure. The known point K1
// gives two lines, a Mesure full of zeros and a Point with its coordinates. A blank inside a code
// becomes an underscore, as in MUR_EST.
TEST_F(ExchangeTest, FennockExportAndImportMerge) {
    AddStation("S1", 100, 200, 50, 1.55);
    AddStation("S2", 150, 200, 51, 1.6);
    AddSight("S1", "S2", 100, 100.5, 50.0, "BORNE");
    AddSight("S1", "P1", 12.5, 99.75, 25.125, "MUR EST");
    AddKnown("K1", 1000.5, 2000.25, -3.1, "REP");
    const std::string path = Path("f.geo");
    std::vector<CVisee*> all = doc.m_arrVisees.Items();
    ASSERT_EQ(ExportFennock(doc, path, all), 1);
    EXPECT_EQ(Read(path), "000001 Station S1 1.5500 0.00000 \n"
                          "000002 Reference S2 1.3000 100.00000 100.50000 50.0000 BORNE\n"
                          "000003 Mesure P1 1.3000 12.50000 99.75000 25.1250 MUR_EST\n"
                          "000004 Mesure K1 0.0000 0.00000 0.00000 0.0000 REP\n"
                          "000005 Point K1 3 1000.5000 2000.2500 -3.1000 REP\n");

    // Read back into the document that holds the sights: they are updated.
    Put(path, "000001 Station S1 1.7000 0.00000\n"
              "000002 Reference S2 1.3000 101.00000 99.00000 49.5000 BORNE\n"
              "000003 Mesure P1 1.3000 13.00000 -1 -999999 MUR_EST\n");
    // Unlike the numbered-word import, this one matches sights by name, so reading the three
    // records leaves the number of sights and stations as it was.
    const std::ptrdiff_t before = doc.m_arrVisees.GetCount();
    ASSERT_EQ(ImportFennock(doc, path), 1);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), before);
    EXPECT_EQ(doc.m_arrStations.GetCount(), 2);
    EXPECT_DOUBLE_EQ(doc.FindStationByName("S1")->m_dHt, 1.7);
    const CVisee* ref = kst::test::SightOf(doc, "S2");
    EXPECT_DOUBLE_EQ(ref->m_dAz, 101);
    EXPECT_DOUBLE_EQ(ref->m_dDz, 99);
    EXPECT_DOUBLE_EQ(ref->m_dDsp, 49.5);
    const CVisee* p1 = kst::test::SightOf(doc, "P1");
    EXPECT_DOUBLE_EQ(p1->m_dAz, 13);
    EXPECT_DOUBLE_EQ(p1->m_dDz, 99.75);   // -1: not given
    EXPECT_DOUBLE_EQ(p1->m_dDsp, 25.125); // -999999: not given
    // The code had a blank in the document. The import keeps the underscore of the file and does
    // not turn it back.
    EXPECT_EQ(p1->m_strCode, "MUR_EST");
}

// Mixes good records with an unknown keyword and a line holding only its number. Those two are
// passed over, and the import still returns 1.
TEST_F(ExchangeTest, FennockImportIntoAnEmptyDocument) {
    AddStation("S3", 5, 6, 7);
    const std::string path = Path("g.geo");
    Put(path, "000001 Station S1 1.5 12.5 BORNE\n"
              "000002 Mesure P1 1.3 12.5 99.75 25.125 MUR EST\n"
              "000003 Point S3 3 -999999 -999999 42.5\n"
              "000004 Point N9 1 10.5 20.5 -999999\n"
              "000005 Bidule x y z\n"
              "000006\n");
    ASSERT_EQ(ImportFennock(doc, path), 1);
    const CStationVavo* s1 = doc.FindStationByName("S1");
    ASSERT_NE(s1, nullptr);
    EXPECT_DOUBLE_EQ(s1->m_dV0, 12.5);
    const CVisee* p1 = kst::test::SightOf(doc, "P1");
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->m_strStation, "S1");
    EXPECT_EQ(p1->m_strCode, "MUR"); // words are cut at spaces
    // The mask 0x38 picks the bits that tell what was measured, and 0x20 is the one for a sight
    // with a distance.
    EXPECT_EQ(p1->m_nFlags & 0x38u, 0x20u);
    const CStationVavo* s3 = doc.FindStationByName("S3");
    // The Point record gives -999999 for X and Y, so the station keeps its 5 and takes only the
    // height 42.5.
    EXPECT_DOUBLE_EQ(s3->m_dXst, 5);
    EXPECT_DOUBLE_EQ(s3->m_dZst, 42.5);
    const CVisee* n9 = kst::test::SightOf(doc, "N9");
    ASSERT_NE(n9, nullptr);
    // N9 has no height in the file, so of the two low bits only the one for the plan position is
    // set.
    EXPECT_EQ(n9->m_nFlags & 3u, 1u);
    EXPECT_DOUBLE_EQ(n9->m_dXpt, 10.5);
    // P1 and N9 only. The record for S3 went to the existing station and made no point.
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 2);
}

TEST_F(ExchangeTest, FennockPointOnAStationWithoutPlanCoordinates) {
    CStationVavo* s = AddStation("S3", 5, 6, 7);
    s->m_nFlags = 0;
    const std::string path = Path("h.geo");
    Put(path, "000001 Point S3 3 -999999 -999999 42.5\n");
    ASSERT_EQ(ImportFennock(doc, path), 1);
    // The record says 3, but its plan coordinates are not given, so only the height bit, 2, is
    // added. Taking the 3 as it stands would mark the plan position of S3 as known.
    EXPECT_EQ(s->m_nFlags, 2);
    EXPECT_DOUBLE_EQ(s->m_dXst, 5);
    EXPECT_DOUBLE_EQ(s->m_dZst, 42.5);
}

// The last argument of the exports decides whether the stations follow the points. The file does
// not mark them as stations, so S1 comes back as a known point and the second document ends with
// three points and no station.
TEST_F(ExchangeTest, ValmiroExportReadsBackAsKnownPoints) {
    AddStation("S1", 100, 200, 50);
    AddSight("S1", "S1", 0, 100, 1); // aimed at a station: left out
    CVisee* a = AddKnown("A", 1.5, 2.25, 3.125, "MUR");
    CVisee* b = AddKnown("B", -4, 5, 6);
    const std::string path = Path("v.imp");
    ASSERT_EQ(ExportCoordValmiro(doc, path, doc.m_arrVisees.Items(), true), 1);
    EXPECT_EQ(Read(path), "A:X=1.500,Y=2.250,Z=3.125,C=MUR\nB:X=-4.000,Y=5.000,Z=6.000,C=\n"
                          "S1:X=100.000,Y=200.000,Z=50.000\n");
    CKestDoc back;
    back.m_appendToPad = [](const std::string&) { return true; };
    ASSERT_EQ(ImportCoordValmiro(back, path), 1);
    ASSERT_EQ(back.m_arrVisees.GetCount(), 3);
    for (const CVisee* written : {a, b}) {
        const CVisee* read = kst::test::SightOf(back, written->m_strPoint);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->m_nFlags & 3u, 3u);
        // Exact comparison works because the test values need no more than the three decimals the
        // file keeps.
        EXPECT_DOUBLE_EQ(read->m_dXpt, written->m_dXpt);
        EXPECT_DOUBLE_EQ(read->m_dZpt, written->m_dZpt);
        EXPECT_EQ(read->m_strCode, written->m_strCode);
    }
    EXPECT_DOUBLE_EQ(kst::test::SightOf(back, "S1")->m_dYpt, 200);
    EXPECT_EQ(back.m_arrStations.GetCount(), 0);

    const std::string txt = Path("n.txt");
    ASSERT_EQ(ExportCoordTxt(doc, txt, doc.m_arrVisees.Items(), false), 1);
    EXPECT_EQ(Read(txt), "A,1.500,2.250,3.125\nB,-4.000,5.000,6.000\n");
    // Writes to the same path again. A and B appear once in the result, so the new list has
    // replaced the earlier one.
    ASSERT_EQ(ExportCoordTxt(doc, txt, doc.m_arrVisees.Items(), true), 1);
    EXPECT_EQ(Read(txt), "A,1.500,2.250,3.125\nB,-4.000,5.000,6.000\nS1,100.000,200.000,50.000\n");
}

// Goes through the line forms the reader accepts: records opened by #: and a letter, a bare point
// name before the colon, and lines that are no record. LOST stands before the first station line
// and is not filed.
TEST_F(ExchangeTest, ValmiroMeasurementKeys) {
    const std::string path = Path("m.txt");
    Put(path, "#:u,M=LOST,AH=1\n"
              "#:S,M=ST1,HT=1.62\n"
              "#:u,M=P1,AH=12.5,AV=99.5,DI=20,HV=1.3,C=MUR\n"
              "#:V,MA=P2,AH=50,DH=10,DZ=1.5,Z=100\n"
              "P3:AH=3,AV=100\n"
              "# comment:line\n"
              "no colon\n");
    ASSERT_EQ(ImportCoordValmiro(doc, path), 1);
    EXPECT_EQ(kst::test::SightOf(doc, "LOST"), nullptr);
    ASSERT_NE(doc.FindStationByName("ST1"), nullptr);
    EXPECT_DOUBLE_EQ(doc.FindStationByName("ST1")->m_dHt, 1.62);
    // P1, P2 and P3. The comment line has a colon too, yet it makes no point.
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 3);
    const CVisee* p1 = kst::test::SightOf(doc, "P1");
    EXPECT_EQ(p1->m_strStation, "ST1");
    EXPECT_DOUBLE_EQ(p1->m_dAz, 12.5);
    EXPECT_DOUBLE_EQ(p1->m_dDsp, 20);
    EXPECT_DOUBLE_EQ(p1->m_dHp, 1.3);
    EXPECT_EQ(p1->m_strCode, "MUR");
    EXPECT_EQ(p1->m_nFlags & 0x28u, 0x20u);
    const CVisee* p2 = kst::test::SightOf(doc, "P2");
    EXPECT_DOUBLE_EQ(p2->m_dZpt, 100); // not the 1.5 of "DZ="
    EXPECT_EQ(p2->m_nFlags & 2u, 2u);
    // P2 gives a horizontal distance of 10 and a height difference of 1.5 instead of a zenith
    // angle and slope distance. These become 100 - 9.479 = 90.521 gon and about 10.112 m.
    EXPECT_NEAR(p2->m_dDz, 100 - std::atan2(1.5, 10) * 200 / M_PI, 1e-9);
    EXPECT_NEAR(p2->m_dDsp, std::hypot(10, 1.5), 1e-9);
    // P3 has angles but no distance, so it carries 0x08 where P1 carries 0x20.
    EXPECT_EQ(kst::test::SightOf(doc, "P3")->m_nFlags & 0x28u, 0x08u);
}

} // namespace
