/*
 * Builds a tabbed command bar in which a category is a page of panels and a panel a row of buttons
 * and controls. Ribbon keeps its tabs, stacked pages and category list in the same order, so one
 * index serves all three. A click travels up the parent widgets as a command, which is why folded
 * panels and menus stay tied to their owners. Categories can put off reading their picture strips
 * until a picture or a fit is needed. Adding or removing content schedules a later fit, which
 * folds the panels that lack room.
 */
#include "platform/gui/Ribbon.h"

#include "platform/gui/Commands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QResizeEvent>

#include <algorithm>
#include <utility>
#include <cmath>

namespace platform {

namespace {

constexpr int kSmallSide = 16;
constexpr int kLargeSide = 32;

// A strip is a row of square cells whose side is its height. One of 64 by 16 pixels holds cells 0
// to 3; index 4 would end at pixel 80, beyond the strip, and gives a null pixmap, as does a
// negative index.
QPixmap Cell(const QImage& strip, int index) {
    const int side = strip.height();
    if (strip.isNull() || index < 0 || side <= 0 || (index + 1) * side > strip.width()) return {};
    return QPixmap::fromImage(strip.copy(index * side, 0, side, side));
}

} // namespace

RibbonButton::RibbonButton(std::uint32_t commandId, const QString& text, int smallImage, int largeImage,
                           QWidget* parent)
    : QToolButton(parent), m_commandId(commandId), m_smallImage(smallImage), m_largeImage(largeImage) {
    setText(text);
    setObjectName(QString::number(commandId));
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(this, &QToolButton::clicked, this, [this] { SendClick(); });
}

namespace {

template <class T>
T* Ancestor(const QWidget* widget) {
    // The search starts at the parent, so a widget is never its own ancestor, and a null widget
    // gives null.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* found = dynamic_cast<T*>(w)) return found;
    return nullptr;
}

} // namespace

void RibbonButton::SendClick() {
    // The command goes to the window that holds the ribbon; a sub-item's
    // menu is no child of it, so the parent button's window is asked.
    QWidget* from = parentWidget();
    if (auto* menu = qobject_cast<QMenu*>(from))
        if (auto* owner = qobject_cast<QWidget*>(menu->parent())) from = owner;
    // A folded panel's elements close with the command they sent.
    if (QWidget* popup = window(); popup != this && popup->windowFlags().testFlag(Qt::Popup)) popup->hide();
    // The popup is hidden before the command is sent, so whatever the command opens does not have
    // to compete with it. The button itself still goes along as the sender, even when the command
    // starts from its menu's owner.
    SendCommand(from ? from : this, MakeCommand(m_commandId, kNotifyClicked), this);
}

void RibbonButton::SetTooltipInfo(const QString& description, const QString& tooltip) {
    m_description = description;
    // A description that is empty or repeats the tooltip adds nothing. Otherwise it takes a second
    // line: "Open" with "Opens a file" shows both, one under the other.
    setToolTip(description.isEmpty() || description == tooltip
                   ? tooltip
                   : tooltip + QStringLiteral("\n") + description);
}

void RibbonButton::AddSubItem(RibbonButton* item) {
    if (!m_menu) {
        m_menu = new QMenu(this);
        setMenu(m_menu);
        // With a default command the button's face sends the command and only its arrow opens the
        // menu; without one, a press anywhere opens the menu.
        setPopupMode(m_defaultCommand ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    }
    // The menu becomes the item's parent. SendClick depends on this to find its way from the item
    // through the menu to the button that holds it.
    item->setParent(m_menu);
    // A sub-item is a menu entry that sends its command as a button would.
    QAction* action = m_menu->addAction(item->icon(), item->text());
    action->setObjectName(item->objectName());
    action->setToolTip(item->toolTip());
    // The hidden item's click() runs the same path as a visible button's. As the item is also the
    // connection's context, deleting it ends the connection.
    connect(action, &QAction::triggered, item, [item] { item->click(); });
    item->hide();
    m_subItems.push_back(item);
}

void RibbonButton::AddSubSeparator() {
    // A separator asked for before the first sub-item or label is dropped, because no menu exists
    // yet.
    if (m_menu) m_menu->addSeparator();
}

void RibbonButton::AddSubLabel(const QString& text) {
    if (!m_menu) {
        m_menu = new QMenu(this);
        setMenu(m_menu);
        setPopupMode(m_defaultCommand ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    }
    m_menu->addSection(text);
}

void RibbonButton::SetDefaultCommand(bool on) {
    m_defaultCommand = on;
    // The choice is also kept in m_defaultCommand, so a menu created later starts in the right
    // mode.
    if (m_menu) setPopupMode(on ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
}

void RibbonButton::RemoveSubItems() {
    // The items go before the menu, which is their parent: deleting the menu first would destroy
    // them too and leave m_subItems full of dead pointers. With m_menu null again, the next
    // AddSubItem starts a new menu.
    for (RibbonButton* item : m_subItems)
        delete item;
    m_subItems.clear();
    if (m_menu) {
        setMenu(nullptr);
        delete m_menu;
        m_menu = nullptr;
    }
}

void RibbonButton::SetAlwaysLarge(bool on) {
    m_alwaysLarge = on;
    setToolButtonStyle(on ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    // A large button stands in a column of its own, so its panel must be laid out again. A button
    // not yet in a panel has none to tell; Add arranges it later.
    if (auto* panel = Ancestor<RibbonPanel>(this)) panel->Arrange();
}

void RibbonButton::SetTextOnRight(bool on) {
    // Passing false changes nothing. Passing true moves only the text: a button set always large
    // keeps its large picture and its own column.
    if (on) setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void RibbonButton::ApplyImages(const RibbonCategory* category) {
    // A category whose strips are still to be read gives its buttons their
    // pictures when it reads them.
    if (!category || category->ImagesWaiting()) return;
    const QPixmap picture = category->Picture(m_alwaysLarge ? m_largeImage : m_smallImage, m_alwaysLarge);
    // An index without a cell leaves the icon the button already had.
    if (!picture.isNull()) {
        setIcon(QIcon(picture));
        setIconSize(picture.size());
    }
    for (RibbonButton* item : m_subItems)
        item->ApplyImages(category);
}

// The body and the fold button share one frame, and one of the two is shown there at a time. The
// popup is not made until the panel first folds.
RibbonPanel::RibbonPanel(const QString& name, int collapsedIcon, QWidget* parent)
    : QFrame(parent), m_name(name), m_collapsedIcon(collapsedIcon) {
    setFrameShape(QFrame::StyledPanel);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget(this);
    frame->addWidget(m_body);
    m_fold = new QToolButton(this);
    m_fold->setText(name);
    m_fold->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_fold->setAutoRaise(true);
    m_fold->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_fold->hide();
    frame->addWidget(m_fold);
    connect(m_fold, &QToolButton::clicked, this, [this] {
        if (!m_popup) return;
        m_popup->adjustSize();
        // Below the button, kept within its screen: the last panels fold
        // first, so the elements would otherwise run off its right edge.
        QPoint at = m_fold->mapToGlobal(QPoint(0, m_fold->height()));
        m_popup->move(at);
        m_popup->show(); // its size is final once shown
        if (const QScreen* screen = m_fold->screen()) {
            const QRect room = screen->availableGeometry();
            // On a screen from 0 to 1919, a popup 300 wide asked for at 1800 moves to 1920 - 300 =
            // 1620. One wider than the screen starts at its left edge, since the outer maximum
            // wins.
            at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - m_popup->frameGeometry().width())));
            m_popup->move(at);
        }
    });

    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(2, 2, 2, 0);
    column->setSpacing(0);
    m_row = new QHBoxLayout;
    m_row->setSpacing(1);
    column->addLayout(m_row, 1);
    auto* title = new QLabel(name, m_body);
    title->setAlignment(Qt::AlignHCenter);
    title->setObjectName(QStringLiteral("panelTitle"));
    column->addWidget(title);
}

int RibbonPanel::UnfoldedWidth() const {
    // The body is measured wherever it currently sits, so the answer is the same folded or open.
    // FitPanels relies on this to decide whether a folded panel can open again.
    return m_body->sizeHint().width() + 2 * frameWidth();
}

void RibbonPanel::SetFolded(bool folded) {
    // Returning on an unchanged state keeps repeated fits cheap, and lets the unfolding branch
    // count on a popup made by the earlier fold.
    if (folded == m_folded) return;
    m_folded = folded;
    auto* frame = static_cast<QVBoxLayout*>(layout());
    if (folded) {
        if (!m_popup) {
            // A child of the panel, so that commands still climb to the window.
            m_popup = new QFrame(this, Qt::Popup);
            m_popup->setFrameShape(QFrame::StyledPanel);
            auto* popupLayout = new QVBoxLayout(m_popup);
            popupLayout->setContentsMargins(0, 0, 0, 0);
        }
        if (const RibbonCategory* category = RibbonCategory::Owning(this)) {
            const QPixmap picture = category->Picture(m_collapsedIcon, true);
            if (!picture.isNull()) {
                m_fold->setIcon(QIcon(picture));
                m_fold->setIconSize(picture.size());
            }
        }
        frame->removeWidget(m_body);
        // The popup's layout becomes the body's new home and the popup its parent. A widget turns
        // invisible when its parent changes, hence the explicit show() below; it appears on screen
        // only once the popup itself is opened.
        m_popup->layout()->addWidget(m_body);
        m_body->show();
        m_fold->show();
    } else {
        m_popup->hide();
        m_popup->layout()->removeWidget(m_body);
        m_body->setParent(this);
        // Position 0 puts the body back above the fold button, in the order the constructor gave
        // them.
        frame->insertWidget(0, m_body);
        m_body->show();
        m_fold->hide();
    }
}

// Every addition to a panel ends here. The element list is the source from which the layout is
// rebuilt, and m_elements counts buttons and controls but not separators or labels. The fit is
// only scheduled, so filling a panel with many elements does not refit the category for each.
void RibbonPanel::Append(Kind kind, QWidget* widget, QWidget* label) {
    m_items.push_back({kind, widget, label});
    if (kind == Kind::Button || kind == Kind::Control) ++m_elements;
    Arrange();
    if (RibbonCategory* category = RibbonCategory::Owning(this)) category->ScheduleFit();
}

// Rebuilds the row from m_items. Small elements fill columns of three from top to bottom, while
// separators and large buttons stand between columns. Five small buttons, a separator and one more
// button give columns of 3 and 2, the line, then a column of 1.
void RibbonPanel::Arrange() {
    // Only the layouts go: the widgets stay children of the panel.
    while (QLayoutItem* item = m_row->takeAt(0))
        delete item;
    constexpr int kRowsPerColumn = 3;
    QVBoxLayout* column = nullptr;
    int rows = 0;
    auto closeColumn = [&] {
        // The stretch pushes a column's rows to the top, so a column of one or two lines up with
        // full ones.
        if (column) column->addStretch(1);
        column = nullptr;
        rows = 0;
    };
    for (const Element& e : m_items) {
        // An element whose widget is gone takes no place, though its entry stays in the list.
        if (!e.widget) continue;
        const auto* button = dynamic_cast<const RibbonButton*>(e.widget.data());
        if (e.kind == Kind::Separator || (button && button->IsAlwaysLarge())) {
            closeColumn();
            m_row->addWidget(e.widget, 0, e.kind == Kind::Separator ? Qt::Alignment() : Qt::AlignTop);
            continue;
        }
        // A column is opened only when an element needs it, so a separator after exactly three
        // buttons leaves no empty column behind.
        if (!column || rows == kRowsPerColumn) {
            closeColumn();
            column = new QVBoxLayout;
            column->setSpacing(1);
            m_row->addLayout(column);
        }
        // A caption and its control share one line and count as a single row of the three.
        if (e.label) {
            auto* line = new QHBoxLayout;
            line->setSpacing(3);
            line->addWidget(e.label);
            line->addWidget(e.widget);
            column->addLayout(line);
        } else {
            column->addWidget(e.widget, 0, Qt::AlignLeft);
        }
        ++rows;
    }
    closeColumn();
}

void RibbonPanel::Add(RibbonButton* button) {
    button->setParent(m_body);
    // Changing the parent hides a widget, so the button has to be shown again.
    button->show();
    Append(Kind::Button, button);
}

void RibbonPanel::AddSeparator() {
    auto* line = new QFrame(m_body);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    Append(Kind::Separator, line);
}

QWidget* RibbonPanel::AddLabel(const QString& text) {
    auto* label = new QLabel(text, m_body);
    Append(Kind::Label, label);
    return label;
}

namespace {

QLabel* Caption(const QString& text, QWidget* parent) {
    // A null caption makes Arrange place the control alone, without an empty label taking room
    // before it.
    return text.isEmpty() ? nullptr : new QLabel(text, parent);
}

} // namespace

QWidget* RibbonPanel::AddEdit(std::uint32_t id, const QString& label, int width) {
    QLabel* caption = Caption(label, m_body);
    auto* edit = new QLineEdit(m_body);
    edit->setObjectName(QString::number(id));
    // A width of 0 or less leaves the field at the size Qt chooses; AddCombo follows the same
    // rule.
    if (width > 0) edit->setFixedWidth(width);
    Append(Kind::Control, edit, caption);
    return edit;
}

QWidget* RibbonPanel::AddCombo(std::uint32_t id, const QString& label, int width) {
    QLabel* caption = Caption(label, m_body);
    auto* combo = new QComboBox(m_body);
    combo->setObjectName(QString::number(id));
    if (width > 0) combo->setFixedWidth(width);
    Append(Kind::Control, combo, caption);
    return combo;
}

QWidget* RibbonPanel::AddCheck(std::uint32_t id, const QString& text) {
    auto* check = new QCheckBox(text, m_body);
    check->setObjectName(QString::number(id));
    // The clicked signal comes from the user's action and not from setChecked(), so the program
    // can set the state without sending a command.
    connect(check, &QCheckBox::clicked, check,
            [check, id] { SendCommand(check->parentWidget(), MakeCommand(id, kNotifyClicked), check); });
    Append(Kind::Control, check);
    return check;
}

// Gives the panel's own buttons in the order they were added. Sub-items are not included; callers
// reach them through each button.
std::vector<RibbonButton*> RibbonPanel::Buttons() const {
    std::vector<RibbonButton*> out;
    for (const Element& e : m_items)
        if (auto* b = dynamic_cast<RibbonButton*>(e.widget.data()); b && e.kind == Kind::Button) out.push_back(b);
    return out;
}

RibbonCategory::RibbonCategory(const QString& nameAndKey, QWidget* parent) : QWidget(parent) {
    SetName(nameAndKey);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(2, 2, 2, 2);
    m_row->setSpacing(3);
    // This stretch stays the last item and keeps the panels to the left; AddPanel inserts before
    // it.
    m_row->addStretch(1);
}

void RibbonCategory::SetName(const QString& nameAndKey) {
    std::tie(m_name, m_key) = Ribbon::SplitNameAndKey(nameAndKey);
}

void RibbonCategory::SetImages(const QImage& small, const QImage& large) {
    // Dropping the source keeps a postponed read from overwriting the strips given here.
    m_imageSource = nullptr;
    m_small = small;
    m_large = large;
}

void RibbonCategory::SetImageSource(std::function<void(QImage& small, QImage& large)> source) {
    m_small = m_large = QImage();
    m_imageSource = std::move(source);
}

void RibbonCategory::TakeImages() const {
    if (!m_imageSource) return;
    // The source is taken out before it is called. ApplyImages below asks for pictures, which
    // leads back here, and that inner call must find nothing left to read. It also means the
    // strips are read once for each source set.
    const auto source = std::exchange(m_imageSource, nullptr);
    source(m_small, m_large);
    for (RibbonPanel* panel : m_panels)
        for (RibbonButton* b : panel->Buttons())
            b->ApplyImages(this);
}

const QImage& RibbonCategory::SmallStrip() const {
    TakeImages();
    return m_small;
}

const QImage& RibbonCategory::LargeStrip() const {
    TakeImages();
    return m_large;
}

QPixmap RibbonCategory::Picture(int index, bool large) const {
    TakeImages();
    return Cell(large ? m_large : m_small, index);
}

RibbonPanel* RibbonCategory::AddPanel(const QString& name, int collapsedIcon) {
    auto* panel = new RibbonPanel(name, collapsedIcon, this);
    // With two panels the row counts three items, the stretch included, so the new panel goes in
    // at position 2.
    m_row->insertWidget(m_row->count() - 1, panel);
    m_panels.push_back(panel);
    ScheduleFit();
    return panel;
}

void RibbonCategory::RemovePanel(RibbonPanel* panel) {
    auto it = std::find(m_panels.begin(), m_panels.end(), panel);
    if (it == m_panels.end()) return;
    // The panel leaves the list before it is deleted, so no search or fit can meet a dead pointer.
    // A panel of another category is ignored.
    m_panels.erase(it);
    delete panel;
    ScheduleFit();
}

void RibbonCategory::RemoveAllPanels() {
    // From the last to the first, each button's menu going with it.
    while (!m_panels.empty()) {
        RibbonPanel* panel = m_panels.back();
        for (RibbonButton* b : panel->Buttons())
            b->RemoveSubItems();
        RemovePanel(panel);
    }
}

RibbonCategory* RibbonCategory::Owning(const QWidget* widget) {
    return Ancestor<RibbonCategory>(widget);
}

// Decides from left to right which panels stay open. With room for 500, spacing 3, three panels
// 200 wide open and 50 folded: the first needs 200 + 106 for the rest, the second 403 + 53, and
// both stay open; the third would reach 606 and folds.
void RibbonCategory::FitPanels(int width) {
    // The buttons' pictures take their room.
    TakeImages();
    const QMargins margins = m_row->contentsMargins();
    int room = width - margins.left() - margins.right();
    // The first panels stay open as long as they fit; from the first that
    // does not, the rest fold, as a later panel is the less used one.
    int used = 0;
    bool folding = false;
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        RibbonPanel* panel = m_panels[i];
        const int spacing = i == 0 ? 0 : m_row->spacing();
        // What the folded panels that follow would take at least.
        int rest = 0;
        // Without this reserve an early panel could take the space that the later fold buttons
        // need. In a room of 450 the second panel of the example would fit by itself at 403, but
        // with the third's 53 it reaches 456 and folds.
        for (std::size_t j = i + 1; j < m_panels.size(); ++j)
            rest += m_row->spacing() + m_panels[j]->FoldButton()->sizeHint().width() + 2 * m_panels[j]->frameWidth();
        // Once set, folding stays set, so a narrow panel after a folded one folds too even if it
        // would fit.
        folding = folding || used + spacing + panel->UnfoldedWidth() + rest > room;
        panel->SetFolded(folding);
        used += spacing + (folding ? panel->FoldButton()->sizeHint().width() + 2 * panel->frameWidth()
                                   : panel->UnfoldedWidth());
    }
}

void RibbonCategory::ScheduleFit() {
    if (m_fitPending) return;
    m_fitPending = true;
    // The timer runs when control returns to the event loop, so a burst of additions leads to one
    // fit. The flag is cleared before fitting, so a change made during it can schedule another. A
    // hidden category is passed over and is fitted by its showEvent instead. The timer is dropped
    // if the category is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_fitPending = false;
        if (isVisible()) FitPanels(width());
    });
}

