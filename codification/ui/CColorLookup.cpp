/*
 * Finds the colour of a drawing palette index and paints it on a button, and colours edit fields
 * by their focus. DrawingPaletteColor supplies the button's fill through SetColorIndex and decides
 * through SetColorText whether its caption is black or white. Colours travel as 0x00BBGGRR
 * integers and become a QColor only when painted or put in a palette.
 */
#include "codification/ui/CColorLookup.h"

#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/GsDevice.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"

#include <QPainter>

namespace {

// The low byte is red: 0x00FFFF gives red 255, green 255, blue 0, which is yellow.
QColor ToQColor(std::uint32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

bool DrawingPaletteColor(int index, std::uint32_t& color) {
    if (index < 1 || index > 255) return false;
    XAppServices* app = GetAppServices();
    const XDocDrawing* doc = app ? DrawingOf(app->GetCurrentDocument()) : nullptr;
    const platform::drawing::DgnDatabase* dgn = doc ? doc->GetDgnDatabase() : nullptr;
    // With no application, no document or no DGN drawing the standard table answers, so an index
    // in range always yields a colour.
    if ((!app || app->IsDwgMode()) || !dgn) {
        color = platform::drawing::GsDevice::StandardPalette(0)[static_cast<std::size_t>(index)];
        return true;
    }
    const std::uint32_t rgb = dgn->ColorAt(index);
    // ColorAt has red in the high byte, so red and blue change places and green stays: 0xFF8000
    // becomes 0x0080FF.
    color = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    return true;
}

CColorLookup::CColorLookup(QWidget* parent) : QPushButton(parent) {}

void CColorLookup::SetColor(std::uint32_t color) {
    m_color = color;
    update();
}

void RegisterColorLookupControl() {
    static const bool once =
        platform::RegisterControlClass("CColorLookup", [](const platform::ControlTemplate&, QWidget* parent) {
            auto* button = new CColorLookup(parent);
            // The parent is looked up at the click, not at creation, so the command goes to
            // whichever widget holds the button then.
            QObject::connect(button, &QAbstractButton::clicked, button, [button] {
                platform::SendCommand(
                    button->parentWidget(),
                    platform::MakeCommand(static_cast<std::uint32_t>(platform::ControlId(button)),
                                          platform::kNotifyClicked),
                    button);
            });
            return static_cast<QWidget*>(button);
        });
    (void)once;
}

void CColorLookup::SetColorIndex(int index) {
    // A refused index leaves m_color unwritten, so the old colour stays without a repaint.
    if (!DrawingPaletteColor(index, m_color)) return;
    update();
}

void CColorLookup::SetColorText(const std::string& text, int index) {
    m_caption = text;
    std::uint32_t c = 0;
    // Blue is not tested: pure blue, 0xFF0000 here, has red and green 0 and gets a white caption.
    const bool light = DrawingPaletteColor(index, c) && ((c & 0xFF) >= 100 || ((c >> 8) & 0xFF) >= 100);
    m_textColor = light ? 0x000000 : 0xFFFFFF;
    update();
}

void CColorLookup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor fill = ToQColor(m_color);
    painter.fillRect(rect(), fill);
    painter.setPen(fill);
    // drawRect's outline reaches one pixel past the width and height, so the rectangle is shrunk
    // to keep the border inside the button.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_caption.empty()) return;
    painter.setPen(ToQColor(m_textColor));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(m_caption));
}

CColorEdit::CColorEdit(QWidget* parent) : QLineEdit(parent) {
    Apply(false);
}

void CColorEdit::SetColors(std::uint32_t background, std::uint32_t focused, std::uint32_t unfocused) {
    m_background = background, m_focused = focused, m_unfocused = unfocused;
    // The present focus state picks the text colour and background, so new colours show at once
    // without waiting for a focus change.
    Apply(hasFocus());
}

void CColorEdit::SetFocusBackground(std::uint32_t color) {
    m_focusBackground = color;
    Apply(hasFocus());
}

void CColorEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    Apply(true);
}

void CColorEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    Apply(false);
}

void ShowKeypadFocus(QWidget* edit, bool focused) {
    if (!edit) return;
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, ToQColor(focused ? 0x00FFFF : 0xFFFFFF));
    p.setColor(QPalette::Text, ToQColor(0));
    edit->setPalette(p);
}

void CColorEdit::Apply(bool focused) {
    QPalette p = palette();
    p.setColor(QPalette::Base, ToQColor(focused ? m_focusBackground : m_background));
    p.setColor(QPalette::Text, ToQColor(focused ? m_focused : m_unfocused));
    setPalette(p);
}
