// A dockable toolbar whose buttons the user rearranges, each named bar
// keeping its arrangement under ".\ToolBars-Config\<name>".
//
// A bar is loaded from a toolbar resource, ":/toolbars/<id>.tbr": the image
// size and one command id per item (0 a separator), each command taking the
// next picture of the strip, the SVG of the same id. The arrangement is
// stored as the image indices of the buttons in order, -1 for a separator.
// The customisation dialog speaks to the bar through the notifications of
// OnNotify, as the system's dialog does; a right click offers it. Every bar
// is drawn flat, with a gripper of two grooves and etched separators.
#pragma once

#include "platform/gui/Commands.h"

#include <QImage>
#include <QToolBar>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;

// One button of a bar, as the resource or the arrangement gives it.
struct XToolBarButton {
    int image = 0;   // position of the command's picture in the strip; 0 for a separator
    int command = 0; // 0 for a separator
    std::uint8_t state = 0;
    std::uint8_t style = 0; // kStyleButton or kStyleSeparator
    static constexpr std::uint8_t kStyleButton = 0, kStyleSeparator = 1, kStyleCheck = 2;
    static constexpr std::uint8_t kStateChecked = 1, kStatePressed = 2, kStateDisabled = 4;
    bool IsSeparator() const { return style == kStyleSeparator; }
};

struct XToolBarResource {
    int version = 0;
    int imageWidth = 0, imageHeight = 0;
    std::vector<int> items; // command ids, 0 a separator
};

// Reads the text form of a toolbar resource:
//   version <n>
//   size <image width> <image height>
//   items <id> <id> ...        (one or more lines)
// with "#" comments; nullopt, with a message, when it is malformed.
std::optional<XToolBarResource> ParseToolBarResource(std::string_view text, std::string* error = nullptr);
// A resource given in code takes the place of the file of its id (tests);
// an empty text removes it.
void RegisterToolBarResource(unsigned id, std::string text);

class XToolBar : public QToolBar, public platform::CommandTarget {
public:
    static constexpr int kTableSize = 20;
    static constexpr int kCustomizeCommand = 100;

    // The customisation notifications.
    enum class Notify {
        kQueryInsert,
        kQueryDelete,
        kBeginAdjust,
        kGetButtonInfo,
        kReset,
        kToolBarChange,
        kEndAdjust,
        kBeginDrag,
        kEndDrag
    };

    explicit XToolBar(QWidget* parent = nullptr);
    ~XToolBar() override;

    // Builds the buttons from the resource and, for a named bar, from its
    // stored arrangement. False when the resource is missing or unreadable.
    bool LoadToolBar(unsigned resourceId, const char* name = nullptr, const char* title = nullptr);
    bool SaveConfiguration();
    void Customize();
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    // The descriptors of a resource, its default count and its image size.
    static bool GetResourceButtons(unsigned resourceId, std::vector<XToolBarButton>& buttons, int& count,
                                   int& defaultCount, int& imageWidth, int& imageHeight);

    // Answers a notification of the customisation dialog; for kGetButtonInfo
    // the descriptor n of the resource and its text. False: not handled.
    bool OnNotify(Notify code, int n = 0, XToolBarButton* info = nullptr, std::string* text = nullptr);

    // The command-state update: enabled and check state (-1: not a check
    // button) of each command. A check button shown on is pressed; one
    // shown off stays pressed only when it was pressed and off before.
    // True when a button changed and the bar was repainted.
    struct CommandState {
        bool enabled = true;
        int check = -1;
    };
    bool OnUpdateCmdUI(const std::function<CommandState(int command)>& state);

    const std::string& Name() const { return m_strName; }
    bool IsFlat() const { return m_bFlat; }
    unsigned ResourceId() const { return m_nResourceId; }
    const std::vector<XToolBarButton>& Buttons() const { return m_buttons; }
    // The arrangement the customisation dialog makes.
    void SetButtons(std::vector<XToolBarButton> buttons);
    // The picture of an image index, null when the strip has none.
    QImage ButtonImage(int image) const;
    QAction* ActionAt(int index) const;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // The customisation dialog in tests: given the bar, in place of the
    // modal run.
    using CustomizeRunner = std::function<void(XToolBar&)>;
    static void SetCustomizeRunner(CustomizeRunner runner);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void RebuildActions();
    void ApplyFlatMargins();
    void SetFlat(bool flat);

    bool m_bFlat = true;
    std::string m_strName;
    unsigned m_nResourceId = 0;
    std::vector<XToolBarButton> m_resource; // the resource's descriptors
    std::vector<XToolBarButton> m_buttons;  // the bar as shown
    std::vector<QAction*> m_actions;
    QImage m_strip;
    int m_nImageWidth = 16, m_nImageHeight = 15;
};

// The first bar of the table whose name equals the name, ignoring case.
XToolBar* FindToolBar(std::string_view name);
