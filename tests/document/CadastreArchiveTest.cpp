// The contours and cadastral modification documents in the site file: what
// a save keeps of them, how a reopening ties the parcels to their contours
// and the links to their observations again, and the older record forms.
#include "FakeAppServices.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"
#include "platform/archive/Archive.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"
#include "tests/document/OldSiteWriter.h"

#include <gtest/gtest.h>

namespace {

// Sends survey documents through platform::Archive and back and compares what comes out with what
// went in. The fixture holds a new document with layer "0"; its helpers add points and contours,
// then save the whole to a byte string that another CKestDoc reads, so a pointer still aimed at
// the first document shows up as a mismatch. Records of older versions are made by writing the
// current form and cutting or swapping the parts that changed, or by handing bare records to
// WriteSiteAsVersion. The last two tests use no fixture: one makes its own documents, the other
// needs none.
class CadastreArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(doc.OnNewDocument());
        if (!doc.FindLayer("0")) doc.AddLayer("0");
    }

    CVisee* Point(const std::string& name, double x, double y) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x, v->m_dYpt = y;
        v->m_nFlags |= CVisee::kKnownXY;
        // The address is taken before AddVisee gets the owning pointer, as v may be empty
        // afterwards. Adding at GetCount() appends, so the points stand in m_arrVisees in the
        // order of the calls: the third one made is found at index 2.
        CVisee* raw = v.get();
        doc.AddVisee(v, doc.m_arrVisees.GetCount());
        return raw;
    }

    CContour* Contour(const std::string& name, std::vector<CVisee*> points, bool closed = true) {
        auto contour = std::make_unique<CContour>();
        contour->m_strName = name;
        // Vertex i and link i are made in the same turn, the vertex first because AddLink needs
        // its address. The tests count on this pairing when they compare Links()[2] with
        // VertexAt(2).
        for (std::size_t i = 0; i < points.size(); ++i) {
            contour->AddVertex(std::make_unique<XVertex>(points[i]->m_dXpt, points[i]->m_dYpt, 0));
            contour->AddLink(contour->VertexAt(i), points[i]);
        }
        // The closed state is set before the links are chained, since it decides what follows the
        // last link: the first one on a closed contour, none on an open one.
        contour->SetClosed(closed);
        contour->ChainLinks();
        contour->UpdatePointsDescription();
        contour->UpdateExtents();
        CContour* kept = contour.get();
        doc.AddContour(std::move(contour));
        return kept;
    }

    static std::string Save(CKestDoc& site) {
        // An archive made without bytes writes, and one made from bytes reads. Serialize is the
        // same call for both, so the constructor alone sets the direction.
        platform::Archive ar;
        site.Serialize(ar);
        return ar.Bytes();
    }
    static void Open(CKestDoc& site, const std::string& bytes) {
        platform::Archive ar(bytes);
        site.Serialize(ar);
    }

    // Members are built in this order and destroyed in reverse, so the document goes away while
    // the services and the user folders it may use are still there.
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(CadastreArchiveTest, ASiteKeepsItsContoursAndDocumentsAndWritesThemAgainAsItReadThem) {
    CVisee* a = Point("1", 0, 0);
    CVisee* b = Point("2", 40, 0);
    CVisee* c = Point("3", 40, 25);
    CVisee* d = Point("4", 0, 25);
    CContour* cadastre = Contour("CAD", {a, b, c, d});
    cadastre->m_nColor = 3;
    cadastre->m_strOwner = "Dupont";
    cadastre->Links()[1]->m_strName = "borne";
    cadastre->Links()[1]->m_nValue1 = 5;
    CContour* terrain = Contour("TER", {a, b, c}, false);

    auto owned = std::make_unique<XDMPC>();
    // The plain pointer is kept before the document takes ownership; the fields filled in below
    // still reach the save, because nothing is written until Save runs.
    XDMPC* dmpc = owned.get();
    doc.AddDMPC(std::move(owned));
    dmpc->m_strDepartement = "75";
    dmpc->m_strCommune = "75056";
    dmpc->m_strNomCommune = "Paris";
    dmpc->m_strSection = "AB";
    dmpc->m_strDescription = "Division";
    dmpc->m_nEchelleOrigine = 1000;
    dmpc->m_nEchelleImpression = 500;
    dmpc->m_nNature = 0x5;
    dmpc->m_nLotissement = 1;
    dmpc->m_nAppliquerHelmert = 1;
    auto mother = std::make_unique<XParcelle>();
    mother->m_strSection = "AB";
    mother->m_strNumero = "12";
    mother->m_dSurfaceCadastre = 1000.4;
    mother->m_pContourCadastre = cadastre;
    mother->m_pContourTerrain = terrain;
    XParcelle* daughter = mother->AddFille(std::make_unique<XParcelle>());
    daughter->m_strNumero = "12a";
    daughter->m_dSurfaceGraphique = 600;
    // The daughter uses as field contour the one her mother holds as cadastral contour, and has no
    // cadastral contour herself. A reader that mixed up the two roles, or tied each contour to one
    // parcel only, would fail the checks on her below.
    daughter->m_pContourTerrain = cadastre;
    dmpc->m_arrParcellesMeres.push_back(std::move(mother));
    auto tie = std::make_unique<XPointCalage>();
    tie->m_strPointCadastre = "1";
    tie->m_strPointTerrain = "(3.5, 4.5)";
    dmpc->m_arrPointsCalage.push_back(std::move(tie));
    dmpc->m_arrPointsStructure = {XCoord(1, 2, 0), XCoord(3, 4, 0)};
    // Each point is paired with itself moved by (100, 200), so the fit is a plain shift: (5, 5)
    // must become (105, 205) once the document is read back.
    for (const auto& p : {XCoord(0, 0, 0), XCoord(10, 0, 0), XCoord(0, 10, 0)})
        dmpc->m_helmert.AddPoint(p.x, p.y, p.x + 100, p.y + 200, false);
    ASSERT_TRUE(dmpc->m_helmert.Compute(false));

    const std::string first = Save(doc);
    // The commune code and its name travel as one string joined by a bar. The byte 0x0b is its
    // length: 5 + 1 + 5 = 11. The literal is split after it because a hex escape would otherwise
    // take in the digits of "75056" as well.
    EXPECT_NE(first.find("\x0b" "75056|Paris"), std::string::npos);

    CKestDoc again;
    Open(again, first);
    ASSERT_EQ(again.GetContours().size(), 2u);
    ASSERT_EQ(again.GetDMPCs().size(), 1u);
    const CContour& cad = *again.GetContours()[0];
    const CContour& ter = *again.GetContours()[1];
    EXPECT_TRUE(again.IsInEntityList(&cad));
    // The row holds name, colour and point list between tabs. Each point in the list has a space
    // before it, and the first is repeated at the end because the contour is closed.
    EXPECT_EQ(cad.GetRow(), "CAD\t3\t 1 2 3 4 1");
    EXPECT_EQ(cad.m_strOwner, "Dupont");
    EXPECT_EQ(ter.m_strOwner, "");
    // Links back on the vertices and observations of the reopened site, the
    // last of a closed contour followed by the first, of an open one by none.
    ASSERT_EQ(cad.Links().size(), 4u);
    // The expected address comes from the reopened site's own array: the point must be the one
    // read there, not merely one of equal value.
    EXPECT_EQ(cad.Links()[2]->m_pVisee, again.m_arrVisees[2]);
    EXPECT_EQ(cad.Links()[2]->m_pVertex, cad.VertexAt(2));
    EXPECT_EQ(cad.Links()[3]->m_pLinked, cad.Links()[0].get());
    EXPECT_EQ(cad.Links()[1]->m_strName, "borne");
    EXPECT_EQ(cad.Links()[1]->m_nValue1, 5);
    ASSERT_EQ(ter.Links().size(), 3u);
    EXPECT_EQ(ter.Links()[2]->m_pLinked, nullptr);

    const XDMPC& read = *again.GetDMPCs()[0];
    EXPECT_EQ(read.m_strCommune, "75056");
    EXPECT_EQ(read.m_strNomCommune, "Paris");
    EXPECT_EQ(read.GetRow(), "AB\tDivision");
    EXPECT_EQ(read.m_nEchelleOrigine, 1000);
    EXPECT_EQ(read.m_nEchelleImpression, 500);
    EXPECT_EQ(read.m_nNature, 0x5);
    EXPECT_EQ(read.m_nLotissement, 1);
    EXPECT_EQ(read.m_nAppliquerHelmert, 1);
    ASSERT_EQ(read.m_arrParcellesMeres.size(), 1u);
    const XParcelle& m = *read.m_arrParcellesMeres[0];
    EXPECT_EQ(m.m_pContourCadastre, &cad);
    EXPECT_EQ(m.m_pContourTerrain, &ter);
    EXPECT_DOUBLE_EQ(m.m_dSurfaceCadastre, 1000.4);
    ASSERT_EQ(m.m_arrFilles.size(), 1u);
    EXPECT_EQ(m.m_arrFilles[0]->m_pParent, &m);
    EXPECT_EQ(m.m_arrFilles[0]->m_strNumero, "12a");
    EXPECT_EQ(m.m_arrFilles[0]->m_pContourTerrain, &cad);
    EXPECT_EQ(m.m_arrFilles[0]->m_pContourCadastre, nullptr);
    ASSERT_EQ(read.m_arrPointsCalage.size(), 1u);
    EXPECT_EQ(read.m_arrPointsCalage[0]->GetRow(), "1 <=> (3.5, 4.5)");
    EXPECT_EQ(read.m_arrPointsStructure, (std::vector<XCoord>{XCoord(1, 2, 0), XCoord(3, 4, 0)}));
    double x = 0, y = 0;
    // Compute is not called on the fit read back, so Convert works here from what the archive
    // restored.
    ASSERT_TRUE(read.m_helmert.Convert(5, 5, &x, &y));
    EXPECT_NEAR(x, 105, 1e-6);
    EXPECT_NEAR(y, 205, 1e-6);

    // Written again, then read and written once more: the same bytes from
    // the first contour on (before it, the usage record of each opening).
    // The first save differs from the next: the vertices made by hand had
    // no layer, those read back stand on the first.
    const std::string second = Save(again);
    CKestDoc third;
    Open(third, second);
    const std::string last = Save(third);
    const std::size_t at = second.find("CContour");
    ASSERT_NE(at, std::string::npos);
    // The bytes before the first contour may differ in content but not in length, so the class
    // name must stand at the same offset in both saves before the remainders can be compared.
    ASSERT_EQ(last.find("CContour"), at);
    EXPECT_EQ(second.substr(at), last.substr(at));
}

