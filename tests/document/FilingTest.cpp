/*
 * Files sightings and stations into a CKestDoc and checks what the document holds afterwards.
 * AddVisee and AddStation take their object by reference to a unique_ptr and return how many were
 * added: the pointer is null once the document has taken the object, and still set when the object
 * was merged or refused. Later tests follow what filing sets off: the question before a remeasure,
 * the numbered backup copies, the periodic save. The fixture's document is new for each test, but
 * inside a test the steps build on one another, so counts and indexes depend on their order.
 */
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class FilingTest : public ::testing::Test {
protected:
    static std::unique_ptr<CVisee> Sight(const std::string& station, const std::string& point) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station;
        v->m_strPoint = point;
        return v;
    }
    static std::unique_ptr<CStationVavo> Station(CKestDoc& doc, const std::string& name, double ht = 0) {
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = name;
        s->m_dHt = ht;
        return s;
    }
    // Members are built in this order and destroyed in reverse, so the document goes away while
    // the services and folders it may use still exist.
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(FilingTest, UnknownStationIsCreatedFirst) {
    auto v = Sight("S7", " 101 ");
    CVisee* kept = nullptr;
    // Index -1 appends, and the last argument receives the filed object, which is the one way to
    // reach it once v is null.
    EXPECT_EQ(doc.AddVisee(v, -1, 0, &kept), 1);
    EXPECT_EQ(v, nullptr);
    ASSERT_EQ(doc.m_arrStations.GetCount(), 1);
    EXPECT_EQ(doc.m_arrStations[0]->m_strNumSt, "S7");
    EXPECT_EQ(doc.m_arrVisees[0], kept);
    EXPECT_EQ(kept->m_strPoint, "101"); // trimmed
    auto again = Sight("S7", "102");
    // Inserting at 0 pushes point 101 to index 1, where GetIdentity then gives 1. Station S7 is
    // known by now, so no second one is made.
    doc.AddVisee(again, 0);
    EXPECT_EQ(doc.m_arrStations.GetCount(), 1);
    EXPECT_EQ(doc.m_arrVisees[0]->m_strPoint, "102");
    EXPECT_EQ(doc.m_arrVisees[1]->GetIdentity(), 1);
}

TEST_F(FilingTest, FaceTwoComesBackToFaceOne) {
    // Angles are in gons, 400 to the circle. A vertical angle above 200 means the instrument was
    // turned over: az moves by 200 and dz becomes 400 - dz. So 350/250 gives 150/150 and 100/300
    // gives 300/100, while dz = 200 exactly is left alone.
    const struct {
        double az, dz, az2, dz2;
        bool turned;
    } cases[] = {{350, 250, 150, 150, true}, {100, 300, 300, 100, true}, {100, 200, 100, 200, false}};
    for (auto c : cases) {
        auto v = Sight("", "P");
        v->m_dAz = c.az;
        v->m_dDz = c.dz;
        CVisee* kept = nullptr;
        doc.AddVisee(v, -1, 0, &kept);
        EXPECT_DOUBLE_EQ(kept->m_dAz, c.az2) << c.az;
        EXPECT_DOUBLE_EQ(kept->m_dDz, c.dz2) << c.dz;
        EXPECT_EQ(kept->m_strAttrib[0], c.turned ? "Cercle à gauche" : "") << c.dz;
    }
}

