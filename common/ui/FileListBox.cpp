/*
 * Reads one folder into a single-selection list and tells selections made by the user from those
 * made in code. read() empties the list, filters and sorts the names and stores each full path as
 * item data; its callers then raise changed(), whether or not the reading worked. The mouse and
 * key handlers set m_byUser around the base class call, and onSelectionChanged() raises signals
 * only under that flag. A running count of announcements lets announceAgain() supply the signals
 * when a click or key left the selection as it was.
 */
#include "ui/FileListBox.h"

#include "ui/CurrentFolders.h"
#include "drives/Drives.h"
#include "ui/FolderListBox.h"
#include "ui/ListItemDelegate.h"
#include "setformat/ShortNames.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>

#include <algorithm>

namespace pellam {

namespace {

constexpr int PathRole = Qt::UserRole;

// Names that differ only in case fall back to the case-sensitive order, which keeps the result the
// same on each reading: "A.txt", "a.txt", "B.txt".
bool lessIgnoringCase(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

bool matchesPattern(const QString& fileName, const QString& pattern)
{
    // "*.*" and "*" take every file, as they always have on the platform the
    // masks come from, also names without any dot.
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
        return true;
    // The converted expression is anchored at both ends, so a pattern has to cover the whole name:
    // "*.KDL" takes "a.kdl" but not "a.kdl.bak".
    const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(pattern),
                                        QRegularExpression::CaseInsensitiveOption);
    return expression.match(fileName).hasMatch();
}

} // namespace

FileListBox::FileListBox(QWidget* parent)
    : QListWidget(parent), m_delegate(new ListItemDelegate(this))
{
    m_delegate->setLineHeight(16);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QListWidget::itemSelectionChanged, this, &FileListBox::onSelectionChanged);
}

bool FileListBox::setDirectory(const QString& folder)
{
    // An empty folder stays empty, since QDir would take an empty path for the working directory.
    // The new folder is kept even when reading it fails, so a later rescan() tries the same one.
    m_directory = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
    const bool ok = read();
    if (ok)
        CurrentFolders::remember(m_directory);
    emit changed();
    return ok;
}

QChar FileListBox::drive() const
{
    if (m_directory.isEmpty())
        return QChar();
    const std::optional<Drive> d = Drives::ofPath(m_directory);
    return d ? d->letter.toLower() : QChar();
}

bool FileListBox::setDrive(QChar letter)
{
    if (!drive().isNull() && drive() == letter.toLower())
        return rescan();
    const QString folder = CurrentFolders::of(letter);
    // No drive has this letter. The old folder is dropped as well, so that a later rescan() fails
    // instead of bringing back the files of the previous drive.
    if (folder.isEmpty()) {
        m_directory.clear();
        clearEntries();
        emit changed();
        return false;
    }
    return setDirectory(folder);
}

void FileListBox::setMask(const QString& mask)
{
    m_mask = mask;
    // Before a folder is set the mask is only stored; the first setDirectory() applies it.
    if (!m_directory.isEmpty())
        (void)rescan();
}

bool FileListBox::matchesMask(const QString& fileName, const QString& mask)
{
    // An empty mask, or one made of semicolons only, yields no patterns and so matches no file.
    // Spaces around a pattern are trimmed below, so "*.ZIP; *.EXE" works too.
    const QStringList patterns = mask.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& pattern : patterns) {
        if (matchesPattern(fileName, pattern.trimmed()))
            return true;
    }
    return false;
}

bool FileListBox::rescan()
{
    const bool ok = read();
    emit changed();
    return ok;
}

bool FileListBox::read()
{
    // Emptied before the folder is checked, so that a failed reading leaves no stale entries
    // behind.
    clearEntries();
    if (m_directory.isEmpty() || !FolderListBox::isReadableFolder(m_directory))
        return false;

    const QDir dir(m_directory);
    QStringList names;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files, QDir::NoSort);
    for (const QFileInfo& info : entries) {
        if (matchesMask(info.fileName(), m_mask))
            names.append(info.fileName());
    }
    std::sort(names.begin(), names.end(), lessIgnoringCase);
    // The root folder ends in a slash already; adding another would turn "/a.txt" into "//a.txt".
    const QString base =
        m_directory.endsWith(QLatin1Char('/')) ? m_directory : m_directory + QLatin1Char('/');
    for (const QString& name : std::as_const(names)) {
        // Constructing the item with the list as parent appends it and makes the list its owner,
        // so the sorted order becomes the row order.
        auto* item = new QListWidgetItem(name, this);
        item->setData(PathRole, base + name);
    }
    applyIcons();
    return true;
}

void FileListBox::clearEntries()
{
    // onSelectionChanged() does not run while signals are blocked, which is why m_lastSelected is
    // reset by hand.
    const QSignalBlocker blocker(this);
    clear();
    setCurrentRow(-1);
    m_lastSelected = -1;
    // clear() with blocked signals leaves the view to catch up on its own.
    viewport()->update();
}

