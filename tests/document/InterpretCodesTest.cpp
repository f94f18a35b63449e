// "Interprétation de la géocodification": the list of observations coded
// in one pass, what is skipped or refused, the progress, and the stations'
// own codes.
#include "FakeAppServices.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCodePoint.h"
#include "document/CKestDoc.h"
#include "platform/archive/Archive.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>

#include <memory>

namespace {

class InterpretCodesTest : public ::testing::Test {
protected:
    InterpretCodesTest() {
        doc.OnNewDocument();
        AddCodes();
    }
    void AddCodes() {
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        doc.m_nGenererFlags = 0x8 | 0x10 | 0x800;
        for (const char* point : {"PT", "ST"})
            doc.m_arrCodes.Add(std::make_unique<CCode>(point, CCode::kPoint, &doc));
        doc.m_arrCodes.Add(std::make_unique<CCode>("BORD", CCode::kAlignment, &doc));
        doc.m_arrCodes.GetLast()->GetDeport(0)->m_strPlan = "0";
        app.options.m_szCodeStation = "ST";
    }

    CVisee& Add(const std::string& point, const std::string& code, double x, double y, double dsp = 10) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S1";
        v->m_strPoint = point;
        v->m_strCode = code;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = x == 0 && y == 0 ? 0 : 100;
        v->m_dDsp = dsp;
        v->m_dAz = 50;
        doc.AddVisee(v, -1);
        return *doc.m_arrVisees.GetLast();
    }
    void AddStation(const std::string& name, const std::string& code, double x, double y) {
        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = name;
        station->m_strCode = code;
        station->m_dXst = x, station->m_dYst = y;
        doc.AddStation(station, -1, false);
    }
    std::vector<XCode*> Objects() const {
        std::vector<XCode*> out;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* o = dynamic_cast<XCode*>(e)) out.push_back(o);
        return out;
    }
    int Run(const std::string& list) {
        CKestDoc::XPointList points;
        bool assisted = false;
        const int r = doc.GenerateDessinFromCodes(points, assisted, &list);
        CKestDoc::DeleteUnattachedEntities(points);
        return r;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(InterpretCodesTest, EveryObservationIsCodedButAngleOnlySightsAndStations) {
    Add("1", "BORD.1", 0.5, 0);
    Add("2", "BORD.1", 10, 0);
    Add("3", "PT", 0, 0, 0); // angles only: skipped
    Add("4", "BORD.0", 10, 10);
    Add("S2", "PT", 4, 4); // a sight on a station point
    AddStation("S2", "", 4, 4);
    doc.m_nGenererFlags |= 0x2; // "Ignorer la codification", for this run only
    EXPECT_EQ(Run("-"), 1);
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    const auto objects = Objects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->GetNodeCount(), 3);
    EXPECT_TRUE(doc.m_arrVisees[2]->GetCodeVertices().empty());
    EXPECT_EQ(doc.m_nGenererFlags & 0x2, 0);
    // The progress names each observation coded, over the five.
    EXPECT_EQ(app.progress, (std::vector<std::string>{"20 Visée 1", "40 Visée 2", "80 Visée 4"}));
}

TEST_F(InterpretCodesTest, AMeasuredSightWithoutCoordinatesStopsBeforeDrawing) {
    Add("1", "PT", 3, 3);
    Add("2", "PT", 0, 0, 12.5);
    EXPECT_EQ(Run("-"), 0);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "La viséee de S1 sur 2 n'est pas calculée");
    EXPECT_TRUE(Objects().empty());
    // An empty list is refused.
    app.messages.clear();
    EXPECT_EQ(Run(""), 0);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Vous devez indiquer les visées que vous voulez générer!");
}

TEST_F(InterpretCodesTest, EscapeStopsTheRunAndLeavesNoCodeOpen) {
    int argc = 1;
    char name[] = "tests_document";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> qt;
    if (!QCoreApplication::instance()) qt = std::make_unique<QCoreApplication>(argc, argv);
    Add("1", "BORD.1", 0.5, 0);
    Add("2", "BORD.1", 10, 0);
    Add("3", "BORD.0", 10, 10);
    AddStation("S2", "", 4, 4);
    // Escape is pressed while the second sight is announced.
    QObject window;
    app.onProgress = [&] {
        if (app.progress.size() != 2) return;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
    };
    std::vector<std::string> asked;
    const auto previous = SetXMessageHandler([&](unsigned int, const std::string& text) {
        asked.push_back(text);
        return kIdYes;
    });
    EXPECT_EQ(Run("-"), 1);
    SetXMessageHandler(previous);
    EXPECT_EQ(asked, (std::vector<std::string>{"Voulez-vous arrêter le traitement?"}));
    EXPECT_EQ(app.progress, (std::vector<std::string>{"33 Visée 1", "66 Visée 2"}));
    // The first sight stays coded, the alignment it opened is closed, the
    // rest and the stations' pass are not run.
    const auto objects = Objects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->GetNodeCount(), 1);
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);
    EXPECT_TRUE(doc.m_arrVisees[1]->GetCodeVertices().empty());
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
}

