// The drawing view's calibration and PGOC commands through their dialogs:
// what each answer leads to, and that nothing is written on a Cancel.
#include "view/ui/CDrawingFilesPart.h"

#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCodePoint.h"
#include "document/CKestDoc.h"
#include "entities/XRaster.h"
#include "fieldbook/CVisee.h"
#include "settings/XCommandRegistry.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <QImage>

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class DrawingFilesPartTest : public ::testing::Test {
protected:
    DrawingFilesPartTest() : part(doc, nullptr, nullptr) {
        doc.OnNewDocument();
        doc.m_arrCodes.Add(std::make_unique<CCode>("PM_DIV", CCode::kPoint, &doc));
        auto object = std::make_unique<XCodePoint>("PM_DIV");
        object->m_pDoc = static_cast<XEntityDocument*>(&doc);
        auto node = std::make_unique<CCodeVertex>();
        auto visee = std::make_unique<CVisee>();
        visee->m_strPoint = "12";
        visee->m_strAttrib[3] = "Local";
        node->AdoptVisee(std::move(visee));
        object->AddVertex(node, 1);
        doc.AddEntity(std::move(object));

        part.m_askYesNo = [this](const std::string& text) {
            questions.push_back(text);
            return yes;
        };
        part.m_askPgocFile = [this](const std::string& proposed) -> std::optional<fs::path> {
            proposals.push_back(proposed);
            if (!file) return std::nullopt;
            return *file;
        };
        part.m_askProjection = [this] {
            ++projectionAsked;
            return projection;
        };
        part.m_inform = [this](const std::string& text) { informed.push_back(text); };
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    kst::test::TempDir dir;
    CKestDoc doc;
    CDrawingFilesPart part;
    bool yes = true;
    std::optional<fs::path> file;
    std::string projection = "LZ3";
    int projectionAsked = 0;
    std::vector<std::string> questions, proposals, informed;
};

} // namespace

TEST_F(DrawingFilesPartTest, PgocExportFollowsItsAnswers) {
    const fs::path target = dir / "reseau.csv";
    const struct {
        bool yes;
        std::optional<fs::path> file;
        const char* projection;
        bool written;
        std::size_t informed;
    } cases[] = {
        {false, target, "LZ3", false, 0},                  // No to the question
        {true, std::nullopt, "LZ3", false, 0},             // Cancel in the file dialog
        {true, target, "", false, 0},                      // Cancel in the projection dialog
        {true, dir / "absent" / "x.csv", "LZ3", false, 1}, // cannot be created
        {true, target, "LZ3", true, 0},
    };
    for (const auto& c : cases) {
        yes = c.yes;
        file = c.file;
        projection = c.projection;
        informed.clear();
        EXPECT_TRUE(part.OnViewCommand(CDrawingFilesPart::kCmdPgocExport));
        EXPECT_EQ(fs::exists(target), c.written) << c.projection;
        EXPECT_EQ(informed.size(), c.informed);
    }
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions[0],
              "Voulez vous exporter l'ensemble des objets relevés pour le Plan Géo-référencé des "
              "Ouvrages Construits?");
    EXPECT_EQ(fs::path(proposals.back()).extension(), ".csv");
    std::ifstream in(target, std::ios::binary);
    std::string header, line;
    std::getline(in, header);
    std::getline(in, line);
    EXPECT_EQ(line, "12;0.00;0.00;0.00;;PM_DIV;LZ3;");
}

TEST_F(DrawingFilesPartTest, CalibrationPlacesTheChosenFilesAndCancelPlacesNothing) {
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "scan.png").string())));
    std::ofstream(dir / "scan.pgw") << "1\n0\n0\n-1\n0.5\n3.5\n";
    std::vector<fs::path> chosen;
    part.m_askCalibrationFiles = [&chosen] { return chosen; };
    const auto rasters = [this] {
        int n = 0;
        for (std::ptrdiff_t i = 0; i < doc.GetEntityList().GetCount(); ++i)
            n += dynamic_cast<XRaster*>(doc.GetEntityList().GetAt(i)) != nullptr;
        return n;
    };
    EXPECT_TRUE(part.OnViewCommand(CDrawingFilesPart::kCmdRasterCalibration));
    EXPECT_EQ(rasters(), 0);
    chosen = {dir / "scan.pgw", dir / "scan.pgw"};
    EXPECT_TRUE(part.OnViewCommand(CDrawingFilesPart::kCmdRasterCalibration));
    EXPECT_EQ(rasters(), 2);
    EXPECT_FALSE(part.OnViewCommand(6048)) << "not one of the part's";
}

TEST_F(DrawingFilesPartTest, BothCommandsAreInTheViewsCommandTable) {
    for (std::uint32_t id : {6955u, 34306u}) {
        bool found = false;
        for (const XCommandTable* table : XCommandRegistry::TablesOf(part.CommandScope()))
            if (table->Holds(id)) found = true;
        EXPECT_TRUE(found) << id;
    }
}
