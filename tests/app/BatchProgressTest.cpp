// A batch of the computation sheet run through the real application object:
// its phases follow one another in the status bar's progress, and the Cancel
// of its progress dialog stops it with the site as it was.
#include "compute/CCalculVavo.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "frame/CMainFrame.h"
#include "tests/app/StartupFixture.h"
#include "ui/services/XDialogInfo.h"
#include "ui/services/XStatusBar.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>

namespace {

// The texts the temporary panes of the status bar showed, one entry each
// time the bar painted a new one.
class PaneTextWatch : public QObject {
public:
    explicit PaneTextWatch(XStatusBar& bar) : m_bar(bar), m_alive(&bar) { bar.installEventFilter(this); }
    ~PaneTextWatch() override {
        if (m_alive) m_bar.removeEventFilter(this);
    }
    std::vector<std::string> texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_bar && event->type() == QEvent::Paint)
            for (std::uint32_t id = XStatusBar::kFirstFreeId; id <= XStatusBar::kLastFreeId; ++id)
                if (const XStatusPane* pane = m_bar.FindPane(id); pane && pane->text) {
                    const std::string text = pane->text->toStdString();
                    if (texts.empty() || texts.back() != text) texts.push_back(text);
                }
        return false;
    }

private:
    XStatusBar& m_bar;
    QPointer<XStatusBar> m_alive;
};

// A free station P (2000, 3000), oriented 123.4567 gon, sighting four known
// stations 200 m away, each measure a few millimetres off.
std::string FreeStationNetwork(CKestDoc& doc) {
    const struct {
        const char* name;
        double x, y, errorD, errorA;
    } targets[] = {{"K1", 2000, 3200, 0.003, 0.0010},
                   {"K2", 2200, 3000, -0.002, -0.0005},
                   {"K3", 2000, 2800, 0.005, 0.0020},
                   {"K4", 1800, 3000, 0.001, 0.0005}};
    auto station = [&doc](const char* name, double x, double y, std::uint16_t flags) {
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = name;
        s->m_dXst = x, s->m_dYst = y;
        s->m_nFlags = flags;
        doc.AddStation(s, -1, false);
    };
    station("P", 0, 0, 0);
    std::string formula = "!P!";
    for (const auto& t : targets) {
        station(t.name, t.x, t.y, CStationVavo::kKnownXY);
        formula += std::string(t.name) + "!";
        auto v = std::make_unique<CVisee>();
        v->SetDocument(&doc);
        v->m_strStation = "P";
        v->m_strPoint = t.name;
        double az = ComputeGisement(2000, 3000, t.x, t.y) - 123.4567 + t.errorA;
        NormalizeGrades(az);
        v->m_dAz = az;
        v->m_dDsp = v->m_dDh = v->m_dDhc = 200.0 + t.errorD;
        v->m_dDz = 100.0;
        doc.m_arrVisees.Add(std::move(v));
    }
    return formula;
}

std::vector<XDialogInfo*> OpenProgressDialogs() {
    std::vector<XDialogInfo*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<XDialogInfo*>(w); d && d->isVisible()) open.push_back(d);
    return open;
}

TEST_F(StartupTest, ABatchShowsItsPhasesInTheStatusBarAndItsProgressCancelStopsIt) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    const std::string formula = FreeStationNetwork(*doc);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.m_pRuntime->MainFrame(), 30000));
    XStatusBar* bar = XStatusBar::Instance();
    ASSERT_NE(bar, nullptr);

    // Cancel pressed at once: the first poll of the run stops it, nothing
    // written.
    int cancelled = 0;
    QTimer::singleShot(0, [&cancelled] {
        for (XDialogInfo* d : OpenProgressDialogs()) {
            QTest::mouseClick(d->GetDlgItem(platform::kIdCancel), Qt::LeftButton);
            ++cancelled;
        }
    });
    {
        CCalculVavo stopped(doc);
        stopped.m_nType = 11;
        stopped.m_strFormule = formula;
        stopped.m_wFlags = CCalculVavo::kPasDePointsDeDetail;
        EXPECT_EQ(stopped.Execute(), 2);
    }
    EXPECT_EQ(cancelled, 1);
    const CStationVavo* p = doc->FindStationByName("P");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_dXst, 0.0);
    EXPECT_EQ(p->m_dYst, 0.0);
    EXPECT_EQ(p->m_nFlags & 0x48, 0);
    EXPECT_TRUE(OpenProgressDialogs().empty());
    EXPECT_EQ(app.ProgressDepth(), 0u);

    // Run through: each phase in its turn in the bar, the progress gone after.
    PaneTextWatch watch(*bar);
    CCalculVavo run(doc);
    run.m_nType = 11;
    run.m_strFormule = formula;
    run.m_wFlags = CCalculVavo::kPasDePointsDeDetail;
    ASSERT_EQ(run.Execute(), 1);
    EXPECT_NEAR(p->m_dXst, 2000.0, 0.01);
    EXPECT_NEAR(p->m_dYst, 3000.0, 0.01);
    std::vector<std::string> phases;
    for (const std::string& text : watch.texts) {
        const std::string phase = text.substr(0, text.find(", itération"));
        if (phase.rfind("Calcul par lot: ", 0) == 0 && (phases.empty() || phases.back() != phase))
            phases.push_back(phase);
    }
    EXPECT_EQ(phases, (std::vector<std::string>{
                          "Calcul par lot: assemblage du réseau", "Calcul par lot: valeurs approchées",
                          "Calcul par lot: moindres carrés", "Calcul par lot: résidus"}))
        << ::testing::PrintToString(watch.texts);
    EXPECT_EQ(app.ProgressDepth(), 0u);
    EXPECT_TRUE(OpenProgressDialogs().empty());
    app.ExitInstance();
}

} // namespace
