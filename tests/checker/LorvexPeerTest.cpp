// A base map written by GDAL's DGN driver: the check flags exactly the
// faulty lines and texts, with the levels and colours ogrinfo lists.
#include "LorvexFixture.h"

#include "platform/drawing/DgnReader.h"
#include "tests/common/PeerCommand.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

using namespace lorvex_test;

TEST(LorvexPeer, AGdalBaseMapGetsErrorsForItsFaultyElementsOnly) {
    if (!std::filesystem::exists("/usr/bin/ogr2ogr") || !std::filesystem::exists("/usr/bin/ogrinfo"))
        GTEST_SKIP() << "ogr2ogr/ogrinfo (gdal-bin) missing";
    kst::test::TempDir dir;
    const std::filesystem::path csv = dir / "fdp.csv", dgn = dir / "fdp.dgn";
    {
        // Lines 1, 4 and 5 are faulty. The driver writes a text as wide as
        // it is high, which no entry allows: both texts are, the second
        // also by its colour.
        std::ofstream out(csv);
        // The numbering of faulty elements starts at 0 with the first data row. Rows 0 and 1
        // differ only in style and position, rows 3 and 4 only in weight and position, so in each
        // pair a single property separates the accepted line from the faulty one.
        out << "WKT,Level,ColorIndex,Weight,Style,OGR_STYLE\n"
            << "\"LINESTRING (0 0,10 10)\",10,7,0,2,\n"
            << "\"LINESTRING (0 5,10 15)\",10,7,0,0,\n"
            << "\"LINESTRING (3 0,3 9,8 9)\",2,5,0,0,\n"
            << "\"LINESTRING (20 0,30 0)\",3,14,4,0,\n"
            << "\"LINESTRING (20 5,30 5)\",3,14,1,0,\n"
            << "\"LINESTRING (20 8,30 8)\",13,9,0,0,\n"
            << "\"POINT (5 5)\",1,0,0,0,\"LABEL(t:\"\"Rue\"\",s:0.4g,f:\"\"1\"\")\"\n"
            << "\"POINT (6 6)\",9,3,0,0,\"LABEL(t:\"\"Coupe\"\",s:0.4g,f:\"\"1\"\")\"\n";
    }
    // The CSV driver takes the geometry from the WKT column through this open option. The
    // conversion is judged by whether the file exists, and the command's output is shown if it
    // does not.
    const auto made =
        kst::test::RunCommand("/usr/bin/ogr2ogr -f DGN '" + dgn.string() + "' '" + csv.string() +
                              "' -oo GEOM_POSSIBLE_NAMES=WKT -select Level,ColorIndex,Weight,Style");
    ASSERT_TRUE(std::filesystem::exists(dgn)) << made.output;
    const auto info = kst::test::RunCommand("/usr/bin/ogrinfo -al -q '" + dgn.string() + "'");
    ASSERT_EQ(info.status, 0) << info.output;
    // Level and colour of each feature, in file order.
    std::vector<std::pair<int, int>> listed;
    {
        std::istringstream in(info.output);
        std::smatch m;
        const std::regex level(R"(^\s*Level \(Integer\) = (\d+))"),
            colour(R"(^\s*ColorIndex \(Integer\) = (\d+))");
        for (std::string line; std::getline(in, line);) {
            // A level line opens a new entry with colour -1, and the next colour line fills it in.
            // A colour seen before any level is ignored.
            if (std::regex_search(line, m, level)) listed.push_back({std::stoi(m[1]), -1});
            if (std::regex_search(line, m, colour) && !listed.empty()) listed.back().second = std::stoi(m[1]);
        }
    }
    ASSERT_EQ(listed.size(), 8u) << info.output;

    Drawing d;
    // This replaces the fixture's empty database, so the host's pointer must be taken afterwards.
    d.db = DgnReader::Read(dgn);
    RecordingHost host;
    host.db = d.db.get();
    CVerificateurFondDePlan checker(&host);
    ASSERT_TRUE(checker.VerifierV2Plus(200));
    // The file's own settings and application elements come first.
    std::vector<DgElementId> elements;
    // Keeping graphic elements only makes index i here match entry i of the ogrinfo list; the
    // checks below rely on both having eight entries in the same order.
    for (const DgElementId& id : d.db->ModelElements(d.db->DefaultModelId()))
        if (dynamic_cast<const DgGraphicsElement*>(d.db->Lookup(id.GetNumber()))) elements.push_back(id);
    ASSERT_EQ(elements.size(), 8u);
    std::set<std::size_t> faulty;
    for (const auto& error : checker.Erreurs()) {
        const auto at = std::find(elements.begin(), elements.end(), error->m_idElement);
        // Stops before an unknown element could yield an index past the end of listed.
        ASSERT_NE(at, elements.end());
        const std::size_t i = static_cast<std::size_t>(at - elements.begin());
        faulty.insert(i);
        // For element 1 the text looked for is "niveau 10 - couleur 7 - ". The numbers come from
        // ogrinfo, so a wrong level or colour read by our reader would show here.
        const std::string values = "niveau " + std::to_string(listed[i].first) + " - couleur " +
                                   std::to_string(listed[i].second) + " - ";
        EXPECT_NE(error->m_strDetail.find(values), std::string::npos) << error->m_strDetail;
    }
    std::string details;
    for (const auto& error : checker.Erreurs())
        details += error->m_strDetail;
    EXPECT_EQ(faulty, (std::set<std::size_t>{1, 4, 5, 6, 7})) << details;
    // The set merges several errors on one element, so this count adds that each faulty element
    // gets exactly one.
    ASSERT_EQ(checker.Erreurs().size(), 5u);
    // Errors are expected in file order, so entry 1 belongs to element 4: its weight is 1 where
    // the accepted element 3 has 4.
    EXPECT_EQ(checker.Erreurs()[1]->m_strSummary, "LIGNE: erreur épaisseur");
    EXPECT_EQ(checker.Erreurs()[2]->m_strSummary, "LIGNE: erreur niveau couleur");
    EXPECT_EQ(checker.Erreurs()[3]->m_strSummary, "TEXTE: erreur taille");
    EXPECT_EQ(checker.Erreurs()[4]->m_strSummary, "TEXTE: erreur couleur taille");
    // No element was set aside as not examined, so the elements without an error were really
    // checked.
    EXPECT_EQ(checker.NonExamines(), 0u);
}
