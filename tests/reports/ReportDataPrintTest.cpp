// The data printing: which records each kind feeds, the dialog's checks,
// the print commands and the preview's navigation.
#include "tests/reports/ReportTestSupport.h"

#include "reports/CImpressionDonnees.h"
#include "reports/ui/CImpressionDonneesDialog.h"
#include "reports/ui/ReportCommands.h"
#include "reports/ui/XChildReportWnd.h"
#include "reports/ui/XPrintDialog.h"

#include "building/shares/CTantieme.h"
#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "settings/ProgramFolders.h"
#include "settings/XCommandRegistry.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "ui/XMessageBox.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace kst::test;

namespace {

// Fills small documents in memory and records what the data feed emits, mostly without a report
// behind it. The document is declared after the folders and the fake services, so it is built
// after them and destroyed before them.
class DataPrint : public ::testing::Test {
protected:
    // The document owns the new sighting; the pointer returned is borrowed and serves a test that
    // wants to change fields afterwards. Station below works the same way.
    CVisee* Visee(const std::string& station, const std::string& point, double x = 0, double y = 0,
                  double z = 0) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station;
        v->m_strPoint = point;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        return doc.m_arrVisees.Add(std::move(v));
    }
    CStationVavo* Station(const std::string& name, double x = 0, double y = 0, double z = 0) {
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = name;
        s->m_dXst = x, s->m_dYst = y, s->m_dZst = z;
        return doc.m_arrStations.Add(std::move(s));
    }
    // What each emitted section had bound, as "section:POINT" for VISEE.
    std::vector<std::string> Feed(XDataPrintRequest request, const char* category = "VISEE") {
        std::vector<std::string> out;
        // Built on null, the feed has no report to print into, and the callback is the one place
        // where its sections can be seen.
        XDataPrintFeed feed(nullptr);
        // The map holds untyped pointers, so the cast must match the category name it is looked up
        // by. A category that is not bound makes at() throw, which fails the test instead of
        // reading a null pointer.
        feed.m_onEmit = [&](int section, const std::map<std::string, const void*>& bound) {
            std::string what = std::to_string(section);
            if (std::string(category) == "VISEE")
                what += ":" + static_cast<const CVisee*>(bound.at("VISEE"))->m_strPoint;
            else if (std::string(category) == "CODE")
                what += ":" + static_cast<const CCode*>(bound.at("CODE"))->m_strCode;
            else if (std::string(category) == "RESULTAT.LIGNE")
                what += ":" + *static_cast<const std::string*>(bound.at("RESULTAT.LIGNE"));
            out.push_back(what);
        };
        FeedDataPrint(doc, request, feed);
        return out;
    }
    // Runs before the members are destroyed, so the queue is emptied while the document and the
    // temporary folder still exist.
    void TearDown() override { DrainQueue(); }
    IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    TempDir dir;
};

} // namespace

TEST_F(DataPrint, KindOnePrintsOnlySightingsAimedAtAStation) {
    Station("S1");
    Station("S2");
    Visee("S1", "100");
    Visee("S1", "S2");
    Visee("S2", "101");
    Visee("S2", "S1");
    XDataPrintRequest all;
    all.kind = 0;
    EXPECT_EQ(Feed(all), (std::vector<std::string>{"50:100", "50:S2", "50:101", "50:S1"}));
    // A sighting is kept when its point bears the name of a station in the document: S2 and S1
    // remain, 100 and 101 drop out, and the document's order is kept.
    XDataPrintRequest onStations;
    onStations.kind = 1;
    EXPECT_EQ(Feed(onStations), (std::vector<std::string>{"50:S2", "50:S1"}));
}

