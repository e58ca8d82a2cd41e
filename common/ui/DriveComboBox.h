#pragma once

#include "drives/Drives.h"

#include <QComboBox>

#include <functional>

namespace pellam {

// A drop-down list of the drive table, one entry per drive with an icon of
// its type and the text Drive::entryText() ("c: [system]", "e: server:/share",
// "a:"). Created filled, with no entry selected.
//
// driveChanged() is raised when the user picks another drive and when
// setDrive() selects one; a drive that is selected already is not selected
// again and raises nothing. Other changes of the selection made by the
// program (clearSelection, removing entries, setPlaceholder) are quiet.
class DriveComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit DriveComboBox(QWidget* parent = nullptr);

    // Fills the list afresh from the drive table; no entry is selected.
    void rebuild();

    // The letter (lower case) of the entry at `index`; a null QChar for an
    // entry that names no drive, such as "None Detected".
    QChar letterAt(int index) const;
    // The letter of the selected entry; null when none or no drive is selected.
    QChar drive() const;
    // The index of the entry of a letter (either case), -1 when not listed.
    int indexOfDrive(QChar letter) const;

    // Selects the entry of `letter` (either case) and raises driveChanged(),
    // unless that drive is selected already. Returns false, changing
    // nothing, when no entry has that letter.
    bool setDrive(QChar letter);

    // Adds the entry of a drive of the drive table that the list leaves out
    // (a CD-ROM drive on a hard-drive list, say), in letter order, quietly;
    // true when the drive is listed afterwards.
    bool addDrive(QChar letter);

    // Leaves no entry selected, quietly.
    void clearSelection();
    // Deletes the entry at `index`, quietly.
    void removeEntry(int index);
    // Walks the entries from the last to the first and deletes each whose
    // drive type (asked afresh from the drive table) `remove` accepts; the
    // letter is passed in lower case.
    void removeEntriesIf(const std::function<bool(QChar letter, int type)>& remove);
    // Adds an entry that names no drive (such as "None Detected"), quietly.
    void addPlaceholder(const QString& text);

    // The icon shown for a drive type.
    QIcon iconForType(int type) const;

signals:
    void driveChanged();

private:
    void onActivated(int index);

    int m_quiet = 0;
    QChar m_announced;
};

} // namespace pellam
