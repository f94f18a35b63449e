// Measurements of the main link turned into observations: the face, the
// station found or made, the point name, the filing and its refusals; and a
// station and a sighting sent by an instrument on a pseudo-terminal pair.
#include "fieldwork/CFieldWork.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/RemoteValues.h"
#include "fielddata/ReceivedLines.h"
#include "instruments/CDistoNotify.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkHooks.h"
#include "instruments/LinkTrace.h"
#include "platform/text/Text.h"
#include "settings/FieldTabletSections.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fieldwork/FieldWorkTestSupport.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

using kst::test::Sighting;

// Shared ground for the field book tests: a document, the field work built on it, and a host that
// records the messages, statuses and reports meant for the operator. Members are built in the
// order they are declared and destroyed in reverse, so work must stay after doc, whose reference
// it takes.
class FieldWorkTest : public ::testing::Test {
protected:
    // Files a station at 1000/5000/100 and makes it current. SetCurStation gets the pointer looked
    // up again by name, so the station in use is the one the document holds. The coordinates
    // expected in the tests start from these values.
    void AddStation(const char* name) {
        auto s = std::make_unique<CStationVavo>();
        s->m_strNumSt = name;
        s->m_dXst = 1000;
        s->m_dYst = 5000;
        s->m_dZst = 100;
        doc.AddStation(s, -1, false);
        work.SetCurStation(doc.FindStationByName(name));
    }
    // Looks for an exact text anywhere in the recorded history, not just at its end. The recorder
    // puts the place before the text, as in "popup: ..." or "bar: ...", so callers must include
    // it. The list is held in one local because both iterators must come from the same container.
    bool HasStatus(const std::string& status) const {
        const auto all = host.Statuses();
        return std::find(all.begin(), all.end(), status) != all.end();
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    CFieldWork work{doc};
};

TEST_F(FieldWorkTest, ASightingIsFiledFromTheCurrentStationOnItsRightFace) {
    AddStation("ST1");
    // Angles are in gons, 400 to the circle. A zenith angle of 250 is beyond 200, so the sighting
    // was taken on the other face: it becomes 400 - 250 = 150, and the azimuth turns by half a
    // circle, 350 - 200 = 150.
    ASSERT_TRUE(work.ProcessMesure(Sighting("1001", 350, 250, 10)));
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1);
    const CVisee& v = *doc.m_arrVisees.GetAt(0);
    EXPECT_EQ(v.m_strStation, "ST1");
    EXPECT_NEAR(v.m_dDz, 150, 1e-12);
    EXPECT_NEAR(v.m_dAz, 150, 1e-12);
    EXPECT_EQ(v.m_strAttrib[0], "Cercle à gauche");
    // The last measurement keeps the turned azimuth, 150, not the 350 that was handed in.
    EXPECT_EQ(work.m_lastMesure.m_dAz, v.m_dAz);

    // Without a name it takes the next one.
    work.m_dHauteurPrisme = 1.5;
    // An azimuth of 100 gons points along X and a zenith angle of 100 is level, so a distance of
    // 10 from X = 1000 must give X = 1010. The empty name follows "1001", and the prism height set
    // just before is copied into the sighting.
    ASSERT_TRUE(work.ProcessMesure(Sighting("", 100, 100, 10)));
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2);
    EXPECT_EQ(doc.m_arrVisees.GetAt(1)->m_strPoint, "1002");
    EXPECT_EQ(doc.m_arrVisees.GetAt(1)->m_dHp, 1.5);
    EXPECT_NEAR(doc.m_arrVisees.GetAt(1)->m_dXpt, 1010, 1e-9);
}

