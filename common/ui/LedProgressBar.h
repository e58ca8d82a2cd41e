#pragma once

#include <QWidget>

namespace pellam {

// The progress bar of the status bar: a row of 20 LED-like parts, of which
// the first `litParts` are lit; no percentage text. A change of the value is
// painted at once (repaint, not update), because the engines that drive it
// may process no events until they end.
class LedProgressBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PartCount = 20;

    explicit LedProgressBar(QWidget* parent = nullptr);

    // Lit parts, kept within 0..20. Setting the value it has is no change.
    void setLitParts(int parts);
    int litParts() const { return m_litParts; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_litParts = 0;
};

} // namespace pellam