TEST_F(CadastreArchiveTest, AParcelWhoseFieldContourWasDeletedReadsBackWithNone) {
    CVisee* a = Point("1", 0, 0);
    CVisee* b = Point("2", 10, 0);
    CVisee* c = Point("3", 10, 10);
    CContour* cadastre = Contour("CAD", {a, b, c});
    CContour* terrain = Contour("TER", {a, c, b});
    auto owned = std::make_unique<XDMPC>();
    XDMPC* dmpc = owned.get();
    doc.AddDMPC(std::move(owned));
    auto mother = std::make_unique<XParcelle>();
    mother->m_pContourCadastre = cadastre;
    mother->m_pContourTerrain = terrain;
    dmpc->m_arrParcellesMeres.push_back(std::move(mother));
    // Removing the contour takes it out of the document but does not free it, which is left to the
    // caller. It has to happen before the save, and before the delete, so that the document lets
    // go of a contour that still exists.
    terrain->RemoveFromDatabase();
    delete terrain;

    CKestDoc again;
    Open(again, Save(doc));
    ASSERT_EQ(again.GetContours().size(), 1u);
    ASSERT_EQ(again.GetDMPCs().size(), 1u);
    const XParcelle& m = *again.GetDMPCs()[0]->m_arrParcellesMeres[0];
    EXPECT_EQ(m.m_pContourCadastre, again.GetContours()[0]);
    EXPECT_EQ(m.m_pContourTerrain, nullptr);
    // A site without owners ends where it always did.
    EXPECT_EQ(Save(doc).find("KST-CONTOUR-OWNERS"), std::string::npos);
}

