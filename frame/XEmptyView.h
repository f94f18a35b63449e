// The view of a template whose own view is not part of the program yet: an
// empty page that names the view, so that the template and its frame work.
#pragma once

#include <QWidget>

#include <string>

class CKestDoc;

class XEmptyView : public QWidget {
public:
    XEmptyView(std::string viewClass, CKestDoc* doc);
    const std::string& ViewClass() const { return m_strViewClass; }
    CKestDoc* GetDocument() const { return m_pDoc; }

private:
    std::string m_strViewClass;
    CKestDoc* m_pDoc;
};
