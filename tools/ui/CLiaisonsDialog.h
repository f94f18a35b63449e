// The links panel: the pad of large keys beside the drawing while a coded
// object is drawn or edited with the code tool. It offers the link kinds
// the current node can take (XLiaisonsPad decides which and where), marks
// the node's own kind, and sends the link code of a pressed key to its
// command target, the current tool.
#pragma once

#include "entities/XDeviceContext.h"
#include "ui/GDialog.h"

#include <vector>

class CCodeVertex;
class CDrawTool;

class CLiaisonsDialog : public GDialog {
public:
    static constexpr unsigned kTemplate = 9233;
    explicit CLiaisonsDialog(QWidget* parent = nullptr);

    // The link code a key sends (101 to 130), 0 for a key that sends none.
    static int LinkCodeOf(int buttonId);

    // Recomputes the keys for the code tool's node, lays the pad out in the
    // area (client pixels of the parent) and shows it, or hides it when no
    // coded node is edited.
    void UpdateButtons(const XDeviceRect& area);
    // Places the available keys (every other key of all hidden) in the area,
    // at its left or right edge as the settings say; side marks "&Inverser".
    void LayoutButtons(const std::vector<int>& available, const std::vector<int>& all, bool side,
                       const XDeviceRect& area);

    CDrawTool* Target() const { return m_pTarget; }
    CCodeVertex* Node() const { return m_pNode; }
    void SetTarget(CDrawTool* target, CCodeVertex* node) {
        m_pTarget = target;
        m_pNode = node;
    }

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;

private:
    CDrawTool* m_pTarget = nullptr; // not owned; null while hidden
    CCodeVertex* m_pNode = nullptr; // not owned; null while hidden
    XDeviceRect m_key{};            // the client rectangle of key 2163
};
