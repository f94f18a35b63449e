// The reverse geocoding against a service stub on 127.0.0.1, and the reading
// of its answers.
#include "gis/streets/ReverseGeocode.h"
#include "platform/system/HttpGet.h"
#include "settings/SettingsStore.h"
#include "settings/XMessageHook.h"
#include "tests/gis/streets/GeocodeStub.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace kst::test;

// ReverseGeocode takes its angles in radians, while the service and the messages use degrees.
constexpr double kRadians = std::numbers::pi / 180.0;

// Collects the messages instead of showing them, and answers each as if OK had been pressed, so no
// test waits for a user.
class Messages {
public:
    Messages() {
        m_previous = SetXMessageHandler([this](unsigned style, const std::string& text) {
            texts.push_back(text);
            styles.push_back(style);
            return kIdOk;
        });
    }
    // The handler captures this object, so the previous one has to be back in place before the
    // object goes.
    ~Messages() { SetXMessageHandler(m_previous); }
    std::vector<std::string> texts;
    std::vector<unsigned> styles;

private:
    XMessageHandler m_previous;
};

// Only results of type route or street_address count here, and a later one overwrites just the
// parts it has. With Rue A, 75001, Paris and then Rue B, Lyon, the outcome is Rue B, 75001, Lyon.
// It is complete because all three parts are filled, although they come from two results.
TEST(GeocodeAnswer, AddressPartsOfTheCountingResults) {
    struct Case {
        const char* what;
        std::string answer;
        const char *street, *postalCode, *locality;
        bool complete;
    } cases[] = {
        {"a route with its three parts",
         Answer(Result("route", Component("route", "Avenue Anatole France") +
                                    Component("postal_code", "75007") + Component("locality", "Paris"))),
         "Avenue Anatole France", "75007", "Paris", true},
        {"localities only count for nothing",
         Answer(Result("locality", Component("locality", "Paris") + Component("postal_code", "75007"))), "",
         "", "", false},
        {"the second result's street and locality win, the first's postal code stays",
         Answer(Result("street_address", Component("route", "Rue A") + Component("postal_code", "75001") +
                                             Component("locality", "Paris")) +
                Result("route", Component("route", "Rue B") + Component("locality", "Lyon"))),
         "Rue B", "75001", "Lyon", true},
        {"escapes are decoded in the street and locality only",
         Answer(Result("route", Component("route", "All\\u00e9e des Pins") +
                                    Component("postal_code", "7\\u00e9") +
                                    Component("locality", "Saint-\\u00c9tienne"))),
         "Allée des Pins", "7\\u00e9", "Saint-Étienne", true},
        {"one component of several types",
         Answer(Result("route", "<address_component><long_name>X</long_name><type>route</type>"
                                "<type>locality</type></address_component>")),
         "X", "", "X", false},
        {"names are case-sensitive", Answer(Result("Route", Component("route", "Rue C"))), "", "", "", false},
    };
    for (const Case& c : cases) {
        GeocodedAddress a;
        // kOk reflects the status the service gave, not that an address was found: the answer with
        // only a locality result is also kOk, with every part empty.
        EXPECT_EQ(streets::ReadGeocodeAnswer(c.answer, a), streets::GeocodeStatus::kOk) << c.what;
        EXPECT_EQ(a.street, c.street) << c.what;
        // The postal code is taken as it stands: the six characters of the escape in it remain,
        // while the same escape in the street becomes é.
        EXPECT_EQ(a.postalCode, c.postalCode) << c.what;
        EXPECT_EQ(a.locality, c.locality) << c.what;
        EXPECT_EQ(a.complete, c.complete) << c.what;
    }
    GeocodedAddress a;
    // The position is read even when the result has no address component, and a negative longitude
    // keeps its sign.
    streets::ReadGeocodeAnswer(Answer(Result("route", "", "45.5", "-1.25")), a);
    EXPECT_DOUBLE_EQ(a.latitude, 45.5);
    EXPECT_DOUBLE_EQ(a.longitude, -1.25);
}

