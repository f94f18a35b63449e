/*
 * Checks the text report of a document and the commands that write to it or speak to the user
 * through boxes. PrintReport formats a line and, by its first argument, also shows it in a box;
 * the text goes to the log file, or to the pad when one takes it. Between BeginCalculProgress and
 * EndCalculProgress, which may be nested, lines are gathered and written in batches. ReportTest
 * gives each test a log in a temporary folder, and FieldBookCheckTest adds stations and measured
 * sightings for the field-book checks.
 */
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// Each test gets a fresh document, a fake application that records boxes and supplies their
// answers, and its own folder.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override { doc.m_szReportFile = (dir.Path() / "site.log").string(); }
    // Read in binary mode so that the CR LF pairs reach the expectations unchanged.
    std::string Report() const {
        std::ifstream in(doc.m_szReportFile, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Files a sighting with ready-made coordinates. AddVisee hands back the filed object through
    // its last argument, and the reference stays usable only as long as the document keeps it.
    CVisee& Add(const std::string& station, const std::string& point, double x, double y, double z = 0) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station;
        v->m_strPoint = point;
        v->m_dXpt = x;
        v->m_dYpt = y;
        v->m_dZpt = z;
        CVisee* kept = nullptr;
        doc.AddVisee(v, -1, 0, &kept);
        return *kept;
    }
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(ReportTest, LinesEndInCrLfAndTextArgumentsAreBounded) {
    // The return value counts the characters written: four in the text, plus one CR for each of
    // the two line ends.
    EXPECT_EQ(doc.PrintReport(-1, "A\nB\n"), 6);
    const std::string big(2000, 'x');
    // The limit applies to the argument, not to the whole line: 1024 of the 2000 characters are
    // kept and the bar after them still appears.
    doc.PrintReport(-1, "%s|", big.c_str());
    EXPECT_EQ(Report(), "A\r\nB\r\n" + std::string(1024, 'x') + "|");
    doc.PrintReport2(-1, "%d%%\n", 5); // a second call appends
    EXPECT_EQ(Report().substr(Report().size() - 4), "5%\r\n");
}

TEST_F(ReportTest, HexDumpNamesLineEnds) {
    const std::uint8_t bytes[] = {0x41, 0x42, 0x0D, 0x0A};
    doc.PrintHexDump(bytes, sizeof bytes);
    // Bytes 0D and 0A are shown as CR and LF, the others in hexadecimal, each followed by a blank,
    // the last one included.
    EXPECT_EQ(Report(), "41 42 CR LF \r\n");
}

TEST_F(ReportTest, DestinationsShowBoxesAndPadViewTakesTheText) {
    app.answer = 2;
    // With a box shown, the return value is the user's answer, here 2, and no longer a character
    // count.
    EXPECT_EQ(doc.PrintReport(1, "Question %d\n", 1), 2);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Question 1\r\n");
    std::string pad;
    // Returning true tells PrintReport that the pad took the text. The file then gets nothing, and
    // the return value is 1.
    doc.m_appendToPad = [&](const std::string& text) {
        pad += text;
        return true;
    };
    EXPECT_EQ(doc.PrintReport(-1, "pad\n"), 1);
    EXPECT_EQ(pad, "pad\r\n");
    EXPECT_EQ(Report(), "Question 1\r\n");
}

TEST_F(ReportTest, UnopenableReportFileIsSaidAndGivesZero) {
    // The parent folder does not exist, so the file cannot be created.
    doc.m_szReportFile = (dir.Path() / "missing" / "site.log").string();
    EXPECT_EQ(doc.PrintReport(-1, "A\n"), 0);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Impossible d'ouvrir le fichier " + doc.m_szReportFile);
}

// Something planted under the report's name (a link to a file of the
// user's, a hard link, a pipe) is never written: the file it stands for
// keeps its bytes, and the user is told once why the report is not written.
TEST_F(ReportTest, AReportPlantedAsALinkOrAnotherFileIsRefusedAndLeftAsItIs) {
    const std::filesystem::path target = dir.Path() / "precieux.txt";
    const std::string bytes = "les données de l'utilisateur\n";
    std::ofstream(target, std::ios::binary) << bytes;
    // plant puts something under the log's name, and why is the reason the message must give. The
    // dangling link points to a name that does not exist, so writing through it would create a
    // file.
    const struct {
        const char* what;
        void (*plant)(const std::filesystem::path& target, const std::filesystem::path& log);
        const char* why;
    } cases[] = {
        {"a symbolic link", [](const auto& t, const auto& l) { std::filesystem::create_symlink(t, l); },
         "un lien symbolique porte son nom"},
        {"a dangling link",
         [](const auto& t, const auto& l) { std::filesystem::create_symlink(t.string() + ".neuf", l); },
         "un lien symbolique porte son nom"},
        {"a hard link", [](const auto& t, const auto& l) { std::filesystem::create_hard_link(t, l); },
         "ce n'est pas un fichier ordinaire, ou il porte d'autres noms"},
        {"a pipe", [](const auto&, const auto& l) { ::mkfifo(l.c_str(), 0644); },
         "ce n'est pas un fichier ordinaire, ou il porte d'autres noms"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case, since what the previous case planted is still in the folder
        // and creating a link over it would fail.
        doc.m_szReportFile = (dir.Path() / ("site" + std::to_string(++n) + ".log")).string();
        c.plant(target, doc.m_szReportFile);
        // Cleared once per case and not between the two passes: four refused lines, two outside a
        // run and two inside one, must give a single message.
        app.messages.clear();
        for (bool batch : {false, true}) {
            if (batch) doc.BeginCalculProgress();
            EXPECT_EQ(doc.PrintReport(-1, "Ligne\n"), 0);
            EXPECT_EQ(doc.PrintReport(-1, "Autre ligne\n"), 0);
            if (batch) doc.EndCalculProgress();
        }
        ASSERT_EQ(app.messages.size(), 1u) << testing::PrintToString(app.messages);
        EXPECT_EQ(app.messages[0], "Le rapport n'est pas écrit dans " + doc.m_szReportFile + " : " + c.why +
                                       ". Ce fichier est laissé tel quel.");
        std::ifstream in(target, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
        // The target of the dangling link must not have been created.
        EXPECT_FALSE(std::filesystem::exists(target.string() + ".neuf"));
    }
    // A link put in place of the report while a run writes it: the lines
    // gathered since are not written through it.
    doc.m_szReportFile = (dir.Path() / "site.log").string();
    doc.BeginCalculProgress();
    doc.PrintReport(-1, "A\n");
    // Swapped between two lines of the same run, so a check made only when the run starts would
    // not notice the link.
    std::filesystem::remove(doc.m_szReportFile);
    std::filesystem::create_symlink(target, doc.m_szReportFile);
    doc.PrintReport(-1, "B\n");
    doc.EndCalculProgress();
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
}

// A run of computations keeps the log open and writes its lines in a batch:
// every line arrives, in order, before a box is shown and at the run's end,
// also past the buffer, across a nested run and after the log was replaced.
TEST_F(ReportTest, ARunOfComputationsWritesEveryLineOfItsBatch) {
    // Written before the run starts; the batch has to append to it.
    doc.PrintReport(-1, "avant\n");
    doc.BeginCalculProgress();
    doc.PrintReport(-1, "A %d\n", 1);
    doc.PrintReport(2, "Boite\n");
    EXPECT_EQ(Report(), "avant\r\nA 1\r\nBoite\r\n"); // the user may read the log meanwhile
    doc.BeginCalculProgress();                        // a record run inside the run of all records
    // The box has just forced the gathered lines out, so the file holds everything printed so far
    // and can serve as the start of the expected text.
    std::string expected = Report();
    // Each line takes 25 bytes with its CR LF, 125,000 in all. The number is padded to ten
    // characters: nine blanks before a single digit, six before four digits.
    for (int i = 0; i < 5000; ++i) {
        doc.PrintReport(-1, "| %8s| %10d|\n", "S1", i);
        expected += "|       S1| " +
                    std::string(i < 10     ? 9
                                : i < 100  ? 8
                                : i < 1000 ? 7
                                           : 6,
                                ' ') +
                    std::to_string(i) + "|\r\n";
    }
    // Ends only the inner run; the outer one goes on and must still deliver B.
    doc.EndCalculProgress();
    doc.PrintReport(-1, "B\n");
    expected += "B\r\n";
    doc.EndCalculProgress();
    EXPECT_EQ(Report(), expected);
    // The pad saves its text to a new file renamed over the log.
    doc.BeginCalculProgress();
    doc.PrintReport(-1, "C\n");
    {
        std::ofstream out(doc.m_szReportFile + ".tmp", std::ios::binary);
        out << "pad\r\n";
    }
    // The name now belongs to another file. C was gathered before the rename, yet it has to follow
    // the pad's text in the new file, so the batch must go by the name and not by a file opened
    // earlier.
    std::filesystem::rename(doc.m_szReportFile + ".tmp", doc.m_szReportFile);
    doc.PrintReport(-1, "D\n");
    doc.EndCalculProgress();
    EXPECT_EQ(Report(), "pad\r\nC\r\nD\r\n"); // nothing goes to the file the name left
    EXPECT_EQ(app.messages, std::vector<std::string>{"Boite\r\n"});
}

TEST_F(ReportTest, StakeOutLogPairsDesignAndStakedPoints) {
    // A staked point bears the design name followed by I. Its row gives staked minus design:
    // 100.010 - 100 = 0.010 in X, 199.980 - 200 = -0.020 in Y and 10.005 - 10 = 0.005 in altitude.
    Add("", "12", 100, 200, 10);
    Add("", "12I", 100.01, 199.98, 10.005);
    Add("", "12I", 100.00, 200.02, 10.0);
    Add("", "13I", 0, 0, 0); // staked before its design point: not reported
    Add("", "13", 1, 1, 1);
    doc.ReportStakeOutLog();
    const std::string log = Report();
    EXPECT_NE(log.find("Journal d'implantation"), std::string::npos);
    EXPECT_NE(log.find("|     12I|     100.010|     199.980|   10.005|    0.010|   -0.020|    0.005|\r\n"),
              std::string::npos)
        << log;
    // Point 12 was staked twice, and its design row must appear again for each of them.
    std::size_t pairs = 0;
    for (std::size_t at = log.find("|      12|"); at != std::string::npos;
         at = log.find("|      12|", at + 1))
        ++pairs;
    EXPECT_EQ(pairs, 2u);
    EXPECT_EQ(log.find("|      13|"), std::string::npos);
}

// The field-book checks and the recomputation, over a small traverse.
TEST_F(ReportTest, LabelOffsetsTurnFromPaperMillimetresToGroundMetresAlongTheTextAngle) {
    EXPECT_EQ(doc.SetupCodificationLabels(false), 0) << "no codification, and none to load";
    doc.m_nCodificationState = 1;
    // At 1:500 a paper millimetre is half a metre on the ground, so an offset of 1.5 mm becomes
    // 0.75 m.
    doc.m_nEchelle = 500;
    doc.m_header.m_dAngleDessin = 0;
    ASSERT_EQ(doc.SetupCodificationLabels(false), 1);
    // Picks the X and Y of two offsets out of the array, entries 0 and 1, then 3 and 4.
    auto offsets = [&] {
        return std::vector<double>{doc.m_labelOffsets[0], doc.m_labelOffsets[1], doc.m_labelOffsets[3],
                                   doc.m_labelOffsets[4]};
    };
    auto near = [](std::vector<double> got, std::vector<double> want) {
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-12) << "value " << i;
    };
    near(offsets(), {0.75, 0.75, 0.75, 0.0});
    // acos(0) is a quarter turn in radians. It takes (x, y) to (-y, x): (0.75, 0.75) becomes
    // (-0.75, 0.75), and (0.75, 0) becomes (0, 0.75).
    doc.m_header.m_dAngleDessin = std::acos(0.0);
    ASSERT_EQ(doc.SetupCodificationLabels(false), 1);
    near(offsets(), {-0.75, 0.75, 0.0, 0.75});

    // Through the dialog: out-of-range decimals are said and become 2, the
    // offsets are kept for the next reading.
    app.options.m_bRegenOnOptionChanged = 0;
    CKestDoc::LabelSettings shown;
    doc.m_labelSettingsDialog = [&](CKestDoc::LabelSettings& s, CKestDoc&) {
        // Copied before the edits, to check what the dialog was given: millimetres on paper, not
        // the metres kept in m_labelOffsets.
        shown = s;
        s.pointX = 3.0;
        s.decimals = 7;
        return true;
    };
    app.messages.clear();
    ASSERT_EQ(doc.SetupCodificationLabels(true), 1);
    EXPECT_EQ(shown.scale, 500);
    EXPECT_DOUBLE_EQ(shown.pointX, 1.5);
    EXPECT_EQ(shown.decimals, 2);
    EXPECT_EQ(
        app.messages,
        (std::vector<std::string>{
            "Les modifications apportées seront prises en compte lors de la prochaine génération du dessin",
            "La précision d'affichage des altitudes doit être comprise entre 0 et 6 chiffres"}));
    EXPECT_EQ(doc.m_nLabelPrecision, 2);
    // 3 mm is 1.5 m at this scale. The unturned offset (1.5, 0.75) becomes (-0.75, 1.5) after the
    // quarter turn; the second offset was not edited.
    near(offsets(), {-0.75, 1.5, 0.0, 0.75});
    doc.m_labelSettingsDialog = nullptr;
    ASSERT_EQ(doc.SetupCodificationLabels(false), 1);
    near(offsets(), {-0.75, 1.5, 0.0, 0.75});

    // The dialog changes its copy and then returns false; the 9 mm must not reach the offsets.
    doc.m_labelSettingsDialog = [](CKestDoc::LabelSettings& s, CKestDoc&) {
        s.pointX = 9.0;
        return false;
    };
    EXPECT_EQ(doc.SetupCodificationLabels(true), 0) << "Cancel";
    near(offsets(), {-0.75, 1.5, 0.0, 0.75});
}

TEST_F(ReportTest, EnteredGlobalVariablesRegenerateTheDrawingWhenTheSettingsAskForIt) {
    bool accept = true;
    int runs = 0;
    doc.m_globalVariablesEntryDialog = [&](CKestDoc&) {
        ++runs;
        return accept;
    };
    app.options.m_bRegenOnOptionChanged = 1;
    doc.EnterGlobalVariables();
    // The size is checked before the first element is read. It must still be 1 at the end, after a
    // cancelled entry and one accepted with regeneration off.
    ASSERT_EQ(app.posted.size(), 1u);
    EXPECT_EQ(app.posted[0].command, 6247);
    EXPECT_EQ(app.posted[0].viewClasses, (std::vector<std::string>{"CDwgViewer", "CDgnViewer"}));
    accept = false;
    doc.EnterGlobalVariables();
    accept = true;
    app.options.m_bRegenOnOptionChanged = 0;
    doc.EnterGlobalVariables();
    // The dialog opened all three times, so the missing posts come from the cancel and the option,
    // not from an entry that was skipped.
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(app.posted.size(), 1u) << "Cancel, or regeneration off, posts nothing";
}

// Adds stations with known coordinates and sightings given as raw measurements, where ReportTest's
// Add() gives finished coordinates.
class FieldBookCheckTest : public ReportTest {
protected:
    CStationVavo& Station(const std::string& name, double x, double y) {
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = name;
        s->m_dXst = x;
        s->m_dYst = y;
        // Read before AddStation is handed s, which may be empty afterwards.
        CStationVavo* raw = s.get();
        doc.AddStation(s, -1, false);
        return *raw;
    }
    // Angles are in gons. A vertical angle of 100 is a level sight, so the slope distance counts
    // in full on the plan, and an azimuth of 100 points along X.
    CVisee& Sight(const std::string& station, const std::string& point, double az, double dsp) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station;
        v->m_strPoint = point;
        v->m_dAz = az;
        v->m_dDz = 100;
        v->m_dDsp = dsp;
        CVisee* kept = nullptr;
        doc.AddVisee(v, -1, 0, &kept);
        return *kept;
    }
};

TEST_F(FieldBookCheckTest, VerifierCarnetReportsMissingReturnsAndDistances) {
    // A to B measures 100 and B to A 100.05: the gap of -0.050 exceeds 0.01. The sight from A to C
    // has no counterpart from C, which gives the second error.
    doc.m_tolerance.L1 = 0.01;
    doc.m_tolerance.Hauteur = 1;
    Station("A", 0, 0);
    Station("B", 100, 0);
    Station("C", 0, 100);
    Sight("A", "B", 100, 100);
    Sight("B", "A", 300, 100.05);
    Sight("A", "C", 0, 100);
    EXPECT_EQ(doc.VerifierCarnet(true), 1);
    const std::string log = Report();
    EXPECT_NE(log.find("\r\nVérification du carnet\r\n"), std::string::npos);
    EXPECT_NE(log.find("Distance hors tolérance entre A et B; écart -0.050\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Visée retour manquante entre C et A\r\n"), std::string::npos) << log;
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(), "Vérification carnet: Erreurs consignées dans le fichier résultat");

    app.messages.clear();
    // Supplies the missing return sight, and the wider tolerance of 0.1 below now covers the 0.05
    // gap, so the same field book passes.
    Sight("C", "A", 200, 100);
    std::filesystem::remove(doc.m_szReportFile);
    doc.m_tolerance.L1 = 0.1;
    doc.VerifierCarnet(false);
    EXPECT_EQ(app.messages.back(), "Carnet vérifié avec succès");
}

