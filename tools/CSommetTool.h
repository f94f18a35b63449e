// The vertex tool (id 12, the kind of a sketch vertex): the selection tool
// hands it a vertex to drag (step 6) or to edit by its commands: the known
// flag, the deletion and the solve of its network.
#pragma once

#include "view/CDrawTool.h"

class XSommetReseau;

class CSommetTool : public CDrawTool {
public:
    static constexpr int kShape = 12;
    static constexpr int kCmdConnu = 100, kCmdDelete = 101, kCmdCompute = 102;

    CSommetTool();
    static void RegisterInstance();

    // The vertex handed over, with the step it is handed in (6 for a drag).
    void SetCurrentSommet(XSommetReseau* vertex, int step);
    XSommetReseau* GetCurrentSommet() const { return m_pSommet; }

    void OnTypedInput(const std::string& text, XCadView* view) override;
    // The drop of the dragged vertex.
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    void OnCommand(int index, int extra) override;
    bool AnswersIndex(int index) const override { return index >= kCmdConnu && index <= kCmdCompute; }
    void OnCancel() override;

private:
    // The vertex the commands act on.
    XSommetReseau* Target() const;

    XSommetReseau* m_pSommet = nullptr; // owned by its network
};
