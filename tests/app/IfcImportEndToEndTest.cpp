// "Charger IFC..." as the user reaches it from the drawing view: a model of a
// wall and a slab becomes faces on a layer per IFC class, placed where the
// model puts them; a damaged model is told in French and the drawing stays
// as it was.
#include "StartupFixture.h"

#include "cad/dwgview/CDwgViewer.h"
#include "document/XLayer.h"
#include "entities/XSolid.h"
#include "frame/CMainFrame.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/gui/Commands.h"
#include "surfaces/entities/XPolyline.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

#include <algorithm>
#include <map>

namespace {

// A wall 5 m long, 0.2 m thick and 3 m high at (10, 20), and a 5 x 4 m slab
// 0.25 m thick on top of it, each placed by its own local placement.
const char* const kWallAndSlab = R"(ISO-10303-21;
HEADER;
FILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');
FILE_NAME('mur-dalle.ifc','2026-12-30T12:00:00',(''),(''),'','','');
FILE_SCHEMA(('IFC4'));
ENDSEC;
DATA;
#1=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'Chantier',$,$,$,$,(#20),#10);
#10=IFCUNITASSIGNMENT((#11));
#11=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);
#20=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#21,$);
#21=IFCAXIS2PLACEMENT3D(#22,$,$);
#22=IFCCARTESIANPOINT((0.,0.,0.));
#23=IFCDIRECTION((0.,0.,1.));
#24=IFCDIRECTION((1.,0.,0.));
#30=IFCLOCALPLACEMENT($,#31);
#31=IFCAXIS2PLACEMENT3D(#32,#23,#24);
#32=IFCCARTESIANPOINT((10.,20.,0.));
#40=IFCRECTANGLEPROFILEDEF(.AREA.,$,#41,5.,0.2);
#41=IFCAXIS2PLACEMENT2D(#42,$);
#42=IFCCARTESIANPOINT((2.5,0.1));
#43=IFCEXTRUDEDAREASOLID(#40,#21,#23,3.);
#44=IFCSHAPEREPRESENTATION(#20,'Body','SweptSolid',(#43));
#45=IFCPRODUCTDEFINITIONSHAPE($,$,(#44));
#46=IFCWALL('2O2Fr$t4X7Zf8NOew3FLOH',$,'Mur 1',$,$,#30,#45,$,$);
#50=IFCLOCALPLACEMENT($,#51);
#51=IFCAXIS2PLACEMENT3D(#52,#23,#24);
#52=IFCCARTESIANPOINT((10.,20.,3.));
#53=IFCRECTANGLEPROFILEDEF(.AREA.,$,#54,5.,4.);
#54=IFCAXIS2PLACEMENT2D(#55,$);
#55=IFCCARTESIANPOINT((2.5,2.));
#56=IFCEXTRUDEDAREASOLID(#53,#21,#23,0.25);
#57=IFCSHAPEREPRESENTATION(#20,'Body','SweptSolid',(#56));
#58=IFCPRODUCTDEFINITIONSHAPE($,$,(#57));
#59=IFCSLAB('3a4T3tn3L5Ie5GmQxXBDna',$,'Dalle 1',$,$,#50,#58,$,.FLOOR.);
ENDSEC;
END-ISO-10303-21;
)";

// Sums up what the import put on one layer: how many faces, and the box around all of them.
struct LayerShapes {
    std::size_t faces = 0;
    // The members run xmin, ymin, xmax, ymax, zmax, zmin, with zmax before zmin. The box starts
    // inside out, each minimum at 1e300 and each maximum at -1e300, so the first entity's extents
    // replace all six.
    XEntityExtents box{1e300, 1e300, -1e300, -1e300, -1e300, 1e300};
};

class IfcImportEndToEndTest : public StartupTest {
protected:
    // Skipping here keeps the test bodies from running at all when the build defines no converter.
    void SetUp() override {
#ifndef KST_IFC_CONVERTER
        GTEST_SKIP() << "IFC++ is missing (tools/install-deps installs libifcplusplus-dev)";
#else
        ResumeModalLoops();
        // The converter program in the program folder, as the build puts it.
        fs::copy_file(KST_IFC_CONVERTER, m_program / "KestIfc");
#endif
    }

    // Gives null when the program does not start, so callers assert on the result before using it.
    CKestDoc* OpenOnDrawing(CKestApp& app) {
        if (!Start(app, "/dwg " + m_site)) return nullptr;
        app.m_pRuntime->MainFrame()->show();
        app.OpenViewOfClass(CDwgViewer::kClassName);
        // Handling one event can post others, so the queue is emptied several times before the
        // document is handed over.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        return app.GetCurrentDocument();
    }

