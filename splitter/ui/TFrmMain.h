#pragma once

#include <QMainWindow>
#include <QStringList>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QHeaderView;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;

namespace pellam {
class AttentionSignals;
class BusyInputLock;
class DriveComboBox;
class DropHelper;
class FileListBox;
class FilterComboBox;
class FolderListBox;
class LedProgressBar;
class MainWindowHost;
class RaisedLabel;
class SoundPlayer;
class StatusBarPanes;
} // namespace pellam

namespace kardel {

// The splitter's main window: the source lists on the left, where the user
// chooses the file and sees it planned, the destination pages on the right
// (diskettes or a hard-drive folder), the tool bar, the menu and the status
// bar. The Split command hands over to the engines with this window as their
// host; the window itself copies nothing.
class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // Design size of the area below the menu bar, and of the destination
    // panel's width.
    static constexpr int kDesignClientWidth = 598;
    static constexpr int kDesignClientHeight = 383;
    static constexpr int kDestPanelWidth = 212;

    // `arguments` as the program got them; the first one after the program
    // name, when it names an existing file, is chosen at start-up.
    explicit TFrmMain(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // Program-wide state.
    bool Busy = false;
    bool Loading = false;
    QString PlatformTag;
    QString StatusText;
    bool ComctlFlat = false;
    qint64 SourceSize = 0;

    // The host that the engines talk to.
    pellam::MainWindowHost& host() const { return *m_host; }
    pellam::AttentionSignals* attention() const { return m_attention; }
    pellam::SoundPlayer* soundPlayer() const { return m_sound; }
    // The file the current plan is for (empty without a plan).
    QString plannedFilePath() const { return m_plannedPath; }
    // The window size that the placement restore centres at first start.
    QSize designSize() const;

    // Menu and tool bar.
    QMenuBar* MainMenu1;
    QMenu* MnuFile;
    QAction* MnuFileSplit;
    QAction* MnuFileOptions;
    QAction* MnuFileSep1;
    QAction* MnuFile8Dot3;
    QAction* MnuFileShowIcons;
    QAction* MnuFileSep2;
    QAction* MnuFileExit;
    QMenu* MnuHelp;
    QAction* MnuHelpTopics;
    QAction* MnuHelpSep2;
    QAction* MnuHelpAbout;

    QToolBar* ToolBarMain;
    QToolButton* ToolBtnSplit;
    QToolButton* ToolBtnOptions;
    QToolButton* ToolBtnHelp;
    QToolButton* ToolBtnExit;
    QAction* ToolBtnSep1;
    QToolButton* ToolBtn8Dot3;
    QToolButton* ToolBtnShowIcons;

    // Source side.
    QFrame* PnlSourceBack;
    pellam::RaisedLabel* LblSelectSource;
    QFrame* PnlSourceFrame;
    QHeaderView* HeaderSource;
    pellam::DriveComboBox* ComboSource;
    QPushButton* BtnSrcRefresh;
    pellam::FolderListBox* DirListSource;
    pellam::FileListBox* FileListSource;
    QLabel* LblFileName;
    QLineEdit* TxtFileName;
    QLabel* LblFileType;
    pellam::FilterComboBox* FilterSource;
    QLabel* LblFileSize;
    QLabel* LblFileSizeData;

    // Destination side.
    QFrame* PnlDestBack;
    pellam::RaisedLabel* LblSelectDest;
    QTabWidget* PageDest;
    QWidget* TabDestFD;
    pellam::DriveComboBox* ComboDestFD;
    QCheckBox* ChkErase;
    QGroupBox* GrpFloppyStats;
    QLabel* Img350HD;
    QLabel* Img350DD;
    QLabel* Img525HD;
    QLabel* Img525DD;
    QLabel* Lbl3HD;
    QLabel* Lbl3DD;
    QLabel* Lbl5HD;
    QLabel* Lbl5DD;
    QLabel* Lbl3HDVal;
    QLabel* Lbl3DDVal;
    QLabel* Lbl5HDVal;
    QLabel* Lbl5DDVal;
    QWidget* TabDestHD;
    pellam::DriveComboBox* ComboDestHD;
    pellam::FolderListBox* DirListDest;
    QFrame* PnlFreeHDSpace;
    QLabel* LblHDFreeInfo;
    QLabel* LblHDFreeData;
    QGroupBox* GrpHDOptions;
    QLabel* LblChunkSize;
    QComboBox* ComboSegment;
    QLabel* LblCustomSize;
    QLineEdit* TxtCustom;
    QLabel* LblSegments;
    QLabel* LblSegCnt;

    // Status bar.
    pellam::StatusBarPanes* StatusBar;
    QLabel* StatText;
    pellam::LedProgressBar* StatProgress;

    // Start-up and window.
    void ApplySettings();
    void SelectSourceFile(const QString& path);
    // Whether a command-line argument names an existing file: a file of that
    // path, or one whose generated short 8.3 name the argument's name is.
    static bool namesExistingFile(const QString& path);
    void ShowStatusText(const QString& text);

    // Source selection and planning.
    void ClearPlan();
    void FileListSourceClick();
    void ComboSourceChange();
    void DirListSourceChange();
    void FilterSourceChange();
    void FileListSourceChange();
    void BtnSrcRefreshClick();
    void ComboDestHDChange();
    void ShowFreeSpace();
    void ComboSegmentChange();
    void TxtCustomChange();
    void TxtCustomExit();
    void LoadSourceFilters();

    // Commands.
    void ToolBtnSplitClick();
    void MnuFileOptionsClick();
    void ToolBtnHelpClick();
    void ToolBtnExitClick();
    void MnuFileExitClick();
    void MnuHelpAboutClick();
    void ToolBtn8Dot3Click();
    void ToolBtnShowIconsClick();
    void HeaderSourceSectionResize();

    // The part of a hint shown in the status pane: what follows "|", or the
    // whole hint when it has no "|".
    static QString hintLongPart(const QString& hint);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Construction of the controls and their layout.
    void createMenu();
    void createToolBar();
    void createSourcePanel(QWidget* central);
    void createDestPanel(QWidget* central);
    void createFloppyPage();
    void createHardDrivePage();
    void layoutHardDrivePage();
    void connectHandlers();
    QToolButton* addToolButton(const QString& name, const QString& picture, const QString& hint);
    QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption,
                         const QString& hint);

