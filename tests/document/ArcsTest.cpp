// Arcs, circles and solids in a site: its file, its DWG drawing and DXF (read
// by ezdxf), its DGN companion (read by ogrinfo), drawings written by ezdxf,
// and the command that turns arcs into polylines.
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "entities/XArc.h"
#include "entities/XBlock.h"
#include "entities/XCircle.h"
#include "entities/XDisplaySettings.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XSolid.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace platform::drawing;

namespace {

// Stands in for the system clock, so the dates a usage record takes do not vary between saves. The
// test that compares saved files byte for byte needs this.
platform::DateTime FixedClock() {
    return platform::DateTime::FromParts(2026, 12, 16, 10, 0, 0);
}

// Angles are in radians, counted from the start to the end of the arc: the 0.5 and 2.0 used below
// come out in DXF as 28.6479 and 114.5916 degrees. The fields are set directly, so UpdateExtents
// has to come after the last of them.
std::unique_ptr<XArc> Arc(double cx, double cy, double r, double s, double e) {
    auto arc = std::make_unique<XArc>();
    arc->m_center[0] = cx, arc->m_center[1] = cy, arc->m_radius = r;
    arc->m_startAngle = s, arc->m_endAngle = e;
    arc->UpdateExtents();
    return arc;
}

// A circle is built from its bounding box, not from a centre and a radius. Centre (-4, 3) with
// radius 2.5 gives the box -6.5, 0.5 to -1.5, 5.5, from which the DXF test expects the same centre
// and radius back.
std::unique_ptr<XCircle> Circle(double cx, double cy, double r) {
    return std::make_unique<XCircle>(XEntityExtents{cx - r, cy - r, cx + r, cy + r, 0, 0});
}

// Counts exact types only: typeid does not match an object of a class derived from T, as
// dynamic_cast would. Empty slots are tested first, because typeid on a dereferenced null pointer
// throws.
template <class T> int Count(const CKestDoc& doc) {
    int n = 0;
    for (std::ptrdiff_t i = 0; i < doc.m_lstEntities.GetCount(); ++i)
        if (doc.m_lstEntities[i] && typeid(*doc.m_lstEntities[i]) == typeid(T)) ++n;
    return n;
}

// The clock, the display settings, the polyline maker and the current document are shared by the
// whole process. SetUp replaces or records them and TearDown puts them back, so a test may change
// them freely without affecting the next one.
class ArcsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CStatistiqueUser::SetClock(&FixedClock);
        m_saved = XDisplaySettings::Current();
        // Has to be read before InstallPolylineMaker, or TearDown would put back the maker
        // installed here instead of the earlier one.
        m_maker = XPolylineMaker::Get();
        InstallPolylineMaker();
    }
    void TearDown() override {
        CStatistiqueUser::SetClock(nullptr);
        XDisplaySettings::Current() = m_saved;
        XPolylineMaker::Set(m_maker);
        // The tests' documents are locals of the test body and are already destroyed at this
        // point, so none of them may remain the current one.
        XEntityDocument::SetCurrent(nullptr);
    }
    // A new site drawing into a DWG database, holding an arc, a circle, a
    // solid, a trace and a face.
    void FillDwgSite(CKestDoc& doc) {
        // ASSERT macros need a function returning void, which is why the document is filled
        // through a reference rather than returned.
        ASSERT_TRUE(doc.OnNewDocument());
        // The database must be in place before the first AddEntity: entities get their counterpart
        // in the drawing as they are added, and the DXF test writes out the database alone.
        doc.m_pDwgDatabase = std::make_shared<Database>();
        XEntityDocument::SetCurrent(&doc);
        // The order of these five is relied on: the record test reads them back by index, the arc
        // at 0, the circle at 1, the trace at 3 and the face at 4.
        doc.AddEntity(Arc(10, 20, 5, 0.5, 2.0));
        doc.AddEntity(Circle(-4, 3, 2.5));
        doc.AddEntity(std::make_unique<XSolid>(XEntityExtents{0, 0, 4, 2, 0, 0}, XSolid::kSolid));
        doc.AddEntity(std::make_unique<XSolid>(XEntityExtents{5, 0, 6, 1, 0, 0}, XSolid::kTrace));
        auto face = std::make_unique<XSolid>(XEntityExtents{0, 5, 4, 7, 0, 0}, XSolid::kFace);
        // 5 is 0101 in binary. The DXF test expects the other two bits, 1010 or 10, as the face's
        // invisible edges.
        face->m_edgeFlags = 5;
        doc.AddEntity(std::move(face));
    }
    static std::string Write(CKestDoc& doc) {
        platform::Archive ar;
        doc.Serialize(ar);
        return ar.Bytes();
    }
    static void Read(CKestDoc& doc, std::string bytes) {
        platform::Archive ar(std::move(bytes));
        doc.Serialize(ar);
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    // A copy, not a reference, since tests change the current settings in place.
    XDisplaySettings m_saved;
    // Not owned: held only to be handed back in TearDown.
    XPolylineMaker* m_maker = nullptr;
};

} // namespace