// The entity part of a record as a program of version v wrote it: 32-bit
// identities before version 57, no drawing order before 37.
std::string EntityPartAsVersion(XEntity& entity, int v) {
    platform::Archive ar;
    // The qualified call bypasses the derived class's own Serialize, so only the part common to
    // entities is written, whatever entity is passed.
    entity.XEntity::Serialize(ar);
    std::string bytes = ar.Bytes();
    if (v >= 57) return bytes;
    // The current part ends in 18 bytes: two identities of 8 bytes each, then the drawing order in
    // 2. The order is set aside before the cut so that it can be put back behind the narrower
    // identities.
    const std::string drawOrder = bytes.substr(bytes.size() - 2);
    bytes.resize(bytes.size() - 18);
    bytes.append(4, '\0');
    bytes.append(4, '\0');
    // Two 4-byte identities have replaced two of 8, so a version 56 part is 8 bytes shorter than
    // the current one. A version 33 part also loses the 2 bytes of drawing order and is 10
    // shorter.
    return v >= 37 ? bytes + drawOrder : bytes;
}

void PutString(platform::Archive& ar, const std::string& text) {
    ar.WriteString(text);
}

TEST_F(CadastreArchiveTest, OlderDocumentsReadTheirFieldsBehindTheirVersionGates) {
    // The commune is the string as stored; insee and name are what must be read from it. The two
    // flags tell whether a record of that version holds the two scales and the structure points.
    struct Case {
        int version;
        std::string commune;
        bool scales, structure;
        std::string insee, name;
    };
    // The versions stand on either side of the gates: structure points and the tie point's value
    // start at 34, scales at 35, and 56 is the last with 32-bit identities. The commune is split
    // at its first bar only, so "|Lyon|2" gives an empty code and the name "Lyon|2"; without a bar
    // the whole text is the code.
    const Case cases[] = {
        {33, "75056", false, false, "75056", ""},
        {34, "13055|Marseille", false, true, "13055", "Marseille"},
        {35, "|Lyon|2", true, true, "", "Lyon|2"},
        {56, "69123|", true, true, "69123", ""},
    };
    for (const Case& k : cases) {
        XDMPC blank;
        blank.m_pLayer = doc.FindLayer("0");
        platform::Archive out;
        // From here on the fields go out by hand in the order the reader takes them. One written
        // out of turn or with another width would shift everything behind it.
        out.WriteBytes(EntityPartAsVersion(blank, k.version));
        PutString(out, "13");
        PutString(out, k.commune);
        PutString(out, "AC");
        PutString(out, "desc");
        if (k.scales) out.WriteU32(1000), out.WriteU32(250);
        out.WriteU16(2), out.WriteU16(0), out.WriteU16(1);
        out.WriteCount(0); // members
        XParcelle mother;
        mother.m_strNumero = "7";
        out.WriteCount(1);
        out.WriteObject(&mother);
        XPointCalage tie;
        tie.m_strPointCadastre = "A";
        tie.m_strPointTerrain = "B";
        // Zero is chosen because a record without this field reads as 1, so the test can tell a
        // value that was read from the one filled in for old files.
        tie.m_nValue = 0;
        out.WriteCount(1);
        out.WriteObject(&tie);
        XCoord structurePoint(5, 6, 0);
        if (k.structure) {
            out.WriteCount(1);
            out.WriteObject(&structurePoint);
        }
        CHelmert fit;
        // Both points move by (1, 1), so the fit takes (3, 4) to (4, 5), which is checked after
        // the reading.
        fit.AddPoint(0, 0, 1, 1, false);
        fit.AddPoint(10, 0, 11, 1, false);
        ASSERT_TRUE(fit.Compute(false));
        fit.Serialize(out);
        std::string bytes = out.Bytes();
        // The parcel's two identities were 32-bit then: the record is made again.
        if (k.version < 57) {
            // The same parcel is serialized twice, once in the old form and once in the current
            // one. The current bytes are then found in the whole record and swapped for the old,
            // leaving what WriteObject put around them in place.
            platform::Archive parcel;
            parcel.SetFileVersion(static_cast<std::uint16_t>(k.version));
            mother.Serialize(parcel);
            platform::Archive wide;
            mother.Serialize(wide);
            const std::size_t at = bytes.find(wide.Bytes());
            ASSERT_NE(at, std::string::npos);
            bytes.replace(at, wide.Bytes().size(), parcel.Bytes());
        }
        // The point's value came with version 34.
        if (k.version < 34) {
            platform::Archive full;
            tie.Serialize(full);
            const std::size_t at = bytes.find(full.Bytes());
            ASSERT_NE(at, std::string::npos);
            // The value is the last 2 bytes of the tie point's record, so those alone are dropped
            // and what follows moves up.
            bytes.erase(at + full.Bytes().size() - 2, 2);
        }

        platform::Archive in(bytes);
        in.SetDocument(static_cast<CStationDocument*>(&doc));
        in.SetFileVersion(static_cast<std::uint16_t>(k.version));
        // As while the site of that version is read.
        doc.m_header.m_nVersion = static_cast<std::uint16_t>(k.version);
        XDMPC read;
        ASSERT_NO_THROW(read.Serialize(in)) << k.version;
        doc.m_header.m_nVersion = CHeader::kCurrentVersion;
        // A gate set at the wrong version would leave bytes unread or take some from the next
        // field, even where the values checked below happened to agree.
        EXPECT_EQ(in.Remaining(), 0u) << k.version;
        EXPECT_EQ(read.m_strCommune, k.insee) << k.version;
        EXPECT_EQ(read.m_strNomCommune, k.name) << k.version;
        // Records without scales leave both at 2000, a figure no case writes.
        EXPECT_EQ(read.m_nEchelleOrigine, k.scales ? 1000 : 2000) << k.version;
        EXPECT_EQ(read.m_nEchelleImpression, k.scales ? 250 : 2000) << k.version;
        EXPECT_EQ(read.m_nNature, 2) << k.version;
        EXPECT_EQ(read.m_nAppliquerHelmert, 1) << k.version;
        ASSERT_EQ(read.m_arrParcellesMeres.size(), 1u) << k.version;
        EXPECT_EQ(read.m_arrParcellesMeres[0]->m_strNumero, "7") << k.version;
        ASSERT_EQ(read.m_arrPointsCalage.size(), 1u) << k.version;
        EXPECT_EQ(read.m_arrPointsCalage[0]->m_nValue, k.version < 34 ? 1 : 0) << k.version;
        EXPECT_EQ(read.m_arrPointsStructure.size(), k.structure ? 1u : 0u) << k.version;
        double x = 0, y = 0;
        ASSERT_TRUE(read.m_helmert.Convert(3, 4, &x, &y)) << k.version;
        EXPECT_NEAR(x, 4, 1e-9) << k.version;
        EXPECT_NEAR(y, 5, 1e-9) << k.version;
    }
}

