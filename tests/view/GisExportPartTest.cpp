// The drawing view's "Export SIG": the command is the view's, and it writes
// the survey's GIS tables beside the survey file in the format the user
// chose; a cancelled choice writes nothing.
#include "view/ui/CGisExportPart.h"

#include "document/CKestDoc.h"
#include "entities/XPoint.h"
#include "entities/XShape.h"
#include "gis/CShapeExportFilter.h"
#include "gis/XOgrExchange.h"
#include "settings/CShapeRecord.h"
#include "settings/XCommandRegistry.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct Answers : XGisExchangeServices {
    bool choose = true;
    int dialogs = 0;
    void ShowMessage(const std::string&, Icon) override {}
    bool AskYesNo(const std::string&) override { return true; }
    void StatusText(const std::string&) override {}
    bool ChooseExportFormat(CKestDoc*, const std::vector<CShapeFormat>& formats, int& format,
                            std::vector<std::string>&) override {
        ++dialogs;
        for (std::size_t i = 0; i < formats.size(); ++i)
            if (formats[i].m_strDriver == "GPKG") format = int(i);
        return choose;
    }
    std::vector<std::string> toOpen;
    bool ChooseFilesToOpen(const std::string&, std::vector<std::string>& paths) override {
        paths = toOpen;
        return !toOpen.empty();
    }
};

// A survey "rue.kst" in dir whose table ARBRE holds one point object.
void SurveyWithOneTree(CKestDoc& doc, const fs::path& dir) {
    doc.OnNewDocument();
    doc.SetPathName((dir / "rue.kst").string());
    CShapeRecordDesc* table = doc.m_shapeDirectory.CreateTable("ARBRE");
    auto shape = std::make_unique<XShape>();
    shape->m_nGeometryType = 1;
    shape->CreateRecord(*table);
    auto* point = new XPoint();
    point->m_x = 1, point->m_y = 2, point->m_z = 3;
    point->UpdateExtents();
    shape->AddMember(point);
    doc.AddEntity(std::move(shape));
}

int CountShapes(const CKestDoc& doc) {
    int shapes = 0;
    for (std::ptrdiff_t i = 0; i < doc.GetEntityList().GetCount(); ++i)
        if (dynamic_cast<const XShape*>(doc.GetEntityList()[i])) ++shapes;
    return shapes;
}

} // namespace

TEST(GisExportPart, ExportSigWritesTheTablesInTheChosenFormatBesideTheSurvey) {
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    kst::test::TempDir dir;
    CKestDoc doc;
    SurveyWithOneTree(doc, dir.Path());

    for (bool choose : {false, true}) {
        Answers answers;
        answers.choose = choose;
        CGisExportPart part(doc, &answers);
        EXPECT_FALSE(part.OnViewCommand(CGisExportPart::kCmdImportShapes + 1));
        EXPECT_TRUE(part.OnViewCommand(CGisExportPart::kCmdExportShapes));
        EXPECT_EQ(answers.dialogs, 1);
        EXPECT_EQ(fs::exists(dir / "rue" / "ARBRE.gpkg"), choose);
    }
}

TEST(GisExportPart, ChargerDonneesSigReadsTheChosenFilesIntoTheDrawing) {
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    kst::test::TempDir dir;
    CKestDoc from;
    SurveyWithOneTree(from, dir.Path());
    Answers answers;
    ASSERT_TRUE(CGisExportPart(from, &answers).OnViewCommand(CGisExportPart::kCmdExportShapes));
    const fs::path written = dir / "rue" / "ARBRE.gpkg";
    ASSERT_TRUE(fs::exists(written));

    CKestDoc to;
    to.OnNewDocument();
    CGisExportPart part(to, &answers);
    // Nothing chosen: nothing read.
    EXPECT_TRUE(part.OnViewCommand(CGisExportPart::kCmdImportShapes));
    EXPECT_EQ(CountShapes(to), 0);
    answers.toOpen = {written.string()};
    EXPECT_TRUE(part.OnViewCommand(CGisExportPart::kCmdImportShapes));
    EXPECT_EQ(CountShapes(to), 1);
    EXPECT_NE(to.m_shapeDirectory.Find("ARBRE"), nullptr);
}