TEST_F(FieldBookCheckTest, CalculViseesAsksForMissingStationsAndEscapeEndsTheRun) {
    Station("A", 0, 0);
    CVisee& first = Sight("A", "1", 100, 10);
    CVisee& orphan = Sight("A", "2", 100, 20);
    CVisee& last = Sight("A", "3", 100, 30);
    // Renamed only after filing, because filing a sighting makes its station and Z would then
    // exist.
    orphan.m_strStation = "Z";
    app.answer = 1;
    doc.CalculVisees();
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "La station Z n'existe pas, Voulez-vous continuer?");
    // From A at the origin, azimuth 100 and 10 m lead to X = 10. The point after the orphan is
    // computed as well, since the answer was to go on.
    EXPECT_NEAR(first.m_dXpt, 10, 1e-9);
    EXPECT_NEAR(last.m_dXpt, 30, 1e-9);

    // Back to zero, so that any coordinate found after the second run was computed by that run.
    doc.ClearComputedCoords();
    EXPECT_EQ(last.m_dXpt, 0);
    app.answer = 2; // Escape
    doc.CalculVisees();
    EXPECT_NEAR(first.m_dXpt, 10, 1e-9);
    EXPECT_EQ(last.m_dXpt, 0) << "the run ended at the missing station";
}

