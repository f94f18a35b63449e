#include "ui/services/XToolBar.h"

#include "ui/services/XToolBarCustomize.h"

#include "platform/text/Text.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "ui/XPopupMenu.h"
#include "ui/controls/BitmapRegistry.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QMainWindow>
#include <QPainter>
#include <QToolButton>

#include <array>
#include <charconv>
#include <map>
#include <sstream>

namespace {

std::array<XToolBar*, XToolBar::kTableSize>& Table() {
    static std::array<XToolBar*, XToolBar::kTableSize> table{};
    return table;
}

std::map<unsigned, std::string>& RegisteredResources() {
    static std::map<unsigned, std::string> resources;
    return resources;
}

XToolBar::CustomizeRunner& Runner() {
    static XToolBar::CustomizeRunner runner;
    return runner;
}

std::string ConfigurationPath(const std::string& name) {
    return ".\\ToolBars-Config\\" + name;
}

std::optional<XToolBarResource> LoadResource(unsigned id) {
    std::string text;
    if (auto it = RegisteredResources().find(id); it != RegisteredResources().end()) {
        text = it->second;
    } else {
        BitmapRegistry::InitResources();
        QFile file(QStringLiteral(":/toolbars/%1.tbr").arg(id));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        text = file.readAll().toStdString();
    }
    return ParseToolBarResource(text);
}

// A whole decimal number, nothing else.
bool ReadEntry(std::string_view entry, int& value) {
    entry = platform::text::Trim(entry);
    if (entry.empty()) return false;
    const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
    return error == std::errc() && end == entry.data() + entry.size();
}

} // namespace

std::optional<XToolBarResource> ParseToolBarResource(std::string_view text, std::string* error) {
    XToolBarResource r;
    bool version = false, size = false;
    auto fail = [error](const std::string& what) -> std::optional<XToolBarResource> {
        if (error) *error = what;
        return std::nullopt;
    };
    std::istringstream lines{std::string(text)};
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword)) continue;
        std::vector<int> numbers;
        std::string word;
        while (words >> word) {
            int v = 0;
            if (!ReadEntry(word, v) || v < 0 || v > 0xFFFF)
                return fail("line " + std::to_string(lineNo) + ": bad number \"" + word + "\"");
            numbers.push_back(v);
        }
        if (keyword == "version" && numbers.size() == 1) {
            r.version = numbers[0];
            version = true;
        } else if (keyword == "size" && numbers.size() == 2 && numbers[0] > 0 && numbers[1] > 0 &&
                   numbers[0] <= 256 && numbers[1] <= 256) {
            r.imageWidth = numbers[0];
            r.imageHeight = numbers[1];
            size = true;
        } else if (keyword == "items") {
            r.items.insert(r.items.end(), numbers.begin(), numbers.end());
        } else {
            return fail("line " + std::to_string(lineNo) + ": unknown line \"" + keyword + "\"");
        }
    }
    if (!version || !size) return fail("version and size expected");
    return r;
}

void RegisterToolBarResource(unsigned id, std::string text) {
    if (text.empty())
        RegisteredResources().erase(id);
    else
        RegisteredResources()[id] = std::move(text);
}

XToolBar::XToolBar(QWidget* parent) : QToolBar(parent) {
    // A bar beyond the table works; it only cannot be found by name.
    for (XToolBar*& slot : Table())
        if (!slot) {
            slot = this;
            break;
        }
    setAllowedAreas(Qt::AllToolBarAreas);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(this, &QToolBar::orientationChanged, this, [this] { ApplyFlatMargins(); });
    ApplyFlatMargins();
}

XToolBar::~XToolBar() {
    for (XToolBar*& slot : Table())
        if (slot == this) slot = nullptr;
}

XToolBar* FindToolBar(std::string_view name) {
    for (XToolBar* bar : Table())
        if (bar && platform::text::EqualsNoCase(bar->Name(), name)) return bar;
    return nullptr;
}

