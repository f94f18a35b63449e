// 329: the points of an area, and the contour (of the site's) that keeps
// them or is made from them.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <string>

class CKestDoc;
class XDocFieldBook;
class XDocDrawing;
class CContour;

class CCalculSurfaceDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 329, kList = 1169, kContour = 2767;
    CCalculSurfaceDialog(CKestDoc& doc, std::string* list, int size, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CContour* ChosenContour() const;
    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    XDocDrawing& m_drawing;
    std::string* m_pList;
    int m_nSize;
};
