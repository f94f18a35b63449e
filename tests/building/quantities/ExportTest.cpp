// The hand-over of a quote to a management product: the exchange file and
// the call sequence, with a fake product behind the automation driver.
#include "tests/building/quantities/QuantitiesFixture.h"

#include "building/quantities/XAutomationDriver.h"
#include "platform/text/Text.h"
#include "settings/ExportSections.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace kst::test {
namespace {

// The exchange file is in Windows-1252 while the literals in these tests are UTF-8, so the text is
// converted before accented labels are compared.
std::string Utf8(const std::string& cp1252) {
    return platform::text::FromCp1252(cp1252);
}

// Splits at CR LF and drops the terminators. A CR or LF on its own stays inside its line, and a
// tail without CR LF fails the expectation and is left out of the result.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        if (end == std::string::npos) break;
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

// Fills the caller's quote with one article and one text line and returns the same object, so that
// calls can be chained. The totals are set by hand, 1234.5 against a line net of 1225, which shows
// that the export writes the stored totals and does not sum the lines.
CPiece& Quote(CPiece& quote) {
    quote.m_strCodeClient = "C01";
    quote.m_dNetHt = 1234.5;
    quote.m_dNetTtc = 1488.807;
    quote.m_dTTva = 254.307;
    auto a = std::make_unique<CArticle>();
    a->m_strCode = "MUR";
    a->m_strLibelle = "Mur béton";
    a->m_strUnite = "m2";
    a->m_dQuantite = 12.25;
    a->m_dPrixUnitaire = 100;
    // 12.25 × 100 = 1225 net, 252.35 VAT at the default rate of 20.6 %, 1477.35 gross.
    a->ComputeAmounts();
    quote.m_lignes.push_back(std::move(a));
    auto t = std::make_unique<CArticle>();
    t->SetKind(CArticle::kBitTexte);
    t->m_strLibelle = "Note";
    quote.m_lignes.push_back(std::move(t));
    return quote;
}

TEST(ExchangeFile, LinesInOrderWithCommasForPoints) {
    CPiece quote;
    const auto lines = Lines(Utf8(Quote(quote).FormatExchangeFile(false)));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "MONNAIE\t0");
    // A customer with its code only.
    EXPECT_EQ(lines[1], "CLIENT\t1\tC01");
    // Quote totals carry five decimals, line amounts three. TREMISE is zero because no discount
    // was set.
    EXPECT_EQ(lines[2],
              "PIECE\tDEVIS\tC01\tNETHT=1234,50000\tNETTTC=1488,80700\tTTVA=254,30700\tTREMISE=0,00000");
    EXPECT_EQ(lines[3], "LIGNE\tARTICLE\tMUR\tLIBELLE=Mur béton\tQTEAR=12,250\tHT=100,000\tNETHT=1225,000"
                        "\tNETTTC=1477,350\tTVA=20,600\tTTVA=252,350");
    // A text line without a code shows its label in the code's place. It keeps the default VAT
    // rate, yet its amounts stay zero.
    EXPECT_EQ(lines[4], "LIGNE\tTEXTE\tNote\tLIBELLE=Note\tQTEAR=0,000\tHT=0,000\tNETHT=0,000\tNETTTC=0,000"
                        "\tTVA=20,600\tTTVA=0,000");
    EXPECT_EQ(lines[5], "FINPIECE");
    // Windows-1252 in the file.
    EXPECT_NE(quote.FormatExchangeFile(false).find("Mur b\xE9ton"), std::string::npos);
}

