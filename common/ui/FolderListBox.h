#pragma once

#include <QListWidget>

namespace pellam {

class FileListBox;
class ListItemDelegate;

// The folder list: the open folder's path from its drive's root down, one
// line per level, indented, with open-folder icons, then the subfolders of
// the open folder with closed-folder icons, sorted by name without regard to
// case. Hidden (dot) folders are not listed.
//
// A double click on a line, or Enter on the highlighted line, opens that
// folder; a single click only highlights it. A folder that cannot be opened
// that way is reported with ShowError and the list stays where it was.
//
// Paths are native: a drive's root is its Drive::root ("/" or "/mnt/x"),
// and no path ends in "/" except "/" itself. A path that lies on no drive of
// the table is shown from "/" down. A line too long for the list scrolls
// into view sideways.
class FolderListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit FolderListBox(QWidget* parent = nullptr);

    // Opens `path`. Returns false, changing nothing, when the folder (or the
    // drive that holds it) cannot be read: that is the input/output error of
    // this list, and the caller must handle it. On success the linked file
    // list follows and directoryChanged() is raised when the folder differs
    // from the one open before.
    [[nodiscard]] bool setDirectory(const QString& path);
    // The open folder; empty before the first successful setDirectory().
    QString directory() const { return m_directory; }
    // The folder of the highlighted line (the open folder when none).
    QString highlightedDirectory() const;

    // Reads the open folder again (subfolders may have come or gone).
    // Returns false when it can no longer be read; the path lines then stay
    // and no subfolders are shown.
    [[nodiscard]] bool rescan();

    // The file list that shows the files of the open folder.
    void setFileList(FileListBox* fileList);
    FileListBox* fileList() const { return m_fileList; }

    void setItemHeight(int pixels);
    int itemHeight() const;

    // Whether a folder can be opened and listed.
    static bool isReadableFolder(const QString& path);

signals:
    void directoryChanged(const QString& directory);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fill(bool withSubfolders);
    // Makes every line as wide as the widest needs, which sets how far the
    // list scrolls sideways.
    void fitLineWidth();
    void openLine(QListWidgetItem* item);
    QString rootOf(const QString& path) const;

    QString m_directory;
    FileListBox* m_fileList = nullptr;
    ListItemDelegate* m_delegate;
};

} // namespace pellam
