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

    // The two key groups of the observation set (35165): the observation
    // keys shown, the link keys hidden; 35174 goes with the first when the
    // node's observation can be tilt-corrected, else with the second.
    static void ObservationGroups(bool tilt, std::vector<int>& shown, std::vector<int>& hidden);

protected:
    bool OnInitDialog() override;

private:
    void ShowObservationSet();
    // 35167, 4951, 4953 and 35174: the observation tool on the node's
    // observation with the key's mode.
    void StartObservationTool(int id);
    // 34871: the offsets of an alignment to the other side, or a symbol
    // turned round, then the object regenerated.
    void Inverser();

    XDeviceRect m_area{};           // where the pad was last laid out
    CDrawTool* m_pTarget = nullptr; // not owned; null while hidden
    CCodeVertex* m_pNode = nullptr; // not owned; null while hidden
    XDeviceRect m_key{};            // the client rectangle of key 2163
};
