// The site's coordinate system for GNSS positions: made from the system the
// GNSS settings name, none when they name none, and the site's own system
// (the one its last GNSS point recorded) taken back into the settings.
#include "document/LatLonTransformation.h"

#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CTableParametresProjection.h"
#include "settings/InstrumentSections.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Grids {
    std::string system, shift, geoid;
};

Grids ReadGrids() {
    Grids g;
    ReadKeyGPSGrilles(g.system, g.shift, g.geoid);
    return g;
}

class LatLonTransformationTest : public ::testing::Test {
protected:
    void SetUp() override { app.currentDoc = &doc; }
    void AddPoint(const std::string& name, const std::string& system) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_strAttrib[3] = system;
        doc.AddVisee(v, -1);
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(LatLonTransformationTest, TheSettingsSystemIsMadeOnceAndNoneWhenTheyNameNone) {
    EXPECT_FALSE(SetupLatLonTransformation(doc));
    EXPECT_EQ(doc.m_pCoordinateSystem, nullptr);
    EXPECT_TRUE(app.messages.empty());

    WriteKeyGPSGrilles("RGF93 - Lambert 93", "", "");
    ASSERT_TRUE(SetupLatLonTransformation(doc));
    ASSERT_NE(doc.m_pCoordinateSystem, nullptr);
    EXPECT_EQ(doc.m_pCoordinateSystem->m_strNom, "RGF93 - Lambert 93");
    EXPECT_EQ(doc.m_pCoordinateSystem->EpsgCode(), 2154);
    // An existing system stays; only its grids follow the settings.
    const CAssociationEllipseProjection* first = doc.m_pCoordinateSystem.get();
    WriteKeyGPSGrilles("NTF - Lambert II", "", "");
    ASSERT_TRUE(SetupLatLonTransformation(doc));
    EXPECT_EQ(doc.m_pCoordinateSystem.get(), first);
    EXPECT_EQ(doc.m_pCoordinateSystem->m_strNom, "RGF93 - Lambert 93");
}

TEST_F(LatLonTransformationTest, ANameTheTableLacksWorksInItsFirstSystemAndSaysSo) {
    CTableParametresProjection table;
    ASSERT_TRUE(LoadCurrentTable(table));
    ASSERT_FALSE(table.m_Systemes.empty());
    const std::string first = table.m_Systemes.front().m_strNom;
    WriteKeyGPSGrilles("Système inconnu", "", "");
    ASSERT_TRUE(SetupLatLonTransformation(doc));
    ASSERT_NE(doc.m_pCoordinateSystem, nullptr);
    EXPECT_EQ(doc.m_pCoordinateSystem->m_strNom, first);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(), "Mise en oeuvre de la transformation latitude longitude: " + first);
    EXPECT_EQ(app.types.back(), 64u); // information

    // A name it holds says nothing.
    CKestDoc other;
    app.messages.clear();
    WriteKeyGPSGrilles(first, "", "");
    ASSERT_TRUE(SetupLatLonTransformation(other));
    EXPECT_TRUE(app.messages.empty());
}

TEST_F(LatLonTransformationTest, TheSitesLastGnssSystemBecomesTheSettingsOne) {
    WriteKeyGPSGrilles("RGF93 - Lambert 93", "mine.mnt", "mine.geo");
    // No GNSS point: the settings stay.
    AddPoint("1", "");
    EXPECT_FALSE(IsGpsTransformationChanged(doc));
    EXPECT_EQ(ReadGrids().system, "RGF93 - Lambert 93");

    // The last point naming a system of the table holds; a name the table
    // does not know and a point without one are passed over.
    AddPoint("2", "RGF93 - Lambert 93");
    AddPoint("3", "NTF - Lambert II");
    AddPoint("4", "Système inconnu");
    AddPoint("5", "");
    ASSERT_TRUE(IsGpsTransformationChanged(doc));
    std::string shift, geoid;
    ASSERT_TRUE(FindSystemeCoordonnees("NTF - Lambert II", &shift, &geoid));
    Grids g = ReadGrids();
    EXPECT_EQ(g.system, "NTF - Lambert II");
    EXPECT_EQ(g.shift, shift);
    EXPECT_EQ(g.geoid, geoid);

    // When the settings already name it, their own grids stay.
    WriteKeyGPSGrilles("NTF - Lambert II", "", "mine.geo");
    ASSERT_TRUE(IsGpsTransformationChanged(doc));
    g = ReadGrids();
    EXPECT_EQ(g.system, "NTF - Lambert II");
    EXPECT_EQ(g.shift, "");
    EXPECT_EQ(g.geoid, "mine.geo");

    // The site's system is the one then made.
    ASSERT_TRUE(SetupLatLonTransformation(doc));
    EXPECT_EQ(doc.m_pCoordinateSystem->m_strNom, "NTF - Lambert II");
}

} // namespace
