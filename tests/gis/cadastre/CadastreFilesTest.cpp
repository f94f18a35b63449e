// The DA file and the points file of a cadastral modification document.
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XCadastreDocument.h"
#include "gis/cadastre/XDMPC.h"
#include "settings/ExportSections.h"
#include "settings/XDate.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the two text files a cadastral document exports, the DA file and the points file, down to
// their padding and line ends. Fixture joins a document with one mother, a FileSite that looks up
// observations, hooks that answer the questions of the export, and a temporary folder.
// ExportFichiersDA is run for the whole way from the questions to the files, while WriteDA and
// WritePoints are called directly where the exact text matters. The hooks read the Fixture's
// members when they are called, so a test sets answer and identification before it exports.
// Messages collects the texts shown on a refusal.
class FileSite : public XCadastreDocument {
public:
    void AddContour(std::unique_ptr<CContour> contour) override { owned.push_back(std::move(contour)); }
    void AddDMPC(std::unique_ptr<XDMPC>) override {}
    void RemoveContour(const CContour*) override {}
    void RemoveDMPC(const XDMPC*) override {}
    // Stays empty even after Contour() has filed contours in owned. The points of the daughters
    // therefore have to be found through the parcels' own contour pointers.
    const std::vector<CContour*>& GetContours() const override { return none; }
    const std::vector<XDMPC*>& GetDMPCs() const override { return noDocuments; }
    void MarkCadastreModified() override {}
    std::string NextFreePointName() const override { return "C1"; }
    // Exact comparison, first match, null when there is none. The pointXY hook below relies on
    // that null to report an unknown point.
    CVisee* FindVisee(std::string_view point) const override {
        for (const auto& visee : visees)
            if (visee->m_strPoint == point) return visee.get();
        return nullptr;
    }
    void MakeKnownAndRedraw(CVisee&) override {}
    CVisee* FileVisee(std::unique_ptr<CVisee>) override { return nullptr; }
    int ParsePointsOf(std::string_view, XPolyline&, std::vector<CVisee*>&) const override { return 0; }

    CVisee* Point(const std::string& name, double x, double y) {
        auto visee = std::make_unique<CVisee>();
        visee->m_strPoint = name;
        visee->m_dXpt = x, visee->m_dYpt = y;
        visees.push_back(std::move(visee));
        return visees.back().get();
    }
    // A closed field contour through the observations, each vertex linked to its own.
    CContour* Contour(const std::vector<CVisee*>& points) {
        auto contour = std::make_unique<CContour>();
        for (CVisee* p : points)
            contour->AddVertex(std::make_unique<XVertex>(p->m_dXpt, p->m_dYpt, 0));
        contour->SetClosed(true);
        std::size_t i = 0;
        // Pairs vertices and observations by rank, so the contour must hold exactly one vertex per
        // observation, in the same order.
        for (const auto& v : contour->GetVertexList())
            contour->AddLink(v.get(), points[i++]);
        contour->ChainLinks();
        owned.push_back(std::move(contour));
        return owned.back().get();
    }

    std::vector<std::unique_ptr<CVisee>> visees;
    // Declared after visees and so destroyed before them: the links in these contours point to the
    // observations.
    std::vector<std::unique_ptr<CContour>> owned;
    std::vector<CContour*> none;
    std::vector<XDMPC*> noDocuments;
};

class Messages {
public:
    Messages() {
        // The lambda writes into this object, so the object must stay where it is until the
        // destructor has put the earlier handler back.
        m_previous = SetXMessageHandler([this](unsigned int, const std::string& text) {
            shown.push_back(text);
            return kIdOk;
        });
    }
    ~Messages() { SetXMessageHandler(m_previous); }
    std::vector<std::string> shown;

private:
    XMessageHandler m_previous;
};

constexpr auto& Read = kst::test::ReadFile;

