// The companion map program on its socket, through the real program: the
// connection command connects to it; a point it designates on its map is
// selected in the drawing view and handed to the observation tool; a point
// it moves is moved and its exchange text goes back to it; Enter on the
// drawing view's empty command line asks it for a measure.
#include "cad/dwgview/CDwgViewer.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "frame/CMainFrame.h"
#include "instruments/CRecepThreadInfo.h"
#include "platform/gui/Commands.h"
#include "platform/io/TcpSocket.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"
#include "tests/app/LinkDialogAnswer.h"
#include "tests/app/StakeOutFixture.h"
#include "tests/app/StartupFixture.h"
#include "tests/instruments/LinkTestSupport.h"
#include "ui/GModalDialog.h"
#include "view/CDrawTool.h"

#include <chrono>
#include <fstream>

namespace {

using namespace std::chrono_literals;

CVisee* FindPoint(const CKestDoc& doc, const std::string& name) {
    for (std::ptrdiff_t i = 0; i < doc.m_arrVisees.GetCount(); ++i)
        if (doc.m_arrVisees.GetAt(i)->m_strPoint == name) return doc.m_arrVisees.GetAt(i);
    return nullptr;
}

// The companion's end of the socket: it listens on this machine, takes the
// program's connection and reads its texts, each ended by EOT.
class Companion {
public:
    Companion() { m_listening = m_server.Listen("127.0.0.1", 0, 1); }
    bool Listening() const { return m_listening; }
    std::uint16_t Port() const { return m_server.LocalPort(); }
    bool Accept() {
        return kst::test::PumpUntil([this] { return m_server.Accept(m_peer, "127.0.0.1"); }, 30s);
    }
    bool Send(const std::string& text) { return m_peer.Send(text.data(), text.size()); }
    // Waits for a text of the program that holds every part; the texts
    // before it are passed over.
    bool Expect(const std::vector<std::string>& parts, std::string* textOut = nullptr) {
        return kst::test::PumpUntil(
            [&] {
                char buffer[4096];
                for (long n; (n = m_peer.Receive(buffer, sizeof buffer)) > 0;)
                    m_received.append(buffer, static_cast<std::size_t>(n));
                for (std::size_t end; (end = m_received.find('\x04')) != std::string::npos;) {
                    const std::string text = m_received.substr(0, end);
                    m_received.erase(0, end + 1);
                    bool all = true;
                    for (const std::string& part : parts)
                        all = all && text.find(part) != std::string::npos;
                    if (!all) continue;
                    if (textOut) *textOut = text;
                    return true;
                }
                return false;
            },
            30s);
    }

private:
    platform::io::TcpSocket m_server, m_peer;
    bool m_listening = false;
    std::string m_received;
};

class CompanionEndToEndTest : public StartupTest {
protected:
    void TearDown() override { GModalDialog::SetResponder({}); }
    bool Click(CMainFrame& frame, std::uint32_t command) {
        return frame.OnCommand(platform::MakeCommand(command, platform::kNotifyClicked), nullptr);
    }
};

TEST_F(CompanionEndToEndTest, TheCompanionDesignatesMovesAndMeasuresPointsOverItsSocket) {
    Companion companion;
    ASSERT_TRUE(companion.Listening());
    ResumeModalLoops();
    stake_out_test::SaveStakeOutSite(m_site);
    CKestApp app;
    ASSERT_TRUE(Start(app, "/dwg " + m_site));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(app.OpenViewOfClass(CDwgViewer::kClassName));
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    CDwgViewer* dwg = doc->GetDwgViewer();
    ASSERT_NE(dwg, nullptr);

    // The companion's driver: its family and the socket, where it listens,
    // the exchange of the site's points, and its own measure.
    fs::create_directories(GetPilotePath());
    std::ofstream(fs::path(GetPilotePath()) / "Compagnon.sta")
        << "0 18\r\n2 16\r\n12 localhost:" << companion.Port() << "\r\n14 1\r\n53 DEFAUT\r\n";
    // The program's own link dialog, the companion's driver chosen.
    GModalDialog::SetResponder([](GModalDialog& dialog) {
        if (dynamic_cast<CReceptionContinuDialog*>(&dialog)) return AnswerLinkDialog(dialog, "Compagnon.sta");
        return platform::kIdCancel;
    });
    ASSERT_TRUE(Click(frame, 6183));
    ASSERT_TRUE(doc->m_pThreadInstrument);
    ASSERT_TRUE(companion.Accept()) << "the program never connected to the companion";
    ASSERT_TRUE(kst::test::PumpUntil([&] { return doc->IsJsonExchangeOn(); }, 30s));

    // Point 12 designated on the companion's map: selected, and the
    // observation tool has it, the selection tool being current.
    CVisee* twelve = FindPoint(*doc, "12");
    ASSERT_NE(twelve, nullptr);
    CDrawTool::SelectTool(CDrawTool::kZoom);
    // The tools outlive the sites: the one of points must not still name an
    // observation of an earlier site that stood where point 12 now does.
    CDrawTool* sightTool = CDrawTool::FindTool(twelve->m_nKind);
    ASSERT_NE(sightTool, nullptr);
    EXPECT_NE(sightTool->m_pEntity, twelve);
    ASSERT_TRUE(companion.Send(platform::text::Format(
        R"({"entitySelected":1,"ident": %u,"xh":1003,"yh":5024,"zh":101.5})", twelve->GetJsonHandle())));
    ASSERT_TRUE(kst::test::PumpUntil([&] { return sightTool->m_pEntity == twelve; }, 30s))
        << "the designated point did not reach its tool";
    EXPECT_TRUE(doc->IsSelected(twelve));
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);

    // Point 11 dragged on the map is moved here.
    CVisee* eleven = FindPoint(*doc, "11");
    ASSERT_NE(eleven, nullptr);
    ASSERT_TRUE(companion.Send(platform::text::Format(
        R"({"pointMove":1,"ident": %u,"xfrom":990,"yfrom":5010,"zfrom":101.5,"xto":991.25,"yto":5011.5,"zto":101.5})",
        eleven->GetJsonHandle())));
    ASSERT_TRUE(kst::test::PumpUntil([&] { return eleven->m_dXpt == 991.25; }, 30s));
    EXPECT_DOUBLE_EQ(eleven->m_dYpt, 5011.5);
    // Its exchange text goes back to the companion with its new place.
    std::string echoed;
    EXPECT_TRUE(companion.Expect({"\"number\":\"11\"", "\"X\":991.250000", "\"Y\":5011.500000"}, &echoed))
        << "the moved point was not sent back to the companion";
    EXPECT_EQ(echoed.rfind("{\n", 0), 0u) << echoed;

    // Enter on the empty command line asks the companion for a measure.
    ASSERT_EQ(dwg->GetDrawingState(), 3);
    dwg->OnChar(13, 1, 0);
    EXPECT_TRUE(companion.Expect({R"("command" : "mesure")"})) << "Enter asked for no measure";

    ASSERT_TRUE(Click(frame, 6183));
    EXPECT_FALSE(doc->m_pThreadInstrument);
}

} // namespace