TEST_F(DataPrint, KindSixComputesFromEachStationAndSkipsItsOwnPoint) {
    CStationVavo* s = Station("S1", 1000, 2000, 100);
    s->m_dV0 = 10;
    Visee("S1", "S1", 1000, 2000, 100);
    // Angles come out in gons. East of the station is a direction of 100, and the station's V0 of
    // 10 brings m_dAz to 110. m_dDz is the angle above the horizontal: the arc tangent of 40 over
    // 30 is 53.13 degrees, or 59.0334 gons. The slope distance is the root of 900 plus 1600, that
    // is 50. Straight above gives 100 gons and the bare height difference of 5.
    Visee("S1", "P1", 1030, 2000, 140); // 30 m east, 40 m higher
    Visee("S1", "P2", 1000, 2000, 105); // straight above
    XDataPrintRequest r;
    r.kind = 6;
    r.stations = {"S1"};
    std::vector<std::tuple<int, std::string, double, double, double, double, double>> got;
    XDataPrintFeed feed(nullptr);
    feed.m_onEmit = [&](int section, const std::map<std::string, const void*>& bound) {
        const auto* v = static_cast<const CVisee*>(bound.at("VISEE"));
        // The values are copied out during the call, so nothing here relies on the bound record
        // staying the same between two emissions.
        got.emplace_back(section, section == 50 ? v->m_strPoint : "", v->m_dG, v->m_dAz, v->m_dDz, v->m_dDsp,
                         v->m_dDh);
    };
    FeedDataPrint(doc, r, feed);
    // One section 51 opens the station, followed by P1 and P2. The sighting of S1 on itself is
    // left out: its coordinates are those of the station, so it has no direction to compute.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(std::get<0>(got[0]), 51);
    EXPECT_EQ(std::get<1>(got[1]), "P1");
    EXPECT_NEAR(std::get<2>(got[1]), 100.0, 1e-9);
    EXPECT_NEAR(std::get<3>(got[1]), 110.0, 1e-9);
    EXPECT_NEAR(std::get<4>(got[1]), 59.0334, 1e-4);
    EXPECT_NEAR(std::get<5>(got[1]), 50.0, 1e-9);
    EXPECT_EQ(std::get<1>(got[2]), "P2");
    EXPECT_DOUBLE_EQ(std::get<4>(got[2]), 100.0);
    EXPECT_DOUBLE_EQ(std::get<5>(got[2]), 5.0);
}

TEST_F(DataPrint, KindThreeExpandsTabsToThePadWidthAndSaysAMissingLog) {
    doc.m_szReportFile = (dir / "site.log").string();
    {
        std::ofstream out(doc.m_szReportFile);
        // The two line ends differ on purpose: both CR LF and a bare LF must be stripped from the
        // lines that are fed.
        out << "a\tb\r\nc\n";
    }
    XDataPrintRequest r;
    r.kind = 3;
    r.tabStops = 16 / 4;
    // A tab becomes a full run of tabStops spaces whatever its column. With a width of 4, "a" is
    // followed by four spaces, where a stop at column 4 would give three.
    EXPECT_EQ(Feed(r, "RESULTAT.LIGNE"), (std::vector<std::string>{"50:a    b", "50:c"}));
    r.tabStops = 8;
    EXPECT_EQ(Feed(r, "RESULTAT.LIGNE")[0], "50:a        b");
    MessageCatcher messages;
    doc.m_szReportFile = (dir / "absent.log").string();
    EXPECT_TRUE(Feed(r, "RESULTAT.LIGNE").empty());
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Impossible d'ouvrir le fichier " + doc.m_szReportFile);
}

TEST_F(DataPrint, KindFiveTitlesAndListsCodesInCodificationOrder) {
    for (const char* name : {"MUR", "ECL1", "ECL2", "ECL9", "ARB"})
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kPoint, &doc));
    XDataPrintRequest r;
    r.kind = 5;
    r.listText = "ECL1-ECL9 MUR";
    // The range takes in the codes that exist between its two ends, so it yields three and not
    // nine. MUR is printed last although it was added first.
    EXPECT_EQ(Feed(r, "CODE"), (std::vector<std::string>{"50:ECL1", "50:ECL2", "50:ECL9", "50:MUR"}));
    r.listText = "INCONNU";
    EXPECT_TRUE(Feed(r, "CODE").empty());
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(), "Aucun code trouvé sur INCONNU");
    doc.m_strCodificationPath = "/bibliotheques/Voirie.cod";
    doc.m_nEchelleReference = 500;
    // The title is the file name without folder or extension, three spaces, then the reference
    // scale.
    EXPECT_EQ(CodificationPrintTitle(doc), "Voirie   500");
}

