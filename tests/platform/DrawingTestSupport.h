// Helpers of the drawing tests: running the DXF peers (ezdxf, ogrinfo), and a
// drawing that holds every kind of record and entity.
#pragma once

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbAttribute.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbEllipse.h"
#include "platform/drawing/DbHatch.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbMLeader.h"
#include "platform/drawing/DbMText.h"
#include "platform/drawing/DbPoint.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/DbPolylines.h"
#include "platform/drawing/DbRasterImage.h"
#include "platform/drawing/DbSolid.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/DbViewport.h"
#include "platform/drawing/Dictionary.h"
#include "platform/drawing/Group.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "tests/common/PeerCommand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace kst::test {

// The interpreter is looked for first, so the import is only tried where there is a Python to run
// it. An exit status of 0 means that the module loaded.
inline bool HasEzdxf() {
    return std::filesystem::exists("/usr/bin/python3") &&
           RunCommand("/usr/bin/python3 -c 'import ezdxf'").status == 0;
}

inline bool HasOgrinfo() {
    return std::filesystem::exists("/usr/bin/ogrinfo");
}

inline bool HasLibreCad() {
    return std::filesystem::exists("/usr/bin/librecad");
}

// Runs a Python script with Debian's interpreter; the script is written
// beside the files it works on.
inline PeerResult RunPython(const std::filesystem::path& folder, const std::string& script,
                            const std::string& args = "") {
    // The name is fixed, so a second script run in the same folder overwrites the first.
    std::filesystem::path file = folder / "peer.py";
    // The stream is a temporary that dies at the end of this statement, which flushes and closes
    // the script before the interpreter reads it. Kept in a named variable, it could still hold
    // part of the text in its buffer.
    std::ofstream(file) << script;
    // Only the script's path is quoted here. The arguments go to the command as they come, so a
    // caller quotes the paths it passes.
    return RunCommand("/usr/bin/python3 '" + file.string() + "' " + args);
}

// The DXF text with every handle replaced by its order of first appearance,
// so that two writings of equal databases compare equal.
inline std::string NormalizedDxf(const std::string& dxf) {
    std::istringstream in(dxf);
    std::string code, value, out;
    std::map<std::string, int> handles;
    // A DXF text is a run of line pairs, a group code and then its value. Both are read in one
    // condition, so a code without a value at the end stops the loop and is dropped.
    while (std::getline(in, code) && std::getline(in, value)) {
        int c = std::stoi(code);
        // These are the group codes whose value is a handle, either the object's own or a
        // reference to another object. A handle under a code left out here would keep its raw
        // value and make equal drawings compare different.
        bool isHandle = c == 5 || c == 105 || (c >= 320 && c <= 369) || (c >= 390 && c <= 399) ||
                        (c >= 480 && c <= 481) || c == 1005;
        // The map's size is read before emplace inserts, so the first handle becomes #0 and the
        // next new one #1. One already known keeps its number: 2F, 1A, 2F gives #0, #1, #0, so
        // references still point at the right object. The null handle 0 stays as it is, since it
        // names no object.
        if (isHandle && value != "0")
            value = "#" + std::to_string(handles.emplace(value, int(handles.size())).first->second);
        // The seed follows from how many handles were given out, not from what is drawn. Its name
        // and its value are two pairs: the first is already read, the second is read here, and
        // neither reaches the result.
        if (c == 9 && value == "$HANDSEED") {
            std::getline(in, code);
            std::getline(in, value);
            continue;
        }
        // The code goes back as it was read, padding included, so a difference in its layout still
        // shows in a comparison.
        out += code + "\n" + value + "\n";
    }
    return out;
}

using namespace platform::drawing;

// Fills a record before the table owns it and returns the id the table gives it. T can't be
// deduced from the arguments and is named by the caller, which also lets a generic lambda serve as
// fill.
template <class T>
inline ObjectId AddRecord(Database& db, ObjectId table, const std::string& name,
                          std::function<void(T&)> fill = {}) {
    auto rec = std::make_unique<T>();
    rec->SetName(name);
    if (fill) fill(*rec);
    return db.Open<SymbolTable>(table, OpenMode::ForWrite)->Add(std::move(rec));
}