TEST_F(ArcsTest, RecordsOfArcsCirclesAndSolidsReadBackAndATruncatedOneFails) {
    CKestDoc doc;
    FillDwgSite(doc);
    // The entities through the object protocol, by class name, as a site
    // file's record of drawing objects holds them: read back and written
    // again, they give records of the same size (each new entity takes an
    // identity of its own).
    auto write = [&](const std::vector<std::unique_ptr<XEntity>>& list) {
        platform::Archive out;
        out.SetDocument(static_cast<XEntityDocument*>(&doc));
        out.WriteObjectArray(list);
        return out.Bytes();
    };
    auto read = [&](const std::string& bytes) {
        std::vector<std::unique_ptr<XEntity>> list;
        platform::Archive in(bytes);
        in.SetDocument(static_cast<XEntityDocument*>(&doc));
        in.ReadObjectArray(list);
        // Reading must use up exactly what writing produced. A field read too short or too long
        // would otherwise shift everything after it.
        EXPECT_EQ(in.Remaining(), 0u);
        return list;
    };
    const std::string first = write(doc.m_lstEntities.Vector());
    const auto back = read(first);
    ASSERT_EQ(back.size(), 5u);
    EXPECT_NE(dynamic_cast<XArc*>(back[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<XCircle*>(back[1].get()), nullptr);
    EXPECT_EQ(static_cast<XSolid&>(*back[4]).m_edgeFlags, 5);
    EXPECT_EQ(static_cast<XSolid&>(*back[3]).m_kind, XSolid::kTrace);
    const std::string second = write(back);
    EXPECT_EQ(second.size(), first.size());
    // Only the opening bytes are compared as content, because the new identities make the records
    // differ further on.
    EXPECT_EQ(second.substr(0, 40), first.substr(0, 40));

    // Losing its last 40 bytes makes the data end before the array is complete. The reader must
    // then throw rather than return a shorter list as if it were whole.
    platform::Archive cut(first.substr(0, first.size() - 40));
    cut.SetDocument(static_cast<XEntityDocument*>(&doc));
    std::vector<std::unique_ptr<XEntity>> partial;
    EXPECT_THROW(cut.ReadObjectArray(partial), platform::ArchiveError);
}

TEST_F(ArcsTest, TheirDxfPassesEzdxfAuditAndReadsAsWritten) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    CKestDoc doc;
    FillDwgSite(doc);
    const auto file = dir / "arcs.dxf";
    // The writer is given the database, not the document's entity list, so ezdxf judges the
    // counterparts made by AddEntity.
    DxfWriter::Write(*doc.GetDwgDatabase(), file);
    const std::string script = R"(import ezdxf, sys
doc = ezdxf.readfile(sys.argv[1])
print(len(doc.audit().errors))
msp = doc.modelspace()
a = msp.query('ARC')[0]
print('ARC %.3f %.3f %.3f %.4f %.4f' % (a.dxf.center.x, a.dxf.center.y, a.dxf.radius, a.dxf.start_angle, a.dxf.end_angle))
c = msp.query('CIRCLE')[0]
print('CIRCLE %.3f %.3f %.3f' % (c.dxf.center.x, c.dxf.center.y, c.dxf.radius))
s = msp.query('SOLID')[0]
print('SOLID ' + ' '.join('%g,%g' % (s.dxf.get(k).x, s.dxf.get(k).y) for k in ('vtx0', 'vtx1', 'vtx2', 'vtx3')))
print('TRACE %d' % len(msp.query('TRACE')))
f = msp.query('3DFACE')[0]
print('3DFACE %d' % f.dxf.invisible)
)";
    const auto result = kst::test::RunPython(dir.Path(), script, "'" + file.string() + "'");
    // The lines are taken in the order the script prints them. A print added or moved there needs
    // the same change here.
    std::istringstream lines(result.output);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "0") << result.output;
    std::getline(lines, line);
    // Radians have become degrees: 0.5 x 180 / pi = 28.6479 and 2.0 x 180 / pi = 114.5916.
    EXPECT_EQ(line, "ARC 10.000 20.000 5.000 28.6479 114.5916") << result.output;
    std::getline(lines, line);
    EXPECT_EQ(line, "CIRCLE -4.000 3.000 2.500");
    std::getline(lines, line);
    // The box 0,0 to 4,2 gives lower left, lower right, upper left, upper right. Joined up in that
    // order the corners would draw a bow tie, so code that needs the outline must swap the last
    // two.
    EXPECT_EQ(line, "SOLID 0,0 4,0 0,2 4,2"); // the crossed order of the files
    std::getline(lines, line);
    EXPECT_EQ(line, "TRACE 1");
    std::getline(lines, line);
    // Bit n hides edge n, counted from 0: 10 = 2 + 8, so bits 1 and 3 are set.
    EXPECT_EQ(line, "3DFACE 10"); // edges 1 and 3 hidden
}