TEST_F(FieldWorkTest, WithoutAStationASightingWithDistanceAsksForOne) {
    // Counts the requests for a station setup, so that the refusal with a distance can be told
    // from the silent one without.
    int setups = 0;
    work.onStationSetup = [&] { ++setups; };
    EXPECT_FALSE(work.ProcessMesure(Sighting("1", 100, 100, 10)));
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"Vous devez créer une station"});
    EXPECT_EQ(setups, 1);
    // A distance of 0 makes Sighting flag the measurement as angles only. It is refused as well,
    // but with no second message and no second setup request, hence the counts that stay at 1.
    EXPECT_FALSE(work.ProcessMesure(Sighting("1", 100, 100, 0)));
    EXPECT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    EXPECT_EQ(doc.m_arrStations.GetCount(), 0);

    // A station of the document becomes the current one.
    AddStation("ST9");
    // Clears the current station but leaves ST9 in the document. The next sighting must find it
    // there, be filed from it and make it current again.
    work.SetCurStation(nullptr);
    EXPECT_TRUE(work.ProcessMesure(Sighting("1", 100, 100, 10)));
    EXPECT_EQ(doc.m_arrVisees.GetAt(0)->m_strStation, "ST9");
    EXPECT_EQ(work.m_pCurStation, doc.FindStationByName("ST9"));
}

TEST_F(FieldWorkTest, TheFirstSightingOfThePipeProgramPlacesAStationBesideIt) {
    // These two settings together select the pipe program's case; the sighting that follows has
    // neither angles nor distance, just a known position.
    doc.m_linkInstrument.FormatFichier = 0;
    doc.m_linkInstrument.FluxProtocol = 13;
    auto v = Sighting("P1", 0, 0, 0);
    v->m_dXpt = 100;
    v->m_dYpt = 200;
    // Replaces the angles-only flag that Sighting gave for its zero distance, so that X and Y
    // count as given.
    v->m_nFlags = CVisee::kKnownXY;
    EXPECT_TRUE(work.ProcessMesure(std::move(v)));
    const CStationVavo* scan = doc.FindStationByName("SCAN1");
    ASSERT_TRUE(scan);
    // The station is set 0.05 away on both axes, 100 + 0.05 and 200 + 0.05, so it does not
    // coincide with the point.
    EXPECT_NEAR(scan->m_dXst, 100.05, 1e-9);
    EXPECT_NEAR(scan->m_dYst, 200.05, 1e-9);
    // All three low bits must be set; comparing the masked value with 0x7 rejects a station that
    // has just one or two of them.
    EXPECT_EQ(scan->m_nFlags & 0x7, 0x7);
    // SCAN1 is filed without becoming the current station, and the sighting keeps an empty station
    // name.
    EXPECT_EQ(work.m_pCurStation, nullptr);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1);
    EXPECT_EQ(doc.m_arrVisees.GetAt(0)->m_strStation, "");
}

TEST_F(FieldWorkTest, InDistanceModeASightingWithoutDistanceIsRemoved) {
    AddStation("ST1");
    doc.m_linkInstrument.DistanceMode = true;
    // The call returns true although nothing stays in the document: the return value does not tell
    // a caller that the sighting was kept. The popup and the count do.
    EXPECT_TRUE(work.ProcessMesure(Sighting("1", 100, 100, 0)));
    EXPECT_TRUE(HasStatus("popup: Distance non transmise!!!"));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    EXPECT_TRUE(work.ProcessMesure(Sighting("2", 100, 100, 12)));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 1);
}

