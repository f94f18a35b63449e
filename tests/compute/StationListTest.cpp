// The station list and its dialogs, on a survey document with the
// program's data dictionary: columns, colours, edits, the series rename,
// the search, the clipboard, the knowns and V0 dialogs, the geographic
// positions against PROJ, the export to SQLite through its ODBC driver, and
// the satellite list.
#include "compute/CStationList.h"
#include "compute/ui/CStationView.h"

#include "app/CDataDictionary.h"
#include "compute/CCalculVavo.h"
#include "compute/CStationVavo.h"
#include "compute/ui/CCalculLatLonChoixProjectionDialog.h"
#include "compute/ui/CCalculV0Dialog.h"
#include "compute/ui/CListeStationDialog.h"
#include "compute/ui/CRenommerStationDialog.h"
#include "compute/ui/CSatelliteView.h"
#include "compute/ui/CStationConnaissances.h"
#include "document/CKestDoc.h"
#include "document/CKestSrvrItem.h"
#include "document/CSatellite.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CCarnetView.h"
#include "grids/data/CDataSet.h"
#include "grids/ui/XListeViewRsc.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "reports/ui/CImpressionDonneesDialog.h"
#include "settings/XGeneralOptions.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/geodesy/GeodesyTestSupport.h"
#include "tests/grids_data/OdbcFixture.h"
#include "ui/DialogScaling.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <sstream>

namespace {

constexpr double kPi = std::numbers::pi;

// Changes the control's text only. A test that wants the value read at once calls CheckField
// afterwards; the others leave the reading to OK.
void SetText(GDialog& d, unsigned id, const std::string& text) {
    platform::SetControlText(d.GetDlgItem(static_cast<int>(id)), QString::fromStdString(text));
}

// A missing control, or one that is not a button, counts as unticked.
bool Checked(GDialog& d, unsigned id) {
    auto* b = qobject_cast<QAbstractButton*>(d.GetDlgItem(static_cast<int>(id)));
    return b && b->isChecked();
}

// A click on a check box: its tick changes, then its command.
void Click(GModalDialog& d, unsigned id) {
    // QAbstractButton::setChecked does not emit clicked, so Press has to send the command. The
    // tick comes first because the handler may read the new state.
    if (auto* b = qobject_cast<QAbstractButton*>(d.GetDlgItem(static_cast<int>(id))))
        b->setChecked(!b->isChecked());
    d.Press(static_cast<int>(id));
}

// A missing control reads as disabled, so a false result alone does not prove that the control
// exists.
bool Enabled(GDialog& d, unsigned id) {
    QWidget* w = d.GetDlgItem(static_cast<int>(id));
    return w && w->isEnabled();
}

// The widget is shown and its events run before the grab, so that the picture has its final
// layout. The output folder must exist, since QImage::save does not create it and the expectation
// would fail.
void SaveShot(QWidget& w, const std::string& name) {
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/" + QString::fromStdString(name)));
}

// Counts the hints the document sends to its views.
class HintListener : public XDocumentView {
public:
    // Keeps the hints in the order they arrive and ignores sender and object, so a test can search
    // for one hint among others.
    void OnUpdate(const void*, int hint, const void*) override { hints.push_back(hint); }
    std::vector<int> hints;
};

// Runs the list on a real document with every prompt answered by code. Message boxes go through
// boxes and boxAnswer, dialogs through answers, and questions asked by the document's services
// through app.messages and app.answer. Tests file their stations and sights first, then call Open.
class StationListTest : public kst::test::OdbcFixture {
protected:
    void SetUp() override {
        OdbcFixture::SetUp();
        BuildDataDictionary();
        XListeViewRsc::SetContainerPath((dir / "kestrane.rsc").string());
        CViseeDocument::SetCurrent(&doc);
        app.currentDoc = &doc;
        app.answer = platform::kIdYes;
        // The text is stored before the answer is given, and boxAnswer is read when the box
        // appears, so a test can change it between two commands.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            boxes.push_back(box.Text());
            return boxAnswer;
        });
        // A dialog without an entry is cancelled, so an unexpected one cannot leave the test
        // waiting for a user.
        GModalDialog::SetResponder([this](GModalDialog& d) {
            auto it = answers.find(d.TemplateId());
            if (it == answers.end()) return static_cast<int>(platform::kIdCancel);
            return it->second(d);
        });
        // The search text belongs to the class and outlives a view, so it is emptied to keep one
        // test's search out of the next.
        CStationView::SearchText().clear();
        doc.m_szReportFile = (dir / "site.log").string();
    }
    std::string Report() const {
        std::ifstream in(doc.m_szReportFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The responders capture the fixture and must go before it does. The view is destroyed while
    // its document is still there and still the current one.
    void TearDown() override {
        GModalDialog::SetResponder({});
        SetXMessageBoxResponder(nullptr);
        CDataSet::SetDataSourceChooser(nullptr);
        view.reset();
        CViseeDocument::SetCurrent(nullptr);
    }
    CStationVavo& Station(const std::string& name, double x = 0, double y = 0, double z = 0,
                          std::uint16_t flags = 0) {
        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = name;
        station->m_dXst = x, station->m_dYst = y, station->m_dZst = z;
        station->m_nFlags = flags;
        // The reference is taken before AddStation receives the owning pointer. It stays usable
        // only as long as the document keeps the station.
        CStationVavo& raw = *station;
        doc.AddStation(station, -1, false);
        return raw;
    }
    // Appends at the end, so the index in m_arrVisees is the order in which the test made its
    // sights.
    CVisee& Visee(const std::string& station, const std::string& point, std::uint32_t flags = 0) {
        CVisee* v = doc.InsertNewVisee(doc.m_arrVisees.GetCount());
        v->m_strStation = station;
        v->m_strPoint = point;
        v->m_nFlags = flags;
        return *v;
    }
    // The row counts are read once here. A test that changes the arrays directly afterwards has to
    // call UpdateRowCounts itself.
    CStationView& Open(int width = 1400, int height = 400) {
        view = std::make_unique<CStationView>(&doc);
        view->resize(width, height);
        view->show();
        QApplication::processEvents();
        view->UpdateRowCounts();
        return *view;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const CStationVavo* s : doc.m_arrStations.Items())
            names.push_back(s->m_strNumSt);
        return names;
    }

    // Members are destroyed in reverse order, so the view goes before the document it shows, and
    // the document before the temporary folder and the application services.
    FakeAppServices app;
    geotest::EtcFolder etc;
    kst::test::TempDir dir;
    CKestDoc doc;
    std::unique_ptr<CStationView> view;
    std::vector<std::string> boxes;
    int boxAnswer = platform::kIdYes;
    // Keyed by the dialog's template number. A handler usually fills the controls, presses a
    // button and returns the dialog's result.
    std::map<unsigned, std::function<int(GModalDialog&)>> answers;
};

} // namespace