TEST_F(FieldBookCheckTest, DoublePointsAreReportedWhicheverWayTheyDiffer) {
    // X is compared as first minus second. P gives 100.00 - 100.05 = -0.05, which must count as
    // beyond 0.03 despite its sign; Q gives -0.01 and is listed only as near.
    doc.m_tolerance.Coord = 0.03;
    Add("S1", "P", 100.00, 200.00);
    Add("S2", "P", 100.05, 200.00); // -0.05 m
    Add("S1", "Q", 300.00, 300.00);
    Add("S2", "Q", 300.01, 300.00); // near, within tolerance
    EXPECT_TRUE(doc.AnalyseDoublePoints());
    const std::string log = Report();
    EXPECT_NE(log.find("Analyse des points doubles"), std::string::npos);
    EXPECT_NE(log.find("Visées doubles sur P depuis S1 et S2 hors tolérances:\r\nÉcart en X:       -0.050"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Visées proches entre Q depuis S1 et Q depuis S2:\tÉcart en X:       -0.010"),
              std::string::npos)
        << log;

    // An answer of 2 to the box makes the analysis return false.
    app.answer = 2;
    EXPECT_FALSE(doc.AnalyseDoublePoints()) << "Cancel in the box stops";
}

TEST_F(FieldBookCheckTest, StationFromASightingWithoutGnssIsKnown) {
    CVisee& v = Add("", "P9", 10, 20, 30);
    v.m_dHp = 1.6;
    // The new station takes the sighting's point name, coordinates and height, 1.6 here. The
    // sighting stays in the field book and is marked with kIsStation.
    doc.AddStationFromVisee(v);
    CStationVavo* s = doc.FindStation("P9");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_nFlags, 0x07);
    EXPECT_EQ(s->m_dXst, 10);
    EXPECT_EQ(s->m_dZ0st, 30);
    EXPECT_EQ(s->m_dHt, 1.6);
    EXPECT_TRUE(v.m_nFlags & CVisee::kIsStation);
}

} // namespace