    // Runs "Charger IFC..." with the file chosen in the file dialog.
    bool Import(CKestApp& app, const fs::path& file) {
        // Stays false unless a file dialog came up. True says only that the dialog was met, not
        // that the model was read, so the tests judge the outcome by the messages and the drawing.
        bool seen = false;
        // Set up before the command is sent, because a modal dialog holds the command until it is
        // closed.
        AnswerModal<QFileDialog>(
            [&](QFileDialog& dialog) {
                // Typed in its name field, as a user does: a name chosen
                // with selectFile is not put there once the field has the
                // focus, which it has from the second opening on.
                auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
                // The ASSERT macros return without a value, which this lambda allows and Import,
                // returning bool, does not.
                ASSERT_NE(name, nullptr);
                name->setText(QString::fromStdString(file.string()));
                // accept is protected in QFileDialog but public in QDialog. The call is virtual,
                // so the file dialog's own accept still runs.
                static_cast<QDialog&>(dialog).accept();
            },
            &seen);
        app.m_pRuntime->MainFrame()->OnCommand(platform::MakeCommand(35215, platform::kNotifyClicked),
                                               nullptr);
        return seen;
    }

    // Leaves out the site's own entities by keeping only layers whose name begins with "Ifc". An
    // XPolyline counts for each face in its list and an XSolid for one, so a box made as one
    // six-faced surface or as six solids gives 6 either way.
    static std::map<std::string, LayerShapes> ShapesByLayer(const CKestDoc& doc) {
        std::map<std::string, LayerShapes> out;
        for (const XEntity* e : doc.GetEntityList().Items()) {
            const auto* layer = dynamic_cast<const XLayer*>(e->m_pLayer);
            if (!layer || layer->m_strName.rfind("Ifc", 0) != 0) continue;
            // The first entity of a layer creates its entry here, with the inside-out box.
            LayerShapes& s = out[layer->m_strName];
            if (const auto* surface = dynamic_cast<const XPolyline*>(e))
                s.faces += surface->GetFaceList().size();
            else if (dynamic_cast<const XSolid*>(e))
                ++s.faces;
            const XEntityExtents& x = e->GetExtents();
            s.box.xmin = std::min(s.box.xmin, x.xmin);
            s.box.ymin = std::min(s.box.ymin, x.ymin);
            s.box.zmin = std::min(s.box.zmin, x.zmin);
            s.box.xmax = std::max(s.box.xmax, x.xmax);
            s.box.ymax = std::max(s.box.ymax, x.ymax);
            s.box.zmax = std::max(s.box.zmax, x.zmax);
        }
        return out;
    }

    // Counts what is in the drawing's model space, apart from the document's entity list, so the
    // tests can check both. Without a database the count is 0.
    static std::size_t DrawnObjects(const CKestDoc& doc) {
        const platform::drawing::Database* db = doc.GetDwgDatabase();
        return db ? db->ModelSpaceId().Open<platform::drawing::BlockTableRecord>()->Entities().size() : 0;
    }
};

TEST_F(IfcImportEndToEndTest, AWallAndASlabBecomeFacesOnTheLayersOfTheirClasses) {
    const fs::path model = m_dir / "mur-dalle.ifc";
    // The temporary stream closes at the end of this statement, so the whole model is on disk
    // before the import reads it.
    std::ofstream(model, std::ios::binary) << kWallAndSlab;
    CKestApp app;
    CKestDoc* doc = OpenOnDrawing(app);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(app.m_pRuntime->MainFrame()->IsCommandAnswered(35215)) << "not greyed";
    // The site may already have objects in the drawing, so only growth over this count is checked.
    const std::size_t before = DrawnObjects(*doc);
    ASSERT_TRUE(Import(app, model));
    for (const std::string& m : m_messages)
        ADD_FAILURE() << m;
    const std::map<std::string, LayerShapes> shapes = ShapesByLayer(*doc);
    ASSERT_EQ(shapes.size(), 2u) << ::testing::PrintToString(m_messages);
    // The wall's 5 x 0.2 profile is centred on (2.5, 0.1), so it spans 0 to 5 and 0 to 0.2; placed
    // at (10, 20, 0) and raised by 3, it fills x 10 to 15, y 20 to 20.2, z 0 to 3. The slab's 5 x
    // 4 profile, placed at z 3 and raised by 0.25, fills y 20 to 24, z 3 to 3.25.
    const struct {
        const char* layer;
        XEntityExtents box;
    } expected[] = {{"IfcWall", {10, 20, 15, 20.2, 3, 0}}, {"IfcSlab", {10, 20, 15, 24, 3.25, 3}}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.layer);
        // Checked first because at() throws on a missing key.
        ASSERT_TRUE(shapes.count(e.layer));
        const LayerShapes& s = shapes.at(e.layer);
        // A box has six sides: at least one face each.
        EXPECT_GE(s.faces, 6u);
        EXPECT_NEAR(s.box.xmin, e.box.xmin, 1e-6);
        EXPECT_NEAR(s.box.ymin, e.box.ymin, 1e-6);
        EXPECT_NEAR(s.box.zmin, e.box.zmin, 1e-6);
        EXPECT_NEAR(s.box.xmax, e.box.xmax, 1e-6);
        EXPECT_NEAR(s.box.ymax, e.box.ymax, 1e-6);
        EXPECT_NEAR(s.box.zmax, e.box.zmax, 1e-6);
        EXPECT_NE(doc->FindLayer(e.layer), nullptr);
    }
    EXPECT_GT(DrawnObjects(*doc), before);
    // The import changed the document, so both marks of change are cleared before the program is
    // left.
    doc->SetModifiedFlag(false);
    doc->m_bDataModified = false;
    app.ExitInstance();
}

