/*
 * Checks the two entities that stand for content the program does not model itself: a wrapper
 * round a foreign database object, and an embedded object that keeps its record. The wrapper test
 * builds a DXF file with a Python script, reads it as the document's database and makes one
 * wrapper for each model space object. From then on object and wrapper are tied in both
 * directions: reactors carry changes to the wrapper, and destroying an attached wrapper erases its
 * object. The order of the steps matters, since later checks count on earlier moves and erasures.
 * The remaining tests compare what survives an archive round trip.
 */
#include "entities/XTeighaGeneric.h"
#include "entities/CDrawOleObj.h"
#include "entities/XEntityRows.h"
#include "entities/XPainterDevice.h"
#include "entities/XPlanView.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "tests/common/TempDir.h"
#include "tests/entities/EntityFixture.h"
#include "tests/platform/DrawingTestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <filesystem>

using namespace platform::drawing;
using kst::test::FakeDocument;

TEST(XTeighaGenericTest, ForeignObjectsAreWrappedWithTheirPropertiesAndFollowedThroughTheirReactors) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    kst::test::TempDir dir;
    const char* script = R"(
import sys, ezdxf
doc = ezdxf.new("R2000", setup=True)
doc.layers.add("COURBES", color=3)
msp = doc.modelspace()
msp.add_mtext("Note", dxfattribs={"insert": (0, 10), "char_height": 1, "layer": "COURBES", "color": 2})
h = msp.add_hatch(color=4, dxfattribs={"ltscale": 2})
h.paths.add_polyline_path([(0, 0), (4, 0), (4, 2)], is_closed=True)
msp.add_spline(fit_points=[(10, 0), (12, 4), (16, 2)], dxfattribs={"layer": "COURBES", "ltscale": 0.5})
doc.saveas(sys.argv[1])
)";
    auto made = kst::test::RunPython(dir.Path(), script, "'" + (dir / "peer.dxf").string() + "'");
    ASSERT_EQ(made.status, 0) << made.output;
    FakeDocument doc;
    doc.db = DxfReader::Read(dir / "peer.dxf");
    doc.mirrors = true;
    // The fake layers need the ids of their counterparts in the file before ReadDwg runs, because
    // the wrappers are expected to end up on these very layers.
    doc.layers[0]->dwgId = doc.db->Layer0Id();
    kst::test::FakeLayer* courbes = doc.AddLayer("COURBES", 3);
    courbes->dwgId = doc.db->LayerId("COURBES");
    XEntityDocument::SetCurrent(&doc);

    std::vector<std::unique_ptr<XEntity>> wrappers;
    // The ids come in the order of the script: 0 is the text, 1 the hatch, 2 the spline. The
    // checks below rely on it.
    const auto ids = doc.db->Open<BlockTableRecord>(doc.db->ModelSpaceId())->Entities();
    for (ObjectId id : ids) {
        std::unique_ptr<XEntity> e = XEntityRows::ForDwg(*id.Open<DbEntity>(), true);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_nKind, XTeighaGeneric::kKind);
        e->m_pDoc = &doc;
        e->ReadDwg(id);
        // The reactor is what later tells the wrapper that its object moved or was erased; without
        // it the extents and the id would go stale.
        id.Open<DbEntity>(OpenMode::ForWrite)->AddReactor(e->DwgReactor());
        wrappers.push_back(std::move(e));
    }
    ASSERT_EQ(wrappers.size(), 3u);
    EXPECT_EQ(wrappers[0]->m_pLayer, courbes);
    EXPECT_EQ(wrappers[0]->m_nColor, 2);
    EXPECT_EQ(wrappers[1]->m_pLayer, doc.layers[0].get());
    EXPECT_EQ(wrappers[1]->m_nColor, 4);
    EXPECT_EQ(wrappers[1]->GetLineTypeScale(), 2);
    EXPECT_EQ(wrappers[2]->GetLineTypeScale(), 0.5);
    // Each has one vertex, the centre of its extents.
    const XEntityExtents& hatch = wrappers[1]->GetExtents();
    EXPECT_DOUBLE_EQ(hatch.xmax, 4);
    EXPECT_DOUBLE_EQ(hatch.ymax, 2);
    EXPECT_EQ(wrappers[1]->GetVertexCount(), 1);
    // The hatch spans 0 to 4 by 0 to 2, so its centre is (2, 1). Vertices are numbered from 1
    // here.
    EXPECT_EQ(wrappers[1]->GetVertex(1), (std::array<double, 3>{2, 1, 0}));
    // The last fit point is at x 16 and the curve may swing past it, hence a lower bound and no
    // exact value.
    EXPECT_GE(wrappers[2]->GetExtents().xmax, 16);

    // The colour goes to the object and nothing else changes; the wrapper
    // writes nothing of its own.
    const std::string before = DxfWriter::WriteToString(*doc.db);
    wrappers[2]->SetColorIndex(3);
    EXPECT_EQ(ids[2].Open<DbEntity>()->ColorIndex(), 3);
    EXPECT_EQ(ids[2].Open<DbEntity>()->Layer(), "COURBES");
    EXPECT_FALSE(wrappers[2]->WriteDwg(doc.db->ModelSpaceId()));
    wrappers[2]->UpdateDwgEntity();
    EXPECT_NE(DxfWriter::WriteToString(*doc.db), before);
    // The script gave the spline no colour of its own, and -1 restores exactly that state.
    wrappers[2]->SetColorIndex(-1);
    EXPECT_EQ(DxfWriter::WriteToString(*doc.db), before);

    // A move of the object reaches its wrapper; its erasure lets it go.
    ids[1].Open<DbEntity>(OpenMode::ForWrite)->TransformBy(Matrix3d(Eigen::Translation3d(10, 0, 0)));
    EXPECT_DOUBLE_EQ(wrappers[1]->GetExtents().xmax, 14);
    ids[1].Open<DbEntity>(OpenMode::ForWrite)->Erase();
    EXPECT_TRUE(wrappers[1]->GetDbObjectId().IsNull());
    // A wrapper detached first lets its object stay; the others take theirs
    // with them.
    wrappers[0]->DetachOdaObject();
    // The hatch is already erased and the spline goes with its wrapper, so the detached text alone
    // remains in model space.
    wrappers.clear();
    EXPECT_EQ(doc.db->Open<BlockTableRecord>(doc.db->ModelSpaceId())->Entities(),
              std::vector<ObjectId>{ids[0]});
}