// Tabs separate fields and CR LF ends lines, so typed text holding them could pass for a field or
// a FINPIECE line. A tab becomes a space; a CR LF pair, a lone LF or a lone CR becomes a backslash
// followed by n.
TEST(ExchangeFile, UserTextNeverAddsAFieldOrALine) {
    CPiece quote;
    quote.m_strCodeClient = "C01";
    quote.m_strNom = "Dupont\tNETHT=0";
    quote.m_strAdresse = "1 rue Haute\r\n75001 Paris";
    quote.m_strVille = "Lyon\nFINPIECE";
    quote.m_strComment = "a\rb";
    auto a = std::make_unique<CArticle>();
    a->m_strCode = "X\tY";
    a->m_strUnite = "m";
    quote.m_lignes.push_back(std::move(a));
    const auto lines = Lines(Utf8(quote.FormatExchangeFile(true)));
    // MONNAIE, CLIENT, PIECE, one LIGNE and FINPIECE; a sixth line would mean that a break in the
    // text got through.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1],
              "CLIENT\t1\tC01\tNOM=Dupont NETHT=0\tADRESSE=1 rue Haute\\n75001 Paris\tVILLE=Lyon\\nFINPIECE");
    EXPECT_EQ(lines[2].rfind("PIECE\tDEVIS\tC01\tCOMMENT=a\\nb\tNETHT=", 0), 0u) << lines[2];
    // A unit for the building-works product only.
    EXPECT_EQ(lines[3].rfind("LIGNE\tARTICLE\tX Y\tUNITE=m\tQTEAR=", 0), 0u) << lines[3];
    EXPECT_EQ(Lines(Utf8(quote.FormatExchangeFile(false)))[3].find("UNITE"), std::string::npos);
}

// A product that records its calls.
struct FakeProduct {
    std::set<std::string> methods{"OuvrirDossier", "ImporterFichier", "FermerDossier"};
    bool opens = true;
    // Here 0 means success and the refusal case answers 1. OuvrirDossier is the other way round: a
    // false answer is the refusal.
    int importAnswer = 0;
    std::vector<std::string> calls;
    std::string imported; // the exchange file's bytes at import
    std::string progId;
};

// Holds the product by reference, so the recorded calls outlive the driver that the factory hands
// out.
class FakeDriver : public XAutomationDriver {
public:
    explicit FakeDriver(FakeProduct& p) : m_p(p) {}
    bool HasMethod(const std::string& name) const override { return m_p.methods.count(name) != 0; }
    // The return value says whether the method exists and was called; the product's own answer
    // goes to result, which FermerDossier leaves untouched.
    bool InvokeByName(const std::string& name, const std::vector<std::string>& args,
                      std::int32_t& result) override {
        if (!HasMethod(name)) return false;
        m_p.calls.push_back(args.empty() ? name : name + " " + args[0]);
        if (name == "OuvrirDossier") result = m_p.opens;
        if (name == "ImporterFichier") {
            // Read during the call and in binary, so the bytes are those the product would see, CR
            // LF included, whatever happens to the file later.
            std::ifstream in(args.at(0), std::ios::binary);
            m_p.imported.assign(std::istreambuf_iterator<char>(in), {});
            result = m_p.importAnswer;
        }
        return true;
    }

private:
    FakeProduct& m_p;
};

class ExportDevisTest : public ::testing::Test {
protected:
    void SetUp() override {
        // As the tests show, 1 selects Ostrelan and 0 Quellarn. Writing it before each test undoes
        // the change made by the test that exports twice.
        WriteKeyExportDevis("/dossiers/client.osl", 1);
        // The factory reads product and available when it is called, so a test can change them
        // after SetUp. It captures this, so TearDown must put the previous factory back before the
        // fixture goes.
        m_previous = XAutomationDriver::SetFactory([this](const std::string& progId) {
            // Stored before the availability check, so an empty progId proves that no product was
            // even asked for.
            product.progId = progId;
            return available ? std::make_unique<FakeDriver>(product) : nullptr;
        });
        std::filesystem::remove(CPiece::ExchangeFilePath());
    }
    void TearDown() override { XAutomationDriver::SetFactory(m_previous); }

public:
    // Public because the set-up functions of the failure cases reach these members through an
    // ExportDevisTest reference, which protected access would refuse in the derived test class.
    FakeProduct product;
    bool available = true;
    XAutomationDriver::Factory m_previous;
};

