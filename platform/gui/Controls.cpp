/*
 * Builds dialog controls from templates through a table of named classes, and reads and writes
 * their text in one way whatever the widget. CreateControl finds a creator by class name, then
 * stores id, class and style as dynamic properties on the widget, where ControlId, FindControl and
 * the notifications read them back. Clicks and selection changes of the built-in buttons, lists
 * and combos go to the parent through SendCommand. The class table is one process-wide map that
 * starts with five built-in classes.
 */
#include "platform/gui/Controls.h"

#include "platform/gui/Commands.h"
#include "platform/gui/EditControl.h"
#include "platform/gui/MultiLineEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVariant>

#include <map>

namespace platform {

namespace {

constexpr const char* kIdProperty = "kstControlId";
constexpr const char* kClassProperty = "kstControlClass";
constexpr const char* kStyleProperty = "kstControlStyle";

// Changes ASCII letters only, so the keys of the class table do not depend on the locale.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

struct Entry {
    // The spelling given at registration, which CreateControl stores on the widget; the map key is
    // its upper-case form.
    std::string name;
    ControlCreator creator;
};

std::map<std::string, Entry>& Classes();

// Id and parent are read when the signal fires, not when it is connected, because the creator runs
// before the identity is set. Delivery starts at the parent, so a control is never its own target.
// Id 5 with kNotifySelChange travels as 0x10005.
void NotifyParent(QWidget* control, std::uint32_t code) {
    SendCommand(control->parentWidget(), MakeCommand(static_cast<std::uint32_t>(ControlId(control)), code),
                control);
}

QWidget* MakeStatic(const ControlTemplate& t, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Without this QLabel would guess the format, and a caption that looks like markup would be
    // rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    Qt::Alignment align = Qt::AlignTop;
    // Right wins when both the right and the centre bits are set.
    align |= (t.style & kStyleRight)    ? Qt::AlignRight
             : (t.style & kStyleCenter) ? Qt::AlignHCenter
                                        : Qt::AlignLeft;
    label->setAlignment(align);
    if (t.style & kStyleBorder) label->setFrameShape(QFrame::Box);
    return label;
}

QWidget* MakeButton(const ControlTemplate& t, QWidget* parent) {
    // The style bits are tested in order: group box, check box, radio, then push button. A group
    // box is no QAbstractButton, so it leaves before the click connection and sends nothing.
    if (t.style & kStyleGroupBox) return new QGroupBox(parent);
    QAbstractButton* button;
    if (t.style & kStyleCheckBox)
        button = new QCheckBox(parent);
    else if (t.style & kStyleRadio)
        button = new QRadioButton(parent);
    else {
        auto* push = new QPushButton(parent);
        // Push buttons in a QDialog are auto-default by themselves, and Return could then press
        // whichever has the focus. Only kStyleDefault chooses the default button.
        push->setAutoDefault(false);
        push->setDefault(t.style & kStyleDefault);
        button = push;
    }
    // The button is also the context object, so the connection ends with it and the captured
    // pointer cannot outlive it. Qt emits clicked for user clicks and click(), not for setChecked,
    // so ticking a box from code sends no command.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button] { NotifyParent(button, kNotifyClicked); });
    return button;
}

QWidget* MakeEdit(const ControlTemplate& t, QWidget* parent) {
    auto* edit = new EditControl(parent);
    if (t.style & kStyleReadOnly) edit->setReadOnly(true);
    if (t.style & kStylePassword) edit->setEchoMode(QLineEdit::Password);
    if (t.style & kStyleRight) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QWidget* MakeList(const ControlTemplate&, QWidget* parent) {
    auto* list = new QListWidget(parent);
    QObject::connect(list, &QListWidget::currentRowChanged, list,
                     [list] { NotifyParent(list, kNotifySelChange); });
    return list;
}

QWidget* MakeCombo(const ControlTemplate& t, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(t.style & kStyleDropDown);
    // activated fires only when the user picks an entry, even the current one again;
    // setCurrentIndex sends no command.
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo,
                     [combo] { NotifyParent(combo, kNotifySelChange); });
    return combo;
}

// Draws an entry's tab-separated columns from their stops, each cut short
// with an ellipsis before the next one.
class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(std::vector<int> stops, QObject* parent)
        : QStyledItemDelegate(parent), m_stops(std::move(stops)) {}
    const std::vector<int>& Stops() const { return m_stops; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // Entries without a tab keep the standard painting.
        if (!opt.text.contains(QLatin1Char('\t'))) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStringList columns = opt.text.split(QLatin1Char('\t'));
        while (columns.size() > static_cast<int>(m_stops.size()) + 1)
            columns[columns.size() - 2] += QLatin1Char(' ') + columns.takeLast();
        const QWidget* widget = opt.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        // With the text emptied, the style paints only the background, selection and icon; the
        // columns are drawn over them below.
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        // The gap Qt's own item painting leaves beside text, so the first column lines up with
        // entries that have no tab.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                                : QPalette::Inactive;
        // The view uses the same painter for its other items, so font and pen must be put back.
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(
            group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        const int left = area.left() + margin;
        // At most one column more than there are stops is left here, which keeps both stop indexes
        // in range. With stops 40 and 90 and a margin of 3, the columns run from left to left +
        // 37, from left + 40 to left + 87, and from left + 90 to the right edge less the margin.
        for (int i = 0; i < columns.size(); ++i) {
            const int from = left + (i == 0 ? 0 : m_stops[static_cast<std::size_t>(i - 1)]);
            const int to = i + 1 < columns.size() ? left + m_stops[static_cast<std::size_t>(i)] - margin
                                                  : area.right() - margin;
            // No room for this column, as in a narrow list or with stops that do not ascend.
            if (to <= from) continue;
            const QString shown = opt.fontMetrics.elidedText(columns[i], Qt::ElideRight, to - from);
            painter->drawText(QRect(from, area.top(), to - from, area.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, shown);
        }
        painter->restore();
    }

private:
    std::vector<int> m_stops;
};

std::map<std::string, Entry>& Classes() {
    // Filled on the first call, so a registration made during static initialisation already finds
    // the built-in names taken.
    static std::map<std::string, Entry> classes = [] {
        std::map<std::string, Entry> m;
        m["STATIC"] = {"STATIC", MakeStatic};
        m["BUTTON"] = {"BUTTON", MakeButton};
        m["EDIT"] = {"EDIT", MakeEdit};
        m["LISTBOX"] = {"LISTBOX", MakeList};
        m["COMBOBOX"] = {"COMBOBOX", MakeCombo};
        return m;
    }();
    return classes;
}

} // namespace

// Gives 0 both for a null widget and for one that never got an identity.
int ControlId(const QWidget* w) {
    return w ? w->property(kIdProperty).toInt() : 0;
}

QString ControlClass(const QWidget* w) {
    return w ? w->property(kClassProperty).toString() : QString();
}

std::uint32_t ControlStyle(const QWidget* w) {
    return w ? w->property(kStyleProperty).toUInt() : 0;
}

bool IsControlClass(const QWidget* w, const char* className) {
    return ControlClass(w).compare(QLatin1String(className), Qt::CaseInsensitive) == 0;
}

void SetControlIdentity(QWidget* w, int id, const QString& className, std::uint32_t style) {
    w->setProperty(kIdProperty, id);
    w->setProperty(kClassProperty, className);
    w->setProperty(kStyleProperty, style);
}

void SetListTabStops(QListWidget* list, std::vector<int> pixels) {
    if (!list) return;
    QAbstractItemDelegate* old = list->itemDelegate();
    if (pixels.empty()) {
        // Clearing stops that were never set leaves a delegate of another type in place.
        if (!dynamic_cast<TabStopDelegate*>(old)) return;
        list->setItemDelegate(new QStyledItemDelegate(list));
    } else {
        list->setItemDelegate(new TabStopDelegate(std::move(pixels), list));
    }
    // setItemDelegate neither owns the new delegate nor deletes the old one. The new one is
    // therefore a child of the list, and the old one is removed only if the list is its parent, as
    // it may otherwise belong to someone else.
    if (old && old->parent() == list) old->deleteLater();
    list->viewport()->update();
}

std::vector<int> ListTabStops(const QListWidget* list) {
    auto* delegate = list ? dynamic_cast<const TabStopDelegate*>(list->itemDelegate()) : nullptr;
    return delegate ? delegate->Stops() : std::vector<int>();
}

QWidget* FindControl(const QWidget* parent, int id) {
    if (!parent) return nullptr;
    const auto children = parent->findChildren<QWidget*>();
    // The search is recursive and also meets inner widgets, such as a list's viewport, that have
    // no identity. They would read as id 0, so the property must exist before the ids are
    // compared.
    for (QWidget* child : children)
        if (child->property(kIdProperty).isValid() && ControlId(child) == id) return child;
    return nullptr;
}

QString ControlText(const QWidget* w) {
    if (!w) return {};
    // Tested first, so a widget that is a TextWidget and also one of the Qt types below answers
    // with its own text. SetControlText starts the same way.
    if (auto* t = dynamic_cast<const TextWidget*>(w)) return t->Text();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* m = dynamic_cast<const MultiLineEdit*>(w)) return m->Text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    return w->windowTitle();
}

// EditControl is tried before QLineEdit so that its own SetText runs. A combo that is not editable
// takes the last branch: its entries and selection stay as they are.
void SetControlText(QWidget* w, const QString& text) {
    if (!w) return;
    if (auto* t = dynamic_cast<TextWidget*>(w))
        t->SetText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* e = dynamic_cast<EditControl*>(w))
        e->SetText(text);
    else if (auto* le = qobject_cast<QLineEdit*>(w))
        le->setText(text);
    else if (auto* m = dynamic_cast<MultiLineEdit*>(w))
        m->SetText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
        c->setEditText(text);
    else
        w->setWindowTitle(text);
}