TEST_F(FieldWorkTest, AMeasurementDuringTheChecksOfAnotherIsDropped) {
    AddStation("ST1");
    // Starts as true so that the later check for false also proves that the callback ran and that
    // the inner call was refused.
    bool nested = true;
    // This callback runs inside ProcessMesure, which makes it the place to try a second
    // measurement while the first is still being checked. Returning true lets the first one go on
    // to be filed.
    work.onTwoFace = [&](CVisee&) {
        EXPECT_TRUE(work.IsProcessingMeasure());
        nested = work.ProcessMesure(Sighting("9", 1, 1, 1));
        return true;
    };
    EXPECT_TRUE(work.ProcessMesure(Sighting("1", 100, 100, 10)));
    EXPECT_FALSE(nested);
    // The busy mark must be gone once the call returns, or every later measurement would be
    // dropped.
    EXPECT_FALSE(work.IsProcessingMeasure());
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 1);

    // Stake-out only shows what is measured.
    work.onTwoFace = {};
    work.m_nMode = CFieldWork::kModeStakeOut;
    // The count stays at 1, yet the call succeeds: in this mode the measurement goes to
    // m_lastMesure and raises MeasureReady instead of entering the field book.
    EXPECT_TRUE(work.ProcessMesure(Sighting("2", 100, 100, 10)));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 1);
    EXPECT_TRUE(doc.m_linkInstrument.MeasureReady);
    EXPECT_EQ(work.m_lastMesure.m_dDsp, 10);
}

// Adds what a received line needs to reach the field book: the decoders, a recording window as the
// view's window, and a current station ST1. Lines are fed in directly on the test's own thread,
// with no port or link thread.
class InstrumentDataTest : public FieldWorkTest {
protected:
    void SetUp() override {
        fielddata::InstallReceivedLineDecoders();
        work.m_hViewWnd = window.Handle();
        AddStation("ST1");
    }
    void TearDown() override {
        // The dispatcher and the decoders are set for the whole process, not for one document.
        // Clearing them here keeps one test's hooks, such as the decoder for family 10, from
        // acting in the next.
        CKestDoc::SetLineDispatcher({});
        SetInstrumentErrorDecoder({});
        fielddata::SetFamilyDecoder(10, {});
    }
    // Puts the text where the link would leave it, then announces it with event 0, the one that
    // has the text decoded. The whole handling is over when this returns, so checks can follow at
    // once.
    void Receive(const std::string& text) {
        doc.m_linkInstrument.SetRecepText(text);
        work.OnInstrumentData(0);
    }
    kst::test::RecordingWindow window;
};

TEST_F(InstrumentDataTest, AReceivedLineIsDecodedAndFiled) {
    // Field 5 is the point name, 7 the azimuth, 8 the zenith angle and 9 the distance. Seen from
    // ST1 along X, the point lies at 1000 + 25 = 1025.
    Receive("5=1001 7=100.0000 8=100.0000 9=25.000");
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1);
    EXPECT_NEAR(doc.m_arrVisees.GetAt(0)->m_dXpt, 1025.0, 1e-6);
    std::string left;
    doc.m_linkInstrument.GetRecepText(left, false);
    // The handled line must be taken out of the link's text, or it could be decoded again with the
    // next one.
    EXPECT_EQ(left, "");

    Receive("2=ST2 3=1.2");
    // Field 2 names a station. One that the document lacks is created and becomes current.
    EXPECT_EQ(work.m_pCurStation, doc.FindStationByName("ST2"));
    Receive("2= 3=1.2");
    EXPECT_TRUE(HasStatus("popup: Réception d'une station sans nom: ignorée"));
    // The two stations are ST1 from SetUp and ST2; the line with an empty name added none.
    EXPECT_EQ(doc.m_arrStations.GetCount(), 2);
}

TEST_F(InstrumentDataTest, TheReadoutFollowsEveryLineThatGivesTheRodAPosition) {
    int readouts = 0;
    // Counts the calls that tell the view that the rod has a new position.
    work.onPositionChanged = [&] { ++readouts; };
    Receive("5=1001 7=100.0000 8=100.0000 9=25.000");
    EXPECT_EQ(readouts, 1) << "a measurement with its distance";
    Receive("2=ST2 3=1.2");
    EXPECT_EQ(readouts, 2) << "a station";
    Receive("5=1002 7=100.0000 8=100.0000");
    Receive("nothing to decode");
    EXPECT_EQ(readouts, 2) << "angles only while measuring with distances, or nothing decoded";
}

