#pragma once

#include <QChar>
#include <QString>

namespace pellam {

// The current folder of each drive, as the program last moved into it with a
// folder or file list. A list that is switched to another drive opens that
// drive's current folder: its root until the program has been elsewhere on it.
class CurrentFolders
{
public:
    // Notes `folder` as the current folder of the drive that holds it.
    static void remember(const QString& folder);
    // The current folder of the drive with this letter (either case): the
    // folder last remembered when it still lies on the drive, else the
    // drive's root; empty when there is no such drive.
    static QString of(QChar letter);
    // Forgets every remembered folder (tests).
    static void forgetAll();
};

} // namespace pellam
