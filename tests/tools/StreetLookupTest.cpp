// The street lookup against an address service stub on 127.0.0.1, and the
// street-view address.
#include "ToolFixture.h"

#include "fieldbook/CVisee.h"
#include "gis/streets/XStreetDirectory.h"
#include "gis/ui/CAdoFantoirDialog.h"
#include "platform/system/HttpGet.h"
#include "settings/InstrumentSections.h"
#include "settings/SettingsStore.h"
#include "tests/ui/UiTestApp.h"
#include "tools/XStreetLookup.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <numbers>
#include <regex>

namespace {

using kst::test::ToolFixture;

// Answers every request with the body as JSON and keeps the request lines.
class AddressStub {
public:
    // Port 0 lets the system pick a free port, so Host() gives a usable address only after this
    // constructor has run. The handlers capture this, so the stub has to stay where it was built.
    AddressStub() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server.nextPendingConnection();
            // One buffer for each connection, kept alive by the readyRead handler that shares it.
            auto received = std::make_shared<std::string>();
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket, received] {
                *received += socket->readAll().toStdString();
                // A request may arrive in several pieces, so nothing is answered before the blank
                // line that ends the headers. A request body would not be waited for, which suits
                // plain GET requests.
                if (received->find("\r\n\r\n") == std::string::npos) return;
                requests.push_back(received->substr(0, received->find("\r\n")));
                // The body is read when the reply is made, so a test may change it between two
                // lookups. Content-Length counts bytes, which body.size() gives for UTF-8 text
                // too.
                const std::string reply =
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
                socket->write(reply.data(), static_cast<qint64>(reply.size()));
                // Qt sends the bytes still waiting to be written before it closes the connection.
                socket->disconnectFromHost();
            });
        });
    }
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(server.serverPort()); }

    QTcpServer server;
    std::string body;
    std::vector<std::string> requests;
};

// The application first: a server made before it never hears its clients.
struct WithApplication {
    WithApplication() { kst::test::EnsureApplication(); }
};

// Bases are built in the order listed and before the members, so the application exists before the
// fixture and before the server inside stub.
struct Street : WithApplication, ToolFixture {
    Street() {
        WriteKeyGPSGrilles("RGF93 - Lambert 93", "", "");
        // The stub is a member and already listens when this body runs, so its port is known here.
        WriteKeyString(".\\Initialisation\\StreetName\\Serveur", stub.Host());
        WriteKeyString(".\\Initialisation\\StreetName\\ServeurVue", "https://vues.example");
        Add("99", CCode::kSymbol).SetOption(CCode::kOriente, true);
    }
    // Runs a whole lookup: option 19 of the code tool, then one click. The stub lives in the same
    // thread and can answer only while the lookup lets events run, so the tests can check the
    // outcome as soon as this returns.
    void Lookup() {
        CDrawTool::SelectTool(CDrawTool::kCode, 19);
        // In Lambert 93 this point lies in Paris, near longitude 2.3 and latitude 48.8, hence the
        // "2." and "48." in the expected addresses.
        Click(652000, 6862000, 35);
    }
    AddressStub stub;
};

TEST_F(Street, TheRequestAndAStreetWithAnAccent) {
    stub.body = R"({"street": "Rue de l'\u00e9glise", "citycode": "75056", "city": "Paris"})";
    Lookup();
    ASSERT_EQ(stub.requests.size(), 1u);
    // The service is asked with the longitude first and seven decimals for both values.
    EXPECT_TRUE(std::regex_match(stub.requests[0],
                                 std::regex(R"(GET /reverse/\?lon=2\.\d{7}&lat=48\.\d{7} HTTP/1\.1)")))
        << stub.requests[0];
    ASSERT_EQ(doc.GetViseeCount(), 1u);
    const CVisee& visee = *doc.GetViseeAt(0);
    EXPECT_EQ(visee.m_strCode, "99.5!Rue de l'église!");
    EXPECT_DOUBLE_EQ(visee.m_dXpt, 652000);
    // The observation keeps its latitude in radians, so it is turned into degrees before the
    // comparison.
    EXPECT_NEAR(visee.m_dLatitude * 180 / std::numbers::pi, 48.8, 0.1);
    EXPECT_EQ(visee.GetCodeVertices().size(), 1u);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
}

// In the code an exclamation mark opens and closes the text, so one inside the name would end it
// early. Both quotes and the inner mark each become a space: Impasse "A!B" gives two spaces before
// A, one between A and B and one before the closing mark. The city code is a number here and is
// accepted like the string form.
TEST_F(Street, AStreetHoldingTheTextMarkFilesOneObservation) {
    stub.body = R"({"street": "Impasse \"A!B\"", "citycode": 75056, "city": "Paris"})";
    Lookup();
    ASSERT_EQ(doc.GetViseeCount(), 1u);
    EXPECT_EQ(doc.GetViseeAt(0)->m_strCode, "99.5!Impasse  A B !");
    EXPECT_EQ(doc.GetViseeAt(0)->GetCodeVertices().size(), 1u);
}