struct Fixture {
    // The hooks capture the Fixture's address, so it must not be copied or moved. The mother, the
    // commune and the section are set here because the file names are built from them.
    Fixture() {
        auto mother = std::make_unique<XParcelle>();
        mother->m_strSection = "AB";
        mother->m_strNumero = "0123";
        document.m_arrParcellesMeres.push_back(std::move(mother));
        document.m_strNomCommune = "Bézu";
        document.m_strCommune = "27058";
        document.m_strSection = "AB";
        hooks.chooseFolder = [this](std::string& folder) {
            folder = dir.Path().string();
            return true;
        };
        // Records the text proposed by the export before overwriting it, which is how a test sees
        // what was filled in beforehand. With answer false the text is still replaced, so the
        // export has to go by the returned value.
        hooks.askIdentification = [this](std::string& text) {
            asked = text;
            text = identification;
            return answer;
        };
        // Shows its own message for an unknown point, so that text comes before the export's
        // message that the DA file was not written.
        hooks.pointXY = [this](double& x, double& y, std::string_view name) {
            if (CVisee* visee = site.FindVisee(name)) {
                x = visee->m_dXpt, y = visee->m_dYpt;
                return true;
            }
            XShowMessage(kMbOk, "Il n'existe pas de visée sur " + std::string(name));
            return false;
        };
    }
    // Commune name, section and parcel number run together, the number with its leading zero. The
    // code 27058 in m_strCommune goes into the header of the file and not into its name.
    std::filesystem::path DA() const { return dir / "BézuAB0123_DA.txt"; }
    std::filesystem::path Points() const { return dir / "BézuAB0123_Points.txt"; }

    kst::test::IsolatedUserFolders settings;
    kst::test::TempDir dir;
    FileSite site;
    XDMPC document;
    XDMPC::DAHooks hooks;
    // One line ends with CR LF and the other with LF alone, so both kinds of line break have to be
    // recognised.
    std::string identification = "Cabinet Géo\r\nParis\n";
    std::string asked;
    bool answer = true;
};

// Builds the header line for the current day. Day and month are not padded, so a day below ten has
// one digit.
std::string Today() {
    XDate today;
    today.SetToday();
    int d = 0, m = 0, y = 0;
    today.GetDate(d, m, y);
    return "/* Le " + std::to_string(d) + "/" + std::to_string(m) + "/" + std::to_string(y) + " */\r\n";
}

} // namespace

TEST(DAFiles, AnEmptyDocumentGivesItsHeaderAndEOF) {
    Fixture f;
    Messages messages;
    ASSERT_TRUE(f.document.ExportFichiersDA(f.site, f.hooks));
    EXPECT_TRUE(messages.shown.empty());
    // The accented letter is written as the single byte E9. The line break at the end of the
    // identification leaves an empty third line, which gives the comment with nothing between its
    // two spaces.
    EXPECT_EQ(Read(f.DA()), "/* Cabinet G\xE9o */\r\n/* Paris */\r\n/*  */\r\n" + Today() +
                                "/* Commune de 27058 */\r\n/* Section AB */\r\nEOF\r\n");
    EXPECT_EQ(Read(f.Points()), "EOF\r\n");
    // The identification is kept for the next export, and shown filled.
    std::string kept;
    ReadKeyDMPC(kept);
    EXPECT_EQ(kept, f.identification);
    // The first export kept the identification, so this second one must propose it: asked then
    // holds what was proposed, not what the hook answered.
    ASSERT_TRUE(f.document.ExportFichiersDA(f.site, f.hooks));
    EXPECT_EQ(f.asked, f.identification);
}