TEST_F(ArcsTest, BlocksWrittenByEzdxfComeBackAndExplodeWhereEzdxfPutsThem) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    const auto file = dir / "block.dxf";
    // The script does two jobs: it saves the file to be read here and prints where ezdxf itself
    // places the arc and the circle of the reference, as the expected result.
    const std::string script = R"(import ezdxf, sys
doc = ezdxf.new('R2000')
b = doc.blocks.new('REGARD')
b.add_arc((1, 0), 2, 0, 90)
b.add_circle((0, 1), 1.5)
b.add_ellipse((3, 3), major_axis=(4, 0), ratio=0.5)
b.add_solid([(0, 0), (4, 0), (0, 2), (4, 2)])
b.add_trace([(0, 0), (1, 0), (0, 1), (1, 1)])
b.add_3dface([(0, 0, 0), (4, 0, 0), (4, 2, 0), (0, 2, 0)])
msp = doc.modelspace()
r = msp.add_blockref('REGARD', (10, 20), dxfattribs={'xscale': 2, 'yscale': 2, 'rotation': 30})
doc.saveas(sys.argv[1])
for e in r.virtual_entities():
    if e.dxftype() in ('ARC', 'CIRCLE'):
        print('%s %.6f %.6f %.6f' % (e.dxftype(), e.dxf.center.x, e.dxf.center.y, e.dxf.radius))
)";
    const auto peer = kst::test::RunPython(dir.Path(), script, "'" + file.string() + "'");
    ASSERT_EQ(peer.status, 0) << peer.output;

    CKestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // Ownership passes from the reader's result to the shared pointer the document holds.
    doc.m_pDwgDatabase = std::shared_ptr<Database>(DxfReader::Read(file).release());
    XEntityDocument::SetCurrent(&doc);
    ObjectId record;
    {
        // The table is open only within this scope, so it is closed again before the block record
        // is read. Only the id is carried out.
        auto table = doc.m_pDwgDatabase->BlockTableId().Open<SymbolTable>();
        record = table->GetAt("REGARD");
    }
    ASSERT_FALSE(record.IsNull());
    auto block = std::make_unique<XBlock>();
    block->m_document = &doc;
    ASSERT_TRUE(block->ReadDwgBlockRecord(record));
    const auto& members = block->GetEntities();
    // One entity for each of the script's six, in the order it added them; the checks below go by
    // that index.
    ASSERT_EQ(members.size(), 6u);
    EXPECT_EQ(members[0]->m_nKind, XArc::kKind);
    EXPECT_EQ(members[1]->m_nKind, XCircle::kKind);
    ASSERT_EQ(members[2]->m_nKind, XCircle::kKind);
    // The major half axis is 4 and the ratio 0.5 makes the minor one 2, so the circle that
    // replaces the ellipse has radius (4 + 2) / 2 = 3.
    EXPECT_DOUBLE_EQ(static_cast<XCircle*>(members[2])->m_radius, 3); // the ellipse's mean radius
    // Solid, trace and face share one class and differ by m_kind, expected to be 0, 1 and 2 in the
    // order the script adds them.
    for (int i = 0; i < 3; ++i) {
        auto* solid = dynamic_cast<XSolid*>(members[3 + i]);
        ASSERT_NE(solid, nullptr);
        EXPECT_EQ(solid->m_kind, std::uint32_t(i));
    }
    // The reference below knows its block only by name, so the document must hold the block before
    // Explode is called. The move also ends the use of the local pointer.
    doc.AddBlock(std::move(block));

    // The reference explodes into copies where ezdxf puts them.
    XInsert reference;
    reference.m_pDoc = &doc;
    reference.m_blockName = "REGARD";
    reference.m_insertion[0] = 10, reference.m_insertion[1] = 20;
    reference.m_scaleX = reference.m_scaleY = 2;
    // The script's 30 degrees, in radians.
    reference.m_rotation = M_PI / 6;
    // Exploded copies are looked for from this index on, which relies on new entities going to the
    // end of the list.
    const std::ptrdiff_t before = doc.m_lstEntities.GetCount();
    EXPECT_EQ(reference.Explode(nullptr, false, nullptr, -3, 1, 1, 1, false), 1);
    std::ostringstream made;
    for (std::ptrdiff_t i = before; i < doc.m_lstEntities.GetCount(); ++i) {
        char line[128];
        if (auto* arc = dynamic_cast<XArc*>(doc.m_lstEntities[i])) {
            // Same layout and six decimals as the script's print, so that the results can be
            // compared as text.
            std::snprintf(line, sizeof line, "ARC %.6f %.6f %.6f\n", arc->m_center[0], arc->m_center[1],
                          arc->m_radius);
            made << line;
        } else if (auto* circle = dynamic_cast<XCircle*>(doc.m_lstEntities[i])) {
            std::snprintf(line, sizeof line, "CIRCLE %.6f %.6f %.6f\n", circle->m_center[0],
                          circle->m_center[1], circle->m_radius);
            made << line;
        }
    }
    // ezdxf keeps the ellipse an ellipse: compare the arc and the circle.
    std::istringstream expected(peer.output), got(made.str());
    std::string e, g;
    // Arc centre (1, 0) is scaled to (2, 0), turned 30 degrees to (1.732051, 1) and moved to
    // (11.732051, 21), with radius 4. Circle centre (0, 1) ends at (9, 21.732051), with radius 3.
    // The ellipse gives a third line in the copies that has no match in the script's output, so
    // the loop stops at two.
    for (int i = 0; i < 2; ++i) {
        std::getline(expected, e);
        std::getline(got, g);
        EXPECT_EQ(g, e);
    }

    // Scales that differ in X and Y cannot explode curves.
    std::vector<std::string> shown;
    const XMessageHandler previous = SetXMessageHandler([&](unsigned int, const std::string& text) {
        shown.push_back(text);
        return kIdOk;
    });
    // X stays at 2, so a circle would have to become an ellipse. Explode must return 0, add
    // nothing and show a single message.
    reference.m_scaleY = 1;
    const std::ptrdiff_t count = doc.m_lstEntities.GetCount();
    EXPECT_EQ(reference.Explode(nullptr, false, nullptr, -3, 1, 1, 1, false), 0);
    // The handler refers to a local vector, so the previous one is put back before that vector
    // goes out of scope.
    SetXMessageHandler(previous);
    EXPECT_EQ(doc.m_lstEntities.GetCount(), count);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("rapports d'échelles en X et Y différents"), std::string::npos);
}

