// The street list of a map-sheet box built from the directory: streets of
// a record, streets named by the level-4 texts of the sheet, and the one
// principal street.
#include "entities/XEntityDocument.h"
#include "gis/sheets/XCase.h"
#include "gis/sheets/XCaseDocument.h"
#include "gis/streets/CFantoirNatureHandler.h"
#include "gis/streets/XCaseStreets.h"
#include "settings/InstrumentSections.h"
#include "settings/SettingsStore.h"
#include "tests/gis/streets/GeocodeStub.h"
#include "tests/gis/streets/StreetDirectoryFixture.h"
#include "tests/platform/DgnTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace kst::test;
using namespace streets;

// A document whose DGN drawing holds the texts; it has no level 63, so
// placing cells is refused and only the records change.
class TextDoc : public XEntityDocument, public XCaseDocument {
public:
    // The document takes ownership of what is appended, so the entity must come from new and must
    // not be deleted by the caller.
    void AppendEntity(XEntity* entity, bool) override { owned.emplace_back(entity); }
    platform::drawing::DgnDatabase* GetDgnDatabase() const override { return &db; }
    void RegenerateDgnView() override { ++regenerations; }
    // These are plain pointers to boxes that live in the test body; the document does not free
    // them.
    std::vector<XCase*> GetCases() const override { return cases; }
    std::vector<XCase*> cases;
    // Mutable because the const getter hands out a pointer through which the drawing can be
    // changed.
    mutable platform::drawing::DgnDatabase db;
    std::vector<std::unique_ptr<XEntity>> owned;
    int regenerations = 0;
};

std::unique_ptr<CIDVOIE> Voie(const std::string& name, int principal = 0) {
    auto v = std::make_unique<CIDVOIE>();
    v->m_strVoie = name;
    v->m_bPrincipale = principal;
    return v;
}

class CaseStreets : public StreetDirectoryFixture {
protected:
    void SetUp() override {
        StreetDirectoryFixture::SetUp();
        // The texts are placed in Lambert 93 metres, while the geocoding service is asked in
        // degrees, so a coordinate system has to be set for the conversion.
        WriteKeyGPSGrilles("RGF93 - Lambert 93", "", "");
        WriteKeyString(".\\Initialisation\\StreetName\\ServeurGeocodage", stub.Host());
        Commune("31", "001", "SAINT-JEAN", "31240");
        Commune("31", "002", "L'UNION", "31240");
        // Both communes have an IMPASSE DES LILAS and share the postal code 31240. Only the
        // locality in the service's answer tells them apart, so a street found by name or postal
        // code alone could get 0001 instead of 0002.
        Street("31", "001", "IMP", "DES LILAS", "0001");
        Street("31", "002", "IMP", "DES LILAS", "0002");
        Street("31", "002", "RUE", "HAUTE", "0003");
        Street("31", "002", "RUE", "BASSE", "0004");
        // The same answer serves every request. Its street, Rue X, is in no directory record, so a
        // street added under its proper name shows that the name came from the text and only the
        // place from the service.
        stub.body = kst::test::Answer(Result("route", Component("route", "Rue X") +
                                                          Component("postal_code", "31240") +
                                                          Component("locality", "L'UNION")));
    }
    void Text(std::uint32_t level, double x, double y, const std::string& text) {
        AddDg(doc.db, doc.db.DefaultModelId(), level, [&] {
            auto t = std::make_unique<DgText2d>();
            // The text is marked open for writing while its properties are set, and the mark is
            // taken off again before the object is handed to the drawing.
            t->m_writeOpens = 1;
            DgTextProperties p;
            p.origin = {x, y, 0};
            t->SetTextProperties(p);
            t->SetText(text);
            t->m_writeOpens = 0;
            return t;
        });
    }
    // Names come in the order of the list, so comparisons also check that new streets are appended
    // after the existing ones.
    std::vector<std::string> Names(const XCase& box) {
        std::vector<std::string> names;
        for (const auto& v : box.m_arrVoies)
            names.push_back(v->m_strVoie);
        return names;
    }
    GeocodeStub stub;
    CFantoirNatureHandler types;
    TextDoc doc;
};

