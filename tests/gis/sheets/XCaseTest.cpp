// The map-sheet box on its own: projection code, sheet geometry, the sheet
// numbers of the national grid, and the dates of its records.
#include "gis/sheets/XCase.h"

#include "entities/XEntityDocument.h"
#include "gis/sheets/XCaseDocument.h"
#include "tests/common/FakeEntityDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A document of no drawing that knows its coordinate system.
class CaseDoc : public kst::test::OwningEntityDocument, public XCaseDocument {
public:
    std::string GetCaseCoordinateSystemName() const override { return system; }
    std::string system;
};

// The box carries only a projection and a scale code: the point to be numbered is passed
// separately, so the result does not depend on where the box lies.
std::string Number(std::int32_t projection, std::int32_t scale, double x, double y) {
    XCase box;
    box.m_nProjection = projection;
    box.m_idLoc.m_nEchelle = scale;
    std::string out;
    XCase::FormatSheetNumber(box, out, x, y, 0);
    return out;
}

} // namespace

// The code comes from the whole name of the system, compared with its case: "NTF - Lambert II"
// gives 2, but the same name in small letters falls back to 3, as does a system with no code of
// its own such as CC46.
TEST(XCase, ProjectionCodeFollowsTheDocumentsCoordinateSystem) {
    const struct {
        const char* system;
        int code;
    } cases[] = {{"NTF - Lambert I", 1},
                 {"NTF - Lambert II", 2},
                 {"NTF - Lambert III", 3},
                 {"NTF - Lambert IV", 4},
                 {"RGF93 - Lambert 93", 93},
                 {"CC46", 3},
                 {"", 3},
                 {"ntf - lambert ii", 3}};
    for (const auto& c : cases) {
        CaseDoc doc;
        // The system has to be set before the box is built, because the constructor derives the
        // projection from the document.
        doc.system = c.system;
        XCase box(1400, 2000, &doc);
        EXPECT_EQ(box.m_nProjection, c.code) << c.system;
        EXPECT_EQ(box.m_nCodeFeuille, 999);
    }
    // A box of no document numbers in projection 3.
    XCase alone(0, 0, nullptr);
    EXPECT_EQ(alone.m_nProjection, 3);
}

TEST(XCase, SheetGeometryFollowsTheScaleCode) {
    XCase box(1400, 2000, nullptr);
    EXPECT_DOUBLE_EQ(box.m_extents.xmin, 1400);
    EXPECT_DOUBLE_EQ(box.m_extents.ymin, 2000);
    EXPECT_DOUBLE_EQ(box.m_extents.xmax, 1540);
    EXPECT_DOUBLE_EQ(box.m_extents.ymax, 2100);
    EXPECT_EQ(box.GetVertexCount(), 4);
    const std::array<double, 3> corners[] = {
        {1400, 2000, 0}, {1540, 2000, 0}, {1540, 2100, 0}, {1400, 2100, 0}};
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(box.GetVertex(i), corners[i - 1]) << i;
    // Corners count from 1, counter-clockwise from the lower left, and index 0 gives the first
    // corner again.
    EXPECT_EQ(box.GetVertex(0), corners[0]);

    box.m_idLoc.m_nEchelle = 5;
    // The extents are refreshed by this call after the scale code changes. The lower left corner
    // stays and the size is 70 by 50 times the code: code 2 gives 140 by 100, code 5 gives 350 by
    // 250, so xmax is 1400 + 350 = 1750.
    box.UpdateExtents();
    EXPECT_DOUBLE_EQ(box.m_extents.xmax, 1750);
    EXPECT_DOUBLE_EQ(box.m_extents.ymax, 2250);

    // Never hit, whatever the point.
    double pick[3] = {1450, 2050, 0}, result[3] = {0, 0, 0};
    EXPECT_EQ(box.HitTest(pick, result, 10, 0, nullptr), 0);
}