TEST(DAFiles, EveryBlockInItsOrderAndForm) {
    Fixture f;
    // Coordinates take ten characters with two decimals, padded with zeros: 1234.567 becomes
    // 0001234.57. A minus sign takes the first place, so -12.3 becomes -000012.30.
    f.site.Point("R12", 1234.567, 89.5);
    CVisee* a = f.site.Point("P1", 0, 0);
    CVisee* b = f.site.Point("P2", 10, 0);
    CVisee* c = f.site.Point("P3", 10, -12.3);
    CVisee* d = f.site.Point("P4", 0, 10);
    XParcelle& mother = *f.document.m_arrParcellesMeres.front();
    // P2 and P3 belong to both daughters but are written once, where first met: P1, P2, P3 from
    // the first daughter, then P4 from the second.
    for (auto points : {std::vector<CVisee*>{a, b, c}, std::vector<CVisee*>{b, c, d}}) {
        auto daughter = std::make_unique<XParcelle>();
        daughter->m_pContourTerrain = f.site.Contour(points);
        mother.AddFille(std::move(daughter));
    }
    mother.AddFille(std::make_unique<XParcelle>()); // without field contour: skipped
    auto calage = std::make_unique<XPointCalage>();
    calage->m_strPointCadastre = "R12";
    calage->m_strPointTerrain = "P2"; // reached by both daughters already
    f.document.m_arrPointsCalage.push_back(std::move(calage));
    f.document.m_arrPointsStructure.emplace_back(5, -12.3, 0);

    // Two lines sharing (20, 0); unnamed vertices first by position, then after P7.
    XPolyline first, second;
    // Unnamed vertices are numbered 1 and 2 until a named one is met; after P7 they become P7-1,
    // P7-2, the count going on into the second line. Q stands on (20, 0), already written as 2, so
    // its name does not appear.
    for (auto [x, y, name] : {std::tuple{1.0, 1.0, ""}, {20.0, 0.0, ""}, {30.0, 0.0, "P7"}, {40.0, 0.0, ""}})
        first.AddVertex(std::make_unique<XVertex>(x, y, 0)), first.LastVertex()->m_name = name;
    for (auto [x, y, name] : {std::tuple{20.0, 0.0, "Q"}, {50.0, 0.0, ""}})
        second.AddVertex(std::make_unique<XVertex>(x, y, 0)), second.LastVertex()->m_name = name;
    XText north, east, west;
    // The file counts angles in grads, clockwise from the vertical: 100 less the rotation in
    // grads. A rotation of pi / 2 gives 0.00, none gives 100.00 and -pi / 2 gives 200.00.
    north.m_text = "12p", north.m_position[0] = 3, north.m_position[1] = 4, north.m_rotation = std::numbers::pi / 2;
    east.m_text = "(A)";
    west.m_text = "W", west.m_rotation = -std::numbers::pi / 2;
    // Lines and texts are mixed on purpose; the file groups them by kind, lines before texts, and
    // keeps the member order within a kind.
    for (XEntity* e : std::vector<XEntity*>{&first, &north, &second, &east, &west})
        f.document.AddMember(e);

    std::string text;
    ASSERT_TRUE(f.document.WriteDA(text, f.site, f.hooks));
    // The entities are locals declared after the Fixture and are destroyed before its document, so
    // the document has to let go of them first.
    for (XEntity* e : std::vector<XEntity*>{&first, &north, &second, &east, &west})
        f.document.RemoveMember(e);
    const std::string body = text.substr(text.find("PTRATTA"));
    EXPECT_EQ(body, "PTRATTA\r\n01;R12;0001234.57;0000089.50;00;000.00\r\n"
                    "PTSTRUC\r\n01;s1;0000005.00;-000012.30;00;000.00\r\n"
                    "PTSTRUC\r\n01;P1;0000000.00;0000000.00;00;000.00\r\n"
                    "PTSTRUC\r\n01;P2;0000010.00;0000000.00;00;000.00\r\n"
                    "PTSTRUC\r\n01;P3;0000010.00;-000012.30;00;000.00\r\n"
                    "PTSTRUC\r\n01;P4;0000000.00;0000010.00;00;000.00\r\n"
                    "PTNOUV\r\n01;1;0000001.00;0000001.00;00;000.00\r\n"
                    "PTNOUV\r\n01;2;0000020.00;0000000.00;00;000.00\r\n"
                    "PTNOUV\r\n01;P7;0000030.00;0000000.00;00;000.00\r\n"
                    "PTNOUV\r\n01;P7-1;0000040.00;0000000.00;00;000.00\r\n"
                    "PTNOUV\r\n01;P7-2;0000050.00;0000000.00;00;000.00\r\n"
                    "LNCONST\r\n01;0000001.00;0000001.00\r\n01;0000020.00;0000000.00\r\n"
                    "01;0000030.00;0000000.00\r\n01;0000040.00;0000000.00\r\n"
                    "LNCONST\r\n01;0000020.00;0000000.00\r\n01;0000050.00;0000000.00\r\n"
                    "TXT\r\n01;12p;0000003.00;0000004.00;0.00\r\n"
                    "TXT\r\n01;(A);0000000.00;0000000.00;100.00\r\n"
                    "TXT\r\n01;W;0000000.00;0000000.00;200.00\r\n"
                    "EOF\r\n");

    std::string points;
    ASSERT_TRUE(f.document.WritePoints(points, f.site));
    // Plain coordinates without padding, and only the points of the daughters' contours: neither
    // R12 nor the structure point s1 is listed.
    EXPECT_EQ(points, "P1 0.00 0.00\r\nP2 10.00 0.00\r\nP3 10.00 -12.30\r\nP4 0.00 10.00\r\nEOF\r\n");

    // The structure points of the survey go through the fit; the points file stays in the field frame.
    ASSERT_TRUE(f.document.m_helmert.AddPoint(0, 0, 100, 200, false));
    ASSERT_TRUE(f.document.m_helmert.AddPoint(10, 0, 110, 200, false));
    f.document.m_helmert.Compute(false);
    text.clear();
    ASSERT_TRUE(f.document.WriteDA(text, f.site, f.hooks));
    // Both pairs of the fit shift by (100, 200), so P4 goes from (0, 10) to (100, 210).
    EXPECT_NE(text.find("01;P4;0000100.00;0000210.00;00;000.00"), std::string::npos);
}