void RibbonCategory::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitPanels(width());
}

void RibbonCategory::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitPanels(width());
}

// Looks at the buttons and one level of sub-items below them, and returns the first match in panel
// order, or null.
RibbonButton* RibbonCategory::FindByCommand(std::uint32_t commandId) const {
    for (RibbonPanel* panel : m_panels)
        for (RibbonButton* b : panel->Buttons()) {
            if (b->CommandId() == commandId) return b;
            for (RibbonButton* s : b->SubItems())
                if (s->CommandId() == commandId) return s;
        }
    return nullptr;
}

Ribbon::Ribbon(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ribbon"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_tabRow = new QHBoxLayout;
    m_tabRow->setSpacing(4);
    m_appButton = new QToolButton(this);
    m_appButton->setObjectName(QStringLiteral("applicationButton"));
    m_appButton->setPopupMode(QToolButton::InstantPopup);
    m_appButton->setFixedSize(45, 45);
    m_appMenu = new QMenu(m_appButton);
    m_appButton->setMenu(m_appMenu);
    m_tabRow->addWidget(m_appButton);
    m_quickRow = new QHBoxLayout;
    m_tabRow->addLayout(m_quickRow);
    m_tabs = new QTabBar(this);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    m_tabRow->addWidget(m_tabs, 0);
    m_tabRow->addStretch(1);
    m_rightRow = new QHBoxLayout;
    m_tabRow->addLayout(m_rightRow);
    column->addLayout(m_tabRow);
    m_stack = new QStackedWidget(this);
    m_stack->setFixedHeight(96);
    column->addWidget(m_stack);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // The tab bar reports -1 when it has no current tab, and the range test keeps that from
        // reaching the stack.
        if (index >= 0 && index < CategoryCount()) m_stack->setCurrentIndex(index);
    });
    // A click on the active tab of a minimised ribbon shows its panels.
    connect(m_tabs, &QTabBar::tabBarDoubleClicked, this, [this](int) { SetMinimized(!m_minimized); });
}