// Text that is not well formed gives kNotXml, whether it is JSON or has crossed tags. Well-formed
// XML with an unknown status, or with no status element at all, gives kOther.
TEST(GeocodeAnswer, StatusesAndNonXml) {
    GeocodedAddress a;
    using S = streets::GeocodeStatus;
    EXPECT_EQ(streets::ReadGeocodeAnswer("{\"status\": \"OK\"}", a), S::kNotXml);
    EXPECT_EQ(streets::ReadGeocodeAnswer("", a), S::kNotXml);
    EXPECT_EQ(streets::ReadGeocodeAnswer("<a><b></a>", a), S::kNotXml);
    EXPECT_EQ(streets::ReadGeocodeAnswer(Answer("", "ZERO_RESULTS"), a), S::kZeroResults);
    EXPECT_EQ(streets::ReadGeocodeAnswer(Answer("", "OVER_QUERY_LIMIT"), a), S::kOverQueryLimit);
    EXPECT_EQ(streets::ReadGeocodeAnswer(Answer("", "REQUEST_DENIED"), a), S::kRequestDenied);
    EXPECT_EQ(streets::ReadGeocodeAnswer(Answer("", "INVALID_REQUEST"), a), S::kInvalidRequest);
    EXPECT_EQ(streets::ReadGeocodeAnswer(Answer("", "UNKNOWN_ERROR"), a), S::kOther);
    EXPECT_EQ(streets::ReadGeocodeAnswer("<r/>", a), S::kOther);
}

class ReverseGeocodeTest : public ::testing::Test {
protected:
    // The service address is read from the settings, so pointing the key at the stub is enough to
    // keep the requests on this machine.
    void SetUp() override { WriteKeyString(".\\Initialisation\\StreetName\\ServeurGeocodage", stub.Host()); }
    GeocodedAddress Ask(int timeoutMs = streets::kGeocodeTimeoutMs) {
        GeocodedAddress a;
        // The degrees are turned into radians here and back by the code under test. The request
        // and the message must still show 48.8583701 and 2.2944813, so the rounding of that round
        // trip may not reach the seventh decimal.
        return ReverseGeocode(48.8583701 * kRadians, 2.2944813 * kRadians, a, timeoutMs);
    }
    GeocodeStub stub;
    Messages messages;
};

TEST_F(ReverseGeocodeTest, TheRequestCarriesDegreesAndACompleteAnswerShowsNothing) {
    stub.body =
        Answer(Result("route", Component("route", "Avenue Gustave Eiffel") +
                                   Component("postal_code", "75007") + Component("locality", "Paris")));
    const GeocodedAddress a = Ask();
    // Asserted first because the next check reads element 0.
    ASSERT_EQ(stub.requests.size(), 1u);
    EXPECT_EQ(stub.requests[0],
              "GET /maps/api/geocode/xml?latlng=48.8583701,2.2944813&sensor=false HTTP/1.1");
    EXPECT_TRUE(a.complete);
    EXPECT_EQ(a.street, "Avenue Gustave Eiffel");
    EXPECT_TRUE(messages.texts.empty());
}

// Each failed status has its own text, and an unknown one gets the general text. An answer with
// status OK but no counting result is the exception: the address is incomplete, yet no message is
// shown.
TEST_F(ReverseGeocodeTest, EachFailureShowsOneMessage) {
    struct Case {
        std::string body;
        std::string text;
    } cases[] = {
        {"pas du XML", "Échec de la requête: Format XML non reconnu"},
        {Answer("", "OVER_QUERY_LIMIT"), "Échec de la requête: Limite de requêtes dépassée"},
        {Answer("", "REQUEST_DENIED"), "Échec de la requête: Accès refusé"},
        {Answer("", "INVALID_REQUEST"), "Échec de la requête: Format invalide"},
        {Answer("", "WHATEVER"), "Erreur non spécifiée"},
        {Answer("", "ZERO_RESULTS"),
         "Aucun nom de rue n'a été trouvé pour les coordonnées géographiques données "
         "(48.8583701, 2.2944813)"},
        {Answer(Result("locality", Component("locality", "Paris"))), ""},
    };
    for (const Case& c : cases) {
        // The recorder keeps adding to its lists, so they are emptied before each case to make the
        // count of one hold.
        messages.texts.clear();
        messages.styles.clear();
        stub.body = c.body;
        EXPECT_FALSE(Ask().complete) << c.text;
        // An empty expected text stands for no message at all.
        if (c.text.empty()) {
            EXPECT_TRUE(messages.texts.empty());
        } else {
            ASSERT_EQ(messages.texts.size(), 1u) << c.text;
            EXPECT_EQ(messages.texts[0], c.text);
            EXPECT_EQ(messages.styles[0], kMbIconError);
        }
    }
}