void FileListBox::showPlaceholder(const QString& text)
{
    clearEntries();
    // The entry gets no path, and by that fileName(), filePath() and applyIcons() know it from a
    // file.
    addItem(text);
}

int FileListBox::selectedIndex() const
{
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : row(items.first());
}

void FileListBox::setSelectedIndex(int index)
{
    const QSignalBlocker blocker(this);
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentRow(-1);
    } else {
        setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    }
    // Brought up to date here because the blocked signal skips onSelectionChanged(). With a stale
    // value, the user's next move to the old row would look like no change there.
    m_lastSelected = selectedIndex();
    viewport()->update();
}

QString FileListBox::fileName(int index) const
{
    const QListWidgetItem* it = item(index);
    return it && !it->data(PathRole).toString().isEmpty() ? it->text() : QString();
}

QString FileListBox::selectedFileName() const
{
    return fileName(selectedIndex());
}

QString FileListBox::filePath(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->data(PathRole).toString() : QString();
}

QString FileListBox::selectedFilePath() const
{
    return filePath(selectedIndex());
}

QString FileListBox::selectedShortPath() const
{
    const QString path = selectedFilePath();
    return path.isEmpty() ? QString() : shortPathOf(path);
}

void FileListBox::setShowIcons(bool show)
{
    if (m_showIcons == show)
        return;
    m_showIcons = show;
    applyIcons();
}

void FileListBox::applyIcons()
{
    if (m_showIcons && !m_iconProvider)
        m_iconProvider = new QFileIconProvider;
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* it = item(i);
        const QString path = it->data(PathRole).toString();
        // Switching icons off overwrites each icon with an empty one.
        it->setIcon(m_showIcons && !path.isEmpty() ? m_iconProvider->icon(QFileInfo(path))
                                                   : QIcon());
    }
}

void FileListBox::setItemHeight(int pixels)
{
    m_delegate->setLineHeight(pixels);
    // The view goes on using the row heights it laid out before until it is told to lay out again.
    doItemsLayout();
}

int FileListBox::itemHeight() const
{
    return m_delegate->lineHeight();
}

int FileListBox::textWidth(const QString& text) const
{
    return fontMetrics().horizontalAdvance(text);
}

int FileListBox::fittingHorizontalExtent() const
{
    // With a widest text of 120 pixels the result is 125, or 145 with icons; an empty list gives 5
    // or 25.
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, textWidth(item(i)->text()));
    if (m_showIcons)
        widest += 20;
    return widest + 5;
}

void FileListBox::setHorizontalExtent(int pixels)
{
    m_delegate->setLineWidth(std::max(0, pixels));
    doItemsLayout();
}

int FileListBox::horizontalExtent() const
{
    return m_delegate->lineWidth();
}

void FileListBox::mousePressEvent(QMouseEvent* event)
{
    // Taken before the base class runs, because the press may select another entry and announce it
    // from onSelectionChanged(); a changed count afterwards shows that it did.
    const int announcedBefore = m_announced;
    m_byUser = true;
    QListWidget::mousePressEvent(event);
    m_byUser = false;
    // A click on an entry counts also when that entry was selected already.
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        announceAgain(announcedBefore);
}

void FileListBox::mouseMoveEvent(QMouseEvent* event)
{
    // Moving with the button held can carry the selection along, which counts as the user's doing.
    // A move within the same entry is no new click, so nothing is announced again.
    m_byUser = true;
    QListWidget::mouseMoveEvent(event);
    m_byUser = false;
}

void FileListBox::keyPressEvent(QKeyEvent* event)
{
    const int announcedBefore = m_announced;
    m_byUser = true;
    QListWidget::keyPressEvent(event);
    m_byUser = false;
    // So does a selection key that leaves the selected entry where it was.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        announceAgain(announcedBefore);
        break;
    default:
        break;
    }
}

void FileListBox::announceAgain(int announcedBefore)
{
    // If row 2 is clicked while selected, the count stays at, say, 7 and the signals are raised
    // here. A click on row 3 has already raised it to 8 in onSelectionChanged(), and a second
    // announcement is skipped.
    if (m_announced != announcedBefore || selectedIndex() < 0)
        return;
    ++m_announced;
    emit clicked();
    emit changed();
}

void FileListBox::onSelectionChanged()
{
    const int selected = selectedIndex();
    // Changes from code, deselections and repeats of the same row only update the record.
    if (!m_byUser || selected < 0 || selected == m_lastSelected) {
        m_lastSelected = selected;
        return;
    }
    // Stored before the signals are raised: a slot may read the folder again, which resets
    // m_lastSelected to -1, and a later assignment would overwrite that.
    m_lastSelected = selected;
    ++m_announced;
    emit clicked();
    emit changed();
}

} // namespace pellam
