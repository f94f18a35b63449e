// The reference tool (shape id 28): an external reference (a plan) is fitted
// onto the surveyed ground by pairing points of the plan with field points:
// a click on the plan, then the field point (typed or corrected in the point
// dialog), and the plan is re-placed by the similarity fitted on the pairs.
// The tool also carries the reference's commands: geolocation dialog,
// unload/load, cancelling every transformation, sending it to the companion
// map program; dragging moves the held reference.
#pragma once

#include "tools/CContextTool.h"

#include <functional>

class CKestDoc;
class CVisee;
class XRef;

class CRefTool : public CContextTool {
public:
    static constexpr int kShape = 28;
    enum Command {
        kCmdQuitter = 100,
        kCmdHomologue = 101,
        kCmdGeoreferencement = 102,
        kCmdDesactiver = 103,
        kCmdAnnuler = 104,
        kCmdPendrake = 105
    };
    // The device family of the companion map program's link.
    static constexpr int kCompanionFamily = 18;

    CRefTool();
    static void RegisterInstance();

    void BuildContextMenu(XPopupMenu& menu) const override;
    void OnMenuChoice(int id) override;
    void OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnTypedInput(const std::string& text, XCadView* view) override;
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    void OnCommand(int index, int extra) override;
    bool AnswersIndex(int index) const override { return index >= 100 && index <= 105; }
    bool BuildRibbonContext(XRibbonContext& out) const override;
    void OnActivate() override;
    void OnCancel() override;
    bool IsBusy() const override { return m_pEntity != nullptr; }

    // The plan point in the reference's own coordinates: the insertion
    // taken off, the rotation undone, the scales divided out.
    static void RawPoint(const XRef& reference, const double plan[3], double raw[3]);
    // The plan point kept between the two clicks of a pairing.
    static double s_planPoint[3];

    // The field point's dialog (778) on the temporary observation: true on OK.
    static std::function<bool(CKestDoc& doc, CVisee& point)> s_editFieldPoint;
    // The geolocation dialog (866): true on OK.
    static std::function<bool(CKestDoc& doc, XRef& reference)> s_runGeolocation;
    // The drawing views regenerate (the main frame's 32851).
    static std::function<void()> s_regenerateViews;
    static std::function<void(const XRibbonContext&)> s_showRibbonContext;

protected:
    const RibbonHook& Ribbon() const override { return s_showRibbonContext; }

private:
    XRef* SelectedReference() const;
    static bool CompanionConnected(CKestDoc* doc);
    static void SendToCompanion(CKestDoc& doc, XEntity& entity);
    void Pair(XRef& reference, const double field[3]);
};
