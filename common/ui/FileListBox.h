#pragma once

#include <QListWidget>

class QFileIconProvider;

namespace pellam {

class ListItemDelegate;

// The file list: the files (not folders, not hidden dot-files) of one folder
// whose names match the mask, with their long names, sorted by name without
// regard to case, optionally with their icons.
//
// The mask is one or more wildcard patterns separated by ';' ("*.KDL",
// "*.ZIP;*.EXE"); letters match without regard to case, and "*.*" matches
// every file, with or without an extension.
//
// Signals, in this order when the user selects an entry:
//   clicked()  the user clicked an entry or pressed a selection key (arrows,
//              Home, End, Page Up/Down) with an entry selected, also when
//              the entry selected stays the same;
//   changed()  after every reading of the folder and after such a selection.
// Selecting an entry from the program (setSelectedIndex) raises neither.
class FileListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit FileListBox(QWidget* parent = nullptr);

    // Shows the files of `folder`. Returns false when the folder cannot be
    // read (the input/output error of this list; the list is then empty).
    [[nodiscard]] bool setDirectory(const QString& folder);
    QString directory() const { return m_directory; }
    // Shows the current folder of a drive (see CurrentFolders) when the list
    // showed another drive before; reads the folder it shows again when it
    // shows that drive already. False when the folder cannot be read.
    [[nodiscard]] bool setDrive(QChar letter);
    // The letter of the drive of the folder shown; null when none.
    QChar drive() const;

    // Sets the mask and reads the folder again.
    void setMask(const QString& mask);
    QString mask() const { return m_mask; }
    // Whether `fileName` matches `mask` by the rules above.
    static bool matchesMask(const QString& fileName, const QString& mask);

    // Reads the folder again: no entry is selected afterwards and changed()
    // is raised. Returns false (the list then empty) when the folder cannot
    // be read, for instance because its drive has gone.
    [[nodiscard]] bool rescan();

    // Empties the list (no folder read, no signal).
    void clearEntries();
    // Empties the list and shows one entry that names no file, such as
    // "No .KDL files found".
    void showPlaceholder(const QString& text);

    // The selected entry, -1 for none; selecting from the program is quiet.
    int selectedIndex() const;
    void setSelectedIndex(int index);
    // The name (without folder) of an entry, and of the selected entry.
    QString fileName(int index) const;
    QString selectedFileName() const;
    // The full path of an entry, and of the selected entry; empty for none.
    QString filePath(int index) const;
    QString selectedFilePath() const;
    // The short (8.3) form of the selected file's path.
    QString selectedShortPath() const;

    void setShowIcons(bool show);
    bool showIcons() const { return m_showIcons; }
    void setItemHeight(int pixels);
    int itemHeight() const;

    // The width in pixels of a text in the list's font.
    int textWidth(const QString& text) const;
    // The widest entry text, plus 20 when icons are shown, plus 5: the
    // horizontal extent that lets every entry be scrolled into view.
    int fittingHorizontalExtent() const;
    // The width in pixels over which the list can be scrolled sideways; 0
    // (the start) means no sideways scrolling.
    void setHorizontalExtent(int pixels);
    int horizontalExtent() const;

signals:
    void clicked();
    void changed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool read();
    void applyIcons();
    void onSelectionChanged();
    // Raises clicked() and changed() for a click or key that selected the
    // entry selected before, unless they were raised since `announcedBefore`.
    void announceAgain(int announcedBefore);

    QString m_directory;
    QString m_mask = QStringLiteral("*.*");
    bool m_showIcons = false;
    bool m_byUser = false;
    int m_lastSelected = -1;
    int m_announced = 0; // counts the clicked() signals raised
    ListItemDelegate* m_delegate;
    QFileIconProvider* m_iconProvider = nullptr;
};

} // namespace pellam
