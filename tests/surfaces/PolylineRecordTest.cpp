/*
 * Saves polylines to an archive in memory and reads them back, checking that vertices, arcs, flags
 * and faces return and that damaged bytes are refused. Faces hold pointers to vertices of their
 * own polyline; in a record they refer to them by identity, and BindFaces turns those references
 * into pointers again. The reading archive is given a document first, whose header number decides
 * the layout expected of a vertex. The last test reads the flag word through dictionary variables
 * instead.
 */
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "settings/XDico.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/entities/EntityFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using kst::test::FakeDocument;

namespace {

// Two triangles over four vertices, sharing the edge from (10, 0) to (0, 10). The vertices go in
// first because the faces point at them, and the differing edge flags, 7 and 5, tell the faces
// apart after a reload.
std::unique_ptr<XPolyline> Surface() {
    auto p = std::make_unique<XPolyline>();
    for (auto [x, y, z] : {std::tuple{0.0, 0.0, 1.0}, {10.0, 0.0, 2.0}, {0.0, 10.0, 3.0}, {10.0, 10.0, 4.0}})
        p->AddVertex(std::make_unique<XVertex>(x, y, z));
    p->AddFace(std::make_unique<XMaille>(p->VertexAt(0), p->VertexAt(1), p->VertexAt(2)))->m_edgeFlags = 7;
    p->AddFace(std::make_unique<XMaille>(p->VertexAt(1), p->VertexAt(3), p->VertexAt(2)))->m_edgeFlags = 5;
    p->UpdateExtents();
    return p;
}

std::string Saved(XPolyline& p) {
    platform::Archive out;
    out.WriteObject(&p);
    return out.Bytes();
}

} // namespace

TEST(PolylineRecord, AClosed3DArcPolylineAndASurfaceComeBack) {
    FakeDocument doc;
    XPolyline p;
    p.AddVertex(std::make_unique<XVertex>(0, 0, 1));
    p.AddVertex(std::make_unique<XVertex>(10, 0, 2));
    p.AddVertex(std::make_unique<XVertex>(10, 10, 3));
    p.VertexAt(1)->m_bulge = 0.4;
    p.VertexAt(1)->m_arcAux = 7.5;
    p.VertexAt(1)->m_name = "not stored";
    p.m_reference[2] = 42;
    p.m_startWidth = 0.25, p.m_endWidth = 0.5;
    p.SetClosed(true);
    p.Set3D();
    p.UpdateExtents();
    platform::Archive in(Saved(p));
    in.SetDocument(&doc);
    auto back = in.ReadObject<XPolyline>();
    // Nothing may be left over: the reader has to take exactly the bytes the writer produced.
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(back->m_flags, XPolyline::kClosed | XPolyline::k3D);
    EXPECT_EQ(back->m_reference[2], 42);
    EXPECT_EQ(back->m_endWidth, 0.5);
    ASSERT_EQ(back->GetVertexList().size(), 3u);
    const XVertex& v = *back->VertexAt(1);
    EXPECT_EQ(v.m_bulge, 0.4);
    EXPECT_EQ(v.m_arcAux, 7.5);
    EXPECT_EQ(v.m_radius, p.VertexAt(1)->m_radius);
    EXPECT_EQ(v.m_arcCentre[0], p.VertexAt(1)->m_arcCentre[0]);
    EXPECT_EQ(v.m_flags, 32);
    EXPECT_EQ(v.m_z, 2);
    EXPECT_TRUE(v.m_name.empty());
    // The owner must be the polyline just read, not the one that was saved.
    EXPECT_EQ(v.m_pOwner, back.get());

    auto surface = Surface();
    platform::Archive again(Saved(*surface));
    again.SetDocument(&doc);
    auto model = again.ReadObject<XPolyline>();
    ASSERT_EQ(model->GetFaceList().size(), 2u);
    const XMaille& second = *model->GetFaceList().back();
    // The corners are compared as pointers, so they must lead to the reloaded model's own
    // vertices. A triangle leaves the fourth corner null.
    EXPECT_EQ(second.m_p[0], model->VertexAt(1));
    EXPECT_EQ(second.m_p[1], model->VertexAt(3));
    EXPECT_EQ(second.m_p[2], model->VertexAt(2));
    EXPECT_EQ(second.m_p[3], nullptr);
    EXPECT_EQ(second.m_edgeFlags, 5u);
}