// An answer nested a million deep, or one without end, is refused with its
// message: neither the stack nor the memory goes with it.
TEST_F(ReverseGeocodeTest, AHostileAnswerIsRefusedWithItsMessage) {
    std::string deep;
    // One million tags of three characters make 3,000,000 bytes, below the size limit of 4 Mo.
    // When the stub sends this text below, it is therefore received whole and refused as XML, not
    // for its size.
    for (int i = 0; i < 1'000'000; ++i)
        deep += "<a>";
    GeocodedAddress a;
    EXPECT_EQ(streets::ReadGeocodeAnswer(deep, a), streets::GeocodeStatus::kNotXml);
    // Well formed, but past any depth the service gives.
    std::string nested;
    // The text above is also unclosed, which alone would make it bad XML. This one closes every
    // tag, so only its depth can be the reason for the refusal: 100 levels, plus the enclosing
    // GeocodeResponse.
    for (int i = 0; i < 100; ++i)
        nested = "<a>" + nested + "</a>";
    const std::string closed = Answer(nested);
    EXPECT_EQ(streets::ReadGeocodeAnswer(closed, a), streets::GeocodeStatus::kNotXml);

    // The second body holds as many blanks as the limit allows, and the elements around them push
    // it over. It gets the message about size and not the one about XML, so the size is checked
    // before the answer is parsed.
    struct Case {
        std::string body;
        std::string text;
    } cases[] = {
        {deep, "Échec de la requête: Format XML non reconnu"},
        {Answer(std::string(platform::kMaxHttpBodyBytes, ' ')),
         "Échec de la requête: la réponse du service dépasse 4 Mo, elle n'est pas lue"},
    };
    for (const Case& c : cases) {
        messages.texts.clear();
        stub.body = c.body;
        EXPECT_FALSE(Ask().complete);
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0], c.text);
    }
}

TEST_F(ReverseGeocodeTest, AnUnreachableOrSilentServiceSaysToCheckTheConnection) {
    const char* text = "Échec de la requête: Vérifiez que vous êtes bien connecté à internet";
    stub.silent = true;
    // The short timeout keeps the test quick, since the stub never answers and the call ends only
    // when the time is up.
    EXPECT_FALSE(Ask(500).complete);
    // The request did arrive, so the message comes from the missing answer and not from a failed
    // connection.
    EXPECT_EQ(stub.requests.size(), 1u);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], text);

    // The address is saved before the server closes, because the port can be read only while it
    // listens.
    const std::string host = stub.Host();
    stub.server.close();
    WriteKeyString(".\\Initialisation\\StreetName\\ServeurGeocodage", host);
    // Nothing listens on that port any more, so the connection itself fails, and the user gets the
    // same text as for a timeout.
    EXPECT_FALSE(Ask().complete);
    // The messages are not cleared between the calls of this test, so the count grows by one with
    // each failure.
    ASSERT_EQ(messages.texts.size(), 2u);
    EXPECT_EQ(messages.texts[1], text);

    WriteKeyString(".\\Initialisation\\StreetName\\ServeurGeocodage", "");
    EXPECT_FALSE(Ask().complete);
    // Only the count is checked for this last call, not the text.
    EXPECT_EQ(messages.texts.size(), 3u);
}

} // namespace
