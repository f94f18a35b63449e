// The theme and date filter of coded objects: which objects keep their
// drawing, and how framework dates compare.
#include "document/CodedObjectDateFilter.h"
#include "FakeAppServices.h"
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCodePoint.h"
#include "document/CKestDoc.h"
#include "entities/XDisplaySettings.h"
#include "entities/XLine.h"
#include "fieldbook/CVisee.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

// An invalid date still carries its number, so a test can check that the status decides and not
// the value: Date(day + 0.25, false) sets no lower bound.
platform::DateTime Date(double dt, bool valid = true) {
    platform::DateTime d;
    d.m_dt = dt;
    d.m_status = valid ? platform::DateTime::Valid : platform::DateTime::Invalid;
    return d;
}

class CodedObjectDateFilterTest : public ::testing::Test {
protected:
    // The display settings outlive a test. The copy taken here is written back by the destructor,
    // so a back end chosen in one test does not reach the next.
    CodedObjectDateFilterTest() : m_saved(XDisplaySettings::Current()) {}
    ~CodedObjectDateFilterTest() override {
        site.reset();
        XEntityDocument::SetCurrent(nullptr);
        XDisplaySettings::Current() = m_saved;
    }

    // A new site of the mode given, its drawing made, with its codes.
    void NewSite(bool dwg) {
        // The settings and the fake application must agree on the mode before the site is
        // constructed and its drawing made.
        XDisplaySettings::Current().dwgBackEnd = dwg;
        app.dwgMode = dwg;
        site.reset();
        site = std::make_unique<CKestDoc>();
        XEntityDocument::SetCurrent(site.get());
        site->OnNewDocument();
        site->LoadDrawingAtOpening();
        Code("EAU", "Réseaux|Eau");
        Code("BORD", "Voirie");
    }

    void Code(const char* name, const char* theme) {
        site->m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kPoint, site.get()));
        site->m_arrCodes.GetAt(site->m_arrCodes.GetCount() - 1)->m_strTheme = theme;
    }

    // A code point with one node per date (none: a node without observation).
    XCodePoint* Object(const char* code, std::vector<platform::DateTime> dates) {
        auto object = std::make_unique<XCodePoint>(code);
        XCodePoint* raw = object.get();
        raw->m_pDoc = static_cast<XEntityDocument*>(site.get());
        // Without this entry the loop would add no node at all; an undated object needs one node
        // whose observation has an invalid date.
        if (dates.empty()) dates.push_back(Date(0, false));
        for (const auto& date : dates) {
            auto node = std::make_unique<CCodeVertex>();
            auto visee = std::make_unique<CVisee>();
            visee->m_date = date;
            node->AdoptVisee(std::move(visee));
            raw->AddVertex(node, 1);
        }
        auto* line = new XLine();
        line->m_pDoc = static_cast<XEntityDocument*>(site.get());
        raw->AddGraphic(line);
        raw->WriteGraphicsToDatabase();
        site->AddEntity(std::move(object));
        return raw;
    }

    // An object counts as drawn once its first graphic has an identifier in either back end, so
    // one check serves both modes.
    static bool Drawn(const XCodePoint* object) {
        const XEntity* graphic = object->GetGraphics()[0];
        return !graphic->m_idDwg.IsNull() || !graphic->DgnId().IsNull();
    }

    kst::test::TempDir dir;
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    std::unique_ptr<CKestDoc> site;

private:
    XDisplaySettings m_saved;
};

} // namespace

TEST_F(CodedObjectDateFilterTest, ThemesAndDatesChooseTheObjectsShown) {
    for (bool dwg : {true, false}) {
        NewSite(dwg);
        const double day = 46000.0;            // a day of 2025
        const double halfSecond = 0.5 / 86400; // the tolerance
        XCodePoint* water = Object("EAU", {Date(day + 0.5)});
        XCodePoint* road = Object("BORD", {Date(day + 0.5)});
        XCodePoint* early = Object("EAU", {Date(day + 0.1), Date(day - 3)}); // latest date counts
        XCodePoint* undated = Object("EAU", {});
        XCodePoint* unknown = Object("INCONNU", {Date(day + 0.5)});
        XCodePoint* edge = Object("EAU", {Date(day + 0.25 - halfSecond * 0.8)});
        const std::vector<XCodePoint*> all = {water, road, early, undated, unknown, edge};
        ASSERT_TRUE(Drawn(unknown));

        const struct {
            std::vector<std::string> themes;
            bool dateFilter;
            platform::DateTime from, to;
            // The count leaves out the object of unknown code, which stays drawn. In the first
            // case five objects are drawn, but 4 are counted.
            int shown;
            // One flag per object, in the order of the list "all". A theme matches a whole part of
            // "Réseaux|Eau" with its case: "Réseaux" finds it, "eau" does not.
            std::vector<bool> drawn;
        } cases[] = {
            {{"Eau"}, false, Date(0, false), Date(0, false), 4, {true, false, true, true, true, true}},
            {{"Voirie", "Réseaux"},
             false,
             Date(0, false),
             Date(0, false),
             5,
             {true, true, true, true, true, true}},
            {{"eau"}, false, Date(0, false), Date(0, false), 0, {false, false, false, false, true, false}},
            {{"Eau"}, true, Date(day + 0.25), Date(day + 0.75), 3, {true, false, false, true, true, true}},
            // An invalid from date leaves only the upper bound.
            {{"Eau"},
             true,
             Date(day + 0.25, false),
             Date(day + 0.3),
             3,
             {false, false, true, true, true, true}},
            {{"Eau"}, true, Date(day + 0.6), Date(0, false), 1, {false, false, false, true, true, false}},
        };
        // The cases run one after the other on the same objects, so hiding must be reversible:
        // "early" goes in the fourth case, its latest date being day + 0.1, and must be drawn
        // again in the fifth. "edge" lies 0.4 second before the fourth case's lower bound and is
        // kept by the tolerance.
        for (const auto& c : cases) {
            EXPECT_EQ(ApplyDateFilter(*site, c.themes, c.dateFilter, c.from, c.to), c.shown) << c.shown;
            for (std::size_t i = 0; i < all.size(); ++i)
                EXPECT_EQ(Drawn(all[i]), c.drawn[i])
                    << (dwg ? "DWG" : "DGN") << " case " << c.shown << " object " << i;
        }
        EXPECT_EQ(site->GetEntityList().GetCount(), 6); // hidden objects stay in the document
    }
}

TEST(CodedObjectDates, NegativeDatesAreMirroredAroundTheirDay) {
    const double halfSecond = 0.5 / 86400;
    const struct {
        double a, b;
        // The expected sign of a compared with b. Dates less than half a second apart are equal:
        // 0.45 second gives 0, 0.55 second gives -1.
        int order;
    } cases[] = {
        {1.5, 1.25, 1},     {1.25, 1.25 + halfSecond * 0.9, 0}, {1.25, 1.25 + halfSecond * 1.1, -1},
        {-1.25, -1.5, -1}, // 29 December 1899, 06:00 before 12:00
        {-1.75, -1.25, 1}, // 18:00 after 06:00 of the same day
        {-0.5, 0.25, 1},   // 30 December 1899 too, at 12:00
        {-2.25, -1.75, -1},
    };
    for (const auto& c : cases) {
        platform::DateTime a{c.a, platform::DateTime::Valid}, b{c.b, platform::DateTime::Valid};
        EXPECT_EQ(CompareDateTimes(a, b), c.order) << c.a << " " << c.b;
    }
}
