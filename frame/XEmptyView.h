// The view of a template whose own view is not part of the program yet: a
// page with the view's name and what the site holds, so that the template
// and its frame work and the user sees which site is open.
#pragma once

#include "platform/gui/FrameView.h"

#include <QWidget>

#include <string>

class XDocFieldBook;

class QLabel;

class XEmptyView : public QWidget, public platform::FrameView {
public:
    XEmptyView(std::string viewClass, const std::string& caption, XDocFieldBook* doc);
    const std::string& ViewClass() const { return m_strViewClass; }
    std::string ViewClassName() const override { return m_strViewClass; }
    // The kind the view of that class reports to the ribbon.
    int ViewKind() const override { return KindOf(m_strViewClass); }
    static int KindOf(const std::string& viewClass);
    XDocFieldBook* GetDocument() const { return m_pDoc; }
    // The counts of the site's observations and stations, as shown.
    QString SummaryText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string m_strViewClass;
    XDocFieldBook* m_pDoc;
    QLabel* m_pSummary = nullptr;
};