Ribbon::~Ribbon() = default;

// The cut is at the first line break: "Home\nH" gives "Home" and "H". Without a break the whole
// text is the name and the key is empty.
std::pair<QString, QString> Ribbon::SplitNameAndKey(const QString& text) {
    const int cut = text.indexOf(QLatin1Char('\n'));
    if (cut < 0) return {text, QString()};
    return {text.left(cut), text.mid(cut + 1)};
}

QImage Ribbon::ScaleStrip(const QImage& strip, double factor) {
    if (strip.isNull() || factor == 1.0 || factor <= 0) return strip;
    // Only strips 16 or 32 high are scaled, so one already enlarged to 20 comes back unchanged.
    if (strip.height() != kSmallSide && strip.height() != kLargeSide) return strip;
    // Cell by cell: a strip scaled whole drifts by a fraction of a pixel per
    // cell, and a button far along it shows halves of two pictures.
    const int side = strip.height(), cells = strip.width() / side;
    // At a factor of 1.1 a cell of 16 becomes 17.6, rounded to 18, so ten cells make a strip of
    // 180 where scaling it whole would give 176. Whole-pixel cells are what lets Cell find each
    // picture by its index.
    const int scaled = std::max(1, static_cast<int>(std::lround(side * factor)));
    QImage out(cells * scaled, scaled, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    for (int i = 0; i < cells; ++i)
        painter.drawImage(i * scaled, 0,
                          strip.copy(i * side, 0, side, side)
                              .scaled(scaled, scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return out;
}

double Ribbon::ScreenFactor() const {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // A density of 96 dots per inch is the unit: 120 gives 1.25. With no screen at all the factor
    // is 1.
    return screen ? screen->logicalDotsPerInch() / 96.0 : 1.0;
}

int Ribbon::Insert(std::unique_ptr<RibbonCategory> category) {
    RibbonCategory* c = category.release();
    // The stack takes ownership, which is why the pointer was released. Page and list entry must
    // exist before the tab is added, because the first tab becomes current at once and its signal
    // looks for the page under that index.
    m_stack->addWidget(c);
    m_categories.push_back(c);
    const int index = m_tabs->addTab(c->Name());
    if (!c->KeyTip().isEmpty()) m_tabs->setTabToolTip(index, c->KeyTip());
    Relayout();
    return index;
}

int Ribbon::AddCategory(const QString& nameAndKey, const QImage& small, const QImage& large) {
    auto c = std::make_unique<RibbonCategory>(nameAndKey);
    c->SetImages(small, large);
    return Insert(std::move(c));
}

int Ribbon::AddContextCategory(const QString& nameAndKey, const QString& contextName, std::uint32_t contextId,
                               QColor colour, const QImage& small, const QImage& large) {
    auto c = std::make_unique<RibbonCategory>(nameAndKey);
    c->SetImages(small, large);
    c->m_contextId = contextId;
    c->m_contextName = contextName;
    c->m_colour = colour;
    const int index = Insert(std::move(c));
    // The context's colour marks its tab, its name the tab's tip.
    m_tabs->setTabTextColor(index, colour);
    // This replaces the key tip that Insert may have put on the tab. The tab starts hidden and
    // waits for ShowContextCategories or ShowCategory.
    m_tabs->setTabToolTip(index, contextName);
    m_tabs->setTabVisible(index, false);
    return index;
}

void Ribbon::RemoveCategory(int index) {
    RibbonCategory* c = Category(index);
    if (!c) return;
    m_categories.erase(m_categories.begin() + index);
    m_tabs->removeTab(index);
    // The stack gives up a removed page without deleting it, so the category is deleted here.
    m_stack->removeWidget(c);
    delete c;
    Relayout();
}

// The bounds test that the other index functions lean on: an index outside the list gives null.
RibbonCategory* Ribbon::Category(int index) const {
    return index >= 0 && index < CategoryCount() ? m_categories[static_cast<std::size_t>(index)] : nullptr;
}

int Ribbon::IndexOf(const RibbonCategory* category) const {
    auto it = std::find(m_categories.begin(), m_categories.end(), category);
    return it == m_categories.end() ? -1 : static_cast<int>(it - m_categories.begin());
}

int Ribbon::FindContext(std::uint32_t contextId) const {
    for (int i = 0; i < CategoryCount(); ++i)
        if (contextId != 0 && m_categories[static_cast<std::size_t>(i)]->ContextId() == contextId) return i;
    return -1;
}

void Ribbon::ShowCategory(int index, bool show) {
    if (!Category(index) || m_tabs->isTabVisible(index) == show) return;
    m_tabs->setTabVisible(index, show);
    Relayout();
}

void Ribbon::Relayout() {
    // A tab shown or hidden does not tell the layout that the bar's size
    // changed: it is told here.
    m_tabs->updateGeometry();
    if (layout()) layout()->invalidate();
}

bool Ribbon::IsCategoryVisible(int index) const {
    return Category(index) && m_tabs->isTabVisible(index);
}

int Ribbon::ActiveCategory() const {
    const int index = m_tabs->currentIndex();
    // The tab bar may have no current tab, or one that is hidden; both count as no active
    // category.
    return IsCategoryVisible(index) ? index : -1;
}

void Ribbon::SetActiveCategory(int index) {
    if (!IsCategoryVisible(index)) return;
    m_tabs->setCurrentIndex(index);
    // Choosing the tab that is already current raises no signal, so the page is also set directly.
    m_stack->setCurrentIndex(index);
}

bool Ribbon::HideAllContextCategories() {
    bool any = false;
    for (int i = 0; i < CategoryCount(); ++i)
        if (m_categories[static_cast<std::size_t>(i)]->IsContext() && m_tabs->isTabVisible(i)) {
            m_tabs->setTabVisible(i, false);
            any = true;
        }
    if (any) Relayout();
    // The result tells the caller whether anything was hidden, and the layout is refreshed once
    // rather than for each tab.
    return any;
}

// Shows each category that shares the context id, without making one active; that is left to
// SetActiveCategory.
void Ribbon::ShowContextCategories(std::uint32_t contextId) {
    for (int i = 0; i < CategoryCount(); ++i)
        if (contextId != 0 && m_categories[static_cast<std::size_t>(i)]->ContextId() == contextId)
            m_tabs->setTabVisible(i, true);
    Relayout();
}

void Ribbon::SetMinimized(bool minimized) {
    m_minimized = minimized;
    // Only the pages disappear; the tab row stays, so the ribbon can be opened again from it.
    m_stack->setVisible(!minimized);
}

void Ribbon::AddQuickAccess(RibbonButton* button) {
    button->setParent(this);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_quickRow->addWidget(button);
    m_quick.push_back(button);
}

void Ribbon::AddTabElement(RibbonButton* button) {
    button->setParent(this);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_rightRow->addWidget(button);
    m_tabElements.push_back(button);
}

// The categories come first, hidden ones included, so when a command also stands in the tab row or
// quick access, the category's button is returned. Sub-items are searched for tab row buttons but
// not for quick access ones.
RibbonButton* Ribbon::FindByCommand(std::uint32_t commandId) const {
    for (RibbonCategory* c : m_categories)
        if (RibbonButton* b = c->FindByCommand(commandId)) return b;
    for (RibbonButton* b : m_tabElements) {
        if (b->CommandId() == commandId) return b;
        for (RibbonButton* s : b->SubItems())
            if (s->CommandId() == commandId) return s;
    }
    for (RibbonButton* b : m_quick)
        if (b->CommandId() == commandId) return b;
    return nullptr;
}

// Starts from the application's palette and changes only what a look needs. The default group
// returns it untouched, and black also turns the texts white because its background is dark.
QPalette Ribbon::PaletteForLook(int look) {
    QPalette palette = QGuiApplication::palette();
    QColor window;
    switch (look) {
    case 32817: // the default look
    case 32818:
    case 32819:
    case 32827:
        return palette;
    case 32824: // black
        window = QColor(0x53, 0x53, 0x53);
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::ButtonText, Qt::white);
        break;
    case 32825: // silver
        window = QColor(0xE0, 0xE3, 0xE8);
        break;
    case 32826: // aqua
        window = QColor(0xD5, 0xE6, 0xF2);
        break;
    default: // blue, and any id outside the looks
        window = QColor(0xBF, 0xDB, 0xFF);
        break;
    }
    palette.setColor(QPalette::Window, window);
    // Buttons are drawn slightly brighter than the window behind them: for black, each channel
    // goes from 83 to about 89.
    palette.setColor(QPalette::Button, window.lighter(108));
    return palette;
}

} // namespace platform
