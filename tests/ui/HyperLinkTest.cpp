#include "ui/services/CXHyperLink.h"
#include "ui/services/XWindowMessage.h"

#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "platform/registry/Registry.h"
#include "platform/system/WindowPost.h"

#include "tests/common/DesktopTree.h"
#include "tests/ui/UiTestApp.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A dialog that keeps every message it is sent.
class Recorder : public QWidget, public XMessageTarget {
public:
    bool OnWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        received.push_back({message, wParam, lParam});
        return true;
    }
    struct Message {
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };
    std::vector<Message> received;
};

// A template's static control with its id, text and alignment.
QLabel* Static(QWidget& parent, int id, const QString& text,
               Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
    auto* label = new QLabel(text, &parent);
    label->setAlignment(align);
    label->setGeometry(100, 40, 200, 30);
    platform::SetControlIdentity(label, id, "STATIC");
    return label;
}

// The test desktop's bin folder first on PATH, for the fake opener.
class HyperLink : public testing::Test {
protected:
    HyperLink() : m_tree(false) {
        kst::test::EnsureApplication();
        if (const char* path = std::getenv("PATH")) m_savedPath = path;
        setenv("PATH", ((m_tree / "bin").string() + ":" + m_savedPath).c_str(), 1);
    }
    ~HyperLink() override { setenv("PATH", m_savedPath.c_str(), 1); }

    kst::test::DesktopTree m_tree;
    std::string m_savedPath;
    Recorder m_dialog;
};

const QString kAddress = QStringLiteral("https://exemple.fr/a b?x=1;y=\"2\"");

TEST_F(HyperLink, AttachingTakesTheStaticsPlaceAndItsTextOrAddress) {
    CXHyperLink link;
    link.SetURL(kAddress);
    link.SetUnderline(CXHyperLink::kUnderlineAlways);
    ASSERT_TRUE(link.Attach(Static(m_dialog, 1234, QString())));
    EXPECT_TRUE(link.IsAttached());
    EXPECT_EQ(platform::FindControl(&m_dialog, 1234), &link);
    EXPECT_EQ(link.text(), kAddress);
    EXPECT_EQ(link.toolTip(), kAddress);
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    // The mode chosen before attaching gives way to the hover mode.
    EXPECT_EQ(link.GetUnderline(), CXHyperLink::kUnderlineHover);
    EXPECT_FALSE(link.font().underline());
    EXPECT_FALSE(link.Attach(nullptr));

    CXHyperLink named;
    ASSERT_TRUE(named.Attach(Static(m_dialog, 1235, QStringLiteral("Site"))));
    EXPECT_EQ(named.GetURL(), QStringLiteral("Site"));
    EXPECT_EQ(named.text(), QStringLiteral("Site"));
}

TEST_F(HyperLink, ResizingToTheTextKeepsTheSideTheAlignmentHolds) {
    const struct {
        Qt::Alignment align;
        int keptX; // 0 left, 1 centre, 2 right
        bool centredY;
    } cases[] = {
        {Qt::AlignLeft | Qt::AlignTop, 0, false},
        {Qt::AlignHCenter | Qt::AlignTop, 1, false},
        {Qt::AlignRight | Qt::AlignTop, 2, false},
        {Qt::AlignLeft | Qt::AlignVCenter, 0, true},
    };
    for (const auto& c : cases) {
        QLabel* control = Static(m_dialog, 1300, QStringLiteral("Kestrane"), c.align);
        const QRect old = control->geometry();
        CXHyperLink link;
        link.Attach(control);
        const QRect now = link.geometry();
        const QSize text = QFontMetrics(link.font()).size(Qt::TextSingleLine, QStringLiteral("Kestrane"));
        EXPECT_EQ(now.size(), text);
        const int x[] = {old.left(), old.left() + (old.width() - now.width()) / 2,
                         old.right() + 1 - now.width()};
        EXPECT_EQ(now.left(), x[c.keptX]);
        EXPECT_EQ(now.top(), c.centredY ? old.top() + (old.height() - now.height()) / 2 : old.top());
    }
    // Without auto size the control keeps its rectangle.
    QLabel* control = Static(m_dialog, 1301, QStringLiteral("Kestrane"));
    const QRect old = control->geometry();
    CXHyperLink fixed;
    fixed.SetAutoSize(false);
    fixed.Attach(control);
    fixed.SetLinkText(QStringLiteral("Un texte bien plus long que le cadre"));
    EXPECT_EQ(fixed.geometry(), old);
}

TEST_F(HyperLink, ColoursFollowHoverAndVisits) {
    CXHyperLink link;
    link.Attach(Static(m_dialog, 1236, QStringLiteral("lien")));
    EXPECT_EQ(link.TextColour(), QColor(0, 0, 238));
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(0, 0, 238));
    QMouseEvent move(QEvent::MouseMove, QPoint(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&link, &move);
    EXPECT_TRUE(link.IsOver());
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.TextColour(), QColor(255, 0, 0));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    EXPECT_FALSE(link.IsOver());
    EXPECT_FALSE(link.font().underline());
    link.SetVisited(true);
    EXPECT_EQ(link.TextColour(), QColor(85, 26, 139));
    link.SetColours(Qt::darkGreen, Qt::gray);
    EXPECT_EQ(link.GetHoverColour(), link.palette().color(QPalette::Highlight));
    link.SetBackgroundColour(Qt::yellow);
    EXPECT_EQ(link.palette().color(QPalette::Window), QColor(Qt::yellow));
    link.SetUnderline(CXHyperLink::kUnderlineAlways);
    EXPECT_TRUE(link.font().underline());
    link.SetUnderline(CXHyperLink::kUnderlineNever);
    EXPECT_FALSE(link.font().underline());
}