// The digits at the end are counted up as a number and leading zeros are not kept, so B007 gives
// B8 and X0999 gives X1000. In P1A the digit is not at the end, so a 1 is appended. The
// twenty-digit case is larger than a signed 64-bit integer can hold.
TEST(StationListRules, SeriesNamesCountTheTrailingNumberUp) {
    const std::pair<const char*, const char*> cases[] = {
        {"B007", "B8"},  {"A", "A1"},
        {"41", "42"},    {"ST9", "ST10"},
        {"99", "100"},   {"S0", "S1"},
        {"P1A", "P1A1"}, {"X0999", "X1000"},
        {"", "1"},       {"12345678901234567899", "12345678901234567900"}};
    for (const auto& [name, next] : cases)
        EXPECT_EQ(NextSeriesName(name), next) << name;
}

// The option colours are set to 1 to 4 so that each result tells which option was chosen. Plan and
// height together (0x03) or V0 alone (0x04) give the full known colour, plan alone 2, height alone
// 3. A computed plan (0x08) or a geographic position gives 4, and bit 0x10 on its own leaves the
// row white.
TEST(StationListRules, RowColourAndMarkerFollowTheStation) {
    XGeneralOptions o;
    o.m_crConnaissance = 1, o.m_crConnaissanceXY = 2, o.m_crConnaissanceZ = 3, o.m_crStationCalculee = 4;
    const struct {
        std::uint16_t flags;
        bool gnss;
        std::uint32_t colour;
    } cases[] = {
        {0x03, false, 1},
        {0x04, false, 1},
        {0x01, false, 2},
        {0x02, false, 3},
        {0x07, false, 1},
        {0x08, false, 4},
        {0x00, true, 4},
        {0x00, false, kStationRowWhite},
        {0x10, false, kStationRowWhite},
    };
    for (const auto& c : cases) {
        // Built without a document, as colour and marker must depend on the station and the
        // options alone.
        CStationVavo s(nullptr);
        s.m_nFlags = c.flags;
        if (c.gnss) s.m_dLatitudeSt = 0.8, s.m_dLongitudeSt = 0.04;
        EXPECT_EQ(GetStationRowColour(s, o), c.colour) << c.flags << " " << c.gnss;
        // The marker follows the geographic position and not the flags, and a selected row loses
        // it in every case.
        EXPECT_EQ(GetStationRowMarker(s, false), c.gnss ? "#" : "");
        EXPECT_EQ(GetStationRowMarker(s, true), "");
    }
}

TEST_F(StationListTest, ColumnsAreTheFourteenOfTheListOnce) {
    CStationView& v = Open();
    const std::vector<std::pair<std::string, std::string>> expected = {{"Station", "NUMST"},
                                                                       {"Reprise", "REPRISE"},
                                                                       {"Code", "CODE"},
                                                                       {"V0", "V0"},
                                                                       {"X", "XST"},
                                                                       {"Y", "YST"},
                                                                       {"Z", "ZST"},
                                                                       {"Lat", "LATITUDEST"},
                                                                       {"Lon", "LONGITUDEST"},
                                                                       {"Hauteur", "HAUTEURST"},
                                                                       {"Ht", "HT"},
                                                                       {"Appareil", "APPAREIL"},
                                                                       {"No Série", "NOSERIE"},
                                                                       {"Marque", "MARQUE"}};
    ASSERT_EQ(v.ViewColumnCount(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const XWorkSheetColumn* c = v.GetColumn(static_cast<int>(i));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->title, expected[i].first);
        EXPECT_EQ(c->variable, expected[i].second);
    }
    EXPECT_EQ(v.GetColumn(3)->format, "0.0000");
    EXPECT_EQ(v.GetColumn(4)->format, "# ##0.000;[Rouge]-# ##0.000;[Bleu]# ##0.000");
    // Open has already built the columns, so a second call finds all fourteen present and returns
    // 0 as the number added.
    EXPECT_EQ(v.BuildColumns(), 0) << "a column the layout holds is not added again";
    EXPECT_EQ(v.ViewColumnCount(), 14);
}

TEST_F(StationListTest, RowsAreColouredAndMarkedByState) {
    Station("S1", 0, 0, 0, CStationVavo::kKnownV0);
    CStationVavo& gnss = Station("S2");
    gnss.m_dLatitudeSt = 0.8, gnss.m_dLongitudeSt = 0.04;
    Station("S3");
    CStationView& v = Open();
    EXPECT_EQ(v.GetRowColor(0), app.options.m_crConnaissance) << "V0 known alone is a known station";
    EXPECT_EQ(v.GetRowColor(1), app.options.m_crStationCalculee);
    EXPECT_EQ(v.GetRowColor(2), kStationRowWhite);
    // Selection decides the marker, so another row is made current before row 1 is read, and row 1
    // itself afterwards.
    v.SetCurrentRecord(0);
    EXPECT_EQ(v.GetRowMarker(1), "#");
    v.SetCurrentRecord(1);
    EXPECT_EQ(v.GetRowMarker(1), "") << "a selected row shows no marker";
    SaveShot(v, "station-list.png");
}

TEST_F(StationListTest, AddInsertsAfterTheCurrentRowAndDeletionAsks) {
    Station("S1");
    Station("S2");
    Visee("S2", "P1");
    CStationView& v = Open();
    v.SetCurrentRecord(0);
    v.OnCommand(platform::MakeCommand(CStationView::kAjouterStation, platform::kNotifyClicked), nullptr);
    // The new station has an empty name and lands at index 1, directly after the current row,
    // instead of at the end.
    EXPECT_EQ(Names(), (std::vector<std::string>{"S1", "", "S2"}));
    EXPECT_TRUE(doc.m_bDataModified);

    // S2 is used by an observation: 26188, and Yes keeps it.
    v.SetCurrentRecord(2);
    // Two kinds of prompt are answered separately: boxAnswer serves the message boxes, while the
    // question about the sight comes through the application services and obeys app.answer.
    boxAnswer = platform::kIdOk;
    app.answer = platform::kIdYes;
    v.OnCommand(platform::MakeCommand(CStationView::kSupprimerStation, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"S1", "", "S2"}));
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(),
              "La station S2 est utilisée dans 1 visée(s), voulez-vous arrêter sa suppression");
    // The question is whether to stop the deletion, so No is the answer that lets it go on.
    app.answer = platform::kIdNo;
    v.SetCurrentRecord(2);
    v.OnCommand(platform::MakeCommand(CStationView::kSupprimerStation, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"S1", ""}));
}

