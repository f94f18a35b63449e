// The computation sheet's dialogs as the running program opens them: the
// choice of a type, the least-squares batch with what it holds fixed and its
// station picker, each over the main window; and the coordinate systems the
// site's GNSS and the geographic positions are computed in.
#include "StartupFixture.h"

#include "compute/CCalculVavo.h"
#include "compute/CStationVavo.h"
#include "compute/ui/CCalculLatLonChoixProjectionDialog.h"
#include "compute/ui/CCalculView.h"
#include "compute/ui/CDialogCalculCheminement.h"
#include "compute/ui/CDialogFormule.h"
#include "compute/ui/CStationConnaissances.h"
#include "fieldbook/ui/CCarnetView.h"
#include "frame/CMainFrame.h"
#include "frame/options/CPreferencesGPSDialog.h"
#include "geodesy/CTableParametresProjection.h"
#include "geodesy/GeodesyServices.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "settings/InstrumentSections.h"
#include "settings/SettingsStore.h"
#include "settings/XFormat.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// A dialog the program shows stands over the window it was opened from,
// centred on it.
void ExpectOverTheMainWindow(const QWidget& dialog, const QWidget* frame) {
    // Compares top-level windows, so the dialog's parent may be a view or another widget inside
    // the expected window. No parent at all gives null and fails.
    EXPECT_EQ(dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr, frame)
        << "a dialog without its window for parent can open behind it";
    const QPoint centre = dialog.frameGeometry().center();
    const QPoint expected = frame->frameGeometry().center();
    // The horizontal and vertical offsets are added: 25 and 15 pixels just pass.
    EXPECT_LE((centre - expected).manhattanLength(), 40)
        << "dialog centred at " << centre.x() << "," << centre.y() << ", the main window at " << expected.x()
        << "," << expected.y();
}

// Builds a site on disk with a short-lived application object, then starts the program on that
// file and opens the computation sheet. Tests work through app, doc, frame and sheet.
class CalculDialogsEndToEndTest : public StartupTest {
protected:
    // Four stations sighting each other round a square; S1 known in X, Y,
    // S3 sighting a known point 100. The sheet open on it.
    void SetUp() override {
        {
            // Has to be destroyed before the program's own object is made below, as two cannot
            // exist together; the enclosing block sees to that.
            CKestApp services;
            CKestDoc site;
            ASSERT_TRUE(site.OnNewDocument());
            const char* names[] = {"S1", "S2", "S3", "S4"};
            for (int i = 0; i < 4; ++i) {
                site.InsertNewStation(i);
                site.m_arrStations[i]->m_strNumSt = names[i];
            }
            CStationVavo& s1 = *site.m_arrStations[0];
            s1.m_nFlags |= CStationVavo::kKnownXY;
            s1.m_dX0st = s1.m_dXst = 1000.0;
            s1.m_dY0st = s1.m_dYst = 2000.0;
            // Adds one observation between two stations; known also gives the sighted point fixed
            // coordinates (1050, 2050), which makes it appear among the points held fixed.
            const auto sight = [&](const char* from, const char* to, double az, bool known = false) {
                auto v = std::make_unique<CVisee>();
                v->m_strStation = from;
                v->m_strPoint = to;
                v->m_dAz = az;
                v->m_dDz = 100.0;
                v->m_dDsp = 50.0;
                if (known) {
                    v->m_nFlags |= CVisee::kKnownXY;
                    v->m_dXpt = 1050.0;
                    v->m_dYpt = 2050.0;
                }
                site.AddVisee(v, -1);
            };
            // Each side is observed from both ends, the way back 200 further: S2 to S3 has 100, S3
            // to S2 has 300. The remainder closes the square from S4 to S1.
            for (int i = 0; i < 4; ++i) {
                sight(names[i], names[(i + 1) % 4], 100.0 * i);
                sight(names[(i + 1) % 4], names[i], 100.0 * i + 200.0);
            }
            sight("S3", "100", 50.0, true);
            ASSERT_TRUE(site.OnSaveDocument(m_site));
        }
        ResumeModalLoops();
        app = std::make_unique<CKestApp>();
        ASSERT_TRUE(Start(*app, m_site));
        doc = app->GetCurrentDocument();
        ASSERT_NE(doc, nullptr);
        frame = app->m_pRuntime->MainFrame();
        frame->show();
        app->SendFrameCommand(56427);
        sheet = dynamic_cast<CCalculView*>(frame->MdiArea()->currentSubWindow()->widget());
        // The cast gives null when the command did not bring the sheet to the front, and the tests
        // could not go on.
        ASSERT_NE(sheet, nullptr);
        QApplication::processEvents();
    }
    void TearDown() override {
        // TearDown also runs when an assertion stopped SetUp, so doc and app may still be null.
        // Both change flags are cleared so that the exit finds nothing left to save.
        if (doc) {
            doc->SetModifiedFlag(false);
            doc->m_bDataModified = false;
        }
        if (app) app->ExitInstance();
    }

