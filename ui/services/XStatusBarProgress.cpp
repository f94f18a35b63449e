#include "ui/services/XStatusBarProgress.h"

#include "ui/services/XStatusBar.h"

#include <QApplication>
#include <QCursor>

#include <cstdarg>
#include <cstdio>

namespace {

constexpr size_t kMaxProgressText = 2167;

} // namespace

XStatusBarProgress::XStatusBarProgress(const QString& text, const QString& measureText, bool withPercent,
                                       bool withExtra)
    : m_extra(withExtra), m_statusBar(XStatusBar::Instance()) {
    if (!m_statusBar) return;
    if (withPercent && (m_percentPane = m_statusBar->GetFreePaneId()) != 0)
        m_statusBar->AddPane(m_percentPane, -100, 0);
    if (withExtra && (m_extraPane = m_statusBar->GetFreePaneId()) != 0)
        m_statusBar->AddPane(m_extraPane, -1, XStatusBar::kStyleNoFrame);
    if (!measureText.isEmpty() || !text.isEmpty()) {
        const int width = m_statusBar->GetTextWidth(measureText.isEmpty() ? text : measureText);
        if ((m_textPane = m_statusBar->GetFreePaneId()) != 0) {
            m_statusBar->AddPane(m_textPane, -width, XStatusBar::kStyleRight | XStatusBar::kStyleNoFrame);
            if (!text.isEmpty()) m_statusBar->SetPaneText(m_textPane, text);
        }
    }
}

XStatusBarProgress::~XStatusBarProgress() {
    // The bar may have gone with its frame before the record.
    if (XStatusBar* bar = XStatusBar::Instance(); bar && bar == m_statusBar) {
        for (std::uint32_t id : {m_percentPane, m_extraPane, m_textPane})
            if (id != 0) bar->RemovePane(id);
    }
    RestoreCursor();
}

void XStatusBarProgress::SetPercent(int percent) {
    if (!m_statusBar || m_percentPane == 0 || percent == m_lastPercent) return;
    m_statusBar->SetPanePercent(m_percentPane, percent);
    m_lastPercent = percent;
}

void XStatusBarProgress::SetText(const QString& text) {
    if (m_statusBar && m_textPane != 0) m_statusBar->SetPaneText(m_textPane, text);
}

void XStatusBarProgress::SetProgress(int percent, const char* format, ...) {
    SetPercent(percent);
    if (!m_statusBar || m_textPane == 0 || !format) return;
    char buffer[kMaxProgressText + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    SetText(QString::fromUtf8(buffer));
}

void XStatusBarProgress::SetWaitCursor() {
    if (m_cursorSet) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorSet = true;
}

void XStatusBarProgress::RestoreCursor() {
    if (!m_cursorSet) return;
    QApplication::restoreOverrideCursor();
    m_cursorSet = false;
}