void TextWidget::SetText(const QString& text) {
    // An unchanged text does not reach OnTextChanged; for a changed one, m_text already holds the
    // new value when the handler runs.
    if (text == m_text) return;
    m_text = text;
    OnTextChanged();
}

// The first registration stands: names differing only in ASCII case are the same class, so
// "Static" is refused beside the built-in "STATIC".
bool RegisterControlClass(const std::string& className, ControlCreator creator) {
    auto key = Upper(className);
    if (Classes().count(key)) return false;
    Classes()[key] = {.name = className, .creator = std::move(creator)};
    return true;
}

// Also adds a class that is not there yet. Only later CreateControl calls use the new creator;
// existing widgets are unaffected.
void ReplaceControlClass(const std::string& className, ControlCreator creator) {
    Classes()[Upper(className)] = {.name = className, .creator = std::move(creator)};
}

bool IsControlClassRegistered(const std::string& className) {
    return Classes().count(Upper(className)) > 0;
}

QWidget* CreateControl(const ControlTemplate& item, QWidget* parent) {
    auto it = Classes().find(Upper(item.className));
    if (it == Classes().end()) return nullptr;
    QWidget* w = it->second.creator(item, parent);
    // A creator may decline by returning null, which the caller sees just like an unknown class.
    if (!w) return nullptr;
    // Identity comes before the caption, so whatever reacts to the text change already reads the
    // right id.
    SetControlIdentity(w, item.id, QString::fromStdString(it->second.name), item.style);
    SetControlText(w, QString::fromStdString(item.caption));
    if (item.style & kStyleDisabled) w->setEnabled(false);
    return w;
}

} // namespace platform