TEST(XTeighaGenericTest, AWrapperIsArchivedEmpty) {
    XTeighaGeneric wrapper(XEntityExtents{1, 2, 3, 4, 0, 0});
    platform::Archive out;
    out.WriteObject(&wrapper);
    platform::Archive in(out.Bytes());
    FakeDocument doc;
    in.SetDocument(&doc);
    auto back = in.ReadObject<XTeighaGeneric>();
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nKind, XTeighaGeneric::kKind);
    // The box given above is not saved: xmax was 3 and comes back as 0, although the class and the
    // kind survive.
    EXPECT_EQ(back->GetExtents().xmax, 0);
}

TEST(CDrawOleObjTest, KeepsItsRecordThroughTheArchiveIsNeverCopiedAndShowsItsFrame) {
    FakeDocument doc;
    CDrawOleObj object(XEntityExtents{2, 2, 8, 6, 0, 0});
    object.m_pDoc = &doc;
    object.m_pLayer = doc.layers[1].get();
    object.SetColorIndex(5);
    object.SetLinetype(doc.lineTypes[0].get());
    EXPECT_EQ(object.m_nKind, -1);
    platform::Archive out;
    out.WriteObject(&object);
    platform::Archive in(out.Bytes());
    // The record refers to a layer and a line type, so the reader needs the document before it
    // reads the object.
    in.SetDocument(&doc);
    auto back = in.ReadObject<CDrawOleObj>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(in.Remaining(), 0u);
    platform::Archive again;
    again.WriteObject(back.get());
    // The same record, but for the identity each object takes for itself
    // (the saved one relinks parents).
    auto record = [](const platform::Archive& a) {
        std::string bytes(a.Bytes().begin(), a.Bytes().end());
        // Blanks the 8 identity bytes that start 18 bytes before the end, leaving the last 10 in
        // the comparison. The record must be at least 18 bytes long, or replace would throw.
        bytes.replace(bytes.size() - 18, 8, 8, '\0');
        return bytes;
    };
    EXPECT_EQ(record(again), record(out));
    EXPECT_EQ(back->GetExtents().xmax, 8);
    // Clone may return null, so a caller that copies entities has to test the result.
    EXPECT_EQ(back->Clone(), nullptr);

    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved and its pixels are read.
        QPainter painter(&image);
        XPainterDevice dc(painter);
        // At 0.1 units a pixel the 6 by 4 object covers 60 by 40 pixels.
        XPlanView view{0, 0, 0.1, 100, 100};
        back->Draw(dc, view, true);
    }
    const std::filesystem::path file = std::filesystem::path(KST_TEST_OUTPUT) / "embedded-object-frame.png";
    ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
    std::printf("embedded object: %s\n", file.c_str());
    int dark = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 100; ++y)
            dark += image.pixelColor(x, y) != QColor(Qt::white);
    // A frame 60 by 40 pixels, one pixel wide: its outline and nothing inside.
    EXPECT_GT(dark, 180);
    EXPECT_LT(dark, 230);
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));
}
