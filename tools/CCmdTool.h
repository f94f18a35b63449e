// The command tool (shape id 105): the editing commands that act on the
// selection about a base point (copy, move, rotate, scale, offset, mirror)
// or on an object picked in the drawing (trim or extend, cut, merge, the
// homologous point of an image, parallel alignment, move along a direction,
// the GNSS calibration point, metadata copy). A view command starts it with
// the command's option; the tool prompts on the command line, takes clicked
// or typed points, performs the edit and hands back to the selection tool.
// It also gives the ribbon context of a multiple selection.
#pragma once

#include "tools/XRibbonContext.h"
#include "view/CDrawTool.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CKestDoc;

class CCmdTool : public CDrawTool {
public:
    enum : int {
        kOptCopy = 1,
        kOptMove = 2,
        kOptRotate = 3,
        kOptScale = 4,
        kOptTrim = 5,
        kOptCut = 6,
        kOptOffset = 7,
        kOptMerge = 8,
        kOptMirror = 9,
        kOptHomologous = 10,
        kOptParallel = 11,
        kOptSlide = 12,
        kOptCalibration = 13,
        kOptMetadata = 14,
    };
    // The ribbon buttons' indexes (command minus 32857).
    static constexpr int kIndexQuit = 103, kIndexSelect = 104, kIndexX = 105, kIndexY = 106, kIndexZ = 107;
    // The three contexts of the tool's ribbon.
    static constexpr std::uint32_t kContextEdit = 35268, kContextCalibration = 34290,
                                   kContextSelection = 33078;
    // The edit boxes of the calibration point.
    static constexpr std::uint32_t kEditX = 34735, kEditY = 34736, kEditZ = 34737;
    // The view command that ends the trim (its index is kIndexQuit).
    static constexpr int kCmdQuit = 32960;
    // The view command that takes a GNSS measurement for the picked point.
    static constexpr int kCmdGnssMeasure = 4054;

    CCmdTool();
    static void RegisterInstance();

    // The clicked point (ortho, snap, confirmation) straight to OnPoint: the
    // tracking point is the tool's own reference, which a click leaves alone.
    void OnLButtonDown(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnRButtonDown(XCadView* view, unsigned flags, XDevicePoint p) override;
    // Escape ends the command from any state, as "Quitter" does; the other
    // keys are the base's.
    void OnKeyDown(XCadView* view, unsigned key, unsigned repeat, unsigned flags) override;
    void OnTypedInput(const std::string& text, XCadView* view) override;
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    void OnCommand(int index, int extra) override;
    bool AnswersIndex(int index) const override { return index >= kIndexQuit && index <= kIndexZ; }
    void ShowRibbonContext() override;
    void OnActivate() override;
    void OnCancel() override;
    void SetOption(int option) override;

    // The picked point's X, Y and Z ("%.3lf") in the calibration edit boxes.
    void UpdateCoordinateEdits();
    // The context that ShowRibbonContext shows for the current option and
    // selection.
    bool BuildRibbonContext(XRibbonContext& out) const;

    double m_dTypedValue = 0;
    std::int32_t m_nClicks = 0;
    double m_ptPicked[3] = {0, 0, 0};

    // Set by the main frame: showing a context (left unchanged when the
    // user profile lacks its category) and writing an edit box of the
    // ribbon.
    static std::function<void(const XRibbonContext&)> s_showRibbonContext;
    static std::function<void(std::uint32_t edit, const std::string& text)> s_setRibbonEdit;
    // Set by the dialog windows: the point stake-out dialog on a point (true
    // on OK, the point then holds the choice), the value-entry dialog of a
    // title (true on OK), and the homologous-point entry of an image.
    static std::function<bool(double point[3])> s_choosePoint;
    static std::function<bool(const std::string& title, double& value)> s_editValue;
    // The view's stake-out of a point for this tool ("Sélect" outside the
    // calibration).
    static std::function<void()> s_implanterPoint;

private:
    // Suspend(false), SetBusy(false), back to the selection tool.
    void EndCommand();
    void OnBasePoint(const double p[3]);
    void OnSecondPoint(const double p[3]);
    // The picking options (the entities under the point first).
    void OnPickPoint(const double p[3]);
    void Trim(CKestDoc& doc, const double p[3], const std::vector<XEntity*>& hits);
    void Cut(CKestDoc& doc, const double p[3], const std::vector<XEntity*>& hits);
    void Merge(CKestDoc& doc, const double p[3], const std::vector<XEntity*>& hits);
    void Homologous(CKestDoc& doc, const double p[3]);
    void Parallel(CKestDoc& doc, const double p[3], const std::vector<XEntity*>& hits);
    void Slide(CKestDoc& doc, const double p[3], const std::vector<XEntity*>& hits);
    void Calibration(const double p[3], XDevicePoint q, bool fromClick);
    void Metadata(CKestDoc& doc, const std::vector<XEntity*>& hits);
    // "Aucun objet désigné, voulez vous continuer?": No cancels; Yes waits,
    // with newPick without object snap for the next point.
    void Refuse(CKestDoc& doc, bool newPick);
    static void SetSnapOnce(CKestDoc& doc, std::uint16_t mode);
};