TEST_F(ArcsTest, TheCommandTurnsEveryArcIntoAPolyline) {
    CKestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.m_pDwgDatabase = std::make_shared<Database>();
    XEntityDocument::SetCurrent(&doc);
    auto arc = Arc(0, 0, 2, 0, 3 * M_PI / 2);
    // The document takes over the arc, so a plain pointer is kept to reach its drawing id.
    XArc* kept = arc.get();
    doc.AddEntity(std::move(arc));
    doc.AddEntity(Arc(5, 5, 1, 0, 1));
    doc.AddEntity(Circle(0, 0, 1));
    // The id is copied while the arc still exists. The command replaces the arcs, so the pointer
    // must not be used after it, whereas the id can still be asked whether its object was erased.
    const ObjectId mirror = kept->m_idDwg;
    ASSERT_FALSE(mirror.IsNull());

    std::vector<std::string> asked;
    // The handler captures this by reference, so changing it between the two runs changes the
    // reply.
    int answer = kIdNo;
    const XMessageHandler previous = SetXMessageHandler([&](unsigned int, const std::string& text) {
        asked.push_back(text);
        return answer;
    });
    // Answering no must leave both arcs as they are.
    doc.OnModificationArcs();
    EXPECT_EQ(Count<XArc>(doc), 2);
    answer = kIdYes;
    doc.OnModificationArcs();
    SetXMessageHandler(previous);
    // One question for each run of the command, not one for each arc.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "Voulez-vous transformer tous les arcs du dessin en polylignes?");
    EXPECT_EQ(Count<XArc>(doc), 0);
    EXPECT_EQ(Count<XPolyline>(doc), 2);
    EXPECT_EQ(Count<XCircle>(doc), 1);
    // Replacing the arc in the site is not enough: its counterpart in the database has to go as
    // well.
    EXPECT_TRUE(mirror.IsErased());
}