TEST_F(Street, IncompleteRepliesAndAMissingCode) {
    // The street is there but the city code is not, and that alone makes the reply count as no
    // street found.
    stub.body = R"({"street": "Rue Haute", "city": "Paris"})";
    Lookup();
    EXPECT_EQ(doc.GetViseeCount(), 0u);
    ASSERT_FALSE(app.messages.empty());
    // rfind with position 0 tests for a prefix, which leaves the exact coordinates after "48." out
    // of the comparison.
    EXPECT_EQ(app.messages.back().rfind(
                  "Aucun nom de rue n'a été trouvé pour les coordonnées géographiques données (48.", 0),
              0u)
        << app.messages.back();
    EXPECT_EQ(app.types.back(), 16u);
    // The option stays for another try.
    EXPECT_EQ(CDrawTool::State().option, 19);

    stub.body = R"({"street": "Rue Haute", "citycode": "75056", "city": "Paris"})";
    // No code RUE was added by the fixture, so the reply is complete and still nothing can be
    // filed.
    app.options.m_szCodeNomRue = "RUE";
    Lookup();
    EXPECT_EQ(doc.GetViseeCount(), 0u);
    EXPECT_EQ(app.messages.back(),
              "Pour pouvoir générer automatiquement le nom de la rue dans le dessin vous devez "
              "créer un code symbole orienté RUE avec un attribut");
    // No host: said so, nothing asked.
    WriteKeyString(".\\Initialisation\\StreetName\\Serveur", "");
    Lookup();
    // The two lookups above each sent a request, the one with the missing code included; the one
    // without a host added none.
    EXPECT_EQ(stub.requests.size(), 2u);
    EXPECT_EQ(app.messages.back(),
              "Le serveur d'adresses n'est pas réglé (Initialisation\\StreetName\\Serveur)");
}

TEST_F(Street, TheStreetViewOfATurnedView) {
    std::string opened;
    auto previous = CCodeTool::s_openUrl;
    CCodeTool::s_openUrl = [&](const std::string& url) {
        opened = url;
        return true;
    };
    // A view turned by 30 degrees must give a heading of 360 - 30 = 330 in the address.
    view.Transform().m_dTwist = 30 * std::numbers::pi / 180;
    CDrawTool::SelectTool(CDrawTool::kCode, 28);
    Click(652000, 6862000, 35);
    // The hook is static and its lambda refers to locals of this test, so it is put back before
    // the checks.
    CCodeTool::s_openUrl = previous;
    EXPECT_TRUE(std::regex_match(
        opened,
        std::regex(
            R"(https://vues\.example/maps\?q=&layer=c&cbll=48\.\d{10},2\.\d{10}&cbp=11,330\.0000000000,0,0,5)")))
        << opened;
    // A host without a scheme gets https, and the slash ending the host and the one starting the
    // path become a single one.
    EXPECT_EQ(platform::ServiceUrl("adresses.example/", "/reverse/"), "https://adresses.example/reverse/");
}

// With the street-directory option, the looked-up street is confirmed in
// the matching dialog with the reply's postal code; only OK makes the
// observation, with the name chosen there.
TEST_F(Street, TheDirectoryOptionConfirmsTheStreet) {
    std::vector<CFantoirAdresse> asked;
    std::string answer;
    bool ok = true;
    auto previous = CCodeTool::s_confirmStreet;
    CCodeTool::s_confirmStreet = [&](const CFantoirAdresse& address, std::string& street) {
        asked.push_back(address);
        street = answer;
        return ok;
    };
    app.options.m_nFantoir = 1;
    stub.body =
        R"({"street": "Rue de l'\u00e9glise", "citycode": "75056", "postcode": "75004", "city": "Paris"})";
    answer = "RUE DE L'EGLISE";
    Lookup();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].m_strRue, "Rue de l'église");
    EXPECT_EQ(asked[0].m_strCodePostal, "75004");
    EXPECT_EQ(asked[0].m_strCommune, "Paris");
    ASSERT_EQ(doc.GetViseeCount(), 1u);
    EXPECT_EQ(doc.GetViseeAt(0)->m_strCode, "99.5!RUE DE L'EGLISE!");

    // The answer still holds a name, so only the false return keeps the observation from being
    // made.
    ok = false;
    Lookup();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(doc.GetViseeCount(), 1u) << "a cancelled confirmation makes no observation";
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);

    // A directory that failed to open in this run is not offered again.
    streets::Open("DRIVER={absent};", "/nonexistent/Fantoir.dll");
    // The hook would still refuse, so the second observation shows that it was not called; the
    // name is the one from the reply.
    Lookup();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(doc.GetViseeCount(), 2u);
    EXPECT_EQ(doc.GetViseeAt(1)->m_strCode, "99.5!Rue de l'église!");
    // Clears the failed opening, which would otherwise last beyond this test.
    streets::Reset();
    app.options.m_nFantoir = 0;
    CCodeTool::s_confirmStreet = previous;
}

} // namespace