TEST_F(DataPrint, TheDialogChecksItsFieldsAndStaysOpen) {
    WriteKeyString(".\\Config\\", (dir.Path().string() + "/"));
    // The rest depends on this folder, so the test stops here if the setting did not take; the
    // dialog would otherwise list models from somewhere else.
    ASSERT_EQ(GetConfigFolder(), dir.Path().string() + "/");
    std::vector<std::string> shown;
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        shown.push_back(box.Text());
        return 1;
    });
    XModalDialog::SetResponder([&](XModalDialog& d) {
        // No model in the folder: nothing selected.
        d.Press(26);
        EXPECT_EQ(d.Result(), -1);
        // Written while the first dialog is up, so the second one, built later, is the one that
        // lists it.
        std::ofstream(dir / "carnet.cnt") << "x";
        return 2;
    });
    std::string list = "-";
    {
        CImpressionDonneesDialog dialog(list, 0, doc);
        dialog.Run();
    }
    XModalDialog::SetResponder([&](XModalDialog& d) {
        auto* copies = qobject_cast<QLineEdit*>(d.GetDlgItem(1001));
        auto* models = qobject_cast<QListWidget*>(d.GetDlgItem(1000));
        EXPECT_EQ(models->currentItem()->text(), "carnet.cnt");
        // A model is selected this time, so the press gets past the first check and is refused for
        // the number of copies.
        copies->setText("0");
        d.Press(26);
        EXPECT_EQ(d.Result(), -1);
        return 2;
    });
    {
        CImpressionDonneesDialog dialog(list, 0, doc);
        dialog.Run();
    }
    XModalDialog::SetResponder({});
    SetXMessageBoxResponder(nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{"Vous devez sélectionner un modèles d'impression",
                                               "Le nombre de copies doit être supérieur ou égale à 1"}));
}

TEST_F(DataPrint, SharesPrintTheirFirstTableAndKindsWithoutRecordsPrintNothing) {
    for (int kind : {7, 8, 9, 10})
        EXPECT_FALSE(HasDataPrintRecords(doc, kind)) << kind;
    // Kinds 0 to 6 answer yes even on this empty document, so a yes from them does not promise
    // that a line will be printed.
    for (int kind = 0; kind <= 6; ++kind)
        EXPECT_TRUE(HasDataPrintRecords(doc, kind)) << kind;
    auto table = std::make_unique<CTantieme>();
    CTantieme* first = doc.m_arrTantiemes.Add(std::move(table));
    EXPECT_FALSE(HasDataPrintRecords(doc, 7)) << "a table without a row";
    for (const char* lot : {"1", "2"}) {
        auto row = std::make_unique<CElement>();
        row->m_strLot = lot;
        first->m_arrElements.push_back(std::move(row));
    }
    // A second table with a row of its own: its lot 9 must not show up in the print, which takes
    // the first table alone.
    auto other = std::make_unique<CTantieme>();
    other->m_arrElements.push_back(std::make_unique<CElement>());
    other->m_arrElements.back()->m_strLot = "9";
    doc.m_arrTantiemes.Add(std::move(other));
    EXPECT_TRUE(HasDataPrintRecords(doc, 7));
    std::vector<std::string> printed;
    XDataPrintFeed feed(nullptr);
    feed.m_onEmit = [&](int section, const std::map<std::string, const void*>& bound) {
        printed.push_back(std::to_string(section) + ":" +
                          static_cast<const CElement*>(bound.at("TANTIEME"))->m_strLot);
    };
    XDataPrintRequest r;
    r.kind = 7;
    FeedDataPrint(doc, r, feed);
    EXPECT_EQ(printed, (std::vector<std::string>{"50:1", "50:2"}));
}