    static std::vector<std::string> Rows(const QListWidget* list) {
        std::vector<std::string> rows;
        for (int i = 0; i < list->count(); ++i)
            rows.push_back(list->item(i)->text().toStdString());
        return rows;
    }

    std::unique_ptr<CKestApp> app; // after the site is saved, which needs its own
    // This pointer and the two below are not owned; they hold while the program started by SetUp
    // runs.
    CKestDoc* doc = nullptr;
    CMainFrame* frame = nullptr;
    CCalculView* sheet = nullptr;
};

// The handlers are written innermost first: the type choice opens the batch, which opens the
// station picker and then the station's known values. Each handler is armed with AnswerModal
// before the press that opens its dialog, because that press returns once the dialog has closed.
// What the handlers see is kept in local variables and checked after the whole chain.
TEST_F(CalculDialogsEndToEndTest, ANewBatchSaysWhatItHoldsFixedAndTakesSeveralStationsPickedAtOnce) {
    m_answer = platform::kIdYes; // "Voulez-vous supprimer la station ..."
    bool choiceSeen = false, batchSeen = false, pickerSeen = false, knownSeen = false;
    std::vector<std::string> typeRows, stationsAfterRemoval, stationsAfterAdding, fixedTexts;
    std::string howTo;

    // Set by the batch's handler so that the picker can be checked against the batch, not the main
    // window.
    const QWidget* batchWindow = nullptr;
    const auto picker = [&](CDialogCalculAjouterStation& d) {
        ExpectOverTheMainWindow(d, batchWindow);
        QListWidget* list = d.List(1173);
        // The picker offers the stations missing from the batch, here the two just removed.
        EXPECT_EQ(Rows(list), (std::vector<std::string>{"S2", "S4"}));
        // Both lines chosen together, as a click and a shift-click do.
        list->selectAll();
        d.Press(platform::kIdOk);
    };
    const auto batch = [&](CDialogCalculLot& d) {
        ExpectOverTheMainWindow(d, frame);
        batchWindow = &d;
        QListWidget* stations = d.List(1173);
        // First reading, before anything changes; the second follows once S2 has a known
        // orientation.
        fixedTexts.push_back(platform::ControlText(d.GetDlgItem(4719)).toStdString());
        howTo = platform::ControlText(d.GetDlgItem(4720)).toStdString();
        // S2 and S4 out, one after the other.
        for (const char* name : {"S2", "S4"}) {
            // The removal acts on the current line, and its confirmation is answered by the Yes
            // set at the top of the test.
            stations->setCurrentItem(stations->findItems(name, Qt::MatchExactly).value(0));
            d.Press(4872);
        }
        stationsAfterRemoval = Rows(stations);
        // Armed ahead of the press below, which would otherwise open a dialog that nobody answers.
        AnswerModal<CDialogCalculAjouterStation>(picker, &pickerSeen);
        d.Press(3883);
        stationsAfterAdding = Rows(stations);
        // S2 made known in orientation from the batch itself.
        stations->setCurrentRow(0);
        AnswerModal<CStationConnaissances>(
            [&](CStationConnaissances& k) {
                // indexOf gives -1 when the name is absent, so this confirms that the dialog was
                // opened for S2, the first line after the picked stations went in front.
                EXPECT_NE(platform::ControlText(k.GetDlgItem(1009)).indexOf("S2"), -1);
                qobject_cast<QAbstractButton*>(k.GetDlgItem(1018))->click(); // "V0 Connu"
                k.Press(platform::kIdOk);
            },
            &knownSeen);
        d.Press(4721);
        // Read again while the batch is still open: the text must follow the station's new state
        // without the dialog being reopened.
        fixedTexts.push_back(platform::ControlText(d.GetDlgItem(4719)).toStdString());
        d.Press(platform::kIdOk);
    };
    const auto choice = [&](CDialogChoixCalcul& d) {
        ExpectOverTheMainWindow(d, frame);
        QListWidget* list = d.List(1071);
        typeRows = Rows(list);
        // The batch opens from the OK pressed below, so its handler must be ready by then.
        AnswerModal<CDialogCalculLot>(batch, &batchSeen);
        list->setCurrentItem(list->findItems("Lot", Qt::MatchExactly).value(0));
        d.Press(platform::kIdOk);
    };
    AnswerModal<CDialogChoixCalcul>(choice, &choiceSeen);
    // Runs the entire chain of dialogs before returning.
    EXPECT_EQ(sheet->InsertRow(0), 1);
    // Checked first, since a handler that never ran leaves its lists empty and the later
    // comparisons would mislead.
    ASSERT_TRUE(choiceSeen);
    ASSERT_TRUE(batchSeen);
    ASSERT_TRUE(pickerSeen);
    ASSERT_TRUE(knownSeen);
    // The change made inside the batch must reach the document's station, not just the displayed
    // text.
    EXPECT_TRUE(doc->FindStation("S2")->m_nFlags & CStationVavo::kKnownV0);

    EXPECT_EQ(typeRows.size(), CalculTypesAvailable().size());
    for (const std::string& row : typeRows)
        EXPECT_FALSE(row.empty()) << "the list of types has a nameless line";
    EXPECT_EQ(typeRows.back(), "Plan Moyen");

    // Must hold before the two entries are indexed.
    ASSERT_EQ(fixedTexts.size(), 2u);
    // S1 is fixed through its own flag, and point 100 through the known coordinates carried by the
    // observation from S3.
    EXPECT_EQ(fixedTexts[0], "Stations tenues fixes : S1 (X, Y)\nPoints connus visés, tenus fixes : 100");
    EXPECT_EQ(fixedTexts[1],
              "Stations tenues fixes : S2 (V0), S1 (X, Y)\nPoints connus visés, tenus fixes : 100");
    EXPECT_NE(howTo.find("« Connaissances station... »"), std::string::npos) << howTo;
    EXPECT_NE(howTo.find("« X, Y Connus »"), std::string::npos) << howTo;

    EXPECT_EQ(stationsAfterRemoval, (std::vector<std::string>{"S1", "S3"}));
    // Picked stations go in front of the remaining ones and keep their own order.
    EXPECT_EQ(stationsAfterAdding, (std::vector<std::string>{"S2", "S4", "S1", "S3"}));
    ASSERT_EQ(doc->m_arrCalculs.GetCount(), 1);
    EXPECT_EQ(doc->m_arrCalculs[0]->m_nType, 11);
    // The formula lists the stations in the dialog's order, with "!" before, between and after the
    // names.
    EXPECT_EQ(doc->m_arrCalculs[0]->m_strFormule, "!S2!S4!S1!S3!");
}