TEST_F(StationListTest, InPlaceRenameTellsTheViewsAndUpdatesRedrawAsHinted) {
    Station("S1");
    Visee("S1", "P1");
    CStationView& v = Open();
    HintListener listener;
    doc.AddView(&listener);
    const int column = v.FindColumn("NUMST");
    // The whole path of an in-place edit is driven: the click opens the editor, the old text is
    // selected so that typing replaces it, and Return commits it. The sight's station name must
    // follow, and the document must send hint 10 to its other views.
    v.ClickCell(0, column, 0, 0, nullptr);
    ASSERT_NE(v.Editor(), nullptr);
    v.Editor()->selectAll();
    QTest::keyClicks(v.Editor(), "S9");
    QTest::keyClick(v.Editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Names(), (std::vector<std::string>{"S9"}));
    EXPECT_EQ(doc.m_arrVisees[0]->m_strStation, "S9");
    EXPECT_NE(std::find(listener.hints.begin(), listener.hints.end(), 10), listener.hints.end());
    // The listener lives on the stack, so it leaves the document's view list before the scope
    // ends.
    doc.RemoveView(&listener);

    // Only the address matters: it stands for a sender that is not the view. The same hint 548
    // redraws when it comes from elsewhere and is ignored when the view sent it itself.
    const int other = 0;
    struct Case {
        const void* sender;
        int hint;
        bool redraws;
    } cases[] = {{&other, 548, true}, {&v, 548, false},    {nullptr, 8, true},  {nullptr, 13, true},
                 {nullptr, 15, true}, {nullptr, 0, false}, {nullptr, 10, false}};
    for (const Case& c : cases) {
        // The counter is compared with its value just before the call, so redraws caused by
        // earlier cases do not count.
        const int before = v.RedrawCount();
        v.OnUpdate(c.sender, c.hint, nullptr);
        EXPECT_EQ(v.RedrawCount() > before, c.redraws) << c.hint;
    }
}

// The 200 rows are far more than a view 300 pixels high can show, which leaves room for the first
// visible record to move.
TEST_F(StationListTest, HintSevenPagesDown) {
    for (int i = 0; i < 200; ++i)
        Station("S" + std::to_string(i));
    CStationView& v = Open(1400, 300);
    ASSERT_EQ(v.Rows().GetFirstRecord(0), 0);
    v.OnUpdate(nullptr, 7, nullptr);
    EXPECT_GT(v.Rows().GetFirstRecord(0), 0);
}