TEST_F(InstrumentDataTest, TheSensorDriversEventsAreSaidAndNothingIsDecoded) {
    doc.m_linkInstrument.FormatFichier = 13;
    // A line that would decode perfectly well waits in the link while the events arrive. Since
    // they are not event 0, it must stay undecoded, which the empty field book shows.
    doc.m_linkInstrument.SetRecepText("5=1001 7=100.0000 8=100.0000 9=25.000");
    work.OnInstrumentData(58);
    work.OnInstrumentData(152);
    // Event 7 has no text of its own: the expected messages hold just those of 58 and 152, in that
    // order.
    work.OnInstrumentData(7);
    EXPECT_EQ(host.Messages(), (std::vector<std::string>{"Changement de face", "Appareil connecté"}));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
}

// The trace arrives as a window message whose last argument is the address of UTF-16 text. The
// report receives it as UTF-8, hence the accented letter and the euro sign in the sample.
TEST_F(FieldWorkTest, TheSensorDriversTraceGoesToTheReportOnlyWhileTracing) {
    const std::u16string text = u"Trace é 2 \u20ac";
    const auto post = [&](const char16_t* t) {
        // OnLinkMessage reads the text during the call, so the pointer need not outlive it here.
        return work.OnLinkMessage(platform::kWmUser + 0x29, 0, reinterpret_cast<std::intptr_t>(t));
    };
    SetLinkTrace(false);
    // The message counts as handled even with tracing off; just the report is skipped.
    EXPECT_TRUE(post(text.c_str()));
    EXPECT_TRUE(host.Reports().empty());
    SetLinkTrace(true);
    EXPECT_TRUE(post(text.c_str()));
    EXPECT_TRUE(post(u"Fin\n"));
    // A null text is accepted and adds no line to the report.
    EXPECT_TRUE(post(nullptr));
    SetLinkTrace(false);
    // A line end is added where the text has none, as for the first entry, and not doubled where
    // it has one, as for "Fin".
    EXPECT_EQ(host.Reports(), (std::vector<std::string>{"Trace é 2 €\n", "Fin\n"}));
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_TRUE(host.Statuses().empty());
}

TEST_F(InstrumentDataTest, ThePipeProgramAsksTheCodeToolForANumber) {
    doc.m_linkInstrument.FluxProtocol = 13;
    // With no window registered for the values, the number 3 becomes a command posted to the
    // view's window. The number 9 and the value A below post nothing, so the count stays at 1.
    Receive("#l=3");
    const auto posts = window.Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].message, platform::kWmCommand);
    EXPECT_EQ(posts[0].wParam, 34414u);
    Receive("#l=9");
    Receive("#A=12.5");
    EXPECT_EQ(window.Posts().size(), 1u);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
}

TEST_F(InstrumentDataTest, ThePipeProgramsValuesGoToTheWindowThatTakesThem) {
    doc.m_linkInstrument.FluxProtocol = 13;
    kst::test::RecordingWindow entry;
    // From here on the values go to this window, and the view's own window receives nothing, not
    // even for "#l=3".
    SetRemoteValueWindow(doc, entry.Handle());
    // line, key posted (0: none), value left in the document
    const struct {
        const char* line;
        char key;
        const char* value;
    } cases[] = {
        {"#A=12.5", 'A', "12.5"}, {"#2=45", '2', "45"}, {"#H=101.25", 'H', "101.25"},
        {"#l=3", 'l', "3"},       {"#Q=1", 0, "3"},     {"#X=", 'X', ""},
    };
    for (const auto& c : cases) {
        // Posts pile up over the rows, so each row is judged by its growth: one more for a key
        // that is passed on, none otherwise.
        const std::size_t before = entry.Posts().size();
        Receive(c.line);
        const auto posts = entry.Posts();
        ASSERT_EQ(posts.size(), before + (c.key ? 1 : 0)) << c.line;
        if (c.key) {
            EXPECT_EQ(posts.back().message, kRemoteValueMessage);
            EXPECT_EQ(posts.back().wParam, static_cast<std::uintptr_t>(c.key)) << c.line;
        }
        EXPECT_EQ(ReceivedValue(doc), c.value) << c.line;
    }
    // The code tool is not asked while a window takes the values.
    EXPECT_TRUE(window.Posts().empty());
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    // Drops the link between the document and the entry window while both exist; the window is a
    // local and goes before the fixture's document.
    ForgetRemoteValues(doc);
}

