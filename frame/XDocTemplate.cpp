/*
 * Cuts single fields out of a template's document string and builds the MDI frames that hold its
 * views.
 */
#include "frame/XDocTemplate.h"

#include "frame/XMDIChildWnd.h"
#include "settings/Texts.h"

#include <QMdiArea>

XDocTemplate::XDocTemplate(int resourceId, std::string viewClass, std::function<QWidget*(CKestDoc*)> makeView)
    : m_nResourceId(resourceId), m_strViewClass(std::move(viewClass)), m_makeView(std::move(makeView)) {}

std::string XDocTemplate::GetDocString(int index) const {
    const std::string& text = GetString(static_cast<std::uint32_t>(m_nResourceId));
    size_t start = 0;
    // Each turn steps past one newline: in "a\nb\nc" index 1 starts at 2 and gives "b"; index 3
    // runs out of newlines and gives an empty string.
    for (int i = 0; i < index; ++i) {
        start = text.find('\n', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    return text.substr(start, text.find('\n', start) - start);
}

XMDIChildWnd* XDocTemplate::CreateFrame(QMdiArea* area, CKestDoc* doc) const {
    auto* frame = new XMDIChildWnd(this);
    frame->setWidget(m_makeView(doc));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    area->addSubWindow(frame);
    frame->show();
    return frame;
}