// Each field narrows the cell before it. For 652540, 6862300, division by 7000 and 5000 gives 93
// and 1372, leaving 1540 and 2300. In 5 by 5 cells of 1400 by 1000, numbered by rows from the top
// left, that is 2 * 5 + 1 + 1 = 12. The remaining 140 and 300 lie in the lower left quarter, C.
// Scale 2 then numbers 5 by 5 sheets, giving 07; scale 5 letters four, giving A.
TEST(XCase, SheetNumbersFollowTheNationalGrid) {
    const struct {
        std::int32_t projection, scale;
        double x, y;
        const char* number;
    } cases[] = {
        {3, 2, 1400, 2000, "999-03-00000-00000-12-C-21"},
        {93, 2, 652540, 6862300, "999-93-00093-01372-12-C-07"},
        {93, 5, 652540, 6862300, "999-93-00093-01372-12-C-A"},
        {3, 2, 0, -100, "999-03-00000-M0001-01-A-01"},
        {3, 2, 0, 0, "999-03-00000-00000-21-C-21"},
        {3, 5, 0, 0, "999-03-00000-00000-21-C-C"},
        // A point on a grid line belongs to the cell above and to the right.
        {3, 2, 700, 500, "999-03-00000-00000-21-B-21"},
        {3, 2, 699.999, 499.999, "999-03-00000-00000-21-C-05"},
        // Only y is tested for its sign: a negative x keeps its minus sign.
        {3, 2, -100, 100, "999-03--0001-00000-25-D-20"},
    };
    // Division rounds down, not toward zero: y = -100 falls in row -1, written M0001, with 4900
    // left over, hence the top cell 01.
    for (const auto& c : cases)
        EXPECT_EQ(Number(c.projection, c.scale, c.x, c.y), c.number) << c.x << ", " << c.y;
}

TEST(XCase, RecordsStartWithTheirDefaults) {
    XCase box(0, 0, nullptr);
    EXPECT_EQ(box.m_idLoc.m_nEchelle, 2);
    EXPECT_EQ(box.m_idLoc.m_strProjection, "LZ3");
    EXPECT_EQ(box.m_idLoc.m_strQualification, "D");
    EXPECT_EQ(box.m_idLoc.m_strCode, "999");
    EXPECT_EQ(box.m_idFdp.m_strOrigine, "V3");
    EXPECT_EQ(box.m_idFdp.m_strTypePlan, "EGS");
    EXPECT_EQ(box.m_idFdp.m_strTypeFeuille, "1");
    EXPECT_TRUE(box.m_idFdp.m_dateMiseAJour.IsValid());
    EXPECT_FALSE(box.m_idEle.m_dateMiseAJour[0].IsValid());
    EXPECT_TRUE(box.m_arrVoies.empty());
    EXPECT_THROW(box.GetVoie(0), std::invalid_argument);

    box.m_arrVoies.push_back(std::make_unique<CIDVOIE>());
    box.m_arrVoies.back()->m_strVoie = "Rue Haute";
    // The search is exact in case and returns a pointer to the street the box still owns, or null
    // when there is none.
    EXPECT_EQ(box.FindVoie("Rue Haute"), box.m_arrVoies.back().get());
    EXPECT_EQ(box.FindVoie("rue haute"), nullptr);
    EXPECT_EQ(box.m_arrVoies.back()->m_nNombrePlans, 1);
}

TEST(XCaseDate, DaysCountFromTheEndOf1899) {
    XCaseDate date;
    // 1 January 1900 is day 2, so day 0 is 30 December 1899.
    date.SetDate(1900, 1, 1);
    EXPECT_DOUBLE_EQ(date.m_dValue, 2);
    date.SetDate(2021, 3, 5);
    int y = 0, m = 0, d = 0;
    ASSERT_TRUE(date.GetDate(y, m, d));
    EXPECT_EQ(y, 2021);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(d, 5);
    // A day that does not exist is not carried over into March: the date turns invalid and GetDate
    // returns false.
    date.SetDate(2021, 2, 30);
    EXPECT_EQ(date.m_status, XCaseDate::Status::kInvalid);
    EXPECT_FALSE(date.GetDate(y, m, d));
    date.SetDate(2021, 0, 1);
    EXPECT_FALSE(date.IsValid());
}
