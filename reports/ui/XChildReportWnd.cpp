#include "reports/ui/XChildReportWnd.h"

#include "reports/engine/XReport.h"
#include "reports/engine/XReportDC.h"
#include "reports/ui/CImpressionDonneesDialog.h"

#include "platform/gui/Dialog.h"
#include "ui/controls/BitmapRegistry.h"


#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The navigation bar: template 5005, its buttons sent to the frame.
class NavigationBar : public platform::Dialog {
public:
    explicit NavigationBar(XChildReportWnd* frame) : platform::Dialog(5005, frame), m_frame(frame) {
        setWindowFlags(Qt::Widget);
    }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override {
        const int id = static_cast<int>(wParam & 0xFFFF);
        if (id >= 100 && id <= 107 && id != 103) {
            m_frame->OnBarCommand(id);
            return true;
        }
        return platform::Dialog::OnCommand(wParam, sender);
    }

private:
    XChildReportWnd* m_frame;
};

XPreviewHost& Host() {
    static XPreviewHost host;
    return host;
}

} // namespace

XReportWnd::XReportWnd(std::unique_ptr<XReport> report, XChildReportWnd* frame)
    : QWidget(frame), m_report(std::move(report)), m_frame(frame) {
    setFocusPolicy(Qt::StrongFocus);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    connect(m_vbar, &QScrollBar::valueChanged, this, [this] { update(); });
    connect(m_hbar, &QScrollBar::valueChanged, this, [this] { update(); });
    if (m_report) {
        m_report->SetRealPageMode(true);
        m_open = m_report->OpenPreview();
        if (!m_open) {
            m_report.reset(); // an empty view; its files are gone
        } else {
            m_vbar->setRange(1, 1);
            m_hbar->setRange(1, m_report->GetRealPrintableWidth() / m_report->HorizontalStep() + 2);
        }
    }
    LayoutBars();
}

XReportWnd::~XReportWnd() = default;

int XReportWnd::ClientHeight() const {
    return height() * 1000 / std::max(1, logicalDpiY());
}

void XReportWnd::LayoutBars() {
    const int w = m_vbar->sizeHint().width(), h = m_hbar->sizeHint().height();
    m_vbar->setGeometry(width() - w, 0, w, height() - h);
    m_hbar->setGeometry(0, height() - h, width() - w, h);
}

void XReportWnd::resizeEvent(QResizeEvent*) {
    LayoutBars();
}

void XReportWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_report) return;
    XReportDC dc(p, false, logicalDpiX(), logicalDpiY());
    const int client = ClientHeight();
    const int clientWidth = width() * 1000 / std::max(1, logicalDpiX());
    const int step = std::max(1, m_report->VerticalStep());
    m_report->SetPreviewPageHeight(client);
    const int top = m_report->IsRealPageMode()
                        ? std::max(1, (m_report->GetRealPrintableHeight() - client + 100) / step + 2)
                        : 1;
    if (m_vbar->maximum() != top) {
        const QSignalBlocker block(m_vbar);
        m_vbar->setRange(1, top);
        m_vbar->setValue(1);
        m_pageStep = std::max(1, client / step);
        m_vbar->setPageStep(m_pageStep);
    }
    m_report->DrawPreviewPage(dc, {0, 0, clientWidth, client}, m_vbar->value(), m_hbar->value());
    m_frame->ShowPageNumber(m_report->GetPageNumber());
}

void XReportWnd::ToggleRealPages() {
    if (!m_report) return;
    m_report->SetRealPageMode(!m_report->IsRealPageMode());
    update();
}

void XReportWnd::FirstPage() {
    GoToPage(1);
}

void XReportWnd::PreviousPage() {
    if (m_report && m_report->PreviousPage()) update();
}

void XReportWnd::NextPage() {
    if (m_report && m_report->NextPage()) update();
}

void XReportWnd::LastPage() {
    if (!m_report) return;
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter p(&scratch);
    XReportDC dc(p, false, logicalDpiX(), logicalDpiY());
    m_report->LastPage(dc, ClientHeight());
    update();
}

void XReportWnd::GoToPage(int page) {
    if (!m_report) return;
    if (page == m_report->GetPageNumber()) {
        m_frame->ShowPageNumber(page);
        return;
    }
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter p(&scratch);
    XReportDC dc(p, false, logicalDpiX(), logicalDpiY());
    m_report->GoToPage(page, dc, ClientHeight());
    update();
}