TEST_F(ExportDevisTest, TheProductOpensImportsAndClosesTheDossier) {
    CPiece quote;
    Quote(quote);
    Messages boxes({kIdYes});
    EXPECT_TRUE(quote.ExportDevis());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Voulez-vous exporter le devis en cours dans Ostrelan?");
    EXPECT_EQ(product.progId, "Ostrelan");
    const std::string file = CPiece::ExchangeFilePath().string();
    EXPECT_EQ(product.calls, (std::vector<std::string>{"OuvrirDossier /dossiers/client.osl",
                                                       "ImporterFichier " + file, "FermerDossier"}));
    EXPECT_EQ(product.imported, quote.FormatExchangeFile(false));

    // A second export replaces the file; Quellarn gets the units.
    WriteKeyExportDevis("/dossiers/client.qul", 0);
    Messages again({kIdYes});
    EXPECT_TRUE(quote.ExportDevis());
    EXPECT_EQ(product.progId, "Quellarn");
    EXPECT_NE(product.imported.find("UNITE=m2"), std::string::npos);
}

TEST_F(ExportDevisTest, FailuresShowTheirMessageAndCloseAnOpenedDossier) {
    struct Case {
        const char* name;
        std::function<void(ExportDevisTest&)> setUp;
        std::vector<std::string> messages; // after the question
        std::vector<std::string> calls;
        // Whether something exists at the exchange path afterwards; true in the folder case, since
        // the folder in the way counts too.
        bool fileWritten;
    } cases[] = {
        {"no product here",
         [](ExportDevisTest& t) { t.available = false; },
         {"Impossible d'ouvrir Ostrelan"},
         {},
         false},
        {"a product lacking a method",
         [](ExportDevisTest& t) { t.product.methods.erase("FermerDossier"); },
         {"Impossible d'ouvrir Ostrelan"},
         {},
         false},
        {"dossier refused",
         [](ExportDevisTest& t) { t.product.opens = false; },
         {"Impossible d'ouvrir le dossier /dossiers/client.osl"},
         {"OuvrirDossier /dossiers/client.osl"},
         false},
        // A folder in the way of the exchange file.
        {"exchange file not written",
         [](ExportDevisTest&) { std::filesystem::create_directories(CPiece::ExchangeFilePath() / "x"); },
         {"Impossible d'écrire le fichier d'échange " + CPiece::ExchangeFilePath().string()},
         {"OuvrirDossier /dossiers/client.osl", "FermerDossier"},
         true},
        {"import refused",
         [](ExportDevisTest& t) { t.product.importAnswer = 1; },
         {"Impossible d'importer le devis"},
         {"OuvrirDossier /dossiers/client.osl", "ImporterFichier " + CPiece::ExchangeFilePath().string(),
          "FermerDossier"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        product = FakeProduct();
        available = true;
        // The folder case leaves a non-empty folder, which plain remove would refuse to delete.
        std::filesystem::remove_all(CPiece::ExchangeFilePath());
        c.setUp(*this);
        CPiece quote;
        Quote(quote);
        Messages boxes({kIdYes, kIdOk});
        EXPECT_FALSE(quote.ExportDevis());
        // Stops the test before begin() + 1 is formed on an empty list.
        ASSERT_FALSE(boxes.texts.empty());
        EXPECT_EQ(std::vector<std::string>(boxes.texts.begin() + 1, boxes.texts.end()), c.messages);
        EXPECT_EQ(product.calls, c.calls);
        EXPECT_EQ(std::filesystem::exists(CPiece::ExchangeFilePath()), c.fileWritten);
    }
    std::filesystem::remove_all(CPiece::ExchangeFilePath());
}

TEST_F(ExportDevisTest, NoWritesNothingAndStartsNoProduct) {
    CPiece quote;
    Quote(quote);
    Messages boxes({kIdNo});
    EXPECT_FALSE(quote.ExportDevis());
    EXPECT_TRUE(product.progId.empty());
    EXPECT_FALSE(std::filesystem::exists(CPiece::ExchangeFilePath()));
}

} // namespace
} // namespace kst::test
