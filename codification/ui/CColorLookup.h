// The colour controls of the code dialogs and keypad fields: a button that
// shows a colour of the drawing's palette with a caption, and an edit whose
// text colour tells whether it has the focus.
#pragma once

#include <QLineEdit>
#include <QPushButton>

#include <cstdint>
#include <string>

// The colour of a palette index (1 to 255) of the current document's drawing
// (0x00BBGGRR): the DWG standard table in DWG mode, else the DGN colour
// table of the document's DGN drawing; false outside 1..255.
bool DrawingPaletteColor(int index, std::uint32_t& color);

class CColorLookup : public QPushButton {
public:
    explicit CColorLookup(QWidget* parent = nullptr);

    // 1..255 take the palette's colour and repaint; other indexes keep it.
    void SetColorIndex(int index);
    // The caption, black on a palette colour whose red or green is 100 or
    // more, white otherwise and outside 1..255.
    void SetColorText(const std::string& text, int index);
    // A colour that is no palette entry (by layer or by block without a
    // layer colour to stand in).
    void SetColor(std::uint32_t color);
    std::uint32_t Color() const { return m_color; }
    std::uint32_t TextColor() const { return m_textColor; }
    const std::string& Caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint32_t m_color = 0xFFFFFF;
    std::uint32_t m_textColor = 0;
    std::string m_caption;
};

// The template class "CColorLookup": the button tells its dialog of a
// click as the kit's buttons do.
void RegisterColorLookupControl();

// The colours of a keypad field: black text, on yellow while it has the
// focus (the field that takes the keys), on white otherwise.
void ShowKeypadFocus(QWidget* edit, bool focused);

// Black text on white, on yellow while it has the focus, so that the field
// that takes the keypad's keys stands out.
class CColorEdit : public QLineEdit {
public:
    explicit CColorEdit(QWidget* parent = nullptr);
    void SetColors(std::uint32_t background, std::uint32_t focused, std::uint32_t unfocused);
    void SetFocusBackground(std::uint32_t color);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Apply(bool focused);
    std::uint32_t m_background = 0xFFFFFF, m_focusBackground = 0x00FFFF, m_focused = 0, m_unfocused = 0;
};