TEST_F(InstrumentDataTest, AContinuousLinkTakesOneLineEvery500Ms) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.ContinuActive = 1;
    // Waits longer than the 500 ms gap, so the first line is taken whatever moment the link counts
    // from.
    std::this_thread::sleep_for(600ms);
    Receive("5=1 7=10 8=100 9=5");
    EXPECT_EQ(work.m_lastMesure.m_dAz, 10);
    // Sent right after the first line, well inside the gap, so the azimuth must remain 10.
    Receive("5=2 7=20 8=100 9=5");
    EXPECT_EQ(work.m_lastMesure.m_dAz, 10); // dropped
    std::this_thread::sleep_for(600ms);
    Receive("5=3 7=30 8=100 9=5");
    EXPECT_EQ(work.m_lastMesure.m_dAz, 30);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0); // a continuous link only shows

    // GNSS positions are all taken.
    link.FormatFichier = 10;
    // Replaces the decoder of family 10 by one that reads the whole text as an azimuth, so "40"
    // gives 40. TearDown removes it.
    fielddata::SetFamilyDecoder(10, [](CKestDoc&, const std::string& text, CStationVavo&, CVisee& v, CRecepThreadInfo&) {
        v.m_dAz = platform::text::ToDouble(text);
        return 1;
    });
    Receive("40");
    Receive("50");
    // The second line followed the first without a pause. Had the 500 ms rule applied here, the
    // azimuth would still be 40.
    EXPECT_EQ(work.m_lastMesure.m_dAz, 50);
}

TEST_F(InstrumentDataTest, ALineArrivingWhileAnotherIsHandledIsDroppedAndSaid) {
    // The second line is received from within the handling of the first, which is the moment to be
    // covered: one thread is enough, since the callback runs inside OnInstrumentData.
    work.onTwoFace = [&](CVisee&) {
        Receive("5=2 7=20 8=100 9=5");
        return true;
    };
    Receive("5=1 7=10 8=100 9=5");
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 1);
    EXPECT_TRUE(HasStatus("bar: Perte"));
    std::string left;
    doc.m_linkInstrument.GetRecepText(left, false);
    // The lost line is also removed from the link's text, so it cannot turn up later as a late
    // measurement.
    EXPECT_EQ(left, "");
}