    // Start-up steps.
    void FormCreate(const QStringList& arguments);
    void FormShow();
    void FormClose();
    void FormResize();
    void RestorePlacement();
    void BuildDriveLists();
    void DisplayHint(const QString& hint);

    // Drive-list helpers.
    bool driveChangeFailed(pellam::DriveComboBox* combo, pellam::FolderListBox* folders,
                           QChar& lastDrive);
    QString segmentText() const;
    qint64 segmentBytes() const;
    // The parts of ApplySettings: the source drive and folder (the stored
    // folder, else the home folder, else the first drive's root; the loading
    // state ends once the drive is set), the diskette drive and its erase
    // box, the destination folder, the segment size.
    void applySourceFolder();
    void applyDisketteDestination();
    void applyFolderDestination();
    void applySegmentSize();
    // The segment count of the plan: kept for the split and shown.
    void showPlannedCount(qint64 count);

    pellam::MainWindowHost* m_host = nullptr;
    pellam::BusyInputLock* m_inputLock = nullptr;
    pellam::DropHelper* m_drops = nullptr;
    pellam::AttentionSignals* m_attention = nullptr;
    pellam::SoundPlayer* m_sound = nullptr;
    QStandardItemModel* m_headerModel = nullptr;
    QWidget* m_central = nullptr;

    QChar m_lastSourceDrive;
    QChar m_lastDestDrive;
    QString m_lastSourceFolder;
    bool m_skipNextListChange = false;
    QString m_plannedPath;
    qint64 m_plannedCount = 0;

    bool m_inColumnRule = false;
    int m_valueLeft = 60;
    int m_refreshWidth = 47;
    bool m_toolBarFlat = false;
};

} // namespace kardel
