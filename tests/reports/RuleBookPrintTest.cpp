// The printing of a rule book (kind 8) and of its verification results
// (kind 9): one section per rule and per result, with the program's own
// models.
#include "tests/reports/ReportTestSupport.h"

#include "checker/rulebook/CCahierDesCharges.h"
#include "document/CKestDoc.h"
#include "entities/XLine.h"
#include "reports/CImpressionDonnees.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

using namespace kst::test;

namespace {

// The records as the application's dictionary declares them.
void RegisterRuleBookRecords() {
    // A short-lived dictionary is enough to register with, because FindCategory looks categories
    // up without an instance. The records are static since registration is given their address,
    // and the lookups keep a second test from registering a category twice.
    XDico dico;
    if (!XDico::FindCategory("CAHIERDESCHARGES")) {
        static CCahierDesCharges book;
        CCahierDesCharges::RegisterRecord(dico, &book);
    }
    if (!XDico::FindCategory("REGLE")) {
        static CRegle rule;
        CRegle::RegisterRecord(dico, &rule);
    }
    if (!XDico::FindCategory("ENTITE")) {
        static XEntityRecord record;
        record.Register(dico);
    }
}

// Returns what the command writes to its standard output, or an empty string if the pipe cannot be
// opened. The exit status is dropped, so a failed command shows only through its output. A shell
// runs the command, so callers quote their paths.
std::string RunTool(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    // The last block is usually short, so n bytes are appended and not the whole buffer; a count
    // of 0 ends the loop.
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        out.append(buffer.data(), n);
    return out;
}

// Each test gets a new document with a book of two rules and one line on the layer Murs. Feed
// collects what would be printed without a report or a printer.
class RuleBookPrint : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRuleBookRecords();
        ASSERT_TRUE(doc.OnNewDocument());
        CCahierDesCharges& book = doc.m_cahierDesCharges;
        book.m_strNom = "Voirie";
        for (const char* code : {"MURCOURT", "ARBRE"}) {
            auto r = std::make_unique<CRegle>();
            r->m_strCode = code;
            r->m_strDescription = std::string("règle ") + code;
            book.m_regles.push_back(std::move(r));
        }
        ASSERT_NE(doc.AddLayer("Murs"), nullptr);
        XEntityExtents e;
        e.xmax = 0.5;
        auto line = std::make_unique<XLine>(e, 0);
        // Taken before the move below, which hands the line to the document. The pointer does not
        // own it and is valid only while the document keeps the line.
        wall = line.get();
        ASSERT_TRUE(doc.AddEntityToLayer("Murs", std::move(line)));
    }
    // Runs even after a failed assertion, so a job that was queued but not printed does not reach
    // the next test.
    void TearDown() override { DrainQueue(); }

    // "section:rule:layer" for each section the kind emits.
    std::vector<std::string> Feed(int kind) {
        std::vector<std::string> out;
        // The feed gets a null pointer and a callback that notes each emitted section as text.
        XDataPrintFeed feed(nullptr);
        // The records arrive as untyped pointers under their category names, so each cast must
        // match the type registered for that name. Their text is copied during the call, so
        // nothing depends on the records staying unchanged afterwards.
        feed.m_onEmit = [&](int section, const std::map<std::string, const void*>& bound) {
            std::string what = std::to_string(section);
            EXPECT_EQ(bound.at("CAHIERDESCHARGES"), &doc.m_cahierDesCharges);
            what += ":" + static_cast<const CRegle*>(bound.at("REGLE"))->m_strCode;
            // Rules are printed without an entity, so the layer is read for kind 9 alone:
            // 50:MURCOURT for a rule, 50:MURCOURT:Murs for a result.
            if (kind == 9) what += ":" + static_cast<const XEntityRecord*>(bound.at("ENTITE"))->m_strLayer;
            out.push_back(what);
        };
        XDataPrintRequest request;
        request.kind = kind;
        FeedDataPrint(doc, request, feed);
        return out;
    }

    // Declared before doc, so the services exist when the document is constructed and are
    // destroyed after it.
    FakeAppServices app;
    CKestDoc doc;
    XEntity* wall = nullptr;
    TempDir dir;
};

