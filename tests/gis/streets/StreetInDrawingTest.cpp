// A street name of the drawing found in the directory through the address
// of its position, asked of a service stub.
#include "gis/streets/XStreetMatching.h"
#include "settings/InstrumentSections.h"
#include "settings/SettingsStore.h"
#include "tests/gis/streets/GeocodeStub.h"
#include "tests/gis/streets/StreetDirectoryFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace kst::test;
using namespace streets;

// Queues the rows but leaves opening to each test. DES LILAS lies in both communes and HAUTE in
// the second alone, which gives one street name that needs the locality and one that does not.
class StreetInDrawing : public StreetDirectoryFixture {
protected:
    void SetUp() override {
        StreetDirectoryFixture::SetUp();
        // Positions are read in this grid; it is what turns 652000, 6862000 into a latitude
        // beginning with 48.8.
        WriteKeyGPSGrilles("RGF93 - Lambert 93", "", "");
        // Points the geocoding server at the stub, so each request made can be counted and its
        // text read.
        WriteKeyString(".\\Initialisation\\StreetName\\ServeurGeocodage", stub.Host());
        Commune("31", "001", "SAINT-JEAN", "31240");
        Commune("31", "002", "L'UNION", "31240");
        Street("31", "001", "IMP", "DES LILAS", "0001");
        Street("31", "002", "IMP", "DES LILAS", "0002");
        Street("31", "002", "RUE", "HAUTE", "0003");
    }
    // Replaces the reply for the requests that follow. The postal code stays 31240 and only the
    // locality changes, so differing results come from the locality.
    void Answer(const char* locality) {
        stub.body = kst::test::Answer(Result("route", Component("route", "Rue X") +
                                                          Component("postal_code", "31240") +
                                                          Component("locality", locality)));
    }
    GeocodeStub stub;
    CFantoirNatureHandler types;
};

TEST_F(StreetInDrawing, TheCommuneNamedLikeTheLocalityIsChosen) {
    ASSERT_TRUE(OpenDirectory());
    Answer("L'UNION");
    FoundStreet found;
    ASSERT_TRUE(FindVoieInDirectory("IMPASSE DES LILAS", 652000, 6862000, 1, found, types));
    ASSERT_EQ(stub.requests.size(), 1u);
    // rfind from position 0 tests for a prefix. The latitude is compared to its first decimal
    // only, so the check does not depend on the rounding of the conversion.
    EXPECT_EQ(stub.requests[0].rfind("GET /maps/api/geocode/xml?latlng=48.8", 0), 0u) << stub.requests[0];
    EXPECT_EQ(found.commune, "L'UNION");
    EXPECT_EQ(found.inseeCode, "002");
    EXPECT_EQ(found.rivoliCode, "0002");
    // One commune holding the street: taken whatever the locality.
    Answer("Toulouse");
    ASSERT_TRUE(FindVoieInDirectory("RUE HAUTE", 652000, 6862000, 1, found, types));
    EXPECT_EQ(found.rivoliCode, "0003");
    EXPECT_FALSE(FindVoieInDirectory("IMPASSE DES LILAS", 652000, 6862000, 1, found, types))
        << "two communes, neither named like the locality";
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

TEST_F(StreetInDrawing, NothingIsAskedWithoutTheDirectory) {
    ASSERT_TRUE(OpenDirectory());
    Answer("L'UNION");
    FoundStreet found;
    // With 0 as the fourth argument the lookup ends before the service is asked, although the
    // directory is open.
    EXPECT_FALSE(FindVoieInDirectory("IMPASSE DES LILAS", 652000, 6862000, 0, found, types));
    // Opening an absent file leaves no usable directory. The message of that failure is cleared,
    // so the last check concerns the lookup alone, which must fail silently.
    streets::Open(ConnectionText(m_dir / "absent.dll"), (m_dir / "absent.dll").string());
    m_messages.clear();
    EXPECT_FALSE(FindVoieInDirectory("IMPASSE DES LILAS", 652000, 6862000, 1, found, types));
    EXPECT_TRUE(stub.requests.empty());
    EXPECT_TRUE(m_messages.empty());
}

TEST(DirectoryStreetNames, TheTypeWordBeforeTheLabel) {
    CFantoirNatureHandler types;
    EXPECT_EQ(DirectoryStreetName("CHE", "des Lilas", types), "CHEMIN DES LILAS");
    // An unknown code has an empty type word, but the space before the label remains.
    EXPECT_EQ(DirectoryStreetName("ZZ", "Haute", types), " HAUTE");
}

} // namespace
