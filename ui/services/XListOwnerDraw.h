// A list whose derived classes draw each line themselves, with a normal and
// a bold font, a horizontal position of their own and an inverted selection.
//
// The horizontal scroll bar moves the position (1 per line step, 10 per
// page) and repaints the whole list; DrawLine reads it with Position(). The
// bar stays enabled whatever the list holds.
#pragma once

#include <QFont>
#include <QListWidget>

#include <cstdint>

class XListOwnerDraw : public QListWidget {
public:
    explicit XListOwnerDraw(const char* faceName = nullptr, QWidget* parent = nullptr);
    ~XListOwnerDraw() override;

    // Adds a line carrying the item data that DrawLine receives.
    int AddLine(std::uintptr_t data);
    int Position() const { return m_nPosition; }
    int LineHeight() const { return m_nLineHeight; }
    const QFont& NormalFont() const { return m_normalFont; }
    const QFont& BoldFont() const { return m_boldFont; }

    bool m_bInvertSelection = true;

    virtual void DrawLine(QPainter& painter, const QRect& rect, std::uintptr_t data) = 0;

protected:
    void updateGeometries() override;

private:
    class Delegate;
    void KeepHorizontalBar();

    int m_nLineHeight = 0;
    int m_nPosition = 0;
    QFont m_normalFont;
    QFont m_boldFont;
};