void XReportWnd::Print() {
    if (!m_report) return;
    m_report->CloseFiles();
    QueueReport(std::move(m_report));
}

void XReportWnd::keyReleaseEvent(QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_PageUp:
        m_vbar->setValue(ctrl ? m_vbar->minimum() : m_vbar->value() - m_pageStep);
        break;
    case Qt::Key_PageDown:
        m_vbar->setValue(ctrl ? m_vbar->maximum() : m_vbar->value() + m_pageStep);
        break;
    case Qt::Key_Home:
        m_hbar->setValue(m_hbar->minimum());
        break;
    case Qt::Key_End:
        m_hbar->setValue(m_hbar->maximum());
        break;
    case Qt::Key_Left:
        FirstPage();
        break;
    case Qt::Key_Up:
        PreviousPage();
        break;
    case Qt::Key_Right:
        LastPage();
        break;
    case Qt::Key_Down:
        NextPage();
        break;
    default:
        QWidget::keyReleaseEvent(e);
    }
}

void XReportWnd::mouseReleaseEvent(QMouseEvent* e) {
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (e->button() == Qt::LeftButton)
        shift ? LastPage() : NextPage();
    else if (e->button() == Qt::RightButton)
        shift ? FirstPage() : PreviousPage();
}

void XReportWnd::wheelEvent(QWheelEvent* e) {
    m_vbar->setValue(m_vbar->value() - e->angleDelta().y() / 120);
}

XChildReportWnd::XChildReportWnd(std::unique_ptr<XReport> report, const std::string& title, QWidget* parent)
    : QWidget(parent) {
    // The templates are the dialog kit's resources.
    BitmapRegistry::InitResources();
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new NavigationBar(this);
    if (bar->Create()) {
        m_bar = bar;
        layout->addWidget(bar);
        m_pageField = qobject_cast<QLineEdit*>(bar->GetDlgItem(103));
        if (m_pageField) m_pageField->installEventFilter(this);
        if (auto* real = qobject_cast<QAbstractButton*>(bar->GetDlgItem(101))) real->setChecked(true);
    }
    m_view = new XReportWnd(std::move(report), this);
    layout->addWidget(m_view, 1);
    m_view->setFocus();
}

XChildReportWnd::~XChildReportWnd() = default;

void XChildReportWnd::ShowPageNumber(int page) {
    if (m_pageField && !m_pageField->hasFocus())
        m_pageField->setText(QString::number(page > 9999 ? 1 : page));
}

void XChildReportWnd::OnBarCommand(int id) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto say = [this](const char* text) {
        if (m_pageField) m_pageField->setText(QString::fromUtf8(text));
    };
    switch (id) {
    case 100:
        QApplication::restoreOverrideCursor();
        close();
        return;
    case 101:
        m_view->ToggleRealPages();
        break;
    case 102:
        hide();
        m_view->Print();
        QApplication::restoreOverrideCursor();
        close();
        return;
    case 104:
        say("Première");
        m_view->FirstPage();
        break;
    case 105:
        say("Précédente");
        m_view->PreviousPage();
        break;
    case 106:
        say("Suivante");
        m_view->NextPage();
        break;
    case 107:
        say("Dernière");
        m_view->LastPage();
        break;
    default:
        break;
    }
    QApplication::restoreOverrideCursor();
    m_view->setFocus();
}

void XChildReportWnd::keyReleaseEvent(QKeyEvent* e) {
    QApplication::sendEvent(m_view, e);
}

bool XChildReportWnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pageField && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const int page = std::max(1, m_pageField->text().left(3).toInt());
            m_view->setFocus();
            m_view->GoToPage(page);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InstallReportPreview(XPreviewHost host) {
    Host() = std::move(host);
    XReport::SetPreviewOpener([](std::unique_ptr<XReport> report) {
        const std::string title = report->GetTitle();
        OpenReportPreview(std::move(report), title);
    });
}

XChildReportWnd* OpenReportPreview(std::unique_ptr<XReport> report, const std::string& title) {
    auto* window = new XChildReportWnd(std::move(report), title);
    if (Host())
        Host()(window);
    else
        window->showMaximized();
    return window;
}
