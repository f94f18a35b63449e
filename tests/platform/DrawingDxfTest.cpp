#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbPoint.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

using namespace platform::drawing;
using kst::test::TempDir;

namespace {

const char* kAudit = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
for e in auditor.errors:
    print("ERROR", e.code, e.message)
for e in auditor.fixes:
    print("FIX", e.code, e.message)
for e in doc.modelspace():
    print("ENTITY", e.dxftype(), e.dxf.layer, e.dxf.color)
print("ERRORS", len(auditor.errors))
)";

void BuildSmall(Database& db) {
    ObjectId layer;
    {
        auto layers = db.Open<SymbolTable>(db.LayerTableId(), OpenMode::ForWrite);
        auto rec = std::make_unique<LayerTableRecord>();
        rec->SetName("TOPO");
        rec->SetColor(3);
        layer = layers->Add(std::move(rec));
    }
    auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
    auto line = std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(10, 5, 1));
    line->SetLayer(layer);
    line->SetColorIndex(1);
    space->AppendEntity(std::move(line));
    space->AppendEntity(std::make_unique<DbPoint>(Point3d(2, 3, 4)));
    space->AppendEntity(std::make_unique<DbText>(Point3d(1, 1, 0), "Borne €ÿ ✓", 2.5));
}

} // namespace

TEST(DrawingDxfTest, WrittenFilePassesTheAuditOfEzdxf) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TempDir dir;
    Database db;
    BuildSmall(db);
    DxfWriter::Write(db, dir / "small.dxf");
    auto r = kst::test::RunPython(dir.Path(), kAudit, "'" + (dir / "small.dxf").string() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ERRORS 0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ENTITY LINE TOPO 1"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ENTITY POINT 0 256"), std::string::npos) << r.output;
}
