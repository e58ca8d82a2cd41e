/*
 * Lists the drives with their lower-case letters as item data and raises driveChanged() for real
 * changes of drive. It listens to activated, which Qt emits for picks by the user only, so index
 * changes made in code stay silent unless setDrive() raises the signal itself. m_announced holds
 * the letter of the last settled selection, against which onActivated() tells a new pick from a
 * repeated one.
 */
#include "ui/DriveComboBox.h"

#include <QStyle>

namespace pellam {

namespace {

constexpr int LetterRole = Qt::UserRole;

class Quiet
{
public:
    explicit Quiet(int& counter) : m_counter(counter) { ++m_counter; }
    ~Quiet() { --m_counter; }

private:
    int& m_counter;
};

} // namespace

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    connect(this, &QComboBox::activated, this, &DriveComboBox::onActivated);
    rebuild();
}

void DriveComboBox::rebuild()
{
    Quiet quiet(m_quiet);
    clear();
    const QList<Drive> drives = Drives::all();
    for (const Drive& d : drives)
        addItem(iconForType(d.type), d.entryText(), QVariant(QString(d.letter.toLower())));
    // A combo box selects an entry by itself when an empty list gets its first one, so the
    // selection has to be cleared after the filling.
    setCurrentIndex(-1);
    m_announced = QChar();
}

QChar DriveComboBox::letterAt(int index) const
{
    const QString letter = itemData(index, LetterRole).toString();
    return letter.isEmpty() ? QChar() : letter.at(0);
}

QChar DriveComboBox::drive() const
{
    return currentIndex() < 0 ? QChar() : letterAt(currentIndex());
}

int DriveComboBox::indexOfDrive(QChar letter) const
{
    const QChar wanted = letter.toLower();
    // Entries that name no drive have a null letter too; without this check a null request would
    // match one of them.
    if (wanted.isNull())
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (letterAt(i) == wanted)
            return i;
    }
    return -1;
}

bool DriveComboBox::addDrive(QChar letter)
{
    const QChar wanted = letter.toLower();
    if (indexOfDrive(wanted) >= 0)
        return true;
    const QList<Drive> drives = Drives::all();
    for (const Drive& d : drives) {
        if (d.letter.toLower() != wanted)
            continue;
        int at = 0;
        // Stops at the first entry that names no drive or whose letter is not below the wanted
        // one: adding d to a, c, e inserts at index 2.
        while (at < count() && !letterAt(at).isNull() && letterAt(at) < wanted)
            ++at;
        Quiet quiet(m_quiet);
        insertItem(at, iconForType(d.type), d.entryText(), QVariant(QString(wanted)));
        return true;
    }
    return false;
}

bool DriveComboBox::setDrive(QChar letter)
{
    const int index = indexOfDrive(letter);
    if (index < 0)
        return false;
    if (currentIndex() >= 0 && letterAt(currentIndex()) == letterAt(index))
        return true;
    {
        Quiet quiet(m_quiet);
        setCurrentIndex(index);
    }
    // Recorded before the signal, so that a slot sees a settled state and a later pick of the same
    // drive stays silent.
    m_announced = letterAt(index);
    emit driveChanged();
    return true;
}

void DriveComboBox::clearSelection()
{
    Quiet quiet(m_quiet);
    setCurrentIndex(-1);
    m_announced = QChar();
}

void DriveComboBox::removeEntry(int index)
{
    Quiet quiet(m_quiet);
    removeItem(index);
    // Removing the selected entry makes the combo box move its selection, so the letter is taken
    // from whatever is selected now.
    m_announced = drive();
}

void DriveComboBox::removeEntriesIf(const std::function<bool(QChar letter, int type)>& remove)
{
    // Runs backwards because a removal shifts the entries after it, which have been checked by
    // then.
    for (int i = count() - 1; i >= 0; --i) {
        const QChar letter = letterAt(i);
        if (letter.isNull())
            continue;
        if (remove(letter, Drives::typeOf(letter)))
            removeEntry(i);
    }
}

void DriveComboBox::addPlaceholder(const QString& text)
{
    Quiet quiet(m_quiet);
    addItem(text);
}

QIcon DriveComboBox::iconForType(int type) const
{
    switch (type) {
    case DriveRemovable:
        return style()->standardIcon(QStyle::SP_DriveFDIcon, nullptr, this);
    case DriveRemote:
        return style()->standardIcon(QStyle::SP_DriveNetIcon, nullptr, this);
    case DriveCdRom:
        return style()->standardIcon(QStyle::SP_DriveCDIcon, nullptr, this);
    default:
        return style()->standardIcon(QStyle::SP_DriveHDIcon, nullptr, this);
    }
}

void DriveComboBox::onActivated(int index)
{
    // A pick by the user (mouse, keys or wheel). Picking the drive that was
    // shown already is no change.
    const QChar letter = letterAt(index);
    if (letter == m_announced)
        return;
    m_announced = letter;
    emit driveChanged();
}

} // namespace pellam
