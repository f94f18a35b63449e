// A percentage bar that writes its percentage (or a text of its own) across
// itself, white over the filled part and in the bar's colour beside it.
//
// Used by the progress dialog and by the panes that show a level. A changed
// value is painted at once, an unchanged one not at all.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

class XGauge : public QAbstractButton {
public:
    explicit XGauge(QWidget* parent = nullptr);

    // Takes the place of a template control: same parent, geometry and
    // identity; the control is deleted. Null when there is none.
    static XGauge* Attach(QWidget* control);

    // Clamped to 0..100; repaints at once when it changed.
    void SetPos(int percent);
    unsigned Pos() const { return m_nPercent; }
    void SetGaugeText(const QString& text);
    void SetColour(const QColor& colour);
    // The text the bar shows: its own, else "%3d%%" of the percentage.
    QString DisplayText() const;
    int PaintCount() const { return m_nPaints; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    unsigned m_nPercent = 0;
    QString m_strText;
    QColor m_colour{0, 0, 255};
    int m_nPaints = 0;
};
