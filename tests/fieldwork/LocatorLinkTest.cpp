// A cable locator emulated on a pseudo-terminal pair, end to end through the
// drawing view's field work: "détection activée" chooses the alignment the
// detections continue, and each locator line that comes in on the
// detection link is filed as a point coded on that alignment.
#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "fieldwork/DetectionCommands.h"
#include "fieldwork/ui/CFieldWorkPart.h"
#include "instruments/LinkKinds.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"
#include "view/CCadView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using namespace std::chrono_literals;
using K = CDetectionCommands;

// An RD8K type 1 message (fields numbered by their index), with its check.
std::string Rd8kLine() {
    std::string body = "$RD8K,1";
    for (int i = 2; i < 13; ++i)
        body += "," + std::to_string(i);
    unsigned sum = 0;
    for (std::size_t i = 1; i < body.size(); ++i)
        sum ^= static_cast<unsigned char>(body[i]);
    char check[3];
    std::snprintf(check, sizeof check, "%02X", sum);
    return body + "*" + check + "\r\n";
}

TEST(LocatorLink, DetectionsComeInCodedOnTheChosenAlignment) {
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    doc.OnNewDocument();
    app.currentDoc = &doc;
    doc.m_arrCodes.Add(std::make_unique<CCode>("C", CCode::kAlignment));
    DetectionSwitches() = {};
    app.options.m_strDetectionCodeAlignement = "C";
    app.options.m_bDetectionPositionAuto = 0;
    CCadView view{&doc};
    view.AttachPart(std::make_unique<CFieldWorkPart>(doc, view, nullptr));
    CFieldWorkPart& part = *CFieldWorkPart::Of(view);
    ASSERT_NE(part.Detection(), nullptr);

    // Two open alignments of the code: the surveyor starts a new one.
    std::vector<std::string> offered;
    part.Detection()->openAlignments = [] {
        return std::vector<XOpenAlignment>{{"C", {0, 0, 0}}, {"CB", {0, 0, 0}}};
    };
    part.Detection()->alignmentDialog = [&offered](const std::vector<XOpenAlignment>& c) {
        for (const XOpenAlignment& a : c)
            offered.push_back(a.name);
        return NewAlignmentName("C", c);
    };

    CRecepThreadInfo& link = doc.m_linkDetecteur;
    link.Port.PortName = pty.Near();
    link.FormatFichier = links::kFamilyDetection;
    link.CMDEofChar = '\n';
    link.Port.Dcb.EofChar = '\n';
    kst::test::InstrumentEmulator locator(pty.Far());
    doc.ConnectDetecteur();
    ASSERT_TRUE(doc.m_pThreadDetecteur);
    EXPECT_TRUE(part.IsCommandEnabled(K::kCheckDetectionActive));
    EXPECT_TRUE(part.OnViewCommand(K::kCheckDetectionActive));
    EXPECT_EQ(part.CommandCheck(K::kCheckDetectionActive), 1);
    EXPECT_EQ(offered, (std::vector<std::string>{"C", "CB"}));
    EXPECT_EQ(app.options.m_strDetectionCodeAlignement, "CC");
    EXPECT_TRUE(DetectionSwitches().automatic);

    std::this_thread::sleep_for(200ms); // the reception purges the line as it starts
    for (int n = 1; n <= 2; ++n) {
        locator.Send(Rd8kLine());
        ASSERT_TRUE(
            kst::test::PumpUntil([&] { return doc.GetViseeCount() == static_cast<std::size_t>(n); }, 30s))
            << "detection " << n << " not filed";
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const CVisee& v = *doc.GetViseeAt(i);
        EXPECT_EQ(v.GetDetection().m_strDetecteur, "RD8K");
        EXPECT_DOUBLE_EQ(v.GetDetection().m_dProfondeur, 8.0);
        EXPECT_NE(v.m_strCode.find("CC"), std::string::npos) << v.m_strCode;
    }
    doc.DisconnectDetecteur();
    doc.StopAllLinks();
    DetectionSwitches() = {};
}

} // namespace