TEST_F(FieldWorkTest, LinkStatesAreSaidAndKept) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    // Set beforehand so that the check below shows that state 1, connected, ends continuous
    // measuring.
    link.ContinuActive = 1;
    work.OnLinkState(1, 0);
    EXPECT_TRUE(HasStatus("popup: Station connectée"));
    EXPECT_FALSE(link.ContinuActive);
    EXPECT_EQ(work.m_nMesureMode, 1);

    link.FormatFichier = 10;
    // Chosen to be written exactly with three decimals, so the popup's last line can be compared
    // as text.
    doc.m_dCsteAntenne = 0.125;
    work.OnLinkState(1, 0);
    EXPECT_TRUE(HasStatus("popup: Projection: \nGrille transformation: Non\nGrille Géoïde: Non\nConstante "
                          "d'antenne: 0.125"));
    // The third argument tells that the state comes from the antenna link and not from the
    // instrument's.
    work.OnLinkState(1, 0, true);
    work.OnLinkState(3, 0, true);
    EXPECT_EQ(host.Statuses().back(), "popup: Déconnecté");

    // State 30 carries the RTK condition as its value. The link keeps the number as received,
    // while the prompt depends on it: 4 and 0 have a text, and 5, tried last, must wipe the text
    // left by 0.
    for (const auto& [value, prompt] : std::vector<std::pair<int, std::string>>{
             {4, "Perte de la connexion RTK"}, {0, "Connexion RTK active"}, {5, ""}}) {
        work.OnLinkState(30, value);
        EXPECT_EQ(work.m_strCommandPrompt, prompt);
        EXPECT_EQ(link.RtkState, value);
    }
    // State 17 starts continuous measuring and sets the measure mode to 0; state 29 then reports
    // the target and stops it again. The second check needs the first to have switched it on.
    work.OnLinkState(17, 0);
    EXPECT_TRUE(link.ContinuActive);
    EXPECT_EQ(work.m_nMesureMode, 0);
    work.OnLinkState(29, 0);
    EXPECT_TRUE(link.TargetFound);
    EXPECT_FALSE(link.ContinuActive);
    // A state with no handling of its own just has to be let through.
    work.OnLinkState(99, 0);

    // Control characters are spelled out. The CR LF pair also breaks the line, a lone LF does not,
    // and other bytes that cannot be printed appear as two hex digits in brackets, such as (01)
    // and (E9).
    EXPECT_EQ(CFieldWork::PrintableTrace("A\r\nB\x01\xE9\n"), "ACRLF\nB(01)(E9)LF");
}

TEST_F(FieldWorkTest, AMeasurementHandedOverIsFiledWithTheBatteries) {
    AddStation("ST1");
    CRecepThreadInfo& link = doc.m_linkInstrument;
    // State 20 brings the instrument's battery and state 22 that of the radio, each as a
    // percentage. Both end in one status text.
    work.OnLinkState(20, 80);
    work.OnLinkState(22, 55);
    auto v = Sighting("1", 100, 100, 10);
    // The measurement is stored in the link first; state 12 then only announces it, and the field
    // work fetches it from there.
    link.SetVisee(*v);
    work.OnLinkState(12, 0);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1);
    EXPECT_EQ(doc.m_arrVisees.GetAt(0)->m_strPoint, "1");
    EXPECT_TRUE(link.ATRFlag);
    EXPECT_TRUE(link.LOCKFlag);
    EXPECT_EQ(work.m_strInstrumentStatus, "Bat: 80% Bat-radio: 55%");
    // The antenna link's measurements are not the field book's.
    work.OnLinkState(12, 0, true);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 1);
}

