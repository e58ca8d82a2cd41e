#pragma once

#include <QString>

namespace pellam {

// Everything a split or join engine does to the user goes through its host:
// the main window, the command-line mode, or a test's scripted host.
class EngineHost
{
public:
    virtual ~EngineHost() = default;

    // The four message boxes; they return the button numbers of MessageBoxes.h.
    virtual int showInfo(const QString& text) = 0;
    virtual int askOkCancel(const QString& text) = 0;
    virtual int showError(const QString& text) = 0;
    virtual int askYesNo(const QString& text) = 0;

    // The resting text of the status pane, shown at once.
    virtual void setStatusText(const QString& text) = 0;
    // The lit parts (0 to 20) of the progress bar, shown at once.
    virtual void setProgress(int litParts) = 0;
    // Handles pending window events (diskette engines, once per block).
    virtual void processEvents() = 0;
    // Minimises the application.
    virtual void minimize() = 0;
    // Busy state: busy cursor, the busy flag, File and Help menus disabled.
    virtual void enterBusy() = 0;
    virtual void leaveBusy() = 0;
    // Plays a wave file asynchronously; the default sound when it cannot.
    virtual void playSound(const QString& file) = 0;
    // Flashes until the main window is active, then returns.
    virtual void waitUntilActive() = 0;

    // A disk is complete, every file of it on the device: the medium at
    // `root` may be taken out, as `text` tells the user. `inSlot`: the medium
    // is mounted in a slot (a USB stick, a memory card), where the desktop
    // would not know that it may be pulled out. The window shows the text in
    // the status pane until the next question is answered, for media in a
    // slot only (a diskette drive's pane keeps the run's own texts); a
    // terminal prints it. Nothing by default.
    virtual void mediumComplete(const QString& root, const QString& text, bool inSlot)
    {
        Q_UNUSED(root);
        Q_UNUSED(text);
        Q_UNUSED(inSlot);
    }

    // Bytes copied so far of `total`, told after every block. The window
    // shows only the 20-part bar; a terminal shows bytes, speed and time left.
    virtual void setBytesDone(qint64 done, qint64 total)
    {
        Q_UNUSED(done);
        Q_UNUSED(total);
    }

    // A refusal for want of room on the drive that holds `folder`: `text` is
    // the message the window shows; a terminal adds the figures behind it.
    virtual int showSpaceError(const QString& text, const QString& folder, qint64 needed,
                               qint64 available)
    {
        Q_UNUSED(folder);
        Q_UNUSED(needed);
        Q_UNUSED(available);
        return showError(text);
    }

    // A failure on a file: `text` is the message the window shows; a terminal
    // adds the file and the system's reason below its first line.
    virtual int showFileError(const QString& text, const QString& path, const QString& reason)
    {
        Q_UNUSED(path);
        Q_UNUSED(reason);
        return showError(text);
    }

    // Whether the run should stop now (a terminal's interrupt or termination
    // signal). Engines ask between blocks and then clean up as on a failure.
    virtual bool stopRequested() { return false; }
};

} // namespace pellam