// A drawing with every kind of table record and entity the database holds.
inline void BuildFullDrawing(Database& db) {
    // The order of the records matters: the layer below takes this linetype's id, and entities
    // further down take the ids of the linetype, the frozen layer and the text style.
    ObjectId dashed = AddRecord<LinetypeTableRecord>(db, db.LinetypeTableId(), "TIRETS", [](auto& lt) {
        lt.SetComments("Tirets __ __ __");
        // A positive length is a dash and a negative one a gap: 0.5 drawn, 0.25 left blank, then
        // again.
        lt.SetDashes({0.5, -0.25});
    });
    ObjectId topo = AddRecord<LayerTableRecord>(db, db.LayerTableId(), "TOPO", [&](auto& l) {
        l.SetColor(3);
        l.SetLinetypeId(dashed);
    });
    ObjectId frozen = AddRecord<LayerTableRecord>(db, db.LayerTableId(), "GELE", [](auto& l) {
        l.SetIsFrozen(true);
        l.SetIsOff(true);
        l.SetIsLocked(true);
        l.SetColor(200);
    });
    ObjectId style = AddRecord<TextStyleTableRecord>(db, db.TextStyleTableId(), "ROMANS", [](auto& s) {
        s.SetFileName("romans.shx");
        s.SetXScale(0.8);
        s.SetObliquingAngle(0.2);
    });
    db.SetClayer(topo);
    db.SetInsBase({1, 2, 0});

    // A block with two attribute definitions.
    ObjectId block;
    {
        auto rec = std::make_unique<BlockTableRecord>();
        rec->SetName("BORNE");
        rec->SetOrigin({0.5, 0.5, 0});
        block = db.Open<SymbolTable>(db.BlockTableId(), OpenMode::ForWrite)->Add(std::move(rec));
        // The block is filled through its id once the table holds it. The braces end the life of b
        // before the block references below read the entities.
        auto b = block.Open<BlockTableRecord>(OpenMode::ForWrite);
        b->AppendEntity(std::make_unique<DbCircle>(Point3d(0.5, 0.5, 0), 0.5));
        b->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0.5, 0), Point3d(1, 0.5, 0)));
        auto def = std::make_unique<DbAttributeDefinition>();
        def->SetTag("MATRICULE");
        def->SetPrompt("Matricule ?");
        def->SetTextString("0000");
        def->SetPosition({1.2, 0.5, 0});
        def->SetHeight(0.3);
        b->AppendEntity(std::move(def));
        // Unlike the first definition, this one sets neither prompt nor text, so the empty values
        // are covered too.
        auto hidden = std::make_unique<DbAttributeDefinition>();
        hidden->SetTag("ALTITUDE");
        hidden->SetFlags(DbAttributeDefinition::kInvisible);
        hidden->SetPosition({1.2, 0, 0});
        hidden->SetHeight(0.3);
        b->AppendEntity(std::move(hidden));
    }

    auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
    auto add = [&](std::unique_ptr<DbEntity> e) { return space->AppendEntity(std::move(e)); };
    {
        auto l = std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(100, 50, 2.5));
        l->SetColorIndex(1);
        l->SetLinetype(dashed);
        l->SetLinetypeScale(2.5);
        add(std::move(l));
    }
    add(std::make_unique<DbPoint>(Point3d(10, 20, 5)));
    {
        // The umbrella sign lies outside the Western code pages, so this text survives only where
        // the whole of Unicode is carried.
        auto t = std::make_unique<DbText>(Point3d(5, 5, 0), "Station S1 — ☂", 1.5);
        t->SetTextStyle(style);
        t->SetRotation(0.5);
        t->SetHorizontalMode(DbText::kCenter);
        // Centred text is placed by its alignment point, not by its position. The two differ here,
        // so taking one for the other would show.
        t->SetAlignmentPoint({6, 6, 0});
        add(std::move(t));
    }
    add(std::make_unique<DbArc>(Point3d(30, 30, 0), 5, 0.25, 2.5));
    {
        auto c = std::make_unique<DbCircle>(Point3d(40, 10, 1), 3);
        c->SetLayer(frozen);
        add(std::move(c));
    }
    add(std::make_unique<DbEllipse>(Point3d(60, 10, 0), Vector3d(4, 2, 0), 0.5));
    // Solids and traces give their corners row by row, the third above the first, and not around
    // the outline. Given in turn around it, they would draw a bow tie.
    add(std::make_unique<DbSolid>(Point3d(0, 60, 0), Point3d(5, 60, 0), Point3d(0, 65, 0),
                                  Point3d(5, 65, 0)));
    add(std::make_unique<DbTrace>(Point3d(10, 60, 0), Point3d(15, 60, 0), Point3d(10, 61, 0),
                                  Point3d(15, 61, 0)));
    {
        // A face, unlike a solid, takes its corners in turn around the outline.
        auto f = std::make_unique<DbFace>(Point3d(20, 60, 0), Point3d(25, 60, 1), Point3d(25, 65, 2),
                                          Point3d(20, 65, 1));
        f->SetEdgeVisible(2, false);
        add(std::move(f));
    }
    {
        auto p = std::make_unique<DbPolyline>();
        p->AddVertex({0, 70}, 0, 0.1, 0.2);
        // A bulge is the tangent of a quarter of the arc's angle and belongs to the segment that
        // starts at its vertex: 0.5 bends the side from (10, 70) to (10, 80) by about 106 degrees.
        p->AddVertex({10, 70}, 0.5);
        p->AddVertex({10, 80});
        p->SetClosed(true);
        p->SetElevation(3);
        add(std::move(p));
    }
    {
        // The polyline joins model space without vertices, which are then appended through its id.
        // The 3D polyline and the mesh below are built the same way.
        ObjectId id = add(std::make_unique<Db2dPolyline>());
        auto p = id.Open<Db2dPolyline>(OpenMode::ForWrite);
        p->SetElevation(1.5);
        for (Point3d v : {Point3d(20, 70, 1.5), Point3d(30, 70, 1.5), Point3d(30, 80, 1.5)}) {
            auto vx = std::make_unique<Db2dVertex>(v);
            vx->SetBulge(0.25);
            p->AppendVertex(std::move(vx));
        }
    }
    {
        ObjectId id = add(std::make_unique<Db3dPolyline>());
        auto p = id.Open<Db3dPolyline>(OpenMode::ForWrite);
        for (Point3d v : {Point3d(40, 70, 1), Point3d(50, 70, 2), Point3d(50, 80, 3)})
            p->AppendVertex(std::make_unique<Db3dPolylineVertex>(v));
        p->SetClosed(true);
    }
    {
        ObjectId id = add(std::make_unique<DbPolyFaceMesh>());
        auto m = id.Open<DbPolyFaceMesh>(OpenMode::ForWrite);
        for (Point3d v : {Point3d(60, 70, 0), Point3d(70, 70, 0), Point3d(70, 80, 1), Point3d(60, 80, 1)})
            m->AppendVertex(std::make_unique<DbPolyFaceMeshVertex>(v));
        // Face corners are numbers of the vertices above, counted from 1, so the four positions go
        // in first. 0 means no fourth corner, and a minus sign hides the edge that leaves that
        // vertex: here the one from 3 back to 1.
        m->AppendVertex(std::make_unique<DbFaceRecord>(std::array<int, 4>{1, 2, -3, 0}));
        m->AppendVertex(std::make_unique<DbFaceRecord>(std::array<int, 4>{1, 3, 4, 0}));
    }
    // Two references to the block, one scaled and turned, with attributes.
    for (int k = 0; k < 2; ++k) {
        auto r = std::make_unique<DbBlockReference>(Point3d(80 + 10 * k, 20, 0), block);
        // The first reference stays plain at x = 80; the second, at x = 90, is doubled in x and y
        // and turned.
        if (k) {
            r->SetScaleFactors({2, 2, 1});
            r->SetRotation(0.75);
        }
        Matrix3d placement = r->BlockTransform();
        ObjectId id = add(std::move(r));
        auto ref = id.Open<DbBlockReference>(OpenMode::ForWrite);
        placement = ref->BlockTransform();
        for (ObjectId e : block.Open<BlockTableRecord>()->Entities()) {
            auto def = e.Open<DbEntity>();
            // The block also holds a circle and a line. The cast gives null for them, so only the
            // two definitions yield attributes.
            auto* d = dynamic_cast<DbAttributeDefinition*>(def.get());
            if (!d) continue;
            auto a = std::make_unique<DbAttribute>();
            a->SetAttributeFromBlock(*d, placement);
            // The text is set after the definition has been applied, so it stands whatever text
            // the definition carries: B1 and B2 for the two references, 12.50 for the other tag.
            a->SetTextString(d->Tag() == "MATRICULE" ? "B" + std::to_string(k + 1) : "12.50");
            ref->AppendAttribute(std::move(a));
        }
    }
    {
        auto t = std::make_unique<DbMText>();
        t->SetLocation({0, 100, 0});
        // In the contents, \P breaks the line and the braces limit the colour change \C1 to one
        // word.
        t->SetContents("Première ligne\\Pdeuxième {\\C1;rouge}");
        t->SetTextHeight(2);
        t->SetWidth(40);
        t->SetAttachmentPoint(DbMText::kMiddleCenter);
        add(std::move(t));
    }
    {
        auto m = std::make_unique<DbMLeader>();
        m->SetContents("P12");
        m->SetTextLocation({110, 55, 0});
        m->SetTextHeight(2.5);
        MLeaderLine line;
        line.vertices = {Point3d(100, 40, 0), Point3d(105, 50, 0)};
        line.landingPoint = Point3d(108, 53.75, 0);
        m->AddLeaderLine(line);
        add(std::move(m));
    }
    {
        // The definition goes into its dictionary first, because the image refers to it by id.
        ObjectId defId;
        {
            auto images = db.Open<Dictionary>(db.ImageDictionaryId(true), OpenMode::ForWrite);
            auto def = std::make_unique<DbRasterImageDef>();
            def->SetSourceFileName("ortho.png");
            def->SetSize({640, 480});
            defId = images->SetAt("ORTHO", std::move(def));
        }
        auto img = std::make_unique<DbRasterImage>();
        space.Close();
        // add holds space by reference, so it works through this new opening without being made
        // again.
        space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        ObjectId id = add(std::move(img));
        auto i = id.Open<DbRasterImage>(OpenMode::ForWrite);
        i->SetImageDefId(defId);
        // The sides, 64 by 48, keep the 4 to 3 proportions of the 640 by 480 image.
        i->SetOrientation({120, 0, 0}, {64, 0, 0}, {0, 48, 0});
        i->SetDisplay(60, 40, 10);
    }
    {
        auto h = std::make_unique<DbHatch>();
        HatchLoop outer;
        // The loop doesn't repeat its first vertex at the end. Only the side from (150, 0) to
        // (150, 10) is an arc.
        outer.vertices = {{{140, 0}}, {{150, 0}, 0.4}, {{150, 10}}, {{140, 10}}};
        h->AppendLoop(outer);
        h->SetColorIndex(5);
        add(std::move(h));
        auto p = std::make_unique<DbHatch>();
        p->SetPattern(DbHatch::kPreDefined, "ANSI31");
        p->SetPatternScale(2);
        p->SetPatternAngle(0.5);
        HatchPatternLine pl;
        pl.angle = 0.785398;
        // The offset is at right angles to the 45 degree line, so neighbouring lines lie 2.2 times
        // the square root of 2 apart, about 3.11.
        pl.offset = {-2.2, 2.2};
        p->SetPatternLines({pl});
        HatchLoop loop;
        loop.vertices = {{{160, 0}}, {{170, 0}}, {{165, 8}}};
        p->AppendLoop(loop);
        add(std::move(p));
    }
    space.Close();
    // Paper space with its sheet viewport and one floating viewport.
    {
        auto paper = db.Open<BlockTableRecord>(db.PaperSpaceId(), OpenMode::ForWrite);
        auto sheet = std::make_unique<DbViewport>();
        sheet->SetNumber(1);
        sheet->SetCenterPoint({148.5, 105, 0});
        paper->AppendEntity(std::move(sheet));
        auto vp = std::make_unique<DbViewport>();
        vp->SetCenterPoint({100, 100, 0});
        vp->SetSize(150, 100);
        vp->SetViewCenter({80, 40});
        // 120 units of the model fill a height of 100 on the paper, a scale of 5/6, so the width
        // of 150 shows 180 units.
        vp->SetViewHeight(120);
        paper->AppendEntity(std::move(vp));
        paper->AppendEntity(std::make_unique<DbText>(Point3d(10, 10, 0), "Cartouche", 3.5));
    }
    // A group of the two first lines and extension data on the point.
    {
        // The indices below follow the order of appending in a model space that was empty at the
        // start: 0 is the line, 1 the point, 3 the arc. An entity added ahead of these would shift
        // them, and Open<DbPoint> needs the point at 1.
        auto entities = db.Open<BlockTableRecord>(db.ModelSpaceId())->Entities();
        auto groups = db.Open<Dictionary>(db.GroupDictionaryId(), OpenMode::ForWrite);
        ObjectId gid = groups->SetAt("RESEAU", std::make_unique<Group>());
        auto g = gid.Open<Group>(OpenMode::ForWrite);
        g->SetDescription("Réseau d'eau");
        g->Append(entities[0]);
        g->Append(entities[3]);
        entities[1]
            .Open<DbPoint>(OpenMode::ForWrite)
            ->SetXData("KST_TEST", {XDataItem::String("é"), XDataItem::Real(1.25),
                                    XDataItem::Integer(-3, 1070), XDataItem::Point({1, 2, 3}, 1010)});
    }
}

} // namespace kst::test