TEST_F(FilingTest, KnownPointsMergeIntoExistingSightings) {
    auto first = Sight("S1", "P1");
    doc.AddVisee(first, -1);
    auto second = Sight("S2", "P1");
    doc.AddVisee(second, -1);
    // Without a station name the sighting stands for the point itself, so its coordinates go to
    // both P1 sightings, from S1 and from S2, and nothing is added.
    auto known = Sight("", "P1");
    known->m_dXpt = 10;
    known->m_dYpt = 20;
    known->m_dZpt = 5;
    known->m_nFlags = CVisee::kKnownXY | CVisee::kKnownZ;
    EXPECT_EQ(doc.AddVisee(known, -1, CKestDoc::kMergeXY | CKestDoc::kMergeZ), 0);
    ASSERT_NE(known, nullptr); // still the caller's
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 2);
    for (CVisee* v : doc.m_arrVisees.Items()) {
        EXPECT_DOUBLE_EQ(v->m_dXpt, 10);
        EXPECT_DOUBLE_EQ(v->m_dZpt, 5);
        EXPECT_TRUE(v->m_nFlags & CVisee::kKnownXY);
    }
    // An unknown name is inserted.
    auto fresh = Sight("", "P9");
    EXPECT_EQ(doc.AddVisee(fresh, -1, CKestDoc::kMergeXY), 1);
    // A sighting from the same station takes the measured values asked for.
    auto remeasure = Sight("S1", "P1");
    remeasure->m_dAz = 42;
    remeasure->m_dDsp = 7;
    remeasure->m_strCode = "ARBRE";
    CVisee* kept = nullptr;
    // The distance was not among the merge flags, so the 7 offered above is ignored and m_dDsp
    // stays 0.
    EXPECT_EQ(doc.AddVisee(remeasure, -1, CKestDoc::kMergeAz | CKestDoc::kMergeCode, &kept), 0);
    EXPECT_EQ(kept, doc.m_arrVisees[0]);
    EXPECT_DOUBLE_EQ(kept->m_dAz, 42);
    EXPECT_DOUBLE_EQ(kept->m_dDsp, 0);
    EXPECT_EQ(kept->m_strCode, "ARBRE");
}

TEST_F(FilingTest, StationsOfTheSameNameAndHeight) {
    auto s = Station(doc, "S1", 1.5);
    EXPECT_EQ(doc.AddStation(s, -1, false), 1);
    auto twin = Station(doc, "S1", 1.5);
    // With the last argument false, name and height together decide: S1 at 1.5 is already there
    // and the twin is refused, whereas S1 at 1.7 counts as another set-up and goes in at index 0.
    EXPECT_EQ(doc.AddStation(twin, -1, false), 0);
    EXPECT_NE(twin, nullptr);
    auto higher = Station(doc, "S1", 1.7);
    EXPECT_EQ(doc.AddStation(higher, 0, false), 1);
    EXPECT_EQ(doc.m_arrStations.GetCount(), 2);
    EXPECT_DOUBLE_EQ(doc.m_arrStations[0]->m_dHt, 1.7);
    auto update = Station(doc, "S1", 1.9);
    update->m_strCode = "BORNE";
    update->m_dV0 = 33;
    // With true, the name is enough: no S1 stands at 1.9, yet the first one, at 1.7, takes the new
    // height, code and V0 instead of a third being added.
    EXPECT_EQ(doc.AddStation(update, -1, true), 0);
    EXPECT_DOUBLE_EQ(doc.m_arrStations[0]->m_dHt, 1.9);
    EXPECT_EQ(doc.m_arrStations[0]->m_strCode, "BORNE");
    EXPECT_DOUBLE_EQ(doc.m_arrStations[0]->m_dV0, 33);
}

TEST_F(FilingTest, StationMarksItsSightingsAndTakesItsGnssHeight) {
    auto gnss = Sight("", "S5");
    gnss->m_dLatitude = 0.8;
    gnss->m_dLongitude = 0.04;
    gnss->m_dHauteur = 102.0;
    gnss->m_dCsteAntenne = 0.1;
    gnss->m_dHp = 2.0;
    doc.AddVisee(gnss, -1);
    auto s = Station(doc, "S5", 1.6);
    s->m_dLatitudeSt = 0.8;
    s->m_dLongitudeSt = 0.04;
    doc.AddStation(s, -1, false);
    EXPECT_TRUE(doc.m_arrVisees[0]->m_nFlags & CVisee::kIsStation);
    // The antenna height of 2.0 and its constant of 0.1 come off the measured 102.0, then the
    // instrument height of 1.6 goes on, giving 101.5.
    EXPECT_DOUBLE_EQ(doc.m_arrStations[0]->m_dHauteurSt, 102.0 - 2.1 + 1.6);
    // A resumed set-up names its base station.
    auto resumed = Station(doc, "S5R1");
    doc.AddStation(resumed, -1, false);
    EXPECT_EQ(doc.m_arrStations[1]->m_strReprise, "S5");
}

