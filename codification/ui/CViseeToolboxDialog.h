// The point toolbox (6021): five large keys acting on the observation being
// coded and the one measured before it (the document's second-to-last).
// The key that acted closes it with its own id: "Point le plus proche"
// with 2098 (the point renamed), the others with 4312, 34282 and 4314 (the
// caller's code entry cancelled).
#pragma once

#include "ui/GDialog.h"

class CKestDoc;
class CVisee;

class CViseeToolboxDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 6021;
    static constexpr int kNearest = 4507, kAngle = 4312, kZ = 34282, kReplace = 4314, kQuit = 4369;
    // The result that has the caller show the point's name again.
    static constexpr int kRenamed = 2098;

    CViseeToolboxDialog(CKestDoc* doc, CVisee* visee, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // For a caller: the result asks to cancel its code entry.
    static bool CancelsCodeEntry(int result) {
        return result == kAngle || result == kZ || result == kReplace;
    }

protected:
    bool OnInitDialog() override;

private:
    CVisee* Previous() const;
    void Nearest();
    void Angle();
    void ReplaceZ();
    void Replace();

    CKestDoc* m_pDoc;
    CVisee* m_pVisee;
};