// Traced from ST8: A becomes ST8, ST9 belongs to another station and is skipped, B becomes ST10
// and C becomes ST11. The point ST11x does not block ST11, because whole names are compared.
TEST_F(StationListTest, SeriesRenameSkipsNamesInUseAndRefusesATakenFirstName) {
    Station("A");
    Station("B");
    Station("C");
    Station("ST9");
    Visee("A", "P1");
    Visee("B", "ST11x");
    CStationView& v = Open();
    v.Rows().SetMarks({0, 1, 2});
    answers[CRenommerStationDialog::kTemplateId] = [](GModalDialog& d) {
        SetText(d, CRenommerStationDialog::kName, "ST8");
        d.Press(platform::kIdOk);
        return d.Result();
    };
    v.OnCommand(platform::MakeCommand(CStationView::kRenommer, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ST8", "ST10", "ST11", "ST9"}));
    EXPECT_EQ(doc.m_arrVisees[0]->m_strStation, "ST8");

    // A first name another station bears renames nothing.
    v.Rows().SetMarks({0, 1});
    const std::string taken = "ST9";
    // Passing a name skips the dialog and goes straight to the rename, with the marked rows as the
    // series.
    v.OnRenommer(&taken);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ST8", "ST10", "ST11", "ST9"}));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "La station ST9 existe déjà, mise à jour annulée");

    // An observation point's name is passed over after the first.
    doc.m_arrVisees[1]->m_strPoint = "Q2";
    v.Rows().SetMarks({0, 1});
    const std::string q = "Q1";
    v.OnRenommer(&q);
    // Q1 goes to the first station, Q2 is passed over because a sight's point bears it, and the
    // second station gets Q3.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Q1", "Q3", "ST11", "ST9"}));
}

// References must follow the whole series: the resumed name, both ends of each sight and the
// formula fields. A sight from A to B becomes N1 to N2, while P7, which is no station of the
// series, stays.
TEST_F(StationListTest, SeriesRenameCarriesTheNamesAsOneRenameAfterTheOtherWould) {
    Station("A");
    Station("AR1").m_strReprise = "A";
    Station("B");
    Visee("A", "B");
    Visee("B", "A");
    Visee("B", "P7");
    auto calcul = std::make_unique<CCalculVavo>(&doc);
    calcul->m_strFormule = "!A!B!";
    doc.m_arrCalculs.Add(std::move(calcul));
    // Index 1 is AR1, left out on purpose: its own name must stay while the name it resumes
    // changes.
    const std::vector<CStationVavo*> both = {doc.m_arrStations.GetAt(0), doc.m_arrStations.GetAt(2)};
    int steps = 0;
    ASSERT_EQ(RenameStationSeries(doc, both, "N1",
                                  [&](std::size_t done, std::size_t total) {
                                      EXPECT_EQ(total, 2u);
                                      steps = static_cast<int>(done);
                                  }),
              XSeriesRenameResult::kRenamed);
    // The progress callback is given the number done and the total, and its last call must report
    // both stations.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"N1", "AR1", "N2"}));
    EXPECT_EQ(doc.m_arrStations.GetAt(1)->m_strReprise, "N1");
    EXPECT_EQ(doc.m_arrVisees[0]->m_strStation, "N1");
    EXPECT_EQ(doc.m_arrVisees[0]->m_strPoint, "N2");
    EXPECT_EQ(doc.m_arrVisees[1]->m_strPoint, "N1");
    EXPECT_EQ(doc.m_arrVisees[2]->m_strPoint, "P7");
    EXPECT_EQ(doc.m_arrCalculs[0]->m_strFormule, "!N1!N2!");
    // A name freed by an earlier rename of the series may be given again.
    const std::vector<CStationVavo*> again = {doc.m_arrStations.GetAt(0), doc.m_arrStations.GetAt(2)};
    // The first station goes from N1 to N0, which frees N1 for the second, until then N2. The
    // sight N1 to N2 must end as N0 to N1; replacing in the wrong order would turn the new N1 into
    // N0 as well.
    ASSERT_EQ(RenameStationSeries(doc, again, "N0"), XSeriesRenameResult::kRenamed);
    EXPECT_EQ(Names(), (std::vector<std::string>{"N0", "AR1", "N1"}));
    EXPECT_EQ(doc.m_arrVisees[0]->m_strStation, "N0");
    EXPECT_EQ(doc.m_arrVisees[0]->m_strPoint, "N1");
    EXPECT_EQ(doc.m_arrCalculs[0]->m_strFormule, "!N0!N1!");
}

TEST_F(StationListTest, SearchIsCaseSensitiveAndNextStartsAfterTheCurrentRow) {
    for (const char* name : {"A1", "ST1", "B2", "ST2", "ST3"})
        Station(name);
    CStationView& v = Open();
    v.SetCurrentRecord(0);
    const std::string lower = "st";
    // A search that finds nothing leaves the current row where it was.
    v.OnRecherche(&lower);
    EXPECT_EQ(v.GetCurrentRecord(), 0) << "st does not find ST1";
    const std::string upper = "ST";
    v.OnRecherche(&upper);
    EXPECT_EQ(v.GetCurrentRecord(), 1);
    v.SetCurrentRecord(4);
    // A search for text includes the current row, whereas the next command starts one row further.
    // That is why row 4, which already matches, is kept here.
    v.OnRecherche(&upper);
    EXPECT_EQ(v.GetCurrentRecord(), 4) << "the same text again does not move";
    v.SetCurrentRecord(1);
    v.OnRechercheSuivant();
    // Row 2 is B2 and does not contain the text, so the next match after row 1 is row 3.
    EXPECT_EQ(v.GetCurrentRecord(), 3);
    v.OnRechercheSuivant();
    EXPECT_EQ(v.GetCurrentRecord(), 4);
    v.OnRechercheSuivant();
    EXPECT_EQ(v.GetCurrentRecord(), 4) << "nothing after the last match";
    const std::string longer(40, 'S');
    v.OnRecherche(&longer);
    // The stored text is cut to 30 characters, so this 40-character search is kept in shortened
    // form for the next command.
    EXPECT_EQ(CStationView::SearchText().size(), 30u);
}

// The clipboard carries two forms of the same rows: plain text, which stops soon after
// kCopyTextMax, and the station format, which must keep all 2000 stations.
TEST_F(StationListTest, CopyCutsTheTextButNotTheStationsAndPasteKeepsTwinsOut) {
    for (int i = 0; i < 2000; ++i)
        Station("STATION" + std::to_string(i), i, 2 * i, 3).m_dHt = 1.5;
    CStationView& v = Open();
    v.Rows().MarkAll();
    v.CopyToClipboard(false);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    const std::string text = mime->text().toStdString();
    EXPECT_GT(text.size(), CStationView::kCopyTextMax);
    // The text goes past the limit by less than 200 characters, as the limit is not applied in the
    // middle of the text already being added.
    EXPECT_LT(text.size(), CStationView::kCopyTextMax + 200);
    EXPECT_LT(std::count(text.begin(), text.end(), '\n'), 1999);
    const QString format = QString::fromStdString(CKestSrvrItem::FormatName(CKestSrvrItem::Station));
    // A copy of the bytes is kept, because the mime object belongs to the clipboard and goes away
    // when the test puts other data there.
    const QByteArray raw = mime->data(format);
    std::vector<std::unique_ptr<CStationVavo>> read;
    std::string error;
    ASSERT_TRUE(CKestSrvrItem::ReadStations(
        std::string(raw.constData(), static_cast<std::size_t>(raw.size())), &doc, read, error))
        << error;
    EXPECT_EQ(read.size(), 2000u);

    // Twins (same name and instrument height) stay out; another height comes in.
    doc.m_arrStations.GetAt(0)->m_dHt = 2.0;
    const std::size_t before = doc.GetStationCount();
    ASSERT_TRUE(v.Paste());
    EXPECT_EQ(doc.GetStationCount(), before + 1);
    // The index equals the old count, so the pasted station was added at the end.
    EXPECT_EQ(doc.m_arrStations.GetAt(static_cast<std::ptrdiff_t>(before))->m_strNumSt, "STATION0");

    // Truncated bytes paste nothing and say why.
    auto* cut = new QMimeData;
    cut->setData(format, raw.left(raw.size() / 2));
    QApplication::clipboard()->setMimeData(cut);
    boxes.clear();
    EXPECT_FALSE(v.Paste());
    EXPECT_EQ(doc.GetStationCount(), before + 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0].empty());

    // The seeds of the reader's fuzz target.
    std::vector<const platform::Serializable*> two{doc.m_arrStations.GetAt(0), doc.m_arrStations.GetAt(1)};
    const std::string seed = CKestSrvrItem(&doc, CKestSrvrItem::Station, two).GetClipboardData();
    std::ofstream(std::string(KST_TEST_OUTPUT) + "/station-two.bin", std::ios::binary) << seed;
    // Seven bytes are cut from the end, so the data stops before the second station is complete.
    std::ofstream(std::string(KST_TEST_OUTPUT) + "/station-truncated.bin", std::ios::binary)
        << seed.substr(0, seed.size() - 7);
}

TEST_F(StationListTest, UndeclaredStationsAreFiledAndThePrintIsTheStationsData) {
    Station("S1");
    Visee("S1", "P1");
    Visee("S5", "P2");
    CStationView& v = Open();
    // S1 leaves the list but its sight stays, so two sights now name stations that are not filed:
    // S1 and S5. Their points P1 and P2 are not counted.
    doc.m_arrStations.RemoveAt(0);
    v.UpdateRowCounts();
    v.OnCommand(platform::MakeCommand(CStationView::kMiseAJourStations, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"S1", "S5"}));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "2 station(s) non déclarée(s) trouvée(s) dans le carnet");
    // A second run finds both stations filed, adds nothing and says so with its own message.
    v.OnMiseAJourStations();
    EXPECT_EQ(boxes.back(), "Aucune station non déclarée trouvée dans le carnet");

    int kind = -1;
    // The print dialog belongs to another dialog class than the ones the fixture answers, so it
    // needs its own responder. It is recognised by type, its kind is noted and it is cancelled.
    // The responder refers to the local kind and is removed before the test ends.
    XModalDialog::SetResponder([&](XModalDialog& d) {
        if (auto* print = dynamic_cast<CImpressionDonneesDialog*>(&d)) kind = print->m_nKind;
        return static_cast<int>(platform::kIdCancel);
    });
    v.OnCommand(platform::MakeCommand(CStationView::kImprimer, platform::kNotifyClicked), nullptr);
    XModalDialog::SetResponder({});
    EXPECT_EQ(kind, 2);
}

