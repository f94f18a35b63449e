// The view of a template whose own view is not part of the program yet: a
// page with the view's name and what the site holds, so that the template
// and its frame work and the user sees which site is open.
#pragma once

#include <QWidget>

#include <string>

class CKestDoc;

class QLabel;

class XEmptyView : public QWidget {
public:
    XEmptyView(std::string viewClass, const std::string& caption, CKestDoc* doc);
    const std::string& ViewClass() const { return m_strViewClass; }
    CKestDoc* GetDocument() const { return m_pDoc; }
    // The counts of the site's observations and stations, as shown.
    QString SummaryText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string m_strViewClass;
    CKestDoc* m_pDoc;
    QLabel* m_pSummary = nullptr;
};