TEST_F(HyperLink, AClickHandsTheAddressToTheOpenerAsOneArgument) {
    const auto opener = m_tree.Program("xdg-open");
    CXHyperLink link;
    link.SetURL(kAddress);
    link.SetLinkText(QStringLiteral("Exemple"));
    link.Attach(Static(m_dialog, 1237, QStringLiteral("Exemple")));
    const int beeps = platform::BeepCount();
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(kst::test::DesktopTree::ArgumentsOf(opener), "[" + kAddress.toStdString() + "]\n");
    EXPECT_TRUE(link.GetVisited());
    EXPECT_EQ(platform::BeepCount(), beeps);
}

TEST_F(HyperLink, AFailingOpenerFallsBackToTheWebHandlerOrBeeps) {
    const auto opener = m_tree.Program("xdg-open", 4);
    CXHyperLink link;
    link.SetURL(kAddress);
    link.SetNotifyParent(true);
    link.Attach(Static(m_dialog, 1238, QStringLiteral("Exemple")));
    const int beeps = platform::BeepCount();
    link.OnClicked();
    EXPECT_TRUE(kst::test::DesktopTree::ArgumentsOf(opener));
    EXPECT_FALSE(link.GetVisited());
    EXPECT_EQ(platform::BeepCount(), beeps + 1);

    // With a default web handler, it gets the address as one argument.
    const auto browser = m_tree.Program("kst-browser");
    m_tree.Write("config/mimeapps.list",
                 "[Default Applications]\nx-scheme-handler/http=kst-browser.desktop\n");
    m_tree.Write("data/applications/kst-browser.desktop",
                 "[Desktop Entry]\nType=Application\nExec=" + browser.string() + " --new-tab %u\n");
    link.OnClicked();
    EXPECT_EQ(kst::test::DesktopTree::ArgumentsOf(browser),
              "[--new-tab]\n[" + kAddress.toStdString() + "]\n");
    EXPECT_TRUE(link.GetVisited());
    EXPECT_EQ(platform::BeepCount(), beeps + 1);

    // Each click is reported, opened or not.
    ASSERT_EQ(m_dialog.received.size(), 2u);
    for (const auto& m : m_dialog.received) {
        EXPECT_EQ(m.message, CXHyperLink::ClickedMessage());
        EXPECT_EQ(m.wParam, 1238u);
        EXPECT_EQ(m.lParam, 0);
    }
}

TEST_F(HyperLink, GotoUrlRefusesWhatWouldBeReadAsAnOption) {
    const auto opener = m_tree.Program("xdg-open");
    EXPECT_GT(CXHyperLink::GotoURL(QString(), 5), 32);
    EXPECT_LE(CXHyperLink::GotoURL(QStringLiteral("--manual"), 5), 32);
    EXPECT_GT(CXHyperLink::GotoURL(QStringLiteral("https://exemple.fr/"), 5), 32);
    EXPECT_EQ(kst::test::DesktopTree::ArgumentsOf(opener), "[https://exemple.fr/]\n");
}

TEST(HyperLinkStore, GetRegKeyReadsAKeysUnnamedValueCutTo259Bytes) {
    platform::Registry& store = platform::Registry::User();
    ASSERT_TRUE(store.Set(platform::Registry::kCurrentUser, "Software\\KstTest\\Lien", "",
                          {platform::RegistryType::String, "https://exemple.fr/"}));
    ASSERT_TRUE(store.Set(platform::Registry::kCurrentUser, "Software\\KstTest\\Long", "",
                          {platform::RegistryType::String, std::string(258, 'a') + "é"}));
    std::string value;
    EXPECT_EQ(CXHyperLink::GetRegKey(platform::Registry::kCurrentUser, "Software\\KstTest\\Lien", value), 0);
    EXPECT_EQ(value, "https://exemple.fr/");
    // The cut never splits a character.
    EXPECT_EQ(CXHyperLink::GetRegKey(platform::Registry::kCurrentUser, "Software\\KstTest\\Long", value), 0);
    EXPECT_EQ(value, std::string(258, 'a'));
    EXPECT_EQ(CXHyperLink::GetRegKey(platform::Registry::kCurrentUser, "Software\\KstTest\\Absent", value),
              2);
}

TEST(WindowMessages, ANameKeepsItsRegisteredNumber) {
    const std::uint32_t clicked = CXHyperLink::ClickedMessage();
    EXPECT_GE(clicked, 0xC000u);
    EXPECT_EQ(platform::RegisterWindowMessage("WM_XHYPERLINK_CLICKED"), clicked);
    EXPECT_NE(platform::RegisterWindowMessage("KST_TEST_OTHER_MESSAGE"), clicked);
    EXPECT_EQ(platform::RegisterWindowMessage("KST_TEST_OTHER_MESSAGE"),
              platform::RegisterWindowMessage("KST_TEST_OTHER_MESSAGE"));
}

} // namespace
