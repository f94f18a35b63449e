// A document template: the document string of one kind of view and how its
// frames are made. Every template of the program shows the one survey
// document; they differ by their view.
#pragma once

#include <functional>
#include <string>

class QWidget;
class XMDIChildWnd;
class CKestDoc;
class QMdiArea;

class XDocTemplate {
public:
    // resourceId names the document string; makeView builds the view of a frame.
    XDocTemplate(int resourceId, std::string viewClass, std::function<QWidget*(CKestDoc*)> makeView);

    int ResourceId() const { return m_nResourceId; }
    const std::string& ViewClass() const { return m_strViewClass; }
    // The n-th "\n"-separated field of the document string (0 window title,
    // 1 document name, 2 file-new name, 3 filter name, 4 extension, ...).
    std::string GetDocString(int index) const;

    // A new view of the template's view class, as a frame's pane.
    QWidget* MakeView(CKestDoc* doc) const { return m_makeView ? m_makeView(doc) : nullptr; }
    // A new frame with its view in the MDI area, shown.
    XMDIChildWnd* CreateFrame(QMdiArea* area, CKestDoc* doc) const;

private:
    int m_nResourceId;
    std::string m_strViewClass;
    std::function<QWidget*(CKestDoc*)> m_makeView;
};
