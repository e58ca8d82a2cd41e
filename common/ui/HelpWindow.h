#pragma once

#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace pellam {

// The program's help window: shows the help contents, an HTML file or Qt
// resource named by the program (F1, the Help button and Help > Help
// Topics). The file is read each time the contents are shown; when it
// cannot be read the window says so. Back and Forward (Alt+Left, Alt+Right)
// walk the pages visited; Escape and Ctrl+W close the window.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(const QString& contentsFile = QString(), QWidget* parent = nullptr);

    void setContentsFile(const QString& path) { m_contentsFile = path; }
    QString contentsFile() const { return m_contentsFile; }

    // Loads the contents and shows the window in front.
    void showContents();

    QTextBrowser* browser() const { return m_browser; }

private:
    QString m_contentsFile;
    QTextBrowser* m_browser;
    QToolButton* m_back;
    QToolButton* m_forward;
};

} // namespace pellam