// The station comes from a second document. The one filed must be attached to the receiving
// document, not to the one it was dragged from.
TEST_F(StationListTest, StationsDroppedFromAnotherWindowAreFiled) {
    CKestDoc other;
    auto dragged = std::make_unique<CStationVavo>(&other);
    dragged->m_strNumSt = "D1";
    dragged->m_dXst = 12.5;
    other.AddStation(dragged, -1, false);
    CStationView source(&other);
    // The test keeps ownership of the data, since drag and drop events only point to it. It has to
    // live until both events have been handled.
    std::unique_ptr<QMimeData> mime(source.MakeMimeData({other.m_arrStations.GetAt(0)}));
    CStationView& v = Open();
    QDragEnterEvent enter(QPoint(10, 40), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&v, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 40), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&v, &drop);
    ASSERT_EQ(Names(), (std::vector<std::string>{"D1"}));
    EXPECT_EQ(doc.m_arrStations.GetAt(0)->m_dXst, 12.5);
    EXPECT_EQ(doc.m_arrStations.GetAt(0)->GetDocument(), &doc);
    // Data in another format is refused.
    QMimeData text;
    // The text looks like a copied station row, yet plain text is not accepted: the station format
    // alone decides.
    text.setText("D2\t0\t0");
    QDragEnterEvent refused(QPoint(10, 40), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&v, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

// The dialog writes into the station while it is open. Cancel must therefore put back the flag and
// the height, and OK must confirm the coordinates and carry them to set-ups that resume the
// station.
TEST_F(StationListTest, KnownsDialogCancelRestoresAndOkConfirms) {
    CStationVavo& s = Station("S1", 10, 20, 30);
    CStationVavo& resumed = Station("S1R1", 0, 0, 0);
    resumed.m_strReprise = "S1";
    {
        CStationConnaissances d(s, doc);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(d.windowTitle(), "Connaissances station");
        EXPECT_FALSE(Enabled(d, CStationConnaissances::kZ));
        Click(d, CStationConnaissances::kKnownZ);
        EXPECT_TRUE(Enabled(d, CStationConnaissances::kZ));
        SetText(d, CStationConnaissances::kZ, "55.5");
        // CheckField reads the control into the station at once, so 55.5 is already there before
        // OK or Cancel.
        d.CheckField(CStationConnaissances::kZ);
        EXPECT_EQ(s.m_dZst, 55.5);
        d.Press(platform::kIdCancel);
        EXPECT_FALSE(s.m_nFlags & CStationVavo::kKnownZ);
        EXPECT_EQ(s.m_dZst, 30);
    }
    {
        CStationConnaissances d(s, doc);
        ASSERT_TRUE(d.Create());
        Click(d, CStationConnaissances::kKnownXY);
        SetText(d, CStationConnaissances::kX, "100.25");
        SetText(d, CStationConnaissances::kY, "200.5");
        SaveShot(d, "dialog-737.png");
        d.Press(platform::kIdOk);
        EXPECT_EQ(d.Result(), platform::kIdOk);
    }
    EXPECT_TRUE(s.m_nFlags & CStationVavo::kKnownXY);
    EXPECT_EQ(s.m_dX0st, 100.25);
    EXPECT_EQ(s.m_dY0st, 200.5);
    // Only the plan was ticked, but the confirmed height is filled as well, with the station's
    // current 30.
    EXPECT_EQ(s.m_dZ0st, 30);
    EXPECT_EQ(resumed.m_dXst, 100.25) << "the resumed set-up follows";
    EXPECT_EQ(resumed.m_dX0st, 100.25);
    EXPECT_TRUE(resumed.m_nFlags & CStationVavo::kKnownXY);
}

TEST_F(StationListTest, KnownsOfTheTouchLayoutAreReadAsPlainDecimals) {
    CStationVavo& s = Station("S1", 1, 2, 3, CStationVavo::kKnownXY | CStationVavo::kKnownZ);
    for (bool large : {false, true}) {
        // The layout is a global switch, so it is set before the dialog is created and put back
        // before the checks, leaving later dialogs in the normal layout.
        SetLargeFontLayout(large);
        CStationConnaissances d(s, doc);
        ASSERT_TRUE(d.Create());
        SetText(d, CStationConnaissances::kX, "12.123456");
        d.Press(platform::kIdOk);
        SetLargeFontLayout(false);
        EXPECT_EQ(d.Result(), platform::kIdOk);
        // The tolerance leaves room for a field that shows fewer decimals than were typed.
        EXPECT_NEAR(s.m_dXst, 12.123456, 1e-4) << large;
        EXPECT_EQ(s.m_dX0st, s.m_dXst);
    }
}

TEST_F(StationListTest, KnownsFromAPreciseGnssObservationKeepTheKnownBits) {
    // No known bit is set at the start, so the zero expected below shows that taking the sight's
    // coordinates adds none.
    CStationVavo& s = Station("S1", 1, 2, 3);
    CVisee& gnss = Visee("S0", "G1");
    gnss.m_dXpt = 500, gnss.m_dYpt = 600, gnss.m_dZpt = 70;
    gnss.m_dLatitude = 0.8, gnss.m_dLongitude = 0.04;
    CStationConnaissances d(s, doc);
    // Replaces the choice of an observation by the user: it names row 0 and returns true for a
    // choice that was made.
    d.m_chooseVisee = [](int& row) {
        row = 0;
        return true;
    };
    ASSERT_TRUE(d.Create());
    d.Press(CStationConnaissances::kAffecterVisee);
    EXPECT_EQ(s.m_dXst, 500);
    EXPECT_EQ(s.m_dZst, 70);
    EXPECT_EQ(s.m_nFlags & 0x03, 0);
    ASSERT_FALSE(boxes.empty());
    // rfind with position 0 returns 0 only if the message starts with this text, so its ending is
    // left open.
    EXPECT_EQ(
        boxes.back().rfind("Station géoréférencée, il n'est pas utile de cocher X,Y connus et Z connu", 0),
        0u);
    d.Press(platform::kIdCancel);

    // A station placed so shows its computed plan and height ticked, and locked.
    s.m_dLatitudeSt = 0.8, s.m_dLongitudeSt = 0.04;
    CStationConnaissances placed(s, doc);
    ASSERT_TRUE(placed.Create());
    for (unsigned id : {CStationConnaissances::kComputedXY, CStationConnaissances::kComputedZ}) {
        EXPECT_TRUE(Checked(placed, id)) << id;
        EXPECT_FALSE(Enabled(placed, id)) << id;
    }
    // A geographic position fixes plan and height but says nothing about orientation, so the
    // computed V0 box stays free.
    EXPECT_TRUE(Enabled(placed, CStationConnaissances::kComputedV0));
}

TEST_F(StationListTest, KnownsFromTheListConfirmTheCoordinates) {
    CStationVavo& s = Station("S1", 1, 2, 3);
    CStationView& v = Open();
    v.SetCurrentRecord(0);
    answers[CStationConnaissances::kTemplateId] = [](GModalDialog& d) {
        Click(d, CStationConnaissances::kKnownXY);
        SetText(d, CStationConnaissances::kX, "7");
        d.Press(platform::kIdOk);
        return d.Result();
    };
    v.OnCommand(platform::MakeCommand(CStationView::kConnaissances, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(s.m_dXst, 7);
    // The value typed in the dialog must arrive in both the current and the confirmed coordinate,
    // which shows that the command finishes the work of OK.
    EXPECT_EQ(s.m_dX0st, 7);
    EXPECT_TRUE(doc.m_bDataModified);
    // Without a current station the command beeps.
    doc.m_arrStations.RemoveAt(0);
    v.UpdateRowCounts();
    const int beeps = platform::BeepCount();
    v.OnConnaissances();
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
}

// V0 is the bearing minus the reading, in gons on a circle of 400. K1 lies at bearing 0 and is
// read at 10, K2 lies at bearing 100 and is read at 110; both give -10, which is 390.
TEST_F(StationListTest, OrientationDialogComputesOnlyFromUsableSightsAndAsksBeforeKeeping) {
    CStationVavo& s1 = Station("S1", 0, 0, 0);
    Station("S2", 0, 0, 0);
    CVisee& known = Visee("S1", "K1", CVisee::kKnownXY);
    known.m_dXpt = 0, known.m_dYpt = 100, known.m_dAz = 10, known.m_dDh = 100;
    CVisee& known2 = Visee("S1", "K2", CVisee::kKnownXY);
    known2.m_dXpt = 100, known2.m_dYpt = 0, known2.m_dAz = 110, known2.m_dDh = 100;
    Visee("S1", "P9"); // neither known nor placed, and no station bears it
    const double v0Before = s1.m_dV0;
    {
        // With no station given, the dialog starts on the first one of the document.
        CCalculV0Dialog d(doc, nullptr, nullptr);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(d.Station(), &s1);
        ASSERT_EQ(d.Visees().size(), 2u) << "the sight of P9 is not offered";
        // Selecting a row and then clearing the marks leaves nothing selected, so Compute has to
        // refuse with a message instead of using the current row.
        d.Grid()->Rows().SelectRow(0, -1);
        d.Grid()->Rows().ClearMarkedRows();
        ASSERT_TRUE(d.Grid()->GetSelectedVisees().empty()) << d.Grid()->GetCurrentRecord();
        d.Press(CCalculV0Dialog::kCalculer);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back(), "Vous devez au moins sélectionner une visée");
        SaveShot(d, "dialog-735.png");
        // OK without a computation changes nothing.
        d.Press(platform::kIdOk);
        EXPECT_EQ(d.Result(), platform::kIdOk);
    }
    EXPECT_EQ(s1.m_dV0, v0Before);
    EXPECT_FALSE(s1.m_nFlags & CStationVavo::kKnownV0);
    {
        CCalculV0Dialog d(doc, &s1, nullptr);
        ASSERT_TRUE(d.Create());
        d.Grid()->SetSelectedRecords({0, 1});
        d.Press(CCalculV0Dialog::kCalculer);
        ASSERT_TRUE(d.IsComputed());
        EXPECT_NEAR(d.GetV0(), 390, 1e-6);
        boxes.clear();
        boxAnswer = platform::kIdNo;
        // Moving on with a result that is not yet kept asks first. After No the dialog shows S2,
        // the result is dropped, and S1 keeps its old V0 and flag.
        d.Press(CCalculV0Dialog::kSuivant);
        EXPECT_EQ(boxes, (std::vector<std::string>{"Validation du V0 calculé?"}));
        EXPECT_EQ(d.Station()->m_strNumSt, "S2");
        EXPECT_FALSE(d.IsComputed());
        d.Press(platform::kIdOk);
    }
    EXPECT_EQ(s1.m_dV0, v0Before);
    EXPECT_FALSE(s1.m_nFlags & CStationVavo::kKnownV0);
    {
        CCalculV0Dialog d(doc, &s1, nullptr);
        ASSERT_TRUE(d.Create());
        d.Grid()->SetSelectedRecords({0, 1});
        d.Press(CCalculV0Dialog::kCalculer);
        boxAnswer = platform::kIdYes;
        // With Yes as the answer, OK stores the V0 in the station and marks it as known.
        d.Press(platform::kIdOk);
        EXPECT_EQ(d.Result(), platform::kIdOk);
    }
    EXPECT_NEAR(s1.m_dV0, 390, 1e-6);
    EXPECT_TRUE(s1.m_nFlags & CStationVavo::kKnownV0);
}

TEST_F(StationListTest, OrientationCommandWithoutStationsBeeps) {
    CStationView& v = Open();
    bool opened = false;
    // The flag would show that the dialog was opened; without a station the command must beep
    // before it gets that far.
    answers[CCalculV0Dialog::kTemplateId] = [&](GModalDialog&) {
        opened = true;
        return static_cast<int>(platform::kIdCancel);
    };
    const int beeps = platform::BeepCount();
    v.OnCommand(platform::MakeCommand(CStationView::kCalculV0, platform::kNotifyClicked), nullptr);
    EXPECT_FALSE(opened);
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
}

// PROJ's cs2cs computes the same point separately, so the result is compared with another
// implementation and not with stored numbers. Without the tool the test is skipped.
TEST_F(StationListTest, GeographicPositionsAgreeWithProj) {
    if (!std::filesystem::exists(geotest::kCs2cs))
        GTEST_SKIP() << "cs2cs (package proj-bin) is not installed";
    CStationVavo& s = Station("S1", 700000, 6600000, 50);
    s.m_dHt = 1.6;
    // The tags start at a value other than zero, so the zeros expected later prove that the
    // computation resets them.
    s.m_nLatitudeTag = s.m_nLongitudeTag = 3;
    CStationView& v = Open();
    v.SetCurrentRecord(0);
    // Returns a handler that picks a system by its text. findText gives -1 when the text is
    // absent, which would leave the combo box without a choice.
    const auto choose = [](const char* system) {
        return [system](GModalDialog& d) {
            auto* combo =
                qobject_cast<QComboBox*>(d.GetDlgItem(CCalculLatLonChoixProjectionDialog::kProjection));
            combo->setCurrentIndex(combo->findText(system));
            d.Press(platform::kIdOk);
            return d.Result();
        };
    };
    answers[CCalculLatLonChoixProjectionDialog::kTemplateId] = choose("RGF93 - Lambert 93");
    v.OnCommand(platform::MakeCommand(CStationView::kCalculLatLon, platform::kNotifyClicked), nullptr);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0],
              "Voulez-vous calculer les latitudes, longitudes et hauteurs des stations sélectionnées?");
    const auto out = geotest::RunWithInput(
        std::string(geotest::kCs2cs) +
            " -f %.12f +proj=lcc +lat_0=46.5 +lon_0=3 +lat_1=49 +lat_2=44 +x_0=700000 +y_0=6600000 "
            "+ellps=GRS80 +towgs84=0,0,0 +units=m +no_defs +to +proj=longlat +datum=WGS84 +no_defs",
        "700000 6600000 51.6\n");
    ASSERT_TRUE(out);
    std::istringstream in(*out);
    double lon = 0, lat = 0, h = 0;
    // cs2cs prints longitude before latitude, in decimal degrees; the station keeps radians, hence
    // the conversion below.
    ASSERT_TRUE(in >> lon >> lat >> h) << *out;
    // 0.0001" of arc.
    const double tolerance = 0.0001 / 3600 * kPi / 180;
    EXPECT_NEAR(s.m_dLongitudeSt, lon * kPi / 180, tolerance);
    EXPECT_NEAR(s.m_dLatitudeSt, lat * kPi / 180, tolerance);
    EXPECT_NEAR(s.m_dHauteurSt, h, 1e-3);
    EXPECT_EQ(s.m_nLatitudeTag, 0u);
    EXPECT_EQ(s.m_nLongitudeTag, 0u);

    // A missing grid stops before any station changes.
    const double before = s.m_dLatitudeSt;
    // The station is moved so that a computation would give another latitude. An unchanged
    // latitude then proves that nothing was written.
    s.m_dXst = 710000;
    answers[CCalculLatLonChoixProjectionDialog::kTemplateId] = [](GModalDialog& d) {
        auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(CCalculLatLonChoixProjectionDialog::kProjection));
        combo->setCurrentIndex(combo->findText("RGF93 - Lambert 93"));
        auto* geoid = qobject_cast<QComboBox*>(d.GetDlgItem(CCalculLatLonChoixProjectionDialog::kGeoide));
        geoid->addItem("absente.geo");
        geoid->setCurrentIndex(geoid->count() - 1);
        d.Press(platform::kIdOk);
        return d.Result();
    };
    boxes.clear();
    v.OnCalculLatLon();
    // The first box is the question before the computation, the second the error about the grid.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "Impossible de charger la grille absente.geo");
    EXPECT_EQ(s.m_dLatitudeSt, before);

    // A system the table does not hold is not replaced by another one: 53001, and nothing changes.
    answers[CCalculLatLonChoixProjectionDialog::kTemplateId] = [](GModalDialog& d) {
        auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(CCalculLatLonChoixProjectionDialog::kProjection));
        // The entry is added to the combo box by hand, so the dialog can return a name that the
        // table of systems does not know.
        combo->addItem("Système inconnu");
        combo->setCurrentIndex(combo->count() - 1);
        d.Press(platform::kIdOk);
        return d.Result();
    };
    boxes.clear();
    v.OnCalculLatLon();
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes.back().rfind("Mise en oeuvre de la transformation latitude longitude: ", 0), 0u)
        << boxes.back();
    EXPECT_EQ(s.m_dLatitudeSt, before);
}