bool XToolBar::GetResourceButtons(unsigned resourceId, std::vector<XToolBarButton>& buttons, int& count,
                                  int& defaultCount, int& imageWidth, int& imageHeight) {
    const std::optional<XToolBarResource> r = LoadResource(resourceId);
    if (!r) return false;
    buttons.clear();
    int image = 0;
    for (int id : r->items) {
        XToolBarButton b;
        if (id == 0) {
            b.style = XToolBarButton::kStyleSeparator;
        } else {
            b.command = id;
            b.image = image++;
        }
        buttons.push_back(b);
    }
    count = defaultCount = static_cast<int>(buttons.size());
    imageWidth = r->imageWidth;
    imageHeight = r->imageHeight;
    return true;
}

bool XToolBar::LoadToolBar(unsigned resourceId, const char* name, const char* title) {
    m_nResourceId = resourceId;
    if (title) setWindowTitle(QString::fromUtf8(title));
    int count = 0, defaultCount = 0;
    if (!GetResourceButtons(resourceId, m_resource, count, defaultCount, m_nImageWidth, m_nImageHeight))
        return false;
    if (name) {
        m_strName = name;
        setObjectName(QString::fromUtf8(name));
    }
    std::string setting;
    if (name) ReadKeyString(ConfigurationPath(m_strName), setting, 255, "");
    std::vector<XToolBarButton> buttons;
    if (!setting.empty()) {
        size_t start = 0;
        while (start <= setting.size()) {
            size_t comma = setting.find(',', start);
            if (comma == std::string::npos) comma = setting.size();
            int value = 0;
            if (ReadEntry(std::string_view(setting).substr(start, comma - start), value)) {
                if (value == -1) {
                    XToolBarButton separator;
                    separator.style = XToolBarButton::kStyleSeparator;
                    buttons.push_back(separator);
                } else {
                    // An index the resource no longer holds leaves the button out.
                    for (const XToolBarButton& d : m_resource)
                        if (!d.IsSeparator() && d.image == value) {
                            buttons.push_back(d);
                            break;
                        }
                }
            }
            start = comma + 1;
        }
    } else {
        buttons = m_resource;
    }
    int images = 0;
    for (const XToolBarButton& d : m_resource)
        if (!d.IsSeparator()) ++images;
    m_strip = {};
    if (BitmapRegistry* registry = BitmapRegistry::getInstance(); registry && images > 0)
        m_strip = registry->getResourceBitmap(resourceId, m_nImageWidth * images);
    setIconSize(QSize(m_nImageWidth, m_nImageHeight));
    SetButtons(std::move(buttons));
    return !m_strip.isNull() || images == 0;
}

QImage XToolBar::ButtonImage(int image) const {
    if (m_strip.isNull() || image < 0 || (image + 1) * m_nImageWidth > m_strip.width()) return {};
    return m_strip.copy(image * m_nImageWidth, 0, m_nImageWidth, m_strip.height());
}

QAction* XToolBar::ActionAt(int index) const {
    return index >= 0 && index < static_cast<int>(m_actions.size()) ? m_actions[static_cast<size_t>(index)]
                                                                    : nullptr;
}

void XToolBar::SetButtons(std::vector<XToolBarButton> buttons) {
    m_buttons = std::move(buttons);
    RebuildActions();
}

void XToolBar::RebuildActions() {
    clear();
    m_actions.clear();
    for (const XToolBarButton& b : m_buttons) {
        if (b.IsSeparator()) {
            m_actions.push_back(addSeparator());
            continue;
        }
        const std::string& full = GetString(static_cast<std::uint32_t>(b.command), true);
        const size_t lf = full.find('\n');
        const std::string tip = lf == std::string::npos ? full : full.substr(lf + 1);
        QAction* a = addAction(QIcon(QPixmap::fromImage(ButtonImage(b.image))), QString::fromStdString(tip));
        a->setData(b.command);
        a->setCheckable(b.style == XToolBarButton::kStyleCheck);
        a->setEnabled(!(b.state & XToolBarButton::kStateDisabled));
        const int command = b.command;
        connect(a, &QAction::triggered, this, [this, command] {
            platform::SendCommand(parentWidget(),
                                  platform::MakeCommand(static_cast<std::uint32_t>(command), 0), this);
        });
        if (QWidget* w = widgetForAction(a)) w->setFixedSize(m_nImageWidth + 7, m_nImageHeight + 7);
        m_actions.push_back(a);
    }
    update();
}

