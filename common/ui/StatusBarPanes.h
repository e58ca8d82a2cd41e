#pragma once

#include <QStatusBar>

class QLabel;

namespace pellam {

class LedProgressBar;

// The status bar of both main windows, 19 pixels high and without a size
// grip: the text pane `StatText`, which takes the width left over, and the
// LED progress bar `StatProgress`, 184 pixels wide, at the right.
class StatusBarPanes : public QStatusBar
{
    Q_OBJECT

public:
    explicit StatusBarPanes(QWidget* parent = nullptr);

    QLabel* textPane() const { return m_text; }
    LedProgressBar* progressBar() const { return m_progress; }

    // Shows a text in the text pane and paints it at once.
    void setText(const QString& text);
    QString text() const;

private:
    QLabel* m_text;
    LedProgressBar* m_progress;
};

} // namespace pellam