TEST_F(StationListTest, ExportFillsUpdatesAndStoresHostileNamesAsNames) {
    const auto db = m_dir / "stations.sqlite";
    Sqlite(db, "CREATE TABLE points (NUMERO TEXT, X DOUBLE, Y DOUBLE, Z DOUBLE);");
    // The chooser stands in for the user's choice of a data source and returns the connection text
    // of the test database.
    CDataSet::SetDataSourceChooser([this, db] { return ConnectionText(db); });
    Station("S1", 1, 2, 3);
    Station("S2", 4, 5, 6);
    // A quote and an SQL command inside a name must be stored as plain text. If the name were
    // pasted into the statement, it could end the string early and the table would not read back
    // as below.
    Station("x'); DROP TABLE points;--", 7, 8, 9);
    CStationView& v = Open();
    v.Rows().MarkAll();
    v.OnCommand(platform::MakeCommand(CStationView::kExporterBase, platform::kNotifyClicked), nullptr);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(
        boxes[0],
        "Voulez-vous exporter les coordonnées des stations sélectionnées dans une base de données externe?");
    // Ordering by rowid gives the order of insertion, so this also checks that stations are
    // written in list order.
    EXPECT_EQ(Sqlite(db, "SELECT NUMERO, X, Y, Z FROM points ORDER BY rowid;"),
              "S1|1.0|2.0|3.0\nS2|4.0|5.0|6.0\nx'); DROP TABLE points;--|7.0|8.0|9.0\n");

    // Again: each is there, 54270 asks and Yes updates.
    doc.m_arrStations.GetAt(0)->m_dXst = 11;
    app.messages.clear();
    app.answer = platform::kIdYes;
    v.OnExporterBase();
    // One question for each station already in the table. After Yes there are still three rows,
    // and the largest X is the new 11, so rows were updated and not added again.
    ASSERT_EQ(app.messages.size(), 3u);
    EXPECT_EQ(app.messages[0], "Le point S1 existe déjà, voulez-vous le mettre à jour?");
    EXPECT_EQ(Sqlite(db, "SELECT count(*), max(X) FROM points;"), "3|11.0\n");

    // A numeric number column cannot hold ST12: it is passed over and reported.
    const auto numbers = m_dir / "numbers.sqlite";
    // The table is called P here and points above, so the export does not depend on one fixed
    // table name.
    Sqlite(numbers, "CREATE TABLE P (NUMERO INTEGER, X DOUBLE, Y DOUBLE, Z DOUBLE);");
    CDataSet::SetDataSourceChooser([this, numbers] { return ConnectionText(numbers); });
    doc.m_arrStations.GetAt(0)->m_strNumSt = "ST12";
    doc.m_arrStations.GetAt(1)->m_strNumSt = "12";
    v.OnExporterBase();
    // Only the station named 12 is written. Both ST12 and the name with the quote are no numbers
    // and are left out.
    EXPECT_EQ(Sqlite(numbers, "SELECT NUMERO, X FROM P;"), "12|4.0\n");
    EXPECT_NE(Report().find("La station ST12 n'est pas export"), std::string::npos) << Report();

    // A source that does not open says so.
    CDataSet::SetDataSourceChooser([this] { return ConnectionText(m_dir / "absent" / "none.sqlite"); });
    boxes.clear();
    v.OnExporterBase();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Impossible d'ouvrir la base de données externes");
}

