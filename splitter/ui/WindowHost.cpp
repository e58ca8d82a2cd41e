/*
 * Passes the engine's requests on to the main window and the message box functions. The busy calls
 * work as a pair around an engine's run, and processEvents keeps the window alive in between.
 */
#include "WindowHost.h"

#include "AttentionSignals.h"
#include "LedProgressBar.h"
#include "MessageBoxes.h"
#include "SoundPlayer.h"
#include "TFrmMain.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace kardel {

int WindowHost::showInfo(const QString& text)
{
    return pellam::ShowInfo(text);
}

int WindowHost::askOkCancel(const QString& text)
{
    return pellam::AskOkCancel(text);
}

int WindowHost::showError(const QString& text)
{
    return pellam::ShowError(text);
}

int WindowHost::askYesNo(const QString& text)
{
    return pellam::AskYesNo(text);
}

void WindowHost::setStatusText(const QString& text)
{
    // The text is stored as well as shown, so the window still has it after something else has
    // used the status pane.
    m_window.StatusText = text;
    m_window.ShowStatusText(text);
}

void WindowHost::setProgress(int litParts)
{
    m_window.StatProgress->setLitParts(litParts);
}

void WindowHost::processEvents()
{
    if (m_eventsHook)
        m_eventsHook();
    QCoreApplication::processEvents();
}

void WindowHost::minimize()
{
    m_window.showMinimized();
}

void WindowHost::enterBusy()
{
    // Override cursors form a stack in Qt, so this call needs exactly one leaveBusy to match it,
    // or the wait cursor stays.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_window.Busy = true;
    m_window.MnuFile->menuAction()->setEnabled(false);
    m_window.MnuHelp->menuAction()->setEnabled(false);
}

void WindowHost::leaveBusy()
{
    QApplication::restoreOverrideCursor();
    m_window.Busy = false;
    m_window.MnuFile->menuAction()->setEnabled(true);
    m_window.MnuHelp->menuAction()->setEnabled(true);
}

void WindowHost::playSound(const QString& file)
{
    m_window.soundPlayer()->play(file);
}

void WindowHost::waitUntilActive()
{
    m_window.attention()->WaitUntilActive();
}

} // namespace kardel
