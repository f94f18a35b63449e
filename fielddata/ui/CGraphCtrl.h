// A bar graph over a graduated vertical axis, with a label under each bar,
// one selectable bar and hatching for flagged bars: the gas tracker's
// measures. It paints into an image of its size, which is then shown.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class CGraphCtrl : public QWidget {
public:
    struct CBarData {
        int value = 0;
        QColor colour;
        std::string label;
        bool hatched = false;
        double factor = 1.0;
    };

    explicit CGraphCtrl(QWidget* parent = nullptr);

    // Each returns the new number of bars (RemoveBar: -1 out of range).
    int AddBar(int value, QColor colour, const std::string& label, bool hatched);
    int RemoveBar(int index);
    void RemoveAllBars();
    int GetBarCount() const { return static_cast<int>(m_bars.size()); }
    const CBarData& GetBar(int index) const { return m_bars.at(static_cast<std::size_t>(index)); }

    void SetUnit(const std::string& unit);
    // Ignored below 1.
    void SetStep(int step);
    // Ignored unless both are 0 or more.
    void SetRange(int minimum, int maximum);
    void SetBackgroundColour(QColor c);
    void SetAxisColour(QColor c);
    void SetTextColour(QColor c);
    int GetStep() const { return m_nStep; }
    int GetMinimum() const { return m_nMin; }
    int GetMaximum() const { return m_nMax; }
    // The range from min(0, smallest) to L + L/4 with L = max(0, largest);
    // nothing when L is 0.
    void AutoScale();
    // The bar under a point of the control, or -1.
    int HitTest(QPoint at) const;
    // The selected bar (-1 none), read and written by the owner.
    int m_nSelected = -1;

    // The picture of the control at its size.
    QImage Render() const;
    // A click on the control, with the bar under it (-1 for none).
    std::function<void(int index)> onClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void Redraw() { update(); }
    int StepSpacing(bool limited) const;

    std::vector<CBarData> m_bars;
    int m_nStep = 5;
    int m_nLeft = 50, m_nBottom = 40;
    int m_nMin = 0, m_nMax = 100;
    QColor m_background{224, 232, 240}, m_axis{Qt::black}, m_text{Qt::black};
    std::string m_strUnit = "cm";
};
