// What a base-map check needs of the program around it, owned here so that
// the checker stays below the document and the windows: the drawing, the
// site's report, the questions and the error list. The DGN window's
// commands give the real ones; tests give their own.
#pragma once

#include "platform/drawing/DgElementId.h"
#include "platform/drawing/Geometry.h"

#include <string>

namespace platform::drawing {
class DgnDatabase;
}
class CVerificateurFondDePlan;

class XFondDePlanHost {
public:
    virtual ~XFondDePlanHost() = default;
    // The DGN drawing of the current site; null when it has none.
    virtual platform::drawing::DgnDatabase* Database() = 0;
    // Appends to the site's report, nothing shown.
    virtual void Report(const std::string& text) = 0;
    // A question with Yes and No: true on Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    virtual void Inform(const std::string& text) = 0;
    // The error list of a run that found errors, modal.
    virtual void ShowErrors(CVerificateurFondDePlan& checker) = 0;
};

// What the error list asks of the drawing window that shows the faults.
class XFondDePlanView {
public:
    virtual ~XFondDePlanView() = default;
    // Brings a world point to the middle of the window, zoom unchanged.
    virtual void CenterOnWorldPoint(const platform::drawing::Point3d& point) = 0;
    virtual void HighlightElement(platform::drawing::DgElementId element) = 0;
    // Posts one of the window's own commands (its zoom in and out).
    virtual void PostViewCommand(int command) = 0;
};
