#pragma once

#include "joiner/engine/InfoFileSelection.h"

#include <QMainWindow>

class QFrame;
class QHeaderView;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace pellam {
class AttentionSignals;
class BusyInputLock;
class DriveComboBox;
class DropHelper;
class FileListBox;
class FolderListBox;
class LedProgressBar;
class MainWindowHost;
class RaisedLabel;
class SoundPlayer;
class StatusBarPanes;
} // namespace pellam

namespace tovrin {

// Tovrin's main window. On the source side the user finds the info file of a
// split set: on the "Floppy Drive" page (the last diskette of a set, found
// with Scan) or on the "Hard Drive" page (a drive, a folder and the info
// files in it). Selecting an info file reads it and shows the name, size and
// segment count of the file the set holds. On the destination side the user
// picks the folder that receives the joined file; the Join command joins
// from diskettes or from a folder according to the source page.
//
// The window is the join engines' host: their messages, status texts,
// progress, busy state, sounds and waits go through it.
class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // `arguments` are the command-line arguments after the program name; the
    // first one, when it names an existing file, is selected at start-up.
    explicit TFrmMain(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // The smallest size the window can be given.
    static constexpr int MinWidth = 606;
    static constexpr int MinHeight = 403;
    // The narrowest the "Drive/Folder" and "File" columns may be.
    static constexpr int HeaderMinSplit = 120;
    static constexpr int HeaderMinFile = 100;

    // Whether a widget library of this version draws flat tool bars: 4.70
    // and later ("4.72.3110.0", "6.4.2"); an empty text is no version.
    static bool ComctlFlatFor(const QString& versionText);
    // The file whose version decides it.
    static QString widgetLibraryFile();

    // Program-wide state.
    bool Busy = false;
    bool Loading = false;
    QString StatusText;
    int LastHeight = 0;
    int LastWidth = 0;
    bool ComctlFlat = false;
    qint64 TotalSize = 0;
    bool SkipNextListChange = false;
    QChar LastFloppyDrive;
    QChar LastSourceDrive;
    QChar LastDestDrive;
    QString LastSourceFolder;

    // Tool bar and menu.
    QToolBar* ToolBarMain;
    QToolButton* SBJoin;
    QToolButton* SBOptions;
    QToolButton* SBHelp;
    QToolButton* SBExit;
    QMenu* MnuFile;
    QAction* MnuFileJoin;
    QAction* MnuFileOptions;
    QAction* MnuFileSep2;
    QAction* MnuFileExit;
    QMenu* MnuHelp;
    QAction* MnuHelpTopics;
    QAction* MnuHelpSep1;
    QAction* MnuHelpAbout;

    // Source panel.
    QFrame* PnlSourceBack;
    pellam::RaisedLabel* LblSelectSource;
    QFrame* PnlSourceFrame;
    QTabWidget* PgeSource;
    QWidget* TabFD;
    QWidget* TabHD;
    pellam::DriveComboBox* ComboSrcFD;
    QPushButton* BtnFloppyScan;
    pellam::FileListBox* FileListSrcFD;
    pellam::RaisedLabel* LblFloppyInfo1;
    QLabel* LblFloppyInfo2;
    QLabel* LblFloppyInfo3;
    QLabel* LblFloppyInfo4;
    QHeaderView* HeaderSource;
    pellam::DriveComboBox* ComboSrcHD;
    pellam::FolderListBox* DirListSrcHD;
    pellam::FileListBox* FileListSrcHD;
    QLabel* LblFileName;
    QLineEdit* TxtFileName;
    QLabel* LblFileSize;
    QLabel* LblFSizeData;
    QLabel* LblSegType;
    QLabel* LblSegData;

    // Destination panel.
    QFrame* PnlDestBack;
    pellam::RaisedLabel* LblSelectDest;
    QFrame* PnlDestFrame;
    pellam::DriveComboBox* ComboDestHD;
    pellam::FolderListBox* DirListDestHD;
    QFrame* PnlFreeHDSpace;
    QLabel* LblHDFree;
    QLabel* LblHDFreeData;

    // Status bar and the attention timer.
    pellam::StatusBarPanes* StatusBar;
    QLabel* StatText;
    pellam::LedProgressBar* StatProgress;
    QTimer* TimerMain;

    // The nothing-selected state: no set, Join disabled.
    void ResetSelection();
    // Reads the info file selected in `sender` (FileListSrcFD or
    // FileListSrcHD) and shows its set, or refuses it.
    void FileSelected(pellam::FileListBox* sender);
    // Selects a dropped file or the file named on the command line.
    void SelectSourceFile(const QString& path);
    // The free space of the destination drive, in LblHDFreeData.
    void ShowFreeSpace();
    // Shows a hint's long part in the status pane; StatusText when empty.
    void DisplayHint(const QString& hint);

    // The info file of the selected set; empty when none is selected.
    QString selectedInfoPath() const { return m_selection.infoPath; }
    // The help contents the window opens (F1, Help).
    QString helpFile() const { return m_helpFile; }
    // Whether the tool bar has been made flat (on the first activation).
    bool toolBarFlat() const { return m_toolBarFlat; }
    pellam::AttentionSignals* attentionSignals() const { return m_attention; }
    pellam::SoundPlayer* soundPlayer() const { return m_sound; }

    // The engines' host.

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The parts of FormCreate: the first-run values and the stored placement;
    // the drives that each drive list keeps. The parts of ApplySettings: the
    // stored floppy drive (its file list empty until a Scan), the source
    // folder, the destination folder.
    // The commands, the lists' changes and F1 bound to their handlers.
    void connectHandlers();
    void placeWindow();
    void filterDriveLists();
    void applySourceFloppy();
    void applySourceFolder();
    void applyDestinationFolder();
    void buildMenuAndToolBar();
    void buildSourcePanel(QWidget* parent);
    // The source panel's two pages: the floppy drive with its Scan, the hard
    // drive's folder and file lists under their header.
    void buildFloppyPage();
    void buildHardDrivePage();
    void buildDestPanel(QWidget* parent);
    void fitTextsToFont();
    void fitToDesignSize();

    void FormCreate(const QStringList& arguments);
    void ApplySettings();
    void RestorePlacement();
    void FormActivate();
    void FormClose();
    void FormResize();
    void HeaderSourceSectionResize();
    void setHeaderSplit(int width);
    void setSourcePage(QWidget* page);
    void ShowSegType();

    void SBJoinClick();
    void MnuFileOptionsClick();
    void SBHelpClick();
    void SBExitClick();
    void MnuFileExitClick();
    void MnuHelpAboutClick();

    void ComboSrcFDChange();
    void BtnFloppyScanClick();
    void ComboSrcHDChange();
    void DirListSrcHDChange();
    void FileListSrcHDChange();
    void ComboDestHDChange();
    void PgeSourceChange();

    void showSelection(const SetSelection& selection);
    // The root folder of a drive; empty when there is no such drive.
    static QString rootOf(QChar drive);
    // The first drive of a list whose root can be read; the first entry's
    // drive when none can.
    static QChar firstReadableDrive(const pellam::DriveComboBox* list);
    bool fillFloppyList(QChar drive);
    int findEntry(pellam::FileListBox* list, const QString& fileName) const;

    SetSelection m_selection;
    QString m_helpFile;
    bool m_toolBarFlat = false;
    bool m_settingPage = false;
    bool m_inHeaderRule = false;
    pellam::AttentionSignals* m_attention;
    pellam::SoundPlayer* m_sound;
    pellam::MainWindowHost* m_host = nullptr;
    pellam::BusyInputLock* m_inputLock = nullptr;
    pellam::DropHelper* m_drops = nullptr;
};

} // namespace tovrin
