// What a map-sheet box asks of the survey document that holds it.
//
// The document lives above the GIS subsystem, so a box reaches it through
// this interface, which the document implements beside XEntityDocument (a
// box finds it by casting its document). Answers have neutral defaults: a
// box of no document numbers its sheets in projection 3, has no folder to
// write into and shows no progress.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class XCase;
class XEntity;

class XCaseDocument {
public:
    virtual ~XCaseDocument() = default;

    // The name of the current coordinate system; empty when there is none.
    virtual std::string GetCaseCoordinateSystemName() const { return {}; }
    // The full path of the survey file; empty for a site never saved.
    virtual std::string GetCasePathName() const { return {}; }
    // The file the document's own DGN drawing is kept in; empty when none.
    virtual std::string GetCaseDrawingFileName() const { return {}; }
    // The document's entity list, head to tail.
    virtual std::vector<XEntity*> GetCaseEntities() const { return {}; }
    // The graphic-group counter, incremented; the new value.
    virtual std::uint32_t NextGraphicGroup() { return 0; }

    // The ordered box list: adding refuses a box at the origin of one there
    // ("Le casé existe déjà"), and the document's entity list takes the box.
    virtual bool AddCase(XCase* box) { return false; }
    virtual XCase* FindCase(double x, double y) const { return nullptr; }
    virtual std::vector<XCase*> GetCases() const { return {}; }
    // A box being destroyed leaves the list.
    virtual void ForgetCase(const XCase* box) {}

    // The DGN drawing view shows the drawing again: the main window's
    // regenerate command, which the application installs.
    virtual void RegenerateDgnView() {
        if (s_regenerateDgnView) s_regenerateDgnView();
    }
    static inline std::function<void()> s_regenerateDgnView;

    // The progress dialog of a long pass, with its Cancel.
    virtual void BeginCaseProgress(const std::string& caption) {}
    virtual void StepCaseProgress(int percent, const std::string& text) {}
    virtual bool IsCaseProgressCancelled() const { return false; }
    virtual void EndCaseProgress() {}
};
