// The developer's replay of the field book: the station text once per
// station, each sight's text with its angles, distance, code and target
// height, nothing past the last sight.
#include "fieldwork/SightReplay.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(SightReplay, TwoSightsOfOneStationSendTheStationOnce) {
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    auto station = std::make_unique<CStationVavo>(&doc);
    station->m_strNumSt = "S1";
    station->m_dHt = 1.55;
    doc.AddStation(station, -1, false);
    for (const char* point : {"P1", "P2"}) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S1";
        v->m_strPoint = point;
        v->m_strCode = "AR";
        v->m_dAz = 100.12345, v->m_dDz = 99.5, v->m_dDsp = 12.3456, v->m_dHp = 1.8;
        doc.AddVisee(v, -1);
    }
    // A sight of another station (the document files it) sends that station.
    auto orphan = std::make_unique<CVisee>();
    orphan->m_strStation = "S9";
    orphan->m_strPoint = "P3";
    doc.AddVisee(orphan, -1);

    XSightReplay replay;
    EXPECT_EQ(
        replay.NextTexts(doc),
        (std::vector<std::string>{"2=S1 3=1.550 4=>", "5=P1 7=100.1235 8=99.5000 9=12.346 4=AR 6=1.8000>"}));
    EXPECT_EQ(replay.NextTexts(doc),
              (std::vector<std::string>{"5=P2 7=100.1235 8=99.5000 9=12.346 4=AR 6=1.8000>"}));
    EXPECT_EQ(replay.NextTexts(doc),
              (std::vector<std::string>{"2=S9 3=0.000 4=>", "5=P3 7=0.0000 8=0.0000 9=0.000 4= 6=0.0000>"}));
    EXPECT_TRUE(replay.NextTexts(doc).empty());
    EXPECT_EQ(replay.next, 3u);
}

} // namespace
