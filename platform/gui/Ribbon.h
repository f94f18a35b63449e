// The ribbon: a row of category tabs over the panels of the active category.
//
// A category ("Name\nK": tab name, line break, key tip) holds panels of
// buttons; a button shows a picture cut from its category's small or large
// image strip, may open sub-items from its arrow (or only open them) and
// sends its command id to the window above the ribbon as a click
// (platform::SendCommand). Context categories carry a context id and a
// colour and come after the permanent ones; the tab row also holds the
// application button at its left with the quick-access bar, and plain
// buttons at its right.
//
// Categories keep their index for their whole life: the views remember a
// category by its index, so removing one moves only those after it.
#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QToolButton>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QBoxLayout;
class QHBoxLayout;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace platform {

class RibbonCategory;

class RibbonButton : public QToolButton {
public:
    RibbonButton(std::uint32_t commandId, const QString& text, int smallImage, int largeImage,
                 QWidget* parent = nullptr);

    std::uint32_t CommandId() const { return m_commandId; }
    int SmallImage() const { return m_smallImage; }
    int LargeImage() const { return m_largeImage; }
    // "description\ntooltip" as the command's text gives them.
    void SetTooltipInfo(const QString& description, const QString& tooltip);
    const QString& Description() const { return m_description; }
    // Sub-items open from the arrow; with defaultCommand the button still
    // runs its own command when clicked, else it only opens them.
    void AddSubItem(RibbonButton* item);
    void AddSubSeparator();
    void AddSubLabel(const QString& text);
    void SetDefaultCommand(bool on);
    std::vector<RibbonButton*> SubItems() const { return m_subItems; }
    void RemoveSubItems();
    QMenu* SubMenu() const { return m_menu; }
    // Always drawn with the large image and the text beneath.
    void SetAlwaysLarge(bool on);
    bool IsAlwaysLarge() const { return m_alwaysLarge; }
    void SetTextOnRight(bool on);
    // The pictures from the category's strips (none without strips).
    void ApplyImages(const RibbonCategory* category);

private:
    void SendClick();

    std::uint32_t m_commandId;
    int m_smallImage;
    int m_largeImage;
    bool m_alwaysLarge = false;
    bool m_defaultCommand = true;
    QString m_description;
    QMenu* m_menu = nullptr;
    std::vector<RibbonButton*> m_subItems;
};

class RibbonPanel : public QFrame {
public:
    RibbonPanel(const QString& name, int collapsedIcon, QWidget* parent = nullptr);

    const QString& Name() const { return m_name; }
    int CollapsedIcon() const { return m_collapsedIcon; }
    void SetKeys(const QString& keys) { m_keys = keys; }
    const QString& Keys() const { return m_keys; }

    void Add(RibbonButton* button);
    void AddSeparator();
    QWidget* AddLabel(const QString& text);
    // Edit, combo and check boxes made directly (not from a profile); their
    // object name is their command id.
    QWidget* AddEdit(std::uint32_t id, const QString& label, int width);
    QWidget* AddCombo(std::uint32_t id, const QString& label, int width);
    QWidget* AddCheck(std::uint32_t id, const QString& text);
    // The buttons and boxes of the panel (labels and separators do not count).
    int ElementCount() const { return m_elements; }
    std::vector<RibbonButton*> Buttons() const;
    // Lays the elements out again: a large button takes a column of its own,
    // the others stack three to a column, a separator closes the column.
    void Arrange();
    // Folded, the panel is one button of its name that opens its elements
    // below it: what a category too wide for its window does with its last
    // panels, so that no button is cut short.
    void SetFolded(bool folded);
    bool IsFolded() const { return m_folded; }
    QToolButton* FoldButton() const { return m_fold; }
    QWidget* FoldPopup() const { return m_popup; }
    // The width the panel takes unfolded.
    int UnfoldedWidth() const;

private:
    enum class Kind { Button, Separator, Label, Control };
    struct Element {
        Kind kind;
        QPointer<QWidget> widget;
        QPointer<QWidget> label; // a control's caption, on its row
    };
    void Append(Kind kind, QWidget* widget, QWidget* label = nullptr);

    QWidget* m_body;      // the elements and the title
    QToolButton* m_fold;  // shown folded
    QFrame* m_popup = nullptr;
    bool m_folded = false;
    QHBoxLayout* m_row;
    std::vector<Element> m_items;
    QString m_name;
    QString m_keys;
    int m_collapsedIcon;
    int m_elements = 0;
};

class RibbonCategory : public QWidget {
public:
    RibbonCategory(const QString& nameAndKey, QWidget* parent = nullptr);