TEST_F(DataPrint, EverySharesRowIsPrintedWithItsTable) {
    auto table = std::make_unique<CTantieme>();
    table->m_strName = "Copropriété";
    // Lot 1 appears twice, and both rows must be printed: rows are not merged by lot.
    for (const char* lot : {"1", "1", "2"}) {
        table->m_arrElements.push_back(std::make_unique<CElement>());
        table->m_arrElements.back()->m_strLot = lot;
    }
    const CTantieme* first = doc.m_arrTantiemes.Add(std::move(table));
    doc.m_arrTantiemes.Add(std::make_unique<CTantieme>());
    int rows = 0;
    XDataPrintFeed feed(nullptr);
    feed.m_onEmit = [&](int section, const std::map<std::string, const void*>& bound) {
        EXPECT_EQ(section, 50);
        // A failed ASSERT leaves just this callback, which is enough to keep the lookup below from
        // throwing. The row count at the end catches rows that were not emitted.
        ASSERT_TRUE(bound.count("COPROPRIETE"));
        EXPECT_EQ(bound.at("COPROPRIETE"), first);
        // Addresses are compared, so the feed must bind the document's own rows, in their order,
        // and not copies of them.
        EXPECT_EQ(bound.at("TANTIEME"), first->m_arrElements[static_cast<std::size_t>(rows)].get());
        ++rows;
    };
    XDataPrintRequest r;
    r.kind = 7;
    FeedDataPrint(doc, r, feed);
    EXPECT_EQ(rows, 3);
}

TEST_F(DataPrint, AKindWithNothingToPrintSaysSoAndIsNotDone) {
    WriteKeyString(".\\Config\\", (dir.Path().string() + "/"));
    // With a model in the folder, the refusal can be about the missing data and not about a
    // missing model.
    std::ofstream(dir / "ccharges.cdc") << "x";
    std::vector<std::string> shown;
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        shown.push_back(box.Text());
        return 1;
    });
    for (int kind : {7, 8, 9, 10}) {
        shown.clear();
        int result = -1;
        XModalDialog::SetResponder([&](XModalDialog& d) {
            d.Press(25); // the preview makes no empty report either
            result = d.Result();
            return result;
        });
        std::string list = "-";
        CImpressionDonneesDialog dialog(list, kind, doc);
        // The press closes the dialog by itself, and with the cancel result, so a caller does not
        // take the print as done.
        EXPECT_EQ(dialog.Run(), platform::kIdCancel) << kind;
        EXPECT_EQ(result, platform::kIdCancel) << kind;
        EXPECT_EQ(shown, (std::vector<std::string>{"Aucune donnée à imprimer"})) << kind;
    }
    XModalDialog::SetResponder({});
    SetXMessageBoxResponder(nullptr);
}

TEST_F(DataPrint, TheDesignerGetsItsFileAsOneArgument) {
    const auto bin = dir / "bin";
    std::filesystem::create_directories(bin);
    const auto received = dir / "args.txt";
    {
        // A script bearing the designer's name stands in for it and writes its arguments one to a
        // line. The block closes the stream, so the script is complete on disk before it is made
        // executable and started.
        std::ofstream stub(bin / "Morvalent");
        // Written aside and renamed: the file appears whole, and its appearing is the event waited for.
        stub << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << received.string()
             << ".part' && mv '" << received.string() << ".part' '" << received.string() << "'\n";
    }
    std::filesystem::permissions(bin / "Morvalent", std::filesystem::perms::owner_all);
    // The space in the name is the point of the test: a command line split on spaces would hand
    // over two arguments.
    const std::string designer = (dir / "mes modeles.vre").string();
    std::ofstream(designer) << "";
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    const bool started = LaunchReportDesigner(designer);
    // The path is put back before the result is asserted, so a failure here does not leave the
    // changed one to later tests.
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(started);
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !std::filesystem::exists(received) && std::chrono::steady_clock::now() < deadline;)
        QTest::qWait(20);
    std::ifstream in(received);
    std::string line, all;
    while (std::getline(in, line))
        all += line + "|";
    // The option and the file name are joined in one argument. A single bar at the end shows that
    // nothing else was passed.
    EXPECT_EQ(all, "-V" + designer + "|");

    MessageCatcher messages;
    EXPECT_FALSE(LaunchReportDesigner((dir / "absent.vre").string()));
    ASSERT_EQ(messages.texts.size(), 1u);
    // The file is named, and what to do about it said.
    EXPECT_EQ(messages.texts[0].rfind("Impossible de trouver " + (dir / "absent.vre").string() + "\n", 0), 0u)
        << messages.texts[0];
    EXPECT_NE(messages.texts[0].find("Morvalent"), std::string::npos);

    // Without the designer on the path, how to get it is said too.
    messages.texts.clear();
    // The model file exists this time and the path leads nowhere, so the message has to be about
    // the program and not about the file.
    setenv("PATH", (dir / "nowhere").string().c_str(), 1);
    EXPECT_FALSE(LaunchReportDesigner(designer));
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0].rfind("Impossible de lancer Morvalent\nInstallez", 0), 0u)
        << messages.texts[0];
}