TEST_F(InterpretCodesTest, TheStationPassRunTwiceGivesTheSameObjects) {
    AddStation("S1", "ST", 100, 200);
    AddStation("S2", "", 300, 400);
    doc.m_nGenererFlags |= 0x20;
    ASSERT_EQ(doc.InterpretStationCodes(false), 1);
    auto places = [this] {
        std::vector<std::string> out;
        for (XCode* o : Objects())
            out.push_back(o->m_strCodeName + " " + std::to_string(o->GetVertexAt(1)->m_dX) + " " +
                          o->GetVertexAt(1)->GetVisee()->m_strPoint);
        return out;
    };
    const std::vector<std::string> first = places();
    EXPECT_EQ(first, (std::vector<std::string>{"ST 100.000000 S1", "ST 300.000000 S2"}));
    ASSERT_EQ(doc.InterpretStationCodes(false), 1);
    EXPECT_EQ(places(), first);
    // The station nodes cannot be taken back by the undo of node entry.
    for (const CCodeVertex* node : CCodeVertex::GetCreatedVertices())
        EXPECT_NE(node->GetVisee(), doc.m_arrStations[0]->m_pVisee.get());
    // A save leaves the station objects out of the file and makes them again.
    platform::Archive out;
    doc.Serialize(out);
    EXPECT_EQ(places(), first);
    EXPECT_EQ(out.Bytes().find("XCodePoint"), std::string::npos);
    CKestDoc back;
    platform::Archive in(out.Bytes());
    back.Serialize(in);
    for (XEntity* e : back.GetEntityList().Items())
        EXPECT_FALSE(dynamic_cast<XCode*>(e));
    // Without a code of its own and without the default, a station gets nothing.
    app.options.m_bGenererStationSansCode = 0;
    ASSERT_EQ(doc.InterpretStationCodes(true), 1);
    EXPECT_EQ(Objects().size(), 1u);
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
}

} // namespace

namespace {

// The coded objects by the name of their code, each with its nodes' X.
std::vector<std::string> Drawn(const CKestDoc& doc, const std::vector<XCode*>& objects) {
    std::vector<std::string> out;
    for (const XCode* o : objects) {
        const CCode* code = doc.FindCode(o->m_strCodeName);
        std::string line = code ? code->m_strCode : "?" + o->m_strCodeName;
        for (int i = 1; i <= o->GetNodeCount(); ++i)
            line += " " + std::to_string(o->GetVertexAt(i)->m_dX).substr(0, 5);
        out.push_back(line);
    }
    return out;
}

} // namespace

// A point measured twice (its second sighting 2 cm further) is drawn once at
// the mean of both while "Moyennage automatique des points doubles" is on,
// and twice as measured when it is off, by the interpretation and by the
// rebuild the commands run.
TEST_F(InterpretCodesTest, APointMeasuredTwiceIsDrawnOnceAtItsMeanWhileAveraging) {
    struct Case {
        bool averaging, rebuild;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        {true, false, {"BORD 0.500 10.01 20.00", "PT 30.00"}},
        {true, true, {"BORD 0.500 10.01 20.00", "PT 30.00"}},
        {false, false, {"BORD 0.500 10.00 10.02 20.00", "PT 30.00", "PT 30.00"}},
        {false, true, {"BORD 0.500 10.00 10.02 20.00", "PT 30.00", "PT 30.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.averaging ? "averaging" : "as measured") + (c.rebuild ? ", rebuilt" : ""));
        doc.DeleteContents();
        doc.OnNewDocument();
        doc.m_arrCodes.DeleteAll();
        AddCodes();
        app.messages.clear();
        doc.m_nCodificationState = 1;
        app.options.m_bMoyennagePointDouble = c.averaging ? 1 : 0;
        Add("1", "BORD.1", 0.5, 0);
        Add("2", "BORD.1", 10, 0);
        Add("2", "BORD.1", 10.02, 0);
        Add("3", "BORD.1", 20, 0);
        Add("5", "PT", 30, 5);
        Add("5", "PT", 30, 5.01);
        if (c.rebuild)
            ASSERT_TRUE(doc.RebuildCodedObjects());
        else
            ASSERT_EQ(Run("-"), 1);
        EXPECT_EQ(Drawn(doc, Objects()), c.drawn);
        // Averaged, both sightings of a point hold the mean.
        const double expected = c.averaging ? 10.01 : 10.02;
        EXPECT_NEAR(doc.m_arrVisees[2]->m_dXpt, expected, 1e-9);
        EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    }
    app.options.m_bMoyennagePointDouble = 1;
}

// The rebuild draws what the book holds once: again, it adds nothing; a
// sighting filed since goes on from the open line; one not yet computed
// waits; an uncoded one takes the code "0".
TEST_F(InterpretCodesTest, TheRebuildDrawsEachSightingOnceAndTheNewOnesAfter) {
    doc.m_arrCodes.Add(std::make_unique<CCode>("0", CCode::kPoint, &doc));
    doc.m_nCodificationState = 1;
    Add("1", "BORD.1", 0.5, 0);
    Add("2", "BORD.1", 10, 0);
    ASSERT_TRUE(doc.RebuildCodedObjects());
    EXPECT_EQ(Drawn(doc, Objects()), (std::vector<std::string>{"BORD 0.500 10.00"}));
    ASSERT_TRUE(doc.RebuildCodedObjects());
    EXPECT_EQ(Drawn(doc, Objects()), (std::vector<std::string>{"BORD 0.500 10.00"}));

    Add("3", "BORD", 20, 0);
    Add("4", "", 40, 0);
    CVisee& waiting = Add("6", "PT", 0, 0, 12.5);
    ASSERT_TRUE(doc.RebuildCodedObjects());
    EXPECT_EQ(Drawn(doc, Objects()), (std::vector<std::string>{"BORD 0.500 10.00 20.00", "0 40.00"}));
    EXPECT_TRUE(waiting.GetCodeVertices().empty());
    waiting.m_dXpt = 50, waiting.m_dYpt = 5, waiting.m_dZpt = 100;
    ASSERT_TRUE(doc.RebuildCodedObjects());
    EXPECT_EQ(Drawn(doc, Objects()),
              (std::vector<std::string>{"BORD 0.500 10.00 20.00", "0 40.00", "PT 50.00"}));
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
}
