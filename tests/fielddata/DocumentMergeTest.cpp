// Saved sites merged into the open one: stations and points renamed where
// they collide, their sights following, networks renamed, drawing objects
// moved with their layers; a file that is no site merges nothing.
#include "fielddata/DocumentMerge.h"

#include "building/sketch/XSommetReseau.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "entities/XShape.h"
#include "fieldbook/CVisee.h"
#include "platform/archive/Archive.h"
#include "settings/CShapeRecordDesc.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fielddata/FieldBookTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The tests build a second site in memory, write it with Save and merge the file into doc, so that
// the merge always reads what a saved site holds. Stations and SightsFrom then give the names in
// document order, which the comparisons rely on.
class DocumentMergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.currentDoc = &doc;
        doc.OnNewDocument();
        doc.m_appendToPad = [](const std::string&) { return true; };
    }
    // Works on either site. The raw pointer is taken before AddStation takes over the station,
    // because the resumed name can be set only afterwards.
    static void Station(CKestDoc& site, const std::string& name, const std::string& reprise = {}) {
        auto s = std::make_unique<CStationVavo>(&site);
        s->m_strNumSt = name;
        CStationVavo* raw = s.get();
        site.AddStation(s, -1, false);
        // Filing names the resumed station after the name's own form.
        raw->m_strReprise = reprise;
    }
    // The azimuth grows with the number of sights already there, so no two sights of a site built
    // this way are alike. A sight whose station is not in the site brings that station with it.
    static CVisee* Sight(CKestDoc& site, const std::string& station, const std::string& point) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station;
        v->m_strPoint = point;
        v->m_dAz = 100 + static_cast<double>(site.m_arrVisees.GetCount());
        CVisee* raw = v.get();
        site.AddVisee(v, -1);
        return raw;
    }
    // Serializes into an archive in memory and writes its bytes unchanged; binary mode matters, as
    // a translated line end would damage the file.
    std::string Save(CKestDoc& site, const std::string& name) const {
        platform::Archive archive;
        site.Serialize(archive);
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << archive.Bytes();
        return path;
    }
    std::vector<std::string> Stations() const {
        std::vector<std::string> names;
        for (const CStationVavo* s : doc.m_arrStations.Items())
            names.push_back(s->m_strNumSt);
        return names;
    }
    // The station and point of each sight from the index on.
    std::vector<std::pair<std::string, std::string>> SightsFrom(std::ptrdiff_t first) const {
        std::vector<std::pair<std::string, std::string>> out;
        for (std::ptrdiff_t i = first; i < doc.m_arrVisees.GetCount(); ++i)
            out.emplace_back(doc.m_arrVisees[i]->m_strStation, doc.m_arrVisees[i]->m_strPoint);
        return out;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(DocumentMergeTest, CollidingNamesAreChangedAndTheSightsFollow) {
    // New numbers go on from the highest in use, not from the first gap: the merged ST3 becomes
    // ST8, because ST7 is here, although ST4 is free. GPS1 becomes GPS2 in the same way.
    Station(doc, "ST3");
    Station(doc, "ST7");
    Station(doc, "GPS1");
    Sight(doc, "ST3", "10");
    Sight(doc, "ST7", "11");
    Sight(doc, "ST7", "P5");

    CKestDoc other;
    other.OnNewDocument();
    Station(other, "ST3");
    Station(other, "GPS1");
    Station(other, "S1");
    // The name S9 does not survive the merge: a station resuming S1 is named after it and arrives
    // as S1R1.
    Station(other, "S9", "S1"); // resumes S1
    // Point 10 is sighted from two stations of the merged site and collides with the 10 here. The
    // highest number here is 11, so both sights become 12 and remain one point; the merged 11 then
    // has to take 13. P5 becomes P6, counted apart from the plain numbers.
    Sight(other, "ST3", "10");
    Sight(other, "GPS1", "10");
    Sight(other, "ST3", "11");
    Sight(other, "S1", "P5");
    CVisee* linked = Sight(other, "S1", "20");
    // The attribute text names point 10 between colons. It must follow the renaming to 12,
    // although the sight carrying it keeps its own name 20.
    linked->m_strAttrib[7] = "!I!a:10:x!";
    const std::string path = Save(other, "other.kst");

    ASSERT_EQ(MergeDocument(doc, path, false), 1);
    const std::vector<std::string> stations{"ST3", "ST7", "GPS1", "ST8", "GPS2", "S1", "S1R1"};
    EXPECT_EQ(Stations(), stations);
    // "10" measured here: one new name in every merged sight; "11" cannot
    // take that one and goes further.
    const std::vector<std::pair<std::string, std::string>> sights{
        {"ST8", "12"}, {"GPS2", "12"}, {"ST8", "13"}, {"S1", "P6"}, {"S1", "20"}};
    EXPECT_EQ(SightsFrom(3), sights);
    // Index 7 is the fifth merged sight, after the three of the open site and four others. The
    // const view selects the reading form of the subscript.
    EXPECT_EQ(std::as_const(doc.m_arrVisees[7]->m_strAttrib)[7], "!I!a:12:x!");
    // The objects now belong to doc, so each must name it as its document and not the site it was
    // read from.
    for (const CVisee* v : doc.m_arrVisees.Items())
        EXPECT_EQ(v->GetDocument(), &doc);
    for (const CStationVavo* s : doc.m_arrStations.Items())
        EXPECT_EQ(s->GetDocument(), &doc);
    EXPECT_TRUE(doc.IsModified());

    // The same file again: everything comes in again under new names. S1
    // collides now, and the station resuming it follows its new name.
    ASSERT_EQ(MergeDocument(doc, path, false), 1);
    // Three sights of its own and five from each of the two merges.
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 13);
    const std::vector<std::string> again{"ST3",  "ST7", "GPS1", "ST8",  "GPS2",  "S1",
                                         "S1R1", "ST9", "GPS3", "ST10", "ST10R1"};
    EXPECT_EQ(Stations(), again);
}