TEST(DAFiles, ADAFileThatStopsEarlyIsNotWrittenAndThePointsFileIs) {
    struct Case {
        const char* what;
        bool answer;
        std::string identification, calage;
        const char* firstMessage;
    };
    const Case cases[] = {
        {"cancelled identification", false, "X", "", "Vous devez renseigner le nom de votre cabinet"},
        {"empty identification", true, "", "", "Vous devez renseigner le nom de votre cabinet"},
        {"unknown attachment point", true, "X", "R99", "Il n'existe pas de visée sur R99"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.answer = c.answer;
        f.identification = c.identification;
        if (!c.calage.empty()) {
            auto calage = std::make_unique<XPointCalage>();
            calage->m_strPointCadastre = c.calage;
            f.document.m_arrPointsCalage.push_back(std::move(calage));
        }
        { std::ofstream(f.DA(), std::ios::binary) << "earlier"; }
        Messages messages;
        // The result is false although the points file is written: one file failing does not hold
        // back the other. The cause is shown first, then the name of the file that was not
        // written.
        EXPECT_FALSE(f.document.ExportFichiersDA(f.site, f.hooks)) << c.what;
        ASSERT_EQ(messages.shown.size(), 2u) << c.what;
        EXPECT_EQ(messages.shown[0], c.firstMessage) << c.what;
        EXPECT_EQ(messages.shown[1], "Le fichier DA " + f.DA().string() + " n'a pas été écrit") << c.what;
        // The earlier content is still there, so the DA text has to be complete before the
        // existing file is opened for writing.
        EXPECT_EQ(Read(f.DA()), "earlier") << c.what;
        EXPECT_EQ(Read(f.Points()), "EOF\r\n") << c.what;
    }
}

TEST(DAFiles, RefusalsBeforeAnyFile) {
    Messages messages;
    {
        Fixture f;
        f.document.m_arrParcellesMeres.clear();
        EXPECT_FALSE(f.document.ExportFichiersDA(f.site, f.hooks));
        EXPECT_EQ(messages.shown.back(),
                  "Vous devez renseigner au moins une parcelle mère avant de pouvoir exporter les fichiers");
    }
    // Each name holds a character that separates parts of a path, so the file would not simply
    // land in the chosen folder under that name.
    for (const char* commune : {"../../etc", "a\\b", "C:x"}) {
        Fixture f;
        f.document.m_strNomCommune = commune;
        messages.shown.clear();
        EXPECT_FALSE(f.document.ExportFichiersDA(f.site, f.hooks)) << commune;
        ASSERT_EQ(messages.shown.size(), 1u) << commune;
        // rfind with position 0 looks for the text at the very start, which makes this a test of
        // the beginning of the message.
        EXPECT_EQ(messages.shown[0].rfind("La commune, la section et le numéro", 0), 0u) << commune;
        EXPECT_TRUE(std::filesystem::is_empty(f.dir.Path())) << commune;
    }
    {
        Fixture f;
        // Giving up the choice of a folder is no error: the export returns false and shows
        // nothing.
        f.hooks.chooseFolder = [](std::string&) { return false; };
        messages.shown.clear();
        EXPECT_FALSE(f.document.ExportFichiersDA(f.site, f.hooks));
        EXPECT_TRUE(messages.shown.empty());
    }
    {
        Fixture f;
        // The folder is named but not created, so the failure comes from opening the file and the
        // first message gives its full path.
        const auto missing = f.dir / "absent";
        f.hooks.chooseFolder = [&](std::string& folder) {
            folder = missing.string();
            return true;
        };
        messages.shown.clear();
        EXPECT_FALSE(f.document.ExportFichiersDA(f.site, f.hooks));
        ASSERT_EQ(messages.shown.size(), 2u);
        EXPECT_EQ(messages.shown[0], "Impossible de créer le fichier " + (missing / "BézuAB0123_DA.txt").string());
    }
}