// Sites of versions 9 to 30 kept their contours apart, without vertices:
// they are made again from their point lists, on layer "0", and the site
// saves them in the current version, where they read back the same.
TEST(CadastreOldSiteTest, LotContoursOfOlderSitesAreMadeAgainFromTheirPointsAndSavedAnew) {
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    // The vector gets its full size at once, so the addresses later put into the old sites stay
    // good.
    std::vector<CVisee> points(3);
    const double xy[3][2] = {{0, 0}, {10, 0}, {10, 10}};
    for (int i = 0; i < 3; ++i) {
        points[i].m_strPoint = std::to_string(i + 1);
        points[i].m_dXpt = xy[i][0], points[i].m_dYpt = xy[i][1];
        points[i].m_nFlags |= CVisee::kKnownXY;
    }
    // A lot contour of those versions is just a name, a point list and a 16-bit colour; it has no
    // vertices and no layer.
    platform::Archive record;
    record.WriteString("LOT");
    record.WriteString("1 2 3 1");
    record.WriteU16(4);
    kst::test::OldRecord lot(CContour::classInfo, record.Bytes());
    // The same checks serve the old site and its resaved copy; v only labels failures. A failed
    // ASSERT leaves the lambda, not the test, so the remaining steps still run.
    auto expectLot = [](CKestDoc& doc, int v) {
        ASSERT_EQ(doc.GetContours().size(), 1u) << v;
        const CContour& contour = *doc.GetContours()[0];
        EXPECT_TRUE(doc.IsInEntityList(&contour)) << v;
        ASSERT_NE(contour.m_pLayer, nullptr) << v;
        EXPECT_EQ(contour.m_pLayer->GetLayerName(), "0") << v;
        EXPECT_EQ(contour.m_strName, "LOT") << v;
        EXPECT_EQ(contour.m_nColor, 4) << v;
        EXPECT_TRUE(contour.IsClosed()) << v;
        ASSERT_EQ(contour.Links().size(), 3u) << v;
        // The list names four points but the last repeats the first: that closes the contour and
        // adds neither a link nor a vertex.
        ASSERT_EQ(contour.GetVertexCount(), 3u) << v;
        EXPECT_EQ(contour.Links()[1]->m_pVisee, doc.m_arrVisees[1]) << v;
        EXPECT_EQ(contour.Links()[2]->m_pLinked, contour.Links()[0].get()) << v;
        EXPECT_DOUBLE_EQ(contour.Links()[2]->m_pVertex->m_x, 10) << v;
        EXPECT_DOUBLE_EQ(contour.Links()[2]->m_pVertex->m_y, 10) << v;
    };
    for (int v : {12, 20, 30}) {
        kst::test::OldSite site;
        site.visees = {&points[0], &points[1], &points[2]};
        site.lotContours = {&lot};
        CKestDoc doc;
        platform::Archive ar(kst::test::WriteSiteAsVersion(site, v));
        ASSERT_NO_THROW(doc.Serialize(ar)) << v;
        expectLot(doc, v);

        platform::Archive out;
        doc.Serialize(out);
        CKestDoc again;
        platform::Archive in(out.Bytes());
        ASSERT_NO_THROW(again.Serialize(in)) << v;
        EXPECT_EQ(again.m_header.m_nLoadedVersion, CHeader::kCurrentVersion) << v;
        expectLot(again, v);
    }

    // A contour record cut short refuses the site and names where.
    platform::Archive cut;
    // The record stops after the point list, without the 2 bytes of the colour.
    cut.WriteString("LOT");
    cut.WriteString("1 2 3 1");
    kst::test::OldRecord damaged(CContour::classInfo, cut.Bytes());
    kst::test::OldSite site;
    site.visees = {&points[0], &points[1], &points[2]};
    site.lotContours = {&damaged};
    CKestDoc doc;
    platform::Archive ar(kst::test::WriteSiteAsVersion(site, 20));
    // The exception is caught by hand because its message is checked too: it has to give the byte
    // position, introduced by "(octet ". A reading that ends normally is reported as a failure.
    try {
        doc.Serialize(ar);
        ADD_FAILURE() << "a damaged contour was read";
    } catch (const platform::ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("(octet "), std::string::npos) << e.what();
    }
}