TEST_F(CaseStreets, LevelFourTextsStrictlyInsideTheSheetAreAdded) {
    ASSERT_TRUE(OpenDirectory());
    XCase box(652000, 6862000, &doc);
    const XEntityExtents& e = box.GetExtents();
    // Every position below is an offset from these extents, so an empty sheet would make the
    // inside and outside cases meaningless. At the default scale the sheet is 140 by 100, which
    // leaves room for the offsets of up to 4.
    ASSERT_LT(e.xmin, e.xmax);
    const double ym = (e.ymin + e.ymax) / 2;
    box.m_arrVoies.push_back(Voie("RUE HAUTE"));
    Text(4, e.xmin, ym, "IMPASSE DES LILAS");         // on the edge
    Text(4, e.xmin + 0.001, ym, "IMPASSE DES LILAS"); // 1 mm inside
    Text(4, e.xmax - 1, e.ymax, "RUE BASSE");         // on the top edge
    Text(5, e.xmin + 1, ym, "RUE BASSE");             // another level
    Text(4, e.xmin + 2, ym, "");
    Text(4, e.xmin + 3, ym, "RUE HAUTE");             // already a street of the box
    Text(4, e.xmin + 4, ym, "Rue Haute");             // differs in case: asked
    Text(4, e.xmax + 1, ym, "RUE BASSE");             // outside
    Text(4, e.xmax - 0.001, e.ymin + 0.001, "RUE BASSE");

    int unconverted = 0;
    // Three texts get as far as the service but only two become streets. 'Rue Haute' differs from
    // RUE HAUTE in the exact comparison, so it costs a request, yet it is not added.
    EXPECT_EQ(UpdateVoiesFromTextes(box, 1, types, &unconverted), 2);
    EXPECT_EQ(unconverted, 0);
    EXPECT_EQ(stub.requests.size(), 3u) << "the lilas, 'Rue Haute' and the inner 'RUE BASSE'";
    EXPECT_EQ(Names(box), (std::vector<std::string>{"RUE HAUTE", "IMPASSE DES LILAS", "RUE BASSE"}));
    const CIDVOIE& lilas = *box.m_arrVoies[1];
    EXPECT_EQ(lilas.m_strCommune, "L'UNION");
    EXPECT_EQ(lilas.m_strInsee, "002");
    // 0002 is the code of the street in L'UNION; the street of the same name in SAINT-JEAN has
    // 0001.
    EXPECT_EQ(lilas.m_strRivoli, "0002");
    EXPECT_EQ(lilas.m_nNombrePlans, 1);
    EXPECT_EQ(lilas.m_bPrincipale, 0);
    EXPECT_EQ(box.m_arrVoies[2]->m_strRivoli, "0004");
    // Only a lower bound is checked, so further redraws do not break the test.
    EXPECT_GE(doc.regenerations, 2) << "the drawing is shown again after each added street";

    // A second pass finds every name already in the box.
    stub.requests.clear();
    EXPECT_EQ(UpdateVoiesFromTextes(box, 1, types), 0);
    EXPECT_EQ(stub.requests.size(), 1u) << "only 'Rue Haute', never added, is asked again";
}

TEST_F(CaseStreets, NothingIsLookedUpWithTheOptionOff) {
    ASSERT_TRUE(OpenDirectory());
    XCase box(652000, 6862000, &doc);
    const XEntityExtents& e = box.GetExtents();
    Text(4, e.xmin + 1, e.ymin + 1, "IMPASSE DES LILAS");
    // Messages shown while the directory was opened are dropped, so that the count below covers
    // this call alone.
    m_messages.clear();
    EXPECT_EQ(UpdateVoiesFromTextes(box, 0, types), 0);
    ASSERT_EQ(m_messages.size(), 1u);
    // Only the beginning of the message is compared: rfind with position 0 can match nowhere but
    // at the start.
    EXPECT_EQ(m_messages[0].rfind("Vous devez activer le fantoir dans les options", 0), 0u);
    EXPECT_TRUE(box.m_arrVoies.empty());
    EXPECT_TRUE(stub.requests.empty());
}