TEST_F(FilingTest, RemeasureReplacesOnYesAndKeepsBothOnNo) {
    auto old = Sight("S1", "P1");
    old->m_dAz = 10;
    old->EditDetection().m_strDetecteur = "RD8000";
    CVisee* target = nullptr;
    doc.AddVisee(old, -1, 0, &target);
    // m_pAux20 designates the sighting that the next one filed may replace. The answers are 6 for
    // yes and 7 for no.
    doc.m_pAux20 = target;
    app.answer = 6;
    auto fresh = Sight("S2", "P1-new");
    fresh->m_dAz = 20;
    CVisee* kept = nullptr;
    // The return is 0 because the count did not grow, yet fresh is consumed, unlike in a merge.
    // The old object stays at its address and keeps its name and detection data, so pointers to it
    // hold; the angle and station come from the new one.
    EXPECT_EQ(doc.AddVisee(fresh, -1, 0, &kept), 0);
    EXPECT_EQ(fresh, nullptr);
    EXPECT_EQ(kept, target);
    EXPECT_DOUBLE_EQ(target->m_dAz, 20);
    EXPECT_EQ(target->m_strPoint, "P1");
    EXPECT_EQ(target->m_strStation, "S2");
    EXPECT_EQ(target->GetDetection().m_strDetecteur, "RD8000");
    EXPECT_EQ(doc.m_pAux20, nullptr);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Voulez-vous remplacer le point P1 par la mesure reçue?");

    // The yes above cleared the designation, so it must be set again for the question to come up.
    doc.m_pAux20 = target;
    app.answer = 7;
    auto other = Sight("S2", "P2");
    other->m_dAz = 30;
    EXPECT_EQ(doc.AddVisee(other, -1), 1);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 2);
    EXPECT_DOUBLE_EQ(target->m_dAz, 20);
}

TEST_F(FilingTest, RollingBackupCopiesRotate) {
    std::filesystem::path backups = dir / "sauve";
    std::filesystem::create_directory(backups);
    app.options.m_strBackupChemin = backups.string() + "/";
    app.options.m_nBackupNbVisees = 10;
    app.options.m_nBackupNbFichiers = 2;
    doc.SetPathName((dir / "Rue.kst").string());
    doc.m_linkInstrument.m_bRunning = true;
    // Tops the document up to n sightings, so successive calls continue from the present count.
    auto fileUpTo = [&](int n) {
        while (doc.m_arrVisees.GetCount() < n) {
            auto v = Sight("S1", "P" + std::to_string(doc.m_arrVisees.GetCount() + 1));
            doc.AddVisee(v, -1);
        }
    };
    fileUpTo(9);
    EXPECT_TRUE(std::filesystem::is_empty(backups));
    // The slot is the number of tens filed modulo the number of copies: 10 goes to Rue1, 20 to
    // Rue0, and 30 to Rue1 again.
    fileUpTo(10);
    EXPECT_TRUE(std::filesystem::exists(backups / "Rue1.kst"));
    EXPECT_FALSE(std::filesystem::exists(backups / "Rue0.kst"));
    fileUpTo(20);
    EXPECT_TRUE(std::filesystem::exists(backups / "Rue0.kst"));
    // Still the copy made at 10 sightings, since the one at 20 went to the other slot.
    auto size10 = std::filesystem::file_size(backups / "Rue1.kst");
    fileUpTo(30);
    EXPECT_GT(std::filesystem::file_size(backups / "Rue1.kst"), size10); // overwritten with 30
    // The site itself is untouched: its path, its needs-saving word, no ".sav".
    EXPECT_EQ(doc.GetPathName(), (dir / "Rue.kst").string());
    EXPECT_TRUE(doc.m_bDataModified);
    EXPECT_FALSE(std::filesystem::exists(dir / "Rue.kst"));
    EXPECT_FALSE(std::filesystem::exists(backups / "Rue1.sav"));
    CKestDoc copy;
    ASSERT_TRUE(copy.ReadSiteFile((backups / "Rue1.kst").string()));
    EXPECT_EQ(copy.m_arrVisees.GetCount(), 30);

    // No copies at all would leave no slot: one copy is kept then.
    app.options.m_nBackupNbFichiers = 0;
    // Removed first, so that finding it again proves the copy at 40 was written to slot 0.
    std::filesystem::remove(backups / "Rue0.kst");
    fileUpTo(40);
    EXPECT_TRUE(std::filesystem::exists(backups / "Rue0.kst"));
    // A backup folder that is not there is said on the status bar.
    app.options.m_strBackupChemin = (dir / "absent").string();
    fileUpTo(41);
    ASSERT_FALSE(app.status.empty());
    EXPECT_EQ(app.status.back(), "Sauvegarde non réalisée: problème de répertoire");
}

