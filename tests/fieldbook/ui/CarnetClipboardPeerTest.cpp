// The copied rows as another program reads them: xclip reads the X
// clipboard while this program serves it. Run by the test
// fieldbook_clipboard_peer under a virtual X server (xvfb-run), never off
// screen, where there is no clipboard another program could read.
#include "fieldbook/ui/CCarnetView.h"

#include "app/CDataDictionary.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "tests/common/TempDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CarnetClipboardPeer, DISABLED_XclipReadsTheCopiedLines) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    ASSERT_TRUE(QFile::exists("/usr/bin/xclip")) << "tools/install-deps installs xclip";
    kst::test::TempDir dir;
    BuildDataDictionary();
    XListeViewRsc::SetContainerPath((dir / "kestrane.rsc").string());
    CKestDoc doc;
    CViseeDocument::SetCurrent(&doc);
    for (const char* point : {"P1", "P2", "Borne é"}) {
        CVisee* v = doc.InsertNewVisee(doc.m_arrVisees.GetCount());
        v->m_strStation = "S1";
        v->m_strPoint = point;
    }
    {
        CCarnetView view(&doc);
        view.OnInitialUpdate();
        view.Rows().MarkAll();
        view.CopyToClipboard(false);
        std::string expected;
        for (int i = 0; i < 3; ++i) {
            if (i) expected += '\n';
            doc.m_arrVisees.GetAt(i)->GetSelectionLine(expected);
        }
        QProcess xclip;
        xclip.start("/usr/bin/xclip", {"-o", "-selection", "clipboard"});
        ASSERT_TRUE(xclip.waitForStarted(30000));
        // This program owns the selection: it answers xclip from its event loop.
        QElapsedTimer clock;
        clock.start();
        while (xclip.state() != QProcess::NotRunning && clock.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(xclip.state(), QProcess::NotRunning) << "xclip did not finish";
        EXPECT_EQ(xclip.exitCode(), 0) << xclip.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(xclip.readAllStandardOutput()).toStdString(), expected);
    }
    CViseeDocument::SetCurrent(nullptr);
}

} // namespace
