// The start-up as the tests run it: a program folder with the stake-out
// arrows, fresh settings, message boxes answered by the test and a scripted
// start dialog.
#pragma once

#include "app/CFichierSwitchDlg.h"
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "document/CKestDoc.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalBlocker>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

// A main window closed by an earlier test asked the application to quit, and
// until the application's own loop runs again every modal loop ends at once:
// it runs here for a moment, its quitting unsaid. For the tests that answer
// the real dialogs, which also need the application object itself.
inline void ResumeModalLoops() {
    QCoreApplication* qt = &kst::test::EnsureApplication();
    const QSignalBlocker quiet(qt);
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// Runs answer on the modal window of type T once it shows, looking again for
// a while; seen tells whether it showed.
template <class T> void AnswerModal(std::function<void(T&)> answer, bool* seen, int tries = 200) {
    QTimer::singleShot(10, [answer, seen, tries] {
        if (auto* modal = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            *seen = true;
            answer(*modal);
        } else if (tries > 0) {
            AnswerModal<T>(answer, seen, tries - 1);
        }
    });
}

inline const char* const kArrows[] = {"flimpdroite.bmp", "flimpgauche.bmp", "flimpbas.bmp",
                                      "flimphaut.bmp",   "flimpZbas.bmp",   "flimpZhaut.bmp"};

// A program folder with the stake-out arrows, fresh settings, and the
// message boxes answered by the test.
class StartupTest : public ::testing::Test {
protected:
    StartupTest() {
        fs::create_directories(m_program / "Symb" / "view");
        for (const char* f : kArrows)
            fs::copy_file(fs::path(KST_TEST_DATA).parent_path().parent_path() / "app/data/Symb/view" / f,
                          m_program / "Symb" / "view" / f);
        setenv("KESTRANE_DATA_DIR", m_program.c_str(), 1);
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            m_messages.push_back(box.Text());
            return m_answer;
        });
        m_site = (m_dir / "x.kst").string();
        std::ofstream(m_site) << "### VISEES 1\n@@@\n### STATIONS 1\n@@@\n### CALCULS 1\n@@@\n";
    }
    ~StartupTest() override {
        SetXMessageBoxResponder({});
        unsetenv("KESTRANE_DATA_DIR");
    }

    // Starts with the start dialog scripted: each call returns the next
    // answer (with its path), QUITTER once the script is used up.
    bool Start(CKestApp& app, const std::string& commandLine) {
        if (!app.m_pRuntime) app.m_pRuntime = std::make_shared<XAppRuntime>();
        app.m_pRuntime->m_startDialog = [this](std::string& path) {
            ++m_dialogs;
            if (m_script.empty()) return CFichierSwitchDlg::kIdQuit;
            auto [result, chosen] = m_script.front();
            m_script.erase(m_script.begin());
            path = chosen;
            return result;
        };
        return app.InitInstance(commandLine);
    }

    bool Shown(const std::string& text) const {
        for (const std::string& m : m_messages)
            if (m == text) return true;
        return false;
    }

    kst::test::IsolatedUserFolders m_folders;
    kst::test::TempDir m_dir;
    fs::path m_program = m_dir / "program";
    std::string m_site;
    std::vector<std::string> m_messages;
    int m_answer = 1;
    int m_dialogs = 0;
    std::vector<std::pair<int, std::string>> m_script;
};

// A small site saved by the document itself: station S1 and one observation
// on it. The application object must exist.
inline void SaveSmallSite(const fs::path& file) {
    CKestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.InsertNewStation(0);
    doc.m_arrStations[0]->m_strNumSt = "S1";
    auto visee = std::make_unique<CVisee>();
    visee->m_strStation = "S1";
    visee->m_strPoint = "7";
    visee->m_dAz = 12.5;
    visee->m_dDsp = 25.125;
    doc.AddVisee(visee, -1);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1);
    ASSERT_TRUE(doc.OnSaveDocument(file.string()));
}