TEST_F(FilingTest, AutoSaveEveryFewChanges) {
    app.options.m_wFrequenceEnregistrement = 2;
    std::string path = (dir / "Auto.kst").string();
    doc.SetPathName(path);
    doc.SetModifiedFlag(false);
    // With a frequency of 2 the first check just marks the document; the second writes the file
    // and clears the mark.
    EXPECT_FALSE(doc.AutoSaveCheck(path));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.AutoSaveCheck(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(doc.m_bDataModified);
    // A site never saved is only marked: nothing is written anywhere.
    CKestDoc untitled;
    untitled.SetModifiedFlag(true);
    // Counts the entries of the working directory, where a file with an empty or relative name
    // would land. Four checks are twice the frequency, so a save would have come due.
    const auto before = std::distance(std::filesystem::directory_iterator("."), {});
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(untitled.AutoSaveCheck(""));
    EXPECT_TRUE(untitled.IsModified());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), before);
}

} // namespace

// The station look-up by name follows the station array through insertions,
// renames, removals and replacements, and gives the first of two namesakes.
TEST_F(FilingTest, StationLookUpFollowsTheStations) {
    CStationVavo* a = doc.m_arrStations.Add(Station(doc, "A"));
    CStationVavo* b = doc.m_arrStations.Add(Station(doc, "B"));
    EXPECT_EQ(doc.FindStationByName("A"), a);
    EXPECT_EQ(doc.FindStationByName("B"), b);
    EXPECT_EQ(doc.FindStationByName("Z"), nullptr);

    a->m_strNumSt = "C"; // renamed behind the document's back
    EXPECT_EQ(doc.FindStationByName("A"), nullptr);
    EXPECT_EQ(doc.FindStationByName("C"), a);
    b->m_strNumSt = "A";
    EXPECT_EQ(doc.FindStationByName("A"), b);

    // Holding the returned pointer keeps the station alive, so the failed look-up shows that it
    // left the array, not that it was destroyed.
    std::unique_ptr<CStationVavo> removed = doc.m_arrStations.RemoveAt(1);
    EXPECT_EQ(doc.FindStationByName("A"), nullptr);
    CStationVavo* first = doc.m_arrStations.InsertAt(0, Station(doc, "C"));
    EXPECT_EQ(doc.FindStationByName("C"), first); // the first of two
    // The result is dropped here, which destroys the first C; the look-up must move on to the
    // other one, a.
    doc.m_arrStations.RemoveAt(0);
    EXPECT_EQ(doc.FindStationByName("C"), a);

    std::vector<std::unique_ptr<CStationVavo>> fresh;
    fresh.push_back(Station(doc, "N"));
    CStationVavo* n = fresh.back().get();
    doc.m_arrStations.Assign(std::move(fresh));
    EXPECT_EQ(doc.FindStationByName("C"), nullptr); // gone with the old array, never reached again
    EXPECT_EQ(doc.FindStationByName("N"), n);

    // Filing sightings of a known station, of a renamed one and of a new one.
    auto v = Sight("N", "1");
    doc.AddVisee(v, -1);
    // After this rename M is found and adds no station, while N is unknown again, so the third
    // sighting creates the second station.
    n->m_strNumSt = "M";
    auto w = Sight("M", "2");
    doc.AddVisee(w, -1);
    auto x = Sight("N", "3");
    doc.AddVisee(x, -1);
    ASSERT_EQ(doc.m_arrStations.GetCount(), 2);
    EXPECT_EQ(doc.m_arrStations[1]->m_strNumSt, "N");
    EXPECT_EQ(doc.FindStationByName("N"), doc.m_arrStations[1]);
}