// What the link's own driver decoded is prepared before the link keeps it:
// the reply's instrument state reaches the status line and the link, the
// pole tilt's uncertainty is known, and the point is not moved yet (the
// view applies the tilt once, when it files the measurement).
TEST_F(FieldWorkTest, AMeasurementDecodedByTheLinkShowsTheInstrumentsStateBeforeItIsKept) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.FormatFichier = 3;
    // A TOPCON reply: compensator at q + 40, battery at + 52, measure mode
    // at + 53 and tracking state at + 54.
    auto reply = [](char compensator, char battery) {
        // Q is at index 0 and 39 zeros fill 1 to 39, which puts the compensator at 40. Eleven more
        // zeros fill 41 to 51, the battery is at 52, and the two ones are at 53 and 54.
        return "Q" + std::string(39, '0') + compensator + std::string(11, '0') + battery + "1" + "1" + "00";
    };
    // A higher battery digit means less charge: '0' gives 100 percent and BAT3, '2' gives 50 and
    // BAT1, '3' gives 20 and BAT0. The compensator letter 'x' adds the leading "o" and the
    // warning, 't' neither.
    struct Case {
        char compensator, battery;
        const char* status;
        int percent;
        bool warned;
    } cases[] = {
        {'t', '0', ".BAT3.R(1mm).Suivi", 100, false},
        {'t', '2', ".BAT1.R(1mm).Suivi", 50, false},
        {'x', '3', "o.BAT0.R(1mm).Suivi", 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The host keeps the statuses of earlier rows, so the search below starts at this count
        // and sees just those of the present row.
        const std::size_t before = host.Statuses().size();
        CVisee v;
        v.m_dXpt = 1010;
        v.m_dYpt = 5020;
        v.m_dZpt = 101;
        v.m_dHp = 2.0;
        v.m_dAvCanne = 0.05;
        v.m_dGisCanne = 0.7;
        v.m_dTangage = 3.0;
        v.m_dRoulis = 4.0;
        work.PrepareReceivedVisee(link, v, reply(c.compensator, c.battery));
        EXPECT_EQ(work.m_status.m_strStatus, c.status);
        EXPECT_EQ(link.BatteryPercent, c.percent);
        const auto statuses = host.Statuses();
        const bool warned =
            std::any_of(statuses.begin() + static_cast<std::ptrdiff_t>(before), statuses.end(),
                        [](const std::string& s) { return s.ends_with("Compensateur hors tolérances"); });
        EXPECT_EQ(warned, c.warned);
        // Pitch 3 and roll 4 combine to a tilt of 5 degrees, the root of 9 + 16. With a pole of
        // 2.0 that gives 2.0 * 5 * pi / 180, about 0.1745.
        EXPECT_NEAR(v.m_dHPos, 2.0 * 5.0 * std::numbers::pi / 180.0, 1e-12);
        EXPECT_EQ(v.m_dXpt, 1010);
        EXPECT_EQ(v.m_dYpt, 5020);
        EXPECT_EQ(v.m_dZpt, 101);
    }
    // The localisation antenna's positions leave the instrument's line alone.
    work.m_status.m_strStatus = "kept";
    CVisee antenna;
    // The same kind of reply would set the status to ".BAT3..." on the instrument's link; coming
    // with the antenna link it must not.
    work.PrepareReceivedVisee(doc.m_linkGpsAntenne, antenna, reply('t', '0'));
    EXPECT_EQ(work.m_status.m_strStatus, "kept");
}

// An instrument of the label family on a pseudo-terminal pair sends a
// station, then a sighting: both end in the field book.
TEST(FieldWorkLinkTest, AStationAndASightingFromTheSerialLineAreFiled) {
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    FakeAppServices app;
    CKestDoc doc;
    CFieldWork work(doc);
    app.currentDoc = &doc;
    // The link's messages go to a window that merely records them, so nothing passes them on to
    // the field work by itself.
    doc.m_hLinkNotifyWnd = window.Handle();
    doc.m_pLinkView = &work;
    doc.m_linkInstrument.Port.PortName = pty.Near();
    doc.m_linkInstrument.FormatFichier = 0;
    fielddata::InstallReceivedLineDecoders();
    kst::test::InstrumentEmulator instrument(pty.Far());
    ASSERT_TRUE(instrument.IsOpen());
    doc.ConnectInstrument();
    ASSERT_TRUE(doc.m_pThreadInstrument);

    instrument.Send("2=ST1 3=1.55\r\n");
    // The station must be in the document before the sighting is sent, because the sighting is
    // filed from the current station.
    kst::test::PumpUntil([&] { return doc.m_arrStations.GetCount() >= 1; }, 30s);
    instrument.Send("5=1001 7=100.0000 8=100.0000 9=25.000\r\n");
    ASSERT_TRUE(window.WaitFor(0x401, 30s, CFieldWork::kStateMeasurement));
    // The view's window brings the state message to the interface thread.
    work.OnLinkState(CFieldWork::kStateMeasurement, 0);

    const CStationVavo* st1 = doc.FindStationByName("ST1");
    ASSERT_TRUE(st1);
    // The line gave no coordinates, so these are the ones a new station starts with.
    EXPECT_EQ(st1->m_dXst, 1000.0);
    EXPECT_EQ(st1->m_dYst, 5000.0);
    EXPECT_EQ(st1->m_dZst, 100.0);
    EXPECT_EQ(work.m_pCurStation, st1);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1);
    const CVisee& v = *doc.m_arrVisees.GetAt(0);
    EXPECT_EQ(v.m_strPoint, "1001");
    EXPECT_EQ(v.m_strStation, "ST1");
    EXPECT_NEAR(v.m_dXpt, 1025.0, 1e-6);
    EXPECT_NEAR(v.m_dYpt, 5000.0, 1e-6);

    // The link is stopped before the hooks are cleared, so that no link is still receiving lines
    // when they go.
    doc.StopAllLinks();
    CKestDoc::SetLineDispatcher({});
    SetInstrumentErrorDecoder({});
}