TEST(PolylineRecord, OldVertexRecordsAndWideIdentities) {
    // A vertex of file version 56: 4-byte identities and code node reference.
    FakeDocument doc;
    XVertex v(1, 2, 3);
    v.m_codeNode = 0x01020304;
    platform::Archive out;
    v.Serialize(out);
    const std::string b = out.Bytes();
    // Fatal because the cuts below rest on fixed positions. They drop 4 bytes at 88, 96 and 196,
    // which turns the 200 bytes into 188.
    ASSERT_EQ(b.size(), 200u);
    const std::string old = b.substr(0, 88) + b.substr(92, 4) + b.substr(100, 92) + b.substr(192, 4);
    // Has to be set before the read, as the bytes themselves are cut to the layout of that
    // version.
    doc.header = 56;
    platform::Archive in(old);
    in.SetDocument(&doc);
    XVertex back;
    back.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(back.m_codeNode, 0x01020304u);
    EXPECT_EQ(back.m_y, 2);

    // Identities above 4 GiB bind faces through their low 32 bits.
    auto surface = Surface();
    // The counter is raised before use, so the vertices get the low halves 6, 7, 8 and 9 under the
    // same high half, 7.
    std::uint32_t low = 5;
    for (const auto& vertex : surface->GetVertexList())
        vertex->m_nSavedIdentity = (std::uint64_t(7) << 32) | ++low;
    auto& face = *surface->GetFaceList().front();
    // Reference 9 names the fourth vertex, so binding must move this face's third corner from
    // vertex 2 to vertex 3. The 0 stands for no fourth corner.
    face.m_ref[0] = 6, face.m_ref[1] = 7, face.m_ref[2] = 9, face.m_ref[3] = 0;
    // The other face needs references that match as well, or BindFaces would fail because of it.
    for (auto& f : surface->GetFaceList())
        if (f.get() != &face) f->m_ref[0] = 6, f->m_ref[1] = 7, f->m_ref[2] = 8, f->m_ref[3] = 0;
    ASSERT_TRUE(surface->BindFaces());
    EXPECT_EQ(face.m_p[2], surface->VertexAt(3));
    // No vertex has 99 as its low half, so the binding must report failure.
    face.m_ref[1] = 99;
    EXPECT_FALSE(surface->BindFaces());
}

TEST(PolylineRecord, DamagedRecordsFailTheLoad) {
    FakeDocument doc;
    auto surface = Surface();
    const std::string bytes = Saved(*surface);
    for (std::size_t cut : {bytes.size() - 1, bytes.size() / 2, std::size_t(40)}) {
        platform::Archive in(bytes.substr(0, cut));
        in.SetDocument(&doc);
        EXPECT_THROW(in.ReadObject<XPolyline>(), platform::ArchiveError) << cut;
    }
    // A face naming a vertex the polyline does not hold: the last face's
    // third reference sits before its edge flags, at the end of the record.
    std::string damaged = bytes;
    // The XOR flips four bits, so the byte changes whatever it held. The length stays the same, so
    // the failure comes from the reference and not from missing data.
    damaged[damaged.size() - 8] ^= 0x5A;
    platform::Archive in(damaged);
    in.SetDocument(&doc);
    EXPECT_THROW(in.ReadObject<XPolyline>(), platform::ArchiveError);
}

TEST(PolylineRecord, DictionaryRecordReadsTheFlagBits) {
    XPolyline p;
    p.SetClosed(true);
    p.m_flags |= XPolyline::kMesh;
    XDico dico;
    p.BindRecord(dico);
    // The polyline is bound to the dictionary first; the variables below are then looked up by
    // name in this category.
    ASSERT_EQ(dico.SetCategory("POLYLIGNE", &p), 1);
    for (auto [name, expected] :
         {std::pair{"POLYLIGNE.PLFERMEE", 1}, {"POLYLIGNE.PLTROISD", 0}, {"POLYLIGNE.PLMAILLAGE", 16}}) {
        // Both are made anew for each name, so a value left from the one before cannot satisfy the
        // check.
        XDicoVariable record;
        XDicoValue value;
        ASSERT_NE(dico.GetVariable(name, record), nullptr) << name;
        record.GetValue(value);
        EXPECT_EQ(value.m_nShort, expected) << name; // the bit as it stands in the word
    }
}
