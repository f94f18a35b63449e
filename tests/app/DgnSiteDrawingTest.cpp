// An existing site opened in DGN mode through the program's start-up: its
// observations and stations reach its design file as they reach the DXF
// companion in DWG mode, and the DGN view shows them.
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "cad/dgnview/CDgnViewer.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "frame/CMainFrame.h"
#include "platform/drawing/GsView.h"
#include "tests/app/StartupFixture.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <sstream>

namespace {

// What ogrinfo reads of a drawing file: its features, and those whose
// geometry has no Z.
struct OgrCount {
    int features = 0;
    int flat = 0;
    std::string listing;
};

// A symbol counts by its strokes in both forms: ogrinfo lists a cell's
// components, and is told to list a block's too.
OgrCount CountFeatures(const fs::path& file) {
    OgrCount count;
    const kst::test::PeerResult run = kst::test::RunCommand(
        "/usr/bin/ogrinfo --config DXF_MERGE_BLOCK_GEOMETRIES FALSE -ro -al -q '" + file.string() + "'");
    count.listing = run.output;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("OGRFeature", 0) == 0) ++count.features;
        const std::size_t at = line.find_first_not_of(' ');
        if (at == std::string::npos || at == 0) continue;
        const std::string shape = line.substr(at);
        for (const char* kind : {"POINT", "LINESTRING", "POLYGON", "MULTI", "GEOMETRYCOLLECTION"})
            if (shape.rfind(kind, 0) == 0 && shape.find(" Z ") == std::string::npos &&
                shape.find(" Z(") == std::string::npos)
                ++count.flat;
    }
    return count;
}

class DgnSiteDrawingTest : public StartupTest {
protected:
    fs::path Reference(const std::string& folder) {
        const fs::path dir = m_dir / folder;
        fs::create_directories(dir);
        const fs::path site = dir / "reference.kst";
        fs::copy_file(fs::path(KST_TEST_DATA) / "site" / "reference-v57.kst", site);
        return site;
    }
    // The site opened in a mode, what the opening posts run, then saved.
    CKestDoc* OpenAndSave(CKestApp& app, const std::string& mode, const fs::path& site) {
        if (!Start(app, mode + " " + site.string())) return nullptr;
        if (CMainFrame* frame = app.m_pRuntime->MainFrame()) frame->show();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        CKestDoc* doc = app.GetCurrentDocument();
        if (doc && !app.m_pRuntime->OnFileSave(app)) return nullptr;
        return doc;
    }
};

TEST_F(DgnSiteDrawingTest, AnExistingSitesDesignFileHoldsWhatItsDxfHolds) {
    if (!kst::test::HasOgrinfo()) GTEST_SKIP() << "gdal-bin is missing (tools/install-deps installs it)";
    const fs::path dwgSite = Reference("dwg"), dgnSite = Reference("dgn");
    OgrCount dxf;
    {
        CKestApp app;
        ASSERT_NE(OpenAndSave(app, "/dwg", dwgSite), nullptr);
        app.ExitInstance();
        dxf = CountFeatures(dwgSite.parent_path() / "reference-fdp.dxf");
    }
    ASSERT_GT(dxf.features, 12) << dxf.listing;

    CKestApp app;
    CKestDoc* doc = OpenAndSave(app, "/dgn", dgnSite);
    ASSERT_NE(doc, nullptr);
    const OgrCount dgn = CountFeatures(dgnSite.parent_path() / "reference-fdp.dgn");
    EXPECT_EQ(dgn.features, dxf.features) << dgn.listing << "\n---\n" << dxf.listing;
    // The site has no "3D" option: its design file is 2D, as its sheet
    // boxes and rule books read it back.
    EXPECT_EQ(dgn.flat, dgn.features) << dgn.listing;

    // The view's picture: something is drawn at every sighting.
    ASSERT_TRUE(app.OpenViewOfClass(CDgnViewer::kClassName));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    CDgnViewer* view = doc->GetDgnViewer();
    ASSERT_NE(view, nullptr);
    view->OnSize(800, 600);
    view->OnCommand(6050);
    QImage image(800, 600, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        view->OnPaint(painter);
    }
    image.save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/dgn-reference-site.png"));
    const QRgb ground = image.pixel(0, 0);
    ASSERT_GT(doc->m_arrVisees.GetCount(), 0);
    for (const CVisee* v : doc->m_arrVisees.Items()) {
        const platform::drawing::Point3d at =
            platform::drawing::GsView::Transform(view->GetGsView()->WorldToDeviceMatrix(),
                                                 platform::drawing::Point3d(v->m_dXpt, v->m_dYpt, v->m_dZpt));
        int drawn = 0;
        for (int y = static_cast<int>(at.y()) - 4; y <= static_cast<int>(at.y()) + 4; ++y)
            for (int x = static_cast<int>(at.x()) - 4; x <= static_cast<int>(at.x()) + 4; ++x)
                if (image.valid(x, y) && image.pixel(x, y) != ground) ++drawn;
        EXPECT_GT(drawn, 0) << v->m_strPoint << " at " << at.x() << " " << at.y();
    }
    app.ExitInstance();
}

} // namespace