TEST_F(StationListTest, PickerIsTheListAndNeedsARow) {
    Station("S1", 1000.25, 2000.5);
    Station("S2");
    // Starts at a value the dialog would not give, so the 1 read later must have been written by
    // OK.
    int index = -7;
    {
        CListeStationDialog d(&index, nullptr, &doc);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(d.windowTitle(), "Stations");
        ASSERT_NE(d.List(), nullptr);
        EXPECT_EQ(d.List()->GetArray()->GetCount(), 2u);
        d.List()->SetCurrentRecord(1);
        d.Press(platform::kIdOk);
        EXPECT_EQ(d.Result(), platform::kIdOk);
        EXPECT_EQ(index, 1);
    }
    CKestDoc empty;
    CListeStationDialog d(&index, nullptr, &empty);
    ASSERT_TRUE(d.Create());
    const int beeps = platform::BeepCount();
    // With no row to choose, OK is refused: the result is -1, the index is reset from 1 to -1 and
    // a beep sounds.
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), -1);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
}

TEST_F(StationListTest, SatelliteListIsColouredByTypeAndReadOnly) {
    QDialog bare;
    bare.resize(500, 300);
    auto* area = new QWidget(&bare);
    area->setGeometry(0, 0, 500, 300);
    // No delete is needed: bare is the parent, and Qt destroys the list together with it.
    auto* list = new CSatelliteView(&doc, &bare);
    list->AttachToControl(area, &doc, nullptr);
    EXPECT_EQ(list->ViewColumnCount(), 7);
    EXPECT_EQ(list->GetArray()->GetCount(), 0u);
    // The satellites are put into the document's array directly, so the row count must be
    // refreshed before the colours are read.
    for (int type : {1, 2, 3}) {
        auto s = std::make_unique<CSatellite>();
        s->m_nPRN = 10 + type;
        s->m_nSysteme = type;
        doc.m_arSatellites.push_back(std::move(s));
    }
    list->UpdateRowCounts();
    EXPECT_EQ(list->GetRowColor(0), 0x0000FFu);
    EXPECT_EQ(list->GetRowColor(1), 0xFF0000u);
    EXPECT_EQ(list->GetRowColor(2), 0x00FF00u);
    // Row 3 lies past the last satellite and must give white instead of reading outside the array.
    EXPECT_EQ(list->GetRowColor(3), 0xFFFFFFu);
    EXPECT_FALSE(list->InsertRowAfterCurrent());
    EXPECT_EQ(doc.m_arSatellites.size(), 3u);
    SaveShot(bare, "satellite-list.png");
}