TEST_F(DataPrint, PrintMarginsReadInCentimetres) {
    // Margins are held in thousandths of an inch: 500 is half an inch, or 1.27 cm. Text is written
    // with a point, while a typed decimal comma is accepted and gives 500 again.
    EXPECT_EQ(XPrintDialog::ToCentimetres(500), "1.27");
    int v = 0;
    ASSERT_TRUE(XPrintDialog::FromCentimetres("1,27", v));
    EXPECT_EQ(v, 500);
    EXPECT_FALSE(XPrintDialog::FromCentimetres("abc", v));
    EXPECT_EQ(ReportCommands().size(), 11u);
}

TEST_F(DataPrint, TheFieldBookRibbonPrintRunsTheMenuFieldBookPrint) {
    const XReportCommand* menu = FindReportCommand(6085);
    ASSERT_NE(menu, nullptr);
    // The same entry is expected and not an equal one: the two ids share one command, so a change
    // to it reaches both.
    EXPECT_EQ(FindReportCommand(6026), menu);
    EXPECT_EQ(menu->kind, 0);
    EXPECT_EQ(FindReportCommand(1), nullptr);
    // The ribbon's button comes alive only because a handler holds its id,
    // and it answers as the menu's command does.
    const std::vector<const XCommandTable*> tables = XCommandRegistry::TablesOf("ReportCommands");
    EXPECT_TRUE(std::any_of(tables.begin(), tables.end(), [](const XCommandTable* t) { return t->Holds(6026); }));
    EXPECT_EQ(RunReportCommand(6026, nullptr, nullptr), RunReportCommand(6085, nullptr, nullptr));
}

TEST_F(DataPrint, PreviewGoesToTypedPagesAndImprimerQueuesAndCloses) {
    RecordingPrinters printers;
    XReportModel m;
    AddText(AddSection(m, 10, 500), "EN-TETE", {0, 0, 3000, 300}, 200);
    AddVar(AddSection(m, 50, 2000), "<ESSAI.POINT>", {0, 0, 2000, 200});
    TestRecord record;
    auto report = std::make_unique<XReport>(SaveModel(m, (dir / "apercu.cnt").string()), "Aperçu", 0);
    BindTestRecord(report->GetDico(), &record);
    // The heading of 500 and five lines of 2000 take 10500 of a page, and a sixth line would need
    // 12500. Twenty lines therefore fill four pages.
    for (int i = 0; i < 20; ++i)
        report->PrintSection(50, nullptr, nullptr);
    ASSERT_TRUE(report->EndFeed());
    // The window is destroyed when it closes. The guarded pointer turns null at that moment, which
    // is how the test can see it without touching freed memory.
    QPointer<XChildReportWnd> window = new XChildReportWnd(std::move(report), "Aperçu");
    window->resize(800, 600);
    window->show();
    QTest::qWait(10);
    QLineEdit* field = window->PageField();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    // Zero lies below the first page, and typing it must leave the preview on page 1.
    field->setText("0");
    QTest::keyPress(field, Qt::Key_Return);
    EXPECT_EQ(window->View()->Report()->GetPageNumber(), 1);
    field->setFocus();
    field->setText("3");
    QTest::keyPress(field, Qt::Key_Return);
    EXPECT_EQ(window->View()->Report()->GetPageNumber(), 3);
    // This queues the report and closes the window. The wait that follows lets the event loop
    // carry out a deferred deletion. The queued print must outlive the window, since it is run
    // only after the window is gone.
    window->OnBarCommand(102);
    QTest::qWait(10);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(QueuedCount(), 1);
    EXPECT_TRUE(PrintNextQueued());
    EXPECT_EQ(printers.log->pages.size(), 4u); // five lines of 2000 a page
}