// The quiet connection takes the saved settings of the tablet's main link: a
// total station connects, its pane takes the saved prism height and, without
// a prism search, the locks; the same toggle disconnects.
TEST(FieldWorkLinkTest, TheQuietConnectionTakesTheSavedSettingsAndTheToggleDisconnects) {
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    FakeAppServices app;
    CKestDoc doc;
    CFieldWork work(doc);
    app.currentDoc = &doc;
    work.m_hViewWnd = window.Handle();
    doc.m_pLinkView = &work;
    // The pilot file is written into the isolated folders, and its folder has to exist before the
    // stream can create it.
    std::filesystem::create_directories(GetPilotePath());
    std::ofstream(std::filesystem::path(GetPilotePath()) / "Station.sta") << "0 0\r\n";
    // Maps the saved port name COM5 to the near end of the pseudo-terminal, so the settings can
    // hold an ordinary port name.
    WriteKeyString(".\\Initialisation\\Ports\\COM5", pty.Near());
    CRecepThreadInfo saved;
    saved.Port.PortName = "COM5";
    saved.PilotFileName = "Station.sta";
    WriteKeyCOMM("Slatev", saved);
    WriteKeySlatev(1.85, "12");
    kst::test::InstrumentEmulator instrument(pty.Far());
    ASSERT_TRUE(instrument.IsOpen());
    int dialogs = 0;
    // Would accept the settings if it were opened, and counts each opening. The count must stay at
    // 0 for both the connection and the disconnection.
    work.connectionDialog = [&](CRecepThreadInfo&, const std::string&) { return ++dialogs > 0; };
    // The caret is placed with the link running, and taken away once stopped.
    std::vector<bool> caretWithLink;
    // Records whether the link runs at the moment the caret changes: true on connecting, false on
    // disconnecting, which fixes the order of the two steps.
    work.onCaret = [&] { caretWithLink.push_back(doc.m_linkInstrument.m_bRunning.load()); };

    work.ConnecterAppareil(true);
    EXPECT_EQ(caretWithLink, std::vector<bool>{true});
    EXPECT_EQ(dialogs, 0);
    ASSERT_TRUE(doc.m_pThreadInstrument);
    CRecepThreadInfo& link = doc.m_linkInstrument;
    // The window comes from the field work's view window; the document was given none in this
    // test.
    EXPECT_EQ(link.hNotifyWnd, window.Handle());
    EXPECT_EQ(link.ContinuActive, 0u);
    EXPECT_EQ(link.ATRFlag, 1u);
    EXPECT_EQ(link.LOCKFlag, 1u);
    EXPECT_DOUBLE_EQ(work.m_dHauteurPrisme, 1.85);
    EXPECT_EQ(host.Statuses().back(), "popup: Station connectée");
    // The same method, called while the link is up, takes it down and closes the port.
    work.ConnecterAppareil(false);
    EXPECT_FALSE(doc.m_pThreadInstrument);
    EXPECT_EQ(caretWithLink, (std::vector<bool>{true, false}));
    EXPECT_FALSE(link.Port.IsOpen());
    EXPECT_EQ(dialogs, 0);
    doc.StopAllLinks();
}

} // namespace
