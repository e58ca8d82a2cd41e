/*
 * Shows a folder as the path from its root down, one line per level, followed by its subfolders,
 * with the full path of each line as item data. A double click or Enter leads through openLine()
 * to setDirectory(), which checks the folder, rebuilds the lines with fill() and remembers the
 * folder for its drive. If the folder changed, the linked file list is switched before
 * directoryChanged() is raised, so that listeners find both lists in step. A refused folder leaves
 * the list as it was.
 */
#include "ui/FolderListBox.h"

#include "ui/CurrentFolders.h"
#include "drives/Drives.h"
#include "ui/FileListBox.h"
#include "ui/ListItemDelegate.h"
#include "host/MessageBoxes.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

namespace pellam {

namespace {

constexpr int PathRole = Qt::UserRole;

QString cleanFolder(const QString& path)
{
    // Brings a path to one spelling, so that folders can be compared as text: "/a/b/../c/" becomes
    // "/a/c".
    return QDir::cleanPath(QDir(path).absolutePath());
}

bool lessIgnoringCase(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

} // namespace

FolderListBox::FolderListBox(QWidget* parent)
    : QListWidget(parent), m_delegate(new ListItemDelegate(this))
{
    m_delegate->setLineHeight(16);
    m_delegate->setIndentStep(8);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
    // A deep or long path scrolls into view sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

bool FolderListBox::isReadableFolder(const QString& path)
{
    const QFileInfo info(path);
    // On a folder, read permission allows listing the names and execute permission allows reaching
    // the entries, so both are required.
    return info.isDir() && info.isReadable() && info.isExecutable();
}

bool FolderListBox::setDirectory(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString folder = cleanFolder(path);
    if (!isReadableFolder(folder))
        return false;
    // Compared before m_directory is overwritten. Opening the same folder again refreshes the
    // lines but neither reads the file list nor raises the signal.
    const bool changed = folder != m_directory;
    m_directory = folder;
    fill(true);
    CurrentFolders::remember(m_directory);
    if (changed) {
        if (m_fileList)
            (void)m_fileList->setDirectory(m_directory);
        emit directoryChanged(m_directory);
    }
    return true;
}

QString FolderListBox::highlightedDirectory() const
{
    const QListWidgetItem* item = currentItem();
    return item ? item->data(PathRole).toString() : m_directory;
}

bool FolderListBox::rescan()
{
    if (m_directory.isEmpty())
        return false;
    const bool readable = isReadableFolder(m_directory);
    // When the folder can no longer be read, the lines of its path stay, so that the user can
    // still open a parent folder from them.
    fill(readable);
    return readable;
}

void FolderListBox::setFileList(FileListBox* fileList)
{
    m_fileList = fileList;
    // A file list linked after the folder was set catches up at once.
    if (m_fileList && !m_directory.isEmpty())
        (void)m_fileList->setDirectory(m_directory);
}

void FolderListBox::setItemHeight(int pixels)
{
    m_delegate->setLineHeight(pixels);
    doItemsLayout();
}

int FolderListBox::itemHeight() const
{
    return m_delegate->lineHeight();
}

QString FolderListBox::rootOf(const QString& path) const
{
    const std::optional<Drive> drive = Drives::ofPath(path);
    if (!drive)
        return QStringLiteral("/");
    const QString root = cleanFolder(drive->root);
    // The drive's root is used only when the path begins with it as text, because fill() cuts
    // root.size() characters off the front of the folder.
    if (root == QLatin1String("/") || path == root || path.startsWith(root + QLatin1Char('/')))
        return root;
    return QStringLiteral("/");
}

void FolderListBox::fill(bool withSubfolders)
{
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon, nullptr, this);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon, nullptr, this);

    // The path from the root down: the root line shows the root as it is
    // written, each further line one folder name.
    const QString root = rootOf(m_directory);
    QStringList levels{root};
    // With root /mnt/usb and folder /mnt/usb/a/b this is "/a/b". The lines are then /mnt/usb, a
    // and b at levels 0, 1 and 2, and the subfolders get level 3.
    QString below = m_directory.mid(root.size());
    const QStringList names = below.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString walked = root;
    QStringList paths{root};
    for (const QString& name : names) {
        walked =
            walked.endsWith(QLatin1Char('/')) ? walked + name : walked + QLatin1Char('/') + name;
        levels.append(name);
        paths.append(walked);
    }
    QListWidgetItem* openLine = nullptr;
    for (int level = 0; level < levels.size(); ++level) {
        auto* item = new QListWidgetItem(openIcon, levels.at(level), this);
        item->setData(PathRole, paths.at(level));
        item->setData(ListItemDelegate::LevelRole, level);
        item->setToolTip(paths.at(level));
        // After the loop this is the last line of the path, the open folder itself; the root line
        // alone guarantees that there is one.
        openLine = item;
    }

    if (withSubfolders) {
        QStringList subfolders =
            QDir(m_directory).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
        std::sort(subfolders.begin(), subfolders.end(), lessIgnoringCase);
        const QString base =
            m_directory.endsWith(QLatin1Char('/')) ? m_directory : m_directory + QLatin1Char('/');
        for (const QString& name : subfolders) {
            auto* item = new QListWidgetItem(closedIcon, name, this);
            item->setData(PathRole, base + name);
            item->setData(ListItemDelegate::LevelRole, levels.size());
            item->setToolTip(base + name);
        }
    }
    // Until the highlight moves, highlightedDirectory() thus returns the open folder.
    setCurrentItem(openLine);
    fitLineWidth();
}

void FolderListBox::fitLineWidth()
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, m_delegate->naturalWidth(option, indexFromItem(item(i))));
    // A new layout is needed only when the widest line has changed.
    if (widest == m_delegate->lineWidth())
        return;
    m_delegate->setLineWidth(widest);
    doItemsLayout();
}

void FolderListBox::changeEvent(QEvent* event)
{
    // The base class goes first, so that the view has taken over the new font or style before the
    // lines are measured with it.
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitLineWidth();
}

void FolderListBox::openLine(QListWidgetItem* item)
{
    if (!item)
        return;
    // A copy is needed, since a successful setDirectory() clears the list and deletes the item
    // while the path is still in use.
    const QString path = item->data(PathRole).toString();
    if (!setDirectory(path))
        ShowError(path + QStringLiteral(" is not accessible.\n"));
}

void FolderListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidgetItem* item = itemAt(event->position().toPoint());
    QListWidget::mouseDoubleClickEvent(event);
    openLine(item);
}

void FolderListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openLine(currentItem());
        // Accepted and not passed on, so that Enter opens the folder without also pressing the
        // default button of an enclosing dialog.
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace pellam
