// The drawing view's "Façade" command: the list of the document's folding
// planes, the view turned back upright when a plane is made current so that
// the folded drawing reads level.
#pragma once

#include "view/CCadView.h"

#include <functional>

class CKestDoc;
class QWidget;

class CFoldingPlanePart : public XViewPart {
public:
    static constexpr const char* kCommandScope = "FoldingPlanes";
    static constexpr int kCmdFacade = 34287;

    CFoldingPlanePart(CKestDoc& doc, CCadView& view, QWidget* window);

    bool OnViewCommand(int command) override;
    std::string CommandScope() const override { return kCommandScope; }

    // The plane list, with what to do before a plane becomes current; true
    // on OK.
    std::function<bool(CKestDoc&, std::function<void()> onChoosePlane)> m_runPlaneList;

private:
    CKestDoc& m_doc;
    CCadView& m_view;
};
