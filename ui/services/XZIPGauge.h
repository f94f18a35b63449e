// The gauge of archive work: a percentage box at the left, then a sunken bar
// with an optional text over it.
#pragma once

#include <QAbstractButton>
#include <QString>

class XZIPGauge : public QAbstractButton {
public:
    explicit XZIPGauge(QWidget* parent = nullptr);
    // Takes the place of a template control, as XGauge::Attach does.
    static XZIPGauge* Attach(QWidget* control);

    void SetPos(int percent);
    unsigned Pos() const { return m_nPercent; }
    void SetGaugeText(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    unsigned m_nPercent = 0;
    QString m_strText;
};