bool XToolBar::SaveConfiguration() {
    if (m_strName.empty()) return false;
    std::string text;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (i) text += ',';
        text += m_buttons[i].IsSeparator() ? "-1" : std::to_string(m_buttons[i].image);
    }
    WriteKeyString(ConfigurationPath(m_strName), text);
    return true;
}

bool XToolBar::OnNotify(Notify code, int n, XToolBarButton* info, std::string* text) {
    switch (code) {
    case Notify::kQueryInsert:
    case Notify::kQueryDelete:
    case Notify::kBeginAdjust:
        return true;
    case Notify::kGetButtonInfo: {
        if (n < 0 || n >= static_cast<int>(m_resource.size())) return false;
        const XToolBarButton& d = m_resource[static_cast<size_t>(n)];
        if (info) *info = d;
        if (text) {
            const std::string& full = GetString(static_cast<std::uint32_t>(d.command), true);
            const size_t lf = full.find('\n');
            *text = lf != std::string::npos && lf + 1 < full.size() ? full.substr(lf + 1) : full;
        }
        return true;
    }
    case Notify::kReset: {
        // The resource's buttons; the stored arrangement stays until the end.
        const std::string name = m_strName;
        LoadToolBar(m_nResourceId, nullptr, nullptr);
        m_strName = name;
        updateGeometry();
        return true;
    }
    case Notify::kToolBarChange:
        updateGeometry();
        return true;
    case Notify::kEndAdjust:
        SaveConfiguration();
        return true;
    case Notify::kBeginDrag:
    case Notify::kEndDrag:
        return false;
    }
    return false;
}

bool XToolBar::OnUpdateCmdUI(const std::function<CommandState(int command)>& state) {
    const std::vector<XToolBarButton> before = m_buttons;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        XToolBarButton& b = m_buttons[i];
        if (b.IsSeparator()) continue;
        const CommandState s = state(b.command);
        const std::uint8_t was = before[i].state;
        b.state &=
            static_cast<std::uint8_t>(~(XToolBarButton::kStateDisabled | XToolBarButton::kStateChecked));
        if (!s.enabled) b.state |= XToolBarButton::kStateDisabled;
        if (s.check >= 0) {
            b.style = XToolBarButton::kStyleCheck;
            if (s.check > 0) b.state |= XToolBarButton::kStateChecked;
            const bool pressedOffBefore =
                (was & XToolBarButton::kStatePressed) && !(was & XToolBarButton::kStateChecked);
            const bool pressed = s.enabled && (s.check > 0 || pressedOffBefore);
            if (pressed)
                b.state |= XToolBarButton::kStatePressed;
            else if (s.enabled)
                b.state &= static_cast<std::uint8_t>(~XToolBarButton::kStatePressed);
        }
        if (QAction* a = ActionAt(static_cast<int>(i))) {
            a->setEnabled(s.enabled);
            a->setCheckable(s.check >= 0);
            a->setChecked(s.check > 0);
            if (auto* tb = qobject_cast<QToolButton*>(widgetForAction(a)))
                tb->setDown(b.state & XToolBarButton::kStatePressed);
        }
    }
    bool changed = false;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        changed |= m_buttons[i].style != before[i].style || m_buttons[i].state != before[i].state;
    if (changed) update();
    return changed;
}

void XToolBar::SetFlat(bool flat) {
    m_bFlat = flat;
    ApplyFlatMargins();
    update();
}

void XToolBar::ApplyFlatMargins() {
    if (!m_bFlat)
        setContentsMargins(0, 0, 0, 0);
    else if (orientation() == Qt::Horizontal)
        setContentsMargins(12, 5, 2, 2);
    else
        setContentsMargins(5, 12, 2, 2);
}