TEST_F(ArcsTest, ArcsAndCirclesOfADgnSiteComeBackFromItsCompanion) {
    // The mode is held both in the display settings and in the application services, and the two
    // are set together.
    XDisplaySettings::Current().dwgBackEnd = false;
    app.dwgMode = false;
    const auto site = dir / "Bordure.kst";
    const auto companion = dir / "Bordure-fdp.dgn";
    {
        // This scope destroys the first document before the site is reopened, so whatever is found
        // afterwards came from the files.
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        doc.OnNewDocument();
        doc.LoadDrawingAtOpening();
        doc.AddEntity(Arc(10, 20, 5, 0.5, 2.0));
        doc.AddEntity(Circle(-4, 3, 2.5));
        doc.SetPathName(site.string());
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
        EXPECT_TRUE(doc.SaveModified());
    }
    ASSERT_TRUE(std::filesystem::exists(companion));
    // Without ogrinfo only this outside check is left out; the reopening below is still tested.
    if (kst::test::HasOgrinfo()) {
        const auto listing = kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + companion.string() + "'");
        EXPECT_NE(listing.output.find("Type (Integer) = 16"), std::string::npos) << listing.output;
        EXPECT_NE(listing.output.find("Type (Integer) = 15"), std::string::npos) << listing.output;
    }
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    ASSERT_TRUE(doc.OpenSiteFile(site.string()));
    // The drawing is loaded as a separate step after the site file, and the entities are counted
    // only once both are done.
    ASSERT_TRUE(doc.LoadDrawingAtOpening());
    EXPECT_EQ(Count<XArc>(doc), 1);
    EXPECT_EQ(Count<XCircle>(doc), 1);
    for (std::ptrdiff_t i = 0; i < doc.m_lstEntities.GetCount(); ++i)
        if (auto* arc = dynamic_cast<XArc*>(doc.m_lstEntities[i])) {
            // The file keeps angles to a millionth of a degree or so.
            EXPECT_NEAR(arc->m_radius, 5, 1e-6);
            // The tolerance is in radians: a millionth of a degree is about 1.7e-8 radian, well
            // inside 1e-6.
            EXPECT_NEAR(arc->m_startAngle, 0.5, 1e-6);
            EXPECT_NEAR(arc->m_endAngle, 2.0, 1e-6);
        }
}