// A receiver thread empties and refills the satellites while the list
// paints: the paint must wait for the thread's lock, never read a freed one.
TEST_F(StationListTest, SatelliteListPaintsUnderTheReceiverLock) {
    QDialog bare;
    bare.resize(500, 300);
    auto* area = new QWidget(&bare);
    area->setGeometry(0, 0, 500, 300);
    auto* list = new CSatelliteView(&doc, &bare);
    list->AttachToControl(area, &doc, nullptr);
    bare.show();
    // Empties and refills the shared array without locking it. Each caller must hold m_gnssLock,
    // otherwise a paint could meet a satellite that has just been destroyed.
    auto refill = [this](int count) {
        doc.FlushSatellites();
        for (int i = 0; i < count; ++i) {
            auto s = std::make_unique<CSatellite>();
            s->m_nPRN = i + 1;
            s->m_nSysteme = i % 3;
            doc.m_arSatellites.push_back(std::move(s));
        }
    };
    {
        std::lock_guard lock(doc.m_gnssLock);
        refill(12);
    }
    // The view now believes in 12 rows. The thread will leave 3 satellites, so the paint below
    // works with a count that is too high.
    list->UpdateRowCounts();

    // While the thread holds the lock, a paint does not return.
    std::mutex m;
    std::condition_variable cv;
    bool held = false;
    std::atomic<bool> released{false};
    std::thread holder([&] {
        // The satellite lock is taken before held is set, so the main thread cannot begin its
        // paint until the lock is really taken.
        std::unique_lock gnss(doc.m_gnssLock);
        {
            std::lock_guard g(m);
            held = true;
        }
        cv.notify_one();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        refill(3);
        // Set while the satellite lock is still held. A paint that waited for the lock must
        // therefore see true; one that did not wait would return during the sleep and see false.
        released = true;
    });
    {
        std::unique_lock g(m);
        // The predicate covers a notification sent before the wait begins as well as a spurious
        // wake-up, and the time limit keeps the test from hanging.
        ASSERT_TRUE(cv.wait_for(g, std::chrono::seconds(30), [&] { return held; }));
    }
    EXPECT_FALSE(list->grab().isNull());
    EXPECT_TRUE(released.load());
    holder.join();
    // After refill(3), row 0 has system 0 and its colour. Row 3 no longer has a satellite although
    // the view still counts 12 rows, so it comes out white.
    EXPECT_EQ(list->GetRowColor(0), 0x00FF00u);
    EXPECT_EQ(list->GetRowColor(3), 0xFFFFFFu);

    // Rows the thread erased under a stale row count paint as empty ones.
    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        int n = 0;
        while (!stop) {
            // The lock is taken and released on every turn, so paints can get in between two
            // refills. The array alternates between 1 and 20 satellites.
            std::lock_guard gnss(doc.m_gnssLock);
            refill(n++ % 2 ? 20 : 1);
        }
    });
    for (int i = 0; i < 200; ++i) {
        // Every tenth pass sets the count to 20 while the lock is held, so filling and counting
        // agree. When the thread then leaves a single satellite, rows 1 to 19 are stale for the
        // following paints.
        if (i % 10 == 0) {
            std::lock_guard gnss(doc.m_gnssLock);
            refill(20);
            list->UpdateRowCounts();
        }
        list->grab();
    }
    // The flag ends the thread's loop, and the join comes before the locals it refers to
    // disappear.
    stop = true;
    receiver.join();
    // The contents of the rows depend on timing, so no value is compared: the point is that all
    // 200 paints come to an end.
    SUCCEED();
}
