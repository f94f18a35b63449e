// The tool of one click in the drawing (shape id 102): a view command sets
// its option, the click hands a point or an object to the view (the point to
// stake out, the place of a sight or known point, the object to stake out)
// and the tool gives back to the selection tool. The snap managers of the
// drawing views also ask it first for the program's own snap targets; it is
// made and registered once at start-up, so that it is always found.
#pragma once

#include "view/CDrawTool.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCadView;
class CKestDoc;
class CVisee;
class XMultimedia;

class CLocalTool : public CDrawTool {
public:
    // The options the view commands and the stake-out give.
    enum : int {
        kOptRecall = 1,
        kOptStakeOutPoint = 2,
        kOptCreateSight = 3,
        kOptSearchCentre = 4,
        kOptFolder = 5,
        kOptObjectFirst = 6,
        kOptObjectSecond = 7,
        kOptNone = 8,
        kOptAxis = 9,
        kOptSurfaceModel = 10,
        kOptObject = 11,
        kOptMultimedia = 12,
    };
    // The right-button menu: item 112 posts the snap settings command.
    static constexpr int kItemSnapSettings = 112;
    static constexpr int kCmdSnapSettings = 6266;
    static constexpr int kHintSnap = 39;
    // The ribbon buttons' indexes (command minus 32857).
    static constexpr int kIndexQuit = 100, kIndexCogo = 101;

    CLocalTool() : CDrawTool(kLocal) {}
    // Registers the instance unless one is there.
    static void RegisterInstance();

    void OnLButtonDown(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnRButtonDown(XCadView* view, unsigned flags, XDevicePoint p) override;
    // Escape ends the tool; other keys and typed text mean nothing to one
    // click.
    void OnKeyDown(XCadView* view, unsigned key, unsigned repeat, unsigned flags) override;
    void OnTypedInput(const std::string&, XCadView*) override {}
    void OnCommand(int index, int extra) override;
    bool AnswersIndex(int index) const override {
        return (index >= 1 && index <= 12) || index == kIndexQuit || index == kIndexCogo;
    }
    void ShowRibbonContext() override;
    void OnActivate() override;
    void SetOption(int option) override;

    // The context category the option shows: its profile, category, caption
    // and context ids, and its panels of buttons by command.
    struct RibbonPanel {
        std::int32_t nameId = 0;
        std::vector<std::uint32_t> buttons;
    };
    struct RibbonContext {
        std::int32_t profileId = 0, categoryId = 0, captionId = 0;
        std::uint32_t contextId = 0;
        std::vector<RibbonPanel> panels;
    };
    static constexpr std::int32_t kCategorySight = 59037, kCategoryObject = 57752;
    static constexpr std::uint32_t kContext = 34252;
    // False for the options without a context.
    bool BuildRibbonContext(RibbonContext& out) const;
    // Set by the main frame: shows the context (nothing when the user
    // profile lacks its category).
    static std::function<void(const RibbonContext&)> s_showRibbonContext;
    // Set by the computation windows: the point-calculation assistant on a
    // point of the document.
    static std::function<void(CKestDoc& doc, const double point[3])> s_runCogo;
    // The multimedia object's selector (through the media windows installed
    // at start-up), true when it ran an action.
    static std::function<bool(XMultimedia& media)> s_runMultimediaSelector;
    // The measuring workflow writes its own option (13) here directly.
    std::int32_t m_nOption = 0;

    // One menu entry; id 0 is a separator.
    struct MenuItem {
        int id = 0;
        std::string text;
    };
    // The snap choices of the right-button menu, in menu order.
    static std::vector<MenuItem> SnapMenu();
    // The one-shot snap override of a menu item (-1 for none).
    static int SnapOverrideOf(int item);
    // Runs the menu at the click and gives the chosen id (0 for none); set
    // by the drawing view's windows. Without it no menu shows.
    using MenuRunner = std::function<int(XCadView* view, const std::vector<MenuItem>& items, XDevicePoint p)>;
    static MenuRunner s_runMenu;
    // What a click does to the instrument, set by the field windows: aim it
    // at the clicked point (the sight under the click, if any, gives its
    // height), or centre its search range there. Unset, the click waits.
    static std::function<void(const double world[3], CVisee* underClick)> s_recallTo;
    static std::function<void(const double world[3])> s_pointTo;

private:
    // Back to the selection tool.
    static void End();
    // The world point of a click through the tools' shared point input;
    // with requireSnap a click that active object snap could not snap is
    // refused.
    bool ClickedPoint(CCadView& view, XDevicePoint p, bool requireSnap, double world[3]);
    // The one-shot snap override, announced to the views.
    static void SetSnapOnce(CKestDoc& doc, std::uint16_t mode);
    void PickObject(CCadView& view, XDevicePoint p);
    void CreateSight(CCadView& view, const double world[3]);
    void CreateMultimedia(CCadView& view, const double world[3]);
};