// A site drawn in either mode, opened, saved, opened and saved again: the
// site file and its drawing come out byte for byte the same.
TEST_F(ArcsTest, ASiteSavedReopenedAndSavedAgainIsTheSameFiles) {
    for (const bool dwg : {true, false}) {
        SCOPED_TRACE(dwg ? "DWG" : "DGN");
        XDisplaySettings::Current().dwgBackEnd = dwg;
        app.dwgMode = dwg;
        // Both modes share one temporary folder, so each has its own site name. The drawing's name
        // is the site's with -fdp added, and in DWG mode it is saved as DXF.
        const auto site = dir / (dwg ? "Regard.kst" : "Bordure.kst");
        const auto companion = dir / (dwg ? "Regard-fdp.dxf" : "Bordure-fdp.dgn");
        // Read in binary so that no byte is translated. A file that cannot be opened gives an
        // empty string.
        auto bytes = [](const std::filesystem::path& p) {
            std::ifstream in(p, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        {
            CKestDoc doc;
            XEntityDocument::SetCurrent(&doc);
            ASSERT_TRUE(doc.OnNewDocument());
            // The usage record File New gives a new site.
            doc.m_pCurStatistique = doc.m_arrStatistiques.Add(std::make_unique<CStatistiqueUser>());
            doc.m_pCurStatistique->m_strUser = app.GetOperatorNames();
            doc.LoadDrawingAtOpening();
            doc.AddEntity(Arc(10, 20, 5, 0.5, 2.0));
            doc.AddEntity(Circle(-4, 3, 2.5));
            doc.AddEntity(std::make_unique<XLine>(XEntityExtents{0, 0, 10, 5, 0, 0}, 0));
            // Solids are added in DWG mode only, hence the count of 3 or 0 after reopening.
            if (dwg) {
                doc.AddEntity(std::make_unique<XSolid>(XEntityExtents{0, 0, 4, 2, 0, 0}, XSolid::kSolid));
                doc.AddEntity(std::make_unique<XSolid>(XEntityExtents{5, 0, 6, 1, 0, 0}, XSolid::kTrace));
                auto face = std::make_unique<XSolid>(XEntityExtents{0, 5, 4, 7, 0, 0}, XSolid::kFace);
                face->m_edgeFlags = 5;
                doc.AddEntity(std::move(face));
            }
            doc.SetPathName(site.string());
            ASSERT_TRUE(doc.OnSaveDocument(site.string()));
        }
        std::vector<std::pair<std::string, std::string>> saved;
        // Each save overwrites the same two files, so their contents are copied into memory before
        // the next one.
        saved.emplace_back(bytes(site), bytes(companion));
        for (int round = 0; round < 2; ++round) {
            CKestDoc doc;
            XEntityDocument::SetCurrent(&doc);
            ASSERT_TRUE(doc.OpenSiteFile(site.string()));
            ASSERT_TRUE(doc.LoadDrawingAtOpening());
            EXPECT_EQ(Count<XArc>(doc), 1);
            EXPECT_EQ(Count<XCircle>(doc), 1);
            EXPECT_EQ(Count<XSolid>(doc), dwg ? 3 : 0);
            ASSERT_TRUE(doc.OnSaveDocument(site.string()));
            saved.emplace_back(bytes(site), bytes(companion));
        }
        // Two missing drawings would both read as empty and compare equal, so there must be real
        // content before the comparison means anything.
        ASSERT_FALSE(saved[1].second.empty());
        // Opened and saved: the same files as the first save, and again.
        for (std::size_t i = 1; i < saved.size(); ++i) {
            // Comparing inside EXPECT_TRUE keeps a failure from printing two whole files, as
            // EXPECT_EQ would.
            EXPECT_TRUE(saved[i].first == saved[0].first) << "site file, save " << i;
            EXPECT_TRUE(saved[i].second == saved[0].second) << "drawing, save " << i;
        }
        if (dwg && kst::test::HasEzdxf()) {
            // The drawing as saved after a reopening, its handles those it was read with.
            const auto audit =
                kst::test::RunPython(dir.Path(),
                                     "import ezdxf, sys\nd = ezdxf.readfile(sys.argv[1])\na = d.audit()\n"
                                     "print(len(a.errors), len(a.fixes), len(d.modelspace()))\n",
                                     "'" + companion.string() + "'");
            // No errors, no fixes and six entities: the arc, the circle, the line, the solid, the
            // trace and the face.
            EXPECT_EQ(audit.output, "0 0 6\n") << audit.output;
        }
    }
}
