#include "ui/MainWindowHost.h"

#include "ui/AttentionSignals.h"
#include "ui/LedProgressBar.h"
#include "host/MessageBoxes.h"
#include "ui/SoundPlayer.h"
#include "ui/StatusBarPanes.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

namespace pellam {

int MainWindowHost::showInfo(const QString& text)
{
    return ShowInfo(text);
}

int MainWindowHost::askOkCancel(const QString& text)
{
    const int answer = AskOkCancel(text);
    showRestingText();
    return answer;
}

int MainWindowHost::showError(const QString& text)
{
    return ShowError(text);
}

int MainWindowHost::askYesNo(const QString& text)
{
    const int answer = AskYesNo(text);
    showRestingText();
    return answer;
}

// A finished stick or card is told in the status pane while the next prompt
// waits; the answer brings the pane back to the run's own text. A diskette
// drive's pane keeps the run's own text throughout.
void MainWindowHost::mediumComplete(const QString& root, const QString& text, bool inSlot)
{
    Q_UNUSED(root);
    if (!inSlot)
        return;
    m_parts.statusBar->setText(text);
    m_mediumShown = true;
}

void MainWindowHost::showRestingText()
{
    if (!m_mediumShown)
        return;
    m_mediumShown = false;
    m_parts.statusBar->setText(*m_parts.statusText);
}

void MainWindowHost::setStatusText(const QString& text)
{
    *m_parts.statusText = text;
    m_parts.statusBar->setText(text);
}

void MainWindowHost::setProgress(int litParts)
{
    m_parts.progress->setLitParts(litParts);
}

void MainWindowHost::processEvents()
{
    if (m_eventsHook)
        m_eventsHook();
    QCoreApplication::processEvents();
}

void MainWindowHost::minimize()
{
    m_parts.window->showMinimized();
}

void MainWindowHost::enterBusy()
{
    // One busy cursor however often the busy state is entered.
    if (!*m_parts.busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    *m_parts.busy = true;
    setMenusEnabled(false);
}

void MainWindowHost::leaveBusy()
{
    if (*m_parts.busy)
        QApplication::restoreOverrideCursor();
    *m_parts.busy = false;
    setMenusEnabled(true);
}

void MainWindowHost::setMenusEnabled(bool enabled)
{
    m_parts.fileMenu->menuAction()->setEnabled(enabled);
    m_parts.helpMenu->menuAction()->setEnabled(enabled);
}

void MainWindowHost::playSound(const QString& file)
{
    m_parts.sound->play(file);
}

void MainWindowHost::waitUntilActive()
{
    m_parts.attention->WaitUntilActive();
}

} // namespace pellam