TEST_F(CaseStreets, EveryBoxOfTheDocumentTakesTheTextsOfItsSheet) {
    ASSERT_TRUE(OpenDirectory());
    // The second box starts 1000 further east and a sheet is 140 wide, so the first ends at
    // 652140, well short of 653000. The text at 653001 can therefore belong to the right box only.
    XCase left(652000, 6862000, &doc), right(652000 + 1000, 6862000, &doc);
    ASSERT_LT(left.GetExtents().xmax, right.GetExtents().xmin);
    doc.cases = {&left, &right};
    const XEntityExtents& e = right.GetExtents();
    Text(4, e.xmin + 1, e.ymin + 1, "IMPASSE DES LILAS");
    // The result is the number of streets added over all the boxes, here 0 for the left one and 1
    // for the right one.
    EXPECT_EQ(UpdateAllCasesFromTextes(doc, 1, types), 1);
    EXPECT_TRUE(left.m_arrVoies.empty());
    EXPECT_EQ(Names(right), std::vector<std::string>{"IMPASSE DES LILAS"});

    m_messages.clear();
    EXPECT_EQ(UpdateAllCasesFromTextes(doc, 0, types), 0);
    EXPECT_EQ(m_messages.size(), 1u) << "told once, not once per box";
}

TEST_F(CaseStreets, ADirectoryRecordGivesAnUpperCaseStreetOfOnePlan) {
    XCase box(652000, 6862000, &doc);
    // The record is passed in by the caller, so neither the directory nor the service is needed.
    // The type code is expanded through the handler and joined to the name with a blank, then the
    // whole is put in capitals: IMP and "des Lilas" give IMPASSE DES LILAS.
    EXPECT_TRUE(AddVoieFromDirectory(box, "L'UNION", "IMP", "des Lilas", "002", "0002", types));
    EXPECT_TRUE(AddVoieFromDirectory(box, "L'UNION", "ZZ", "Haute", "002", "0003", types));
    ASSERT_EQ(box.m_arrVoies.size(), 2u);
    const CIDVOIE& v = *box.m_arrVoies[0];
    EXPECT_EQ(v.m_strVoie, "IMPASSE DES LILAS");
    EXPECT_EQ(v.m_strCommune, "L'UNION");
    EXPECT_EQ(v.m_strInsee, "002");
    EXPECT_EQ(v.m_strRivoli, "0002");
    EXPECT_EQ(v.m_nNombrePlans, 1);
    // Fields the record says nothing about stay empty.
    EXPECT_TRUE(v.m_strPremierPair.empty() && v.m_strNumeroOrdre.empty());
    EXPECT_EQ(box.m_arrVoies[1]->m_strVoie, " HAUTE") << "an unknown type leaves a leading blank";
    EXPECT_GE(doc.regenerations, 2);
}

// The index names the street just marked. With A and B both principal, index 1 keeps B and clears
// A.
TEST(CaseStreetPrincipal, OnlyTheStreetJustMarkedStaysPrincipal) {
    XCase box;
    box.m_arrVoies.push_back(Voie("A", 1));
    box.m_arrVoies.push_back(Voie("B", 1));
    box.m_arrVoies.push_back(Voie("C", 0));
    ClearOtherPrincipal(box, 1);
    EXPECT_EQ(box.m_arrVoies[0]->m_bPrincipale, 0);
    EXPECT_EQ(box.m_arrVoies[1]->m_bPrincipale, 1);
    // A street not principal, or no street, changes nothing.
    box.m_arrVoies[0]->m_bPrincipale = 1;
    // Index 2 is C, which is not principal, and index 7 is past the end of three streets. Both
    // calls must leave A and B marked, even though two principal streets are then in the list.
    ClearOtherPrincipal(box, 2);
    ClearOtherPrincipal(box, 7);
    EXPECT_EQ(box.m_arrVoies[0]->m_bPrincipale, 1);
    EXPECT_EQ(box.m_arrVoies[1]->m_bPrincipale, 1);
}

} // namespace