TEST_F(RuleBookPrint, OneSectionPerRuleAndPerResult) {
    CCahierDesCharges& book = doc.m_cahierDesCharges;
    EXPECT_TRUE(HasDataPrintRecords(doc, 8));
    EXPECT_FALSE(HasDataPrintRecords(doc, 9)) << "no run yet";
    EXPECT_EQ(Feed(8), (std::vector<std::string>{"50:MURCOURT", "50:ARBRE"}));

    // A result without entity after one with an entity: its entity fields
    // are empty, not the wall's.
    book.m_results.push_back(std::make_unique<CResultVerif>(book.m_regles[0].get(), wall));
    book.m_results.push_back(std::make_unique<CResultVerif>(book.m_regles[1].get(), nullptr));
    book.m_results.push_back(std::make_unique<CResultVerif>(book.m_regles[0].get(), wall));
    EXPECT_TRUE(HasDataPrintRecords(doc, 9));
    // The second entry ends in a bare colon, its layer being empty. The third shows that the layer
    // comes back once a result has an entity again.
    EXPECT_EQ(Feed(9), (std::vector<std::string>{"50:MURCOURT:Murs", "50:ARBRE:", "50:MURCOURT:Murs"}));

    // Deleting the rules has to take the results along, since these were built with pointers to
    // the rules.
    book.DeleteRules();
    EXPECT_FALSE(HasDataPrintRecords(doc, 8));
    EXPECT_FALSE(HasDataPrintRecords(doc, 9));
}

TEST_F(RuleBookPrint, TheProgramsModelsPrintTheBookAndItsResults) {
    if (!std::filesystem::exists("/usr/bin/pdftotext"))
        GTEST_SKIP() << "poppler-utils is missing (tools/install-deps installs it)";
    CCahierDesCharges& book = doc.m_cahierDesCharges;
    book.m_results.push_back(std::make_unique<CResultVerif>(book.m_regles[0].get(), wall));
    book.m_results.push_back(std::make_unique<CResultVerif>(book.m_regles[1].get(), nullptr));
    struct Case {
        int kind;
        const char* model;
        std::vector<const char*> shown;
    };
    for (const Case& c :
         {Case{8, "ccharges.cdc", {"Cahier des charges", "Voirie", "MURCOURT", "règle ARBRE"}},
          Case{9, "rverif.rev", {"Résultats de vérification", "MURCOURT", "LIGNE", "Murs", "ARBRE"}}}) {
        const std::string pdf = (dir / (std::string(c.model) + ".pdf")).string();
        {
            // The printer must span both calls: RunDataPrint queues the job and PrintNextQueued
            // prints it. Its block closes before the PDF is read.
            PdfPrinter printer(pdf);
            XDataPrintRequest request;
            request.kind = c.kind;
            ASSERT_TRUE(RunDataPrint(doc, request,
                                     std::string(KST_BUILD_ROOT "/share/kestrane/config/") + c.model,
                                     PrintKindInfo(c.kind).title, 1, false))
                << c.model;
            ASSERT_TRUE(PrintNextQueued()) << c.model;
        }
        // The layout option keeps the words of a row together on one line of text.
        const std::string text = RunTool("/usr/bin/pdftotext -layout '" + pdf + "' - 2>/dev/null");
        for (const char* s : c.shown)
            EXPECT_NE(text.find(s), std::string::npos) << c.model << ": " << s << "\n" << text;
        // References are written between angle brackets, as in <VISEE.POINT>, so a < in the text
        // would mean that a field was printed as its reference and not as its value.
        EXPECT_EQ(text.find('<'), std::string::npos) << text;
        // The first and last positions agree when the word occurs once. They would also agree if
        // it did not occur, but the list of shown words has already required it for this kind.
        if (c.kind == 9) {
            // "Murs" once: the row of the rule without entity shows no layer.
            EXPECT_EQ(text.find("Murs"), text.rfind("Murs")) << text;
        }
    }
}

} // namespace