// Every system of a region the user ticks can be chosen for the GNSS, also
// when the table file was written (by "Personnaliser") before the region was
// ticked.
TEST_F(StartupTest, EverySystemOfTheTickedRegionsCanBeChosenForTheGnss) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CMainFrame* frame = app.m_pRuntime->MainFrame();
    const std::string regions[] = {"Suisse MN95", "RGR 92", "RGNC - Mercator58", "RRAF - GUADELOUPE"};
    for (bool customised : {false, true}) {
        SCOPED_TRACE(customised ? "table file written under France alone" : "built-in table");
        // Clears what the previous pass or the program's start may have left, so the first pass
        // really works from the built-in table.
        std::filesystem::remove(GetGpsConfigFile());
        WriteKeyString(".\\GPS\\Regions", "1");
        if (customised) {
            std::filesystem::create_directories(GetGpsConfigFile().parent_path());
            CTableParametresProjection france;
            france.GenerateBuiltin(kRegionFrance);
            // Drops the last system of the built-in list, which the check on "RGF93 - Mercator32"
            // below expects to stay missing.
            france.m_Systemes.pop_back(); // a system the user removed stays removed
            // In kModeStore this call writes the table to the file.
            ASSERT_TRUE(france.Load(GetGpsConfigFile(), CTableParametresProjection::kModeStore));
        }
        WriteKeyString(".\\GPS\\Regions", "31");
        // Gives the count to compare with: for n systems the list holds n + 1 lines, counting
        // "Personnaliser", or n in the pass where one was removed.
        CTableParametresProjection all;
        all.GenerateBuiltin(31);
        // Created after the regions are stored, and driven directly without a modal loop.
        CPreferencesGPSDialog d(frame, 0);
        ASSERT_TRUE(d.Create());
        QComboBox* systems = d.Combo(CPreferencesGPSDialog::kSystems);
        std::vector<std::string> listed;
        for (int i = 0; i < systems->count(); ++i)
            listed.push_back(systems->itemText(i).toStdString());
        for (const std::string& name : regions)
            EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
        // Every system but the removed one, then "Personnaliser".
        EXPECT_EQ(listed.size(), all.m_Systemes.size() + (customised ? 0 : 1));
        // True when the name is absent, which must be so in the customised pass and not in the
        // other.
        EXPECT_EQ(std::find(listed.begin(), listed.end(), "RGF93 - Mercator32") == listed.end(), customised);
        systems->setCurrentIndex(systems->findText("Suisse MN95"));
        // The dialog's reaction to a new choice is called explicitly after the index is set by
        // code.
        d.SelChange(CPreferencesGPSDialog::kSystems);
        d.Press(platform::kIdOk);
        EXPECT_EQ(d.Result(), platform::kIdOk);
        std::string system, shift, geoid;
        // Read back from the settings, to show that OK stored the choice and did not merely
        // display it.
        ReadKeyGPSGrilles(system, shift, geoid);
        EXPECT_EQ(system, "Suisse MN95");
    }
    app.ExitInstance();
}