// Daughters hold no daughters: a file nesting parcels without end is
// refused before it runs the reader down.
TEST(CadastreOldSiteTest, ParcelsNestedWithoutEndAreRefused) {
    auto top = std::make_unique<XParcelle>();
    // The pointer moves down to each daughter just added, so the 40 parcels form one chain and not
    // 40 sisters. Building and writing the chain is accepted; the refusal comes from ReadObject.
    XParcelle* at = top.get();
    for (int i = 0; i < 40; ++i)
        at = at->AddFille(std::make_unique<XParcelle>());
    platform::Archive out;
    out.WriteObject(top.get());
    platform::Archive in(out.Bytes());
    EXPECT_THROW(in.ReadObject<XParcelle>(), platform::ArchiveError);

    // A mother and her daughter read.
    XParcelle mother;
    // Two levels are the depth a real document needs, so the limit on nesting must let them
    // through, with the daughter tied to the mother just read.
    mother.AddFille(std::make_unique<XParcelle>())->m_strNumero = "b";
    platform::Archive two;
    two.WriteObject(&mother);
    platform::Archive back(two.Bytes());
    std::unique_ptr<XParcelle> read = back.ReadObject<XParcelle>();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->m_arrFilles.size(), 1u);
    EXPECT_EQ(read->m_arrFilles[0]->m_strNumero, "b");
    EXPECT_EQ(read->m_arrFilles[0]->m_pParent, read.get());
}

} // namespace