void XToolBar::SetCustomizeRunner(CustomizeRunner runner) {
    Runner() = std::move(runner);
}

void XToolBar::Customize() {
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i].state &=
            static_cast<std::uint8_t>(~(XToolBarButton::kStatePressed | XToolBarButton::kStateDisabled));
        if (QAction* a = ActionAt(static_cast<int>(i))) {
            a->setEnabled(true);
            if (auto* tb = qobject_cast<QToolButton*>(widgetForAction(a))) tb->setDown(false);
        }
    }
    SetFlat(false);
    if (Runner()) {
        Runner()(*this);
    } else {
        XToolBarCustomize dialog(*this, window());
        dialog.DoModal();
    }
    SetFlat(true);
}

bool XToolBar::OnCommand(std::uint32_t wParam, QWidget*) {
    if (platform::CommandId(wParam) != kCustomizeCommand) return false;
    Customize();
    return true;
}

void XToolBar::contextMenuEvent(QContextMenuEvent* event) {
    XPopupMenu menu;
    menu.AppendItem(kCustomizeCommand, GetString(55151));
    if (menu.TrackCommand(this, event->globalPos(), false) == kCustomizeCommand) Customize();
    event->accept();
}

void XToolBar::moveEvent(QMoveEvent* event) {
    QToolBar::moveEvent(event);
    if (m_bFlat && !isFloating() && parentWidget()) parentWidget()->update();
}

void XToolBar::paintEvent(QPaintEvent* event) {
    QToolBar::paintEvent(event);
    if (!m_bFlat) return;
    QPainter p(this);
    const QPen shadow(palette().color(QPalette::Dark)), white(Qt::white);
    const bool horizontal = orientation() == Qt::Horizontal;
    if (!isFloating()) {
        // The gripper: two grooves across the reserved margin.
        if (horizontal) {
            const int l = 4, t = 3, b = height() - 1 - 4;
            p.setPen(shadow);
            p.drawPolyline(QPolygon({QPoint(l + 2, t), QPoint(l + 2, b), QPoint(l - 1, b)}));
            p.drawPolyline(QPolygon({QPoint(l + 6, t), QPoint(l + 6, b), QPoint(l + 3, b)}));
            p.setPen(white);
            p.drawPolyline(QPolygon({QPoint(l + 1, t), QPoint(l, t), QPoint(l, b)}));
            p.drawPolyline(QPolygon({QPoint(l + 5, t), QPoint(l + 4, t), QPoint(l + 4, b)}));
        } else {
            const int l = 3, t = 4, r = width() - 1 - 4;
            p.setPen(shadow);
            p.drawPolyline(QPolygon({QPoint(l, t + 2), QPoint(r, t + 2), QPoint(r, t - 1)}));
            p.drawPolyline(QPolygon({QPoint(l, t + 6), QPoint(r, t + 6), QPoint(r, t + 3)}));
            p.setPen(white);
            p.drawPolyline(QPolygon({QPoint(l, t + 1), QPoint(l, t), QPoint(r, t)}));
            p.drawPolyline(QPolygon({QPoint(l, t + 5), QPoint(l, t + 4), QPoint(r, t + 4)}));
        }
    }
    // Etched separators.
    for (size_t i = 0; i < m_buttons.size() && i < m_actions.size(); ++i) {
        if (m_buttons[i].command != 0) continue;
        const QRect r = actionGeometry(m_actions[i]);
        if (!r.isValid()) continue;
        if (horizontal) {
            const int x = r.center().x();
            p.setPen(shadow);
            p.drawLine(x, r.top(), x, r.bottom());
            p.setPen(white);
            p.drawLine(x + 1, r.top(), x + 1, r.bottom());
        } else {
            p.setPen(shadow);
            p.drawLine(0, r.bottom() - 1, r.right(), r.bottom() - 1);
            p.setPen(white);
            p.drawLine(0, r.bottom(), r.right(), r.bottom());
        }
    }
}
