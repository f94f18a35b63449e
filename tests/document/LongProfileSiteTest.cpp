// A long profile is one of the site's drawing objects: saved with the site
// and read back with its generatrices, rows and cells, drawn again.
#include "FakeAppServices.h"
#include "document/CKestDoc.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/profiles/XProfil.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

XProfil* FindProfile(CKestDoc& doc) {
    for (XEntity* e : doc.m_lstEntities.Items())
        if (auto* profile = dynamic_cast<XProfil*>(e)) return profile;
    return nullptr;
}

} // namespace

TEST(LongProfileSite, AProfileComesBackWithTheSite) {
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
    doc.OnNewDocument();
    auto* polyline = new XPolyline();
    polyline->m_pDoc = &doc;
    for (auto [x, z] : {std::pair{0.0, 100.0}, {20.0, 101.0}, {20.0, 105.0}, {30.0, 104.0}})
        polyline->AddVertex(std::make_unique<XVertex>(x, 0.0, z));
    polyline->UpdateExtents();
    static_cast<XEntityDocument&>(doc).AddEntityToLayer(doc.GetCurrentEntityLayer(), polyline, false, true);
    const double insertion[3] = {1000, 5000, 0};
    auto* profile = new XProfil(polyline, "TN", 200, 100, 95, insertion);
    ASSERT_EQ(profile->m_generatrices.size(), 1u);
    CLigneProfil& row = profile->AddLigne(profile->m_generatrices[0].get());
    row.m_strTitre = "Altitudes";
    row.m_nTypes[0] = 1;
    for (std::size_t i = 0; i < 3; ++i)
        row.AddCell(polyline->VertexAt(i), polyline->VertexAt(i + 1)).m_strTextes[2] =
            "h" + std::to_string(i);
    profile->GenerateDessin();
    const std::size_t components = profile->m_components.size();
    static_cast<XEntityDocument&>(doc).AddEntityToLayer(doc.GetCurrentEntityLayer(), profile, false, true);
    const std::string path = (dir / "Profil.kst").string();
    ASSERT_TRUE(doc.OnSaveDocument(path));

    CKestDoc back;
    ASSERT_TRUE(back.ReadSiteFile(path));
    XProfil* read = FindProfile(back);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_dPlanComp, 95);
    ASSERT_EQ(read->m_generatrices.size(), 1u);
    const XPolyline* source = read->m_generatrices[0]->GetPolyline();
    ASSERT_EQ(source->GetVertexList().size(), 4u);
    EXPECT_FALSE(back.IsInEntityList(source));
    ASSERT_EQ(read->m_lignes.size(), 1u);
    ASSERT_EQ(read->m_lignes[0]->GetLinkedCells().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const CCellProfil& cell = *read->m_lignes[0]->m_cells[i];
        EXPECT_EQ(cell.m_pPremier, source->VertexAt(i));
        EXPECT_EQ(cell.m_pFin, source->VertexAt(i + 1));
        EXPECT_EQ(cell.m_strTextes[2], "h" + std::to_string(i));
    }
    EXPECT_EQ(read->m_components.size(), components);
    // Its components are its own, never entities of the site.
    for (const XEntity* c : read->m_components)
        EXPECT_FALSE(back.IsInEntityList(c));
}