TEST_F(IfcImportEndToEndTest, ADamagedModelIsToldAndTheDrawingStaysAsItWas) {
    const std::string whole = kWallAndSlab;
    // The first file stops halfway through the text. The second gives the slab a placement, #99,
    // that is defined nowhere, and the message must name it. The third is well formed but its DATA
    // section is empty.
    const struct {
        const char* name;
        std::string bytes;
        const char* said;
    } cases[] = {
        {"tronque.ifc", whole.substr(0, whole.size() / 2), "ne peut pas être lu"},
        {"reference.ifc",
         whole.substr(0, whole.find("#59=")) + "#59=IFCSLAB('x',$,$,$,$,#99,#58,$,$);\n" +
             whole.substr(whole.find("ENDSEC;\nEND-ISO")),
         "#99"},
        {"vide.ifc", whole.substr(0, whole.find("#1=")) + whole.substr(whole.find("ENDSEC;\nEND-ISO")),
         "aucun objet à dessiner"},
    };
    CKestApp app;
    CKestDoc* doc = OpenOnDrawing(app);
    ASSERT_NE(doc, nullptr);
    // Taken once, before the loop, so anything left behind by one case also fails the cases after
    // it.
    const std::size_t entities = doc->GetEntityList().GetCount(), drawn = DrawnObjects(*doc);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the single message expected below belongs to this import.
        m_messages.clear();
        const fs::path model = m_dir / c.name;
        std::ofstream(model, std::ios::binary) << c.bytes;
        ASSERT_TRUE(Import(app, model));
        ASSERT_EQ(m_messages.size(), 1u) << ::testing::PrintToString(m_messages);
        EXPECT_EQ(m_messages[0].rfind("Le fichier IFC " + model.string() + " ne peut pas être lu : ", 0), 0u)
            << m_messages[0];
        EXPECT_NE(m_messages[0].find(c.said), std::string::npos) << m_messages[0];
        EXPECT_EQ(doc->GetEntityList().GetCount(), entities);
        EXPECT_EQ(DrawnObjects(*doc), drawn);
        // A layer created and left empty would not show in either count, so it is looked for by
        // name.
        EXPECT_EQ(doc->FindLayer("IfcWall"), nullptr);
    }
    doc->SetModifiedFlag(false);
    doc->m_bDataModified = false;
    app.ExitInstance();
}

// The converter's own failures, from a converter that fails each way: told
// in French with what happened, and nothing of the model drawn.
TEST_F(IfcImportEndToEndTest, AConverterThatFailsIsToldAndTheDrawingStaysAsItWas) {
    // The model is the sound one of the first test, so each failure comes from the converter
    // alone.
    const fs::path model = m_dir / "mur-dalle.ifc";
    std::ofstream(model, std::ios::binary) << kWallAndSlab;
    // Each script stands in for the converter. The first kills itself with a segmentation fault,
    // signal 11; the second complains and exits with 2; the third writes the start of an output to
    // the path in its second argument and ends normally, so only the content can show that it is
    // incomplete.
    const struct {
        const char* name;
        const char* script;
        const char* said;
    } cases[] = {
        {"crash", "kill -SEGV $$", "le convertisseur IFC s'est arrêté sur une erreur (signal 11)"},
        {"refusal", "echo 'Entity #46: unexpected attribute' >&2; exit 2",
         "le modèle ne peut pas être lu par le convertisseur IFC"},
        {"half written", "printf 'KESTRANE-IFC 1\\nP\\tIfcWall\\tMur 1\\n' > \"$2\"",
         "la sortie du convertisseur IFC est incomplète"},
    };
    CKestApp app;
    CKestDoc* doc = OpenOnDrawing(app);
    ASSERT_NE(doc, nullptr);
    const std::size_t entities = doc->GetEntityList().GetCount(), drawn = DrawnObjects(*doc);
    const fs::path converter = m_program / "KestIfc";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp put the real converter at this path; removing it makes the script a new file,
        // whatever permissions the old one had.
        fs::remove(converter);
        std::ofstream(converter) << "#!/bin/sh\n" << c.script << "\n";
        // A file written through a stream is not executable, so the script could not be started
        // without this.
        fs::permissions(converter, fs::perms::owner_all);
        m_messages.clear();
        ASSERT_TRUE(Import(app, model));
        ASSERT_EQ(m_messages.size(), 1u) << ::testing::PrintToString(m_messages);
        // The reason must follow the file's path directly here; whatever comes after it is left
        // free.
        EXPECT_EQ(
            m_messages[0].rfind("Le fichier IFC " + model.string() + " ne peut pas être lu : " + c.said, 0),
            0u)
            << m_messages[0];
        EXPECT_EQ(doc->GetEntityList().GetCount(), entities);
        EXPECT_EQ(DrawnObjects(*doc), drawn);
        EXPECT_EQ(doc->FindLayer("IfcWall"), nullptr);
    }
    doc->SetModifiedFlag(false);
    doc->m_bDataModified = false;
    app.ExitInstance();
}

} // namespace