    void SetName(const QString& nameAndKey);
    const QString& Name() const { return m_name; }
    const QString& KeyTip() const { return m_key; }
    // Strips of square cells (the cell side is the strip's height).
    void SetImages(const QImage& small, const QImage& large);
    // The strips read when they are first wanted (the category shown, or a
    // picture of it asked for), its buttons then given theirs: a ribbon
    // shows one category of many, and reading and scaling the strips of all
    // of them is most of its making.
    void SetImageSource(std::function<void(QImage& small, QImage& large)> source);
    bool ImagesWaiting() const { return static_cast<bool>(m_imageSource); }
    const QImage& SmallStrip() const;
    const QImage& LargeStrip() const;
    QPixmap Picture(int index, bool large) const;

    RibbonPanel* AddPanel(const QString& name, int collapsedIcon);
    void RemovePanel(RibbonPanel* panel);
    void RemoveAllPanels();
    std::vector<RibbonPanel*> Panels() const { return m_panels; }
    // The first button of the command in the category's panels and sub-items.
    RibbonButton* FindByCommand(std::uint32_t commandId) const;
    // The category that holds a widget of its panels (null for none).
    static RibbonCategory* Owning(const QWidget* widget);
    // Folds the last panels until the others fit the width, unfolds them
    // again as room comes back.
    void FitPanels(int width);
    // Fits the panels again once the current changes are done.
    void ScheduleFit();

    bool IsContext() const { return m_contextId != 0; }
    std::uint32_t ContextId() const { return m_contextId; }
    const QString& ContextName() const { return m_contextName; }
    QColor Colour() const { return m_colour; }
    std::uintptr_t Data() const { return m_data; }
    void SetData(std::uintptr_t data) { m_data = data; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class Ribbon;
    void TakeImages() const;
    bool m_fitPending = false;
    QHBoxLayout* m_row;
    QString m_name;
    QString m_key;
    mutable QImage m_small;
    mutable QImage m_large;
    mutable std::function<void(QImage&, QImage&)> m_imageSource;
    std::vector<RibbonPanel*> m_panels;
    std::uint32_t m_contextId = 0;
    QString m_contextName;
    QColor m_colour;
    std::uintptr_t m_data = 0;
};

class Ribbon : public QWidget {
public:
    explicit Ribbon(QWidget* parent = nullptr);
    ~Ribbon() override;

    // Splits "Name\nK" at its first line break.
    static std::pair<QString, QString> SplitNameAndKey(const QString& text);
    // A standard strip (cells of 16 or 32 pixels) enlarged smoothly by the
    // screen's factor; any other strip, or a factor of 1, as it is.
    static QImage ScaleStrip(const QImage& strip, double factor);
    // The screen's scale against 96 dots per inch.
    double ScreenFactor() const;

    int AddCategory(const QString& nameAndKey, const QImage& small, const QImage& large);
    int AddContextCategory(const QString& nameAndKey, const QString& contextName, std::uint32_t contextId,
                           QColor colour, const QImage& small, const QImage& large);
    void RemoveCategory(int index);
    int CategoryCount() const { return static_cast<int>(m_categories.size()); }
    RibbonCategory* Category(int index) const;
    int IndexOf(const RibbonCategory* category) const;
    // The first category carrying the context id, -1 when none.
    int FindContext(std::uint32_t contextId) const;

    void ShowCategory(int index, bool show);
    bool IsCategoryVisible(int index) const;
    int ActiveCategory() const;
    void SetActiveCategory(int index);
    // Hides every context category; true when one was visible.
    bool HideAllContextCategories();
    void ShowContextCategories(std::uint32_t contextId);

    // The panels folded away, leaving the tabs.
    void SetMinimized(bool minimized);
    bool IsMinimized() const { return m_minimized; }

    // The application button at the left of the tab row, with its menu.
    QToolButton* ApplicationButton() const { return m_appButton; }
    QMenu* ApplicationMenu() const { return m_appMenu; }
    void AddQuickAccess(RibbonButton* button);
    std::vector<RibbonButton*> QuickAccess() const { return m_quick; }
    // Plain buttons at the right of the tab row.
    void AddTabElement(RibbonButton* button);
    std::vector<RibbonButton*> TabElements() const { return m_tabElements; }
    // The first button of the command anywhere in the ribbon.
    RibbonButton* FindByCommand(std::uint32_t commandId) const;
    QTabBar* TabBar() const { return m_tabs; }

    // The looks 32817 to 32827 as palettes (the visual managers they named
    // have no counterpart here): default, blue, black or silver.
    static QPalette PaletteForLook(int look);

private:
    int Insert(std::unique_ptr<RibbonCategory> category);
    void Relayout();

    QTabBar* m_tabs;
    QStackedWidget* m_stack;
    QHBoxLayout* m_tabRow;
    QHBoxLayout* m_quickRow;
    QHBoxLayout* m_rightRow;
    QToolButton* m_appButton;
    QMenu* m_appMenu;
    std::vector<RibbonCategory*> m_categories;
    std::vector<RibbonButton*> m_quick;
    std::vector<RibbonButton*> m_tabElements;
    bool m_minimized = false;
};

} // namespace platform
