// The drawing view's base above XCadView: the survey document it works on
// and the ribbon context code it hands to the main frame.
#pragma once

#include "view/XCadView.h"

class CKestDoc;

class CKestScrollView : public XCadView {
public:
    CKestScrollView(CKestDoc* doc, int ribbonContext) : m_pDocument(doc), m_nRibbonContext(ribbonContext) {}
    CKestDoc* GetDocument() const { return m_pDocument; }
    XCadDoc* GetCadDocument() const override;
    int GetRibbonContext() const { return m_nRibbonContext; }
    virtual void RefreshFramePanes() {}
    // The main frame's ribbon shows the categories of the current document
    // and of the view's context code, its context categories hidden.
    virtual void RefreshRibbonContext();

protected:
    CKestDoc* m_pDocument;
    int m_nRibbonContext;
};