// In the third case S1R1 finds its own name in use in the merged site and moves to S1R2, after
// which S9 takes the freed S1R1. In the fourth, S1R2 is also taken by the open site, so S1R1 moves
// on to S1R3 and S9 again gets S1R1.
TEST_F(DocumentMergeTest, ResumedStationsTakeTheFirstFreeNumberOfEitherSite) {
    // A merged station named S1R1 resumes S1 by its name: it is renamed
    // too, and the name it leaves is free for the next.
    struct Case {
        const char* here;  // a station of the open site, or none
        const char* there; // a further station of the merged site, or none
        std::vector<std::string> merged;
    } cases[] = {
        {nullptr, nullptr, {"S1", "S1R1"}},
        {"S1R1", nullptr, {"S1", "S1R2"}},
        {nullptr, "S1R1", {"S1", "S1R2", "S1R1"}},
        {"S1R2", "S1R1", {"S1", "S1R3", "S1R1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.merged.back());
        // The same document serves all the cases, so the stations of the case before are removed
        // first.
        doc.DeleteContents();
        if (c.here) Station(doc, c.here);
        CKestDoc other;
        Station(other, "S1");
        if (c.there) Station(other, c.there);
        Station(other, "S9", "S1");
        ASSERT_EQ(MergeDocument(doc, Save(other, "resume.kst"), false), 1);
        std::vector<std::string> names = Stations();
        // Merged stations are added after those already here, so the open site's own station is
        // the first name; without it the list holds the merged ones alone.
        if (c.here) names.erase(names.begin());
        EXPECT_EQ(names, c.merged);
    }
}

TEST_F(DocumentMergeTest, NetworksAreRenamedAndDrawingObjectsMove) {
    // Both N and N_1 are taken, so one suffix is not enough: N is tried, then N_1, and N_1_1 is
    // the first free name.
    for (const char* name : {"N", "N_1"})
        doc.m_arrReseaux.Add(std::make_unique<CReseau>(name));
    CKestDoc other;
    other.OnNewDocument();
    auto vertex = std::make_unique<XSommetReseau>();
    // The network refers to the vertex by a plain pointer while the site owns it, so the address
    // is taken before the vertex is moved away.
    XSommetReseau* v = vertex.get();
    other.AddEntity(std::move(vertex));
    auto network = std::make_unique<CReseau>("N");
    network->m_lstSommets.push_back(v);
    other.m_arrReseaux.Add(std::move(network));
    other.m_arrReseaux.Add(std::make_unique<CReseau>("vide"));
    // Counted before the merge, so that the checks below measure the increase whatever the open
    // site already holds.
    const std::size_t entities = doc.GetEntityList().Vector().size();
    const std::ptrdiff_t networks = doc.m_arrReseaux.GetCount();
    const std::string path = Save(other, "drawing.kst");
    // What the site file itself holds of the drawing.
    CKestDoc read;
    {
        platform::Archive archive = platform::Archive::Load(path);
        read.Serialize(archive);
    }
    // With no entity in the file, the sum checked below would hold even if the merge moved
    // nothing.
    ASSERT_FALSE(read.GetEntityList().Vector().empty());

    ASSERT_EQ(MergeDocument(doc, path, false), 1);
    ASSERT_EQ(doc.m_arrReseaux.GetCount(), networks + 1); // the empty one stays behind
    EXPECT_EQ(doc.m_arrReseaux.GetLast()->m_strName, "N_1_1");
    EXPECT_EQ(doc.m_arrReseaux.GetLast()->m_pDoc, &doc);
    EXPECT_EQ(doc.GetEntityList().Vector().size(), entities + read.GetEntityList().Vector().size());
    for (const auto& e : doc.GetEntityList().Vector())
        EXPECT_EQ(e->m_pDoc, &doc);
}

TEST_F(DocumentMergeTest, SitesWithCodedObjectsGisTablesAndSharesMergeWhole) {
    for (const char* name : {"coded-objects.kst", "gis-tables.kst", "sketch-and-shares.kst"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(KST_TEST_DATA) + "/fuzz/site/" + name;
        // KST_TEST_DATA comes from the build and gives the directory of the test data.
        CKestDoc alone;
        {
            platform::Archive archive = platform::Archive::Load(path);
            alone.Serialize(archive);
        }
        // The files are merged one after the other into the same document, so the counts are taken
        // again before each. Sights, stations and shares must grow by exactly what the file holds
        // when read alone.
        const std::ptrdiff_t visees = doc.m_arrVisees.GetCount(), stations = doc.m_arrStations.GetCount();
        const std::ptrdiff_t shares = doc.m_arrTantiemes.GetCount();
        const std::size_t entities = doc.GetEntityList().Vector().size();
        const std::size_t tables = doc.m_shapeDirectory.m_arrRecords.size();
        ASSERT_EQ(MergeDocument(doc, path, true), 1);
        EXPECT_EQ(doc.m_arrVisees.GetCount(), visees + alone.m_arrVisees.GetCount());
        EXPECT_EQ(doc.m_arrStations.GetCount(), stations + alone.m_arrStations.GetCount());
        EXPECT_EQ(doc.m_arrTantiemes.GetCount(), shares + alone.m_arrTantiemes.GetCount());
        EXPECT_GE(doc.GetEntityList().Vector().size(), entities);
        // Tables are looked up by name instead of counted, since a table whose name is already
        // known here needs no second entry.
        for (const auto& table : alone.m_shapeDirectory.m_arrRecords)
            EXPECT_NE(doc.m_shapeDirectory.Find(table->m_strName), nullptr);
        EXPECT_GE(doc.m_shapeDirectory.m_arrRecords.size(), tables);
        for (const auto& e : doc.GetEntityList().Vector())
            EXPECT_EQ(e->m_pDoc, &doc);
    }
}

TEST_F(DocumentMergeTest, AGisTableWithAnotherFieldCountKeepsTheValuesOfTheSameNames) {
    auto table = [](CKestDoc& site, std::vector<std::string> fields) {
        CShapeRecordDesc* t = site.m_shapeDirectory.CreateTable("EAU");
        for (const std::string& f : fields)
            t->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>(f, kShapeString));
        return t;
    };
    // The two EAU tables differ in both the number and the order of their fields. Matched by
    // position, the value of NOM would land in DIAM; only matching by name gives DIAM 200 and NOM
    // C12.
    table(doc, {"DIAM", "NOM"});
    CKestDoc other;
    other.OnNewDocument();
    CShapeRecordDesc* theirs = table(other, {"NOM", "MAT", "DIAM", "ETAT"});
    auto shape = std::make_unique<XShape>();
    // Each text is a field name, a colon and the value. ETAT gets none on purpose, to tell an
    // empty lost field from one that held something.
    shape->CreateRecord(*theirs).ApplyFieldValues({"NOM:C12", "MAT:fonte", "DIAM:200"});
    other.AddEntity(std::move(shape));
    const std::string path = Save(other, "gis.kst");

    ASSERT_EQ(MergeDocument(doc, path, false), 1);
    const XShape* merged = nullptr;
    for (const auto& e : doc.GetEntityList().Vector())
        if (auto* s = dynamic_cast<const XShape*>(e.get())) merged = s;
    ASSERT_NE(merged, nullptr);
    ASSERT_TRUE(merged->HasRecord());
    // The fields come in the order of the open site's table, which the merged record now follows.
    EXPECT_EQ(merged->GetFieldTexts(), (std::vector<std::string>{"DIAM:200", "NOM:C12"}));
    // MAT held a value and is named; ETAT held nothing.
    EXPECT_TRUE(kst::test::Told(app, "Table EAU : les valeurs des champs MAT, absents"));
    EXPECT_FALSE(kst::test::Told(app, "ETAT"));
}

TEST_F(DocumentMergeTest, AFileThatIsNoSiteMergesNothing) {
    Sight(doc, "S1", "1");
    const std::string junk = (dir / "junk.kst").string();
    std::ofstream(junk, std::ios::binary) << "this is no site at all";
    EXPECT_EQ(MergeDocument(doc, junk, true), 0);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 1);

    // Cut short: read whole first, so nothing of it arrives.
    CKestDoc other;
    Sight(other, "S2", "7");
    std::string path = Save(other, "cut.kst");
    std::string bytes;
    {
        // The stream sits in its own block so that it is closed before the same path is opened
        // again and truncated.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Half the file starts like a valid site and fails on the way. S2 and its sight must not
    // appear, not even in part, so both counts stay at 1.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    EXPECT_EQ(MergeDocument(doc, path, false), 0);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 1);
    // No station was added by hand: this one is S1, brought by the sight at the top of the test.
    EXPECT_EQ(doc.m_arrStations.GetCount(), 1);

    EXPECT_EQ(MergeDocument(doc, (dir / "absent.kst").string(), false), 0);
    EXPECT_TRUE(kst::test::Told(app, "Impossible d'ouvrir le fichier"));
}

} // namespace