// "Calcul latitude longitude" with "Aucune" for the geoid opens no grid, even
// when the system names one the grid folder lacks; the field book shows the
// positions in degrees and minutes.
TEST_F(StartupTest, GeographicPositionsWithoutAGeoidOpenNoGridAndShowInDegreesAndMinutes) {
    {
        // Lives in its own block so that it is gone before the program's application object is
        // made.
        CKestApp services;
        CKestDoc site;
        ASSERT_TRUE(site.OnNewDocument());
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S1";
        v->m_strPoint = "1";
        v->m_nFlags |= CVisee::kKnownXY;
        // Plane coordinates in metres, read as Lambert 93 once that system is chosen in the
        // dialog.
        v->m_dXpt = 652000.0;
        v->m_dYpt = 6862000.0;
        v->m_dZpt = 35.0;
        site.AddVisee(v, -1);
        ASSERT_TRUE(site.OnSaveDocument(m_site));
    }
    ResumeModalLoops();
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    CMainFrame* frame = app.m_pRuntime->MainFrame();
    frame->show();
    auto* book = dynamic_cast<CCarnetView*>(frame->MdiArea()->currentSubWindow()->widget());
    ASSERT_NE(book, nullptr);
    m_answer = platform::kIdYes; // "Voulez-vous calculer les latitudes ..."
    bool seen = false;
    // Armed before the command runs, since the dialog opens inside it.
    AnswerModal<CCalculLatLonChoixProjectionDialog>(
        [&](CCalculLatLonChoixProjectionDialog& d) {
            ExpectOverTheMainWindow(d, frame);
            QComboBox* systems = d.Combo(CCalculLatLonChoixProjectionDialog::kProjection);
            systems->setCurrentIndex(systems->findText("RGF93 - Lambert 93"));
            d.SelChange(CCalculLatLonChoixProjectionDialog::kProjection);
            // Choosing the system must leave the geoid on its first entry, "Aucune", when the grid
            // it names is not there.
            EXPECT_EQ(d.Combo(CCalculLatLonChoixProjectionDialog::kGeoide)->currentIndex(), 0)
                << "RAF18b.geo is not in the grid folder";
            d.Press(platform::kIdOk);
        },
        &seen);
    // Marks the observation so that the command has a row to work on.
    book->Rows().MarkAll();
    // The main window not the active one, as when the user last clicked
    // another program: the dialog still opens over it.
    QApplication::setActiveWindow(nullptr);
    book->RunCommand(6945);
    ASSERT_TRUE(seen);
    // An attempt to open the missing grid would show up as a message containing this word.
    for (const std::string& m : m_messages)
        EXPECT_EQ(m.find("grille"), std::string::npos) << m;
    const CVisee& p = *doc->m_arrVisees[0];
    // Lambert 93 (652000, 6862000) is in Paris: 48°51' N, 2°20' E.
    constexpr double kDeg = 3.14159265358979323846 / 180.0;
    // Positions are held in radians, hence the division. The tolerance of 0.01 degree is about a
    // kilometre, enough to tell that the right projection was used.
    EXPECT_NEAR(p.m_dLatitude / kDeg, 48.8566, 0.01);
    EXPECT_NEAR(p.m_dLongitude / kDeg, 2.3458, 0.01);

    // The columns as the field book shows them.
    for (const char* variable : {"LATITUDE", "LONGITUDE"}) {
        const XWorkSheetColumn* column = nullptr;
        // Columns are looked up by variable because their position depends on the view; an index
        // without a column is skipped.
        for (int i = 0; i < book->ViewColumnCount(); ++i)
            if (book->GetColumn(i) && book->GetColumn(i)->variable == variable) column = book->GetColumn(i);
        ASSERT_NE(column, nullptr) << variable;
        XFormat format;
        // Uses the column's own format text, so the check covers what the field book displays.
        ASSERT_TRUE(format.Create(column->format, kVtDouble)) << column->format;
        const double value = std::string(variable) == "LATITUDE" ? p.m_dLatitude : p.m_dLongitude;
        std::string text;
        ASSERT_TRUE(format.FormatValue(kVtDouble, &value, text, false));
        // Compares degrees and minutes and leaves the seconds out. 2.3458 degrees is 2 degrees and
        // 20.7 minutes, and the leading blank pads the degrees to two places.
        EXPECT_EQ(text.substr(0, 8), std::string(variable) == "LATITUDE" ? "48d 51m " : " 2d 20m ") << text;
    }
    // Without this the exit would find the computed positions as unsaved changes.
    doc->SetModifiedFlag(false);
    doc->m_bDataModified = false;
    app.ExitInstance();
}

} // namespace
