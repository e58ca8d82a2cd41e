// The main window's start-up, placement, commands and window events.

#include "splitter/ui/TFrmMain.h"

#include "ui/AccessibleNames.h"
#include "ui/AttentionSignals.h"
#include "ui/BusyInputLock.h"
#include "ui/DriveComboBox.h"
#include "ui/DropHelper.h"
#include "ui/FileListBox.h"
#include "ui/FilterComboBox.h"
#include "ui/FolderListBox.h"
#include "splitter/ui/HelpFile.h"
#include "splitter/ui/SplitSignals.h"
#include "ui/HelpWindow.h"
#include "ui/HomeFolder.h"
#include "ui/LedProgressBar.h"
#include "ui/MainWindowHost.h"
#include "host/MessageBoxes.h"
#include "ui/Pictures.h"
#include "ui/ScreenSize.h"
#include "setformat/ShortNames.h"
#include "ui/SoundPlayer.h"
#include "splitter/engine/SplitPlan.h"
#include "splitter/engine/SplitRequest.h"
#include "splitter/engine/SplitToDiskettes.h"
#include "splitter/engine/SplitToFolder.h"
#include "splitter/engine/SplitterSettings.h"
#include "ui/StatusBarPanes.h"
#include "ui/SystemInfo.h"
#include "splitter/ui/TDlgOptions.h"
#include "ui/TFrmAbout.h"
#include "setformat/TextConv.h"
#include "splitter/ui/ToolBarStyle.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

using namespace pellam;

namespace kardel {

namespace {

// Builds the main window, restores its stored placement and settings, and turns the planned file
// and the chosen destination into a split request for the engines. The constructor makes the
// controls and connects them before the start-up step fills the drive lists and applies the stored
// settings, since those steps set off the connected handlers. Two flags are shared throughout:
// Loading marks controls being filled by code, and Busy turns away the split, options and close
// commands. A file from the command line or a drop takes one common path that sets drive, folder
// and file in turn. Closing the window stores its placement for the next start.
const QString kReady = QStringLiteral("Ready");
const QString kNoneDetected = QStringLiteral("None Detected");
// Has to equal the custom entry of segmentSizeItems() letter for letter: applySegmentSize compares
// it with regard to case before it enables the custom size box.
const QString kCustom = QStringLiteral("Custom");

// Knows lower-case letters only: 'b' gives true, 'B' gives false. The drive lists have to hand
// over their letters in lower case for the filters in BuildDriveLists to work.
bool isFirstTwoLetters(QChar letter)
{
    return letter == QLatin1Char('a') || letter == QLatin1Char('b');
}

// The folder of a drive's root, empty when the drive is not in the table.
QString rootOf(QChar letter)
{
    const std::optional<Drive> drive = Drives::byLetter(letter);
    return drive ? drive->root : QString();
}

} // namespace

// The order matters. The panels must exist before connectHandlers and FormCreate use their
// controls, and FormCreate must run before the host is built, because it creates m_attention,
// which the host is given.
TFrmMain::TFrmMain(const QStringList& arguments, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Kardel"));
    setWindowIcon(Pictures::icon(QLatin1String(Pictures::Kardel)));
    // The controls are placed for a small dialog font.
    QFont small = font();
    // Set in pixels rather than points, so the text does not grow with the screen's logical DPI
    // and outgrow the fixed places of the controls.
    small.setPixelSize(11);
    setFont(small);

    createMenu();
    createToolBar();
    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("PnlClient"));
    setCentralWidget(m_central);
    createSourcePanel(m_central);
    createDestPanel(m_central);
    StatusBar = new StatusBarPanes(this);
    setStatusBar(StatusBar);
    StatText = StatusBar->textPane();
    StatProgress = StatusBar->progressBar();
    m_sound = new SoundPlayer(this);

    resize(designSize());
    setMinimumSize(designSize());
    // eventFilter does the work for both: a resize of the central widget lays the window out
    // again, and the custom size box reports there that it has lost the focus.
    m_central->installEventFilter(this);
    TxtCustom->installEventFilter(this);
    connectHandlers();
    nameUnnamedControls(this);
    FormCreate(arguments);

    MainWindowParts parts;
    parts.window = this;
    // Busy and StatusText go over by address, so the host works on this window's own members and
    // must not outlive them.
    parts.busy = &Busy;
    parts.statusText = &StatusText;
    parts.statusBar = StatusBar;
    parts.progress = StatProgress;
    parts.fileMenu = MnuFile;
    parts.helpMenu = MnuHelp;
    parts.sound = m_sound;
    parts.attention = m_attention;
    m_host = new MainWindowHost(parts);
}

TFrmMain::~TFrmMain()
{
    // A destructor's body runs before the members and the child widgets are destroyed, so the host
    // goes while everything it was given pointers to still exists.
    delete m_host;
}

void TFrmMain::connectHandlers()
{
    connect(ToolBtnSplit, &QToolButton::clicked, this, &TFrmMain::ToolBtnSplitClick);
    connect(MnuFileSplit, &QAction::triggered, this, &TFrmMain::ToolBtnSplitClick);
    connect(ToolBtnOptions, &QToolButton::clicked, this, &TFrmMain::MnuFileOptionsClick);
    connect(MnuFileOptions, &QAction::triggered, this, &TFrmMain::MnuFileOptionsClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TFrmMain::ToolBtnHelpClick);
    connect(MnuHelpTopics, &QAction::triggered, this, &TFrmMain::ToolBtnHelpClick);
    connect(ToolBtnExit, &QToolButton::clicked, this, &TFrmMain::ToolBtnExitClick);
    connect(MnuFileExit, &QAction::triggered, this, &TFrmMain::MnuFileExitClick);
    connect(MnuHelpAbout, &QAction::triggered, this, &TFrmMain::MnuHelpAboutClick);
    // The button and the menu item flip their own state before they report
    // the click; the handler flips the pair from the state they had before.
    connect(ToolBtn8Dot3, &QToolButton::clicked, this, [this](bool checked) {
        // Example: the button is off and gets clicked, so it is already on and `checked` is true.
        // The menu item is set to false, the old state; the handler then flips it to true and
        // copies that to the button. setChecked sends toggled, not clicked or triggered, so the
        // two do not set each other off.
        MnuFile8Dot3->setChecked(!checked);
        ToolBtn8Dot3Click();
    });
    connect(MnuFile8Dot3, &QAction::triggered, this, [this](bool checked) {
        MnuFile8Dot3->setChecked(!checked);
        ToolBtn8Dot3Click();
    });
    connect(ToolBtnShowIcons, &QToolButton::clicked, this, [this](bool checked) {
        MnuFileShowIcons->setChecked(!checked);
        ToolBtnShowIconsClick();
    });
    connect(MnuFileShowIcons, &QAction::triggered, this, [this](bool checked) {
        MnuFileShowIcons->setChecked(!checked);
        ToolBtnShowIconsClick();
    });

    connect(ComboSource, &DriveComboBox::driveChanged, this, &TFrmMain::ComboSourceChange);
    connect(BtnSrcRefresh, &QPushButton::clicked, this, &TFrmMain::BtnSrcRefreshClick);
    connect(DirListSource, &FolderListBox::directoryChanged, this, &TFrmMain::DirListSourceChange);
    connect(FileListSource, &FileListBox::clicked, this, &TFrmMain::FileListSourceClick);
    connect(FileListSource, &FileListBox::changed, this, &TFrmMain::FileListSourceChange);
    connect(FilterSource, &FilterComboBox::filterChanged, this, &TFrmMain::FilterSourceChange);
    connect(ComboDestHD, &DriveComboBox::driveChanged, this, &TFrmMain::ComboDestHDChange);
    // A pick of the size shown already counts as a change too.
    connect(ComboSegment, &QComboBox::currentIndexChanged, this, &TFrmMain::ComboSegmentChange);
    // Picking a different size sends both signals, so ComboSegmentChange runs twice for one pick
    // and has to bear being repeated.
    connect(ComboSegment, &QComboBox::activated, this, &TFrmMain::ComboSegmentChange);
    connect(TxtCustom, &QLineEdit::textChanged, this, &TFrmMain::TxtCustomChange);
    connect(HeaderSource, &QHeaderView::sectionResized, this, [this](int section) {
        if (section == 0)
            HeaderSourceSectionResize();
    });

    // F1 anywhere in the window opens the help contents.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setObjectName(QStringLiteral("ShortcutHelp"));
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &TFrmMain::ToolBtnHelpClick);
}

// Runs inside the constructor with the handlers already connected. Default settings are written
// before RestorePlacement reads them, and the drive lists are built before ApplySettings looks up
// stored drives in them.
void TFrmMain::FormCreate(const QStringList& arguments)
{
    // No system here reports the Windows 95 family.
    PlatformTag = QStringLiteral("NT");
    // Only decided here; FormShow changes the tool bar when the window is first shown.
    ComctlFlat = isFlatToolBarVersion(GetFileVersionText(widgetLibraryFile()));
    Loading = true;
    Busy = false;

    // The hint handler is event() (status tips); the lock keeps input away
    // from every window of the program while Busy is set.
    m_inputLock = new BusyInputLock(&Busy, this);
    // A dropped file takes the same path as one named on the command line, with the same checks on
    // its drive.
    m_drops = new DropHelper(this, [this](const QString& path) { SelectSourceFile(path); });
    m_attention = new AttentionSignals(this, true);

    StatusText = kReady;
    ShowStatusText(StatusText);

    if (isFirstRun()) {
        // The placement takes top, left, height, width, which is not QRect's own order of x, y,
        // width, height. Swapping a pair would still compile.
        const QRect g = geometry();
        WriteDefaultSettings(WindowPlacement{g.top(), g.left(), g.height(), g.width(),
                                             HeaderSource->sectionSize(0)});
    }
    RestorePlacement();
    BuildDriveLists();
    {
        // clear() and addItems() change the current index, which would call ComboSegmentChange on
        // a half-filled list. ApplySettings picks the real entry afterwards.
        const QSignalBlocker quiet(ComboSegment);
        ComboSegment->clear();
        ComboSegment->addItems(segmentSizeItems());
    }
    Loading = false;
    ApplySettings();

    // Entry 0 is the program's own name. This comes after ApplySettings so that the named file's
    // folder replaces the stored one; done earlier, the stored folder would replace it and
    // ClearPlan would drop the plan.
    if (arguments.size() > 1 && namesExistingFile(arguments.at(1)))
        SelectSourceFile(QFileInfo(arguments.at(1)).absoluteFilePath());
}

// Tries the path as written first and goes through the folder only when nothing has that path. An
// existing folder is refused at once, without the search for a short name.
bool TFrmMain::namesExistingFile(const QString& path)
{
    const QFileInfo file(path);
    if (file.exists())
        return !file.isDir();
    // A short 8.3 name (LONGFI~1.ZIP) names the file of its folder that the
    // short-name generator gives that name, as a short alias would.
    const QDir folder = file.absoluteDir();
    if (!folder.exists())
        return false;
    // Hidden and system files are asked for by name because QDir leaves them out otherwise, and an
    // argument may name one.
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        // The comparison regards case, so the argument must be spelled as shortPathOf spells the
        // name. SelectSourceFile compares short names the same way, so the two agree on what
        // matches.
        if (QFileInfo(shortPathOf(entry.absoluteFilePath())).fileName() == file.fileName())
            return true;
    }
    return false;
}

// Stored bounds are used only when the screen has the size it had when they were stored, as they
// could lie outside a different one. Otherwise the window gets its design size in the middle: a
// 600 by 400 window on a 1280 by 1024 screen goes to 340, 312.
void TFrmMain::RestorePlacement()
{
    const QSize screen = ScreenSize::current();
    const QSize desktop = storedDesktopSize(keys::WindowSettings);
    if (desktop.height() == screen.height() && desktop.width() == screen.width()) {
        const QRect bounds = storedBounds(keys::WindowSettings, geometry());
        // A stored size below the minimum is raised to it: a stored width of 500 with a minimum of
        // 600 gives 600. The position is taken as stored.
        setGeometry(bounds.left(), bounds.top(), std::max(bounds.width(), minimumWidth()),
                    std::max(bounds.height(), minimumHeight()));
        const int split = storedHeaderSplit(keys::WindowSettings, HeaderSource->sectionSize(0));
        // Fitted by the column rule once the header has its new width.
        m_inColumnRule = true;
        // resizeSection sends sectionResized, which leads to HeaderSourceSectionResize. The flag
        // is up for just this call and must come down again, or later drags of the column by the
        // user would look like this one.
        HeaderSource->resizeSection(0, split);
        m_inColumnRule = false;
    } else {
        const QSize size = designSize();
        setGeometry(QRect(
            QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2),
            size));
    }
    // Done last in both cases, so that the bounds set above are the normal ones the window returns
    // to when it is no longer maximized.
    if (storedMaximized(keys::WindowSettings))
        setWindowState(windowState() | Qt::WindowMaximized);
}

// Each list is rebuilt and then loses the drives that do not suit it. Removable drives a and b
// leave the source and hard-drive lists, while fixed and CD-ROM drives leave the diskette list. A
// removable drive e is taken out of none of the three.
void TFrmMain::BuildDriveLists()
{
    ComboSource->rebuild();
    ComboSource->clearSelection();
    ComboSource->removeEntriesIf(
        [](QChar letter, int type) { return type == DriveRemovable && isFirstTwoLetters(letter); });

    ComboDestFD->rebuild();
    ComboDestFD->clearSelection();
    ComboDestFD->removeEntriesIf(
        [](QChar, int type) { return type == DriveFixed || type == DriveCdRom; });
    if (ComboDestFD->count() == 0) {
        ComboDestFD->addPlaceholder(kNoneDetected);
        ComboDestFD->setCurrentIndex(0);
        // The disabled state also serves as the mark for "no drive": ToolBtnSplitClick passes it
        // on to splitToDiskettes. The placeholder text alone would not tell.
        ComboDestFD->setEnabled(false);
    }

    ComboDestHD->rebuild();
    ComboDestHD->clearSelection();
    ComboDestHD->removeEntriesIf([](QChar letter, int type) {
        return type == DriveCdRom || (type == DriveRemovable && isFirstTwoLetters(letter));
    });
    if (ComboDestHD->count() > 0) {
        ComboDestHD->setDrive(ComboDestHD->letterAt(0));
    } else {
        // Nothing to split into: said as plainly as on the diskette page.
        ComboDestHD->addPlaceholder(kNoneDetected);
        ComboDestHD->setCurrentIndex(0);
        // Read later as "no hard drive": applyFolderDestination then leaves the page alone, and
        // ToolBtnSplitClick shows an error instead of splitting.
        ComboDestHD->setEnabled(false);
        DirListDest->setEnabled(false);
    }
}

// Runs at start-up and again after the options dialog is accepted, so it must work on controls
// already in use. Any caller that wants a file chosen has to choose it afterwards, because the
// plan is cleared at the end.
void TFrmMain::ApplySettings()
{
    // Cleared inside applySourceFolder, not here: the steps after that one run with Loading
    // already false. Moving applySourceFolder further down would keep the handlers in the loading
    // state for longer.
    Loading = true;
    const bool icons = showFileIcons();
    FileListSource->setShowIcons(icons);
    ToolBtnShowIcons->setChecked(icons);
    MnuFileShowIcons->setChecked(icons);
    const bool shortNames = dosNames();
    ToolBtn8Dot3->setChecked(shortNames);
    MnuFile8Dot3->setChecked(shortNames);
    applySourceFolder();
    LoadSourceFilters();
    applyDisketteDestination();
    applyFolderDestination();
    ShowFreeSpace();
    applySegmentSize();
    PageDest->setCurrentWidget(destinationMedia() == Media::Diskettes ? TabDestFD : TabDestHD);
    ClearPlan();
}

void TFrmMain::applySourceFolder()
{
    // Source drive and folder: the stored folder when it still exists on a
    // listed drive, else the user's home folder when a listed drive holds
    // it, else the first drive's root.
    const QString storedSource = sourceFolder();
    const std::optional<Drive> sourceDrive =
        storedSource.isEmpty() ? std::nullopt : Drives::ofPath(storedSource);
    // Existing is not enough: the drive must also be in the source list. A folder on a drive that
    // BuildDriveLists took out is passed over, and the home folder is tried next.
    const bool useStoredSource = !storedSource.isEmpty() && QFileInfo(storedSource).isDir() &&
                                 sourceDrive && ComboSource->indexOfDrive(sourceDrive->letter) >= 0;
    const std::optional<HomeFolder> sourceHome =
        useStoredSource ? std::nullopt : HomeFolder::on(*ComboSource);
    // Stays null when the list has no drives at all; the drive and the folder are then both left
    // unset.
    QChar letter;
    QString folder;
    if (useStoredSource) {
        letter = sourceDrive->letter;
        folder = storedSource;
    } else if (sourceHome) {
        letter = sourceHome->letter;
        folder = sourceHome->folder;
    } else if (ComboSource->count() > 0) {
        letter = ComboSource->letterAt(0);
        folder = rootOf(letter);
    }
    if (!letter.isNull())
        ComboSource->setDrive(letter);
    // The drive boxes answer changes again from here on: the destination
    // drive set below is checked and its free space shown.
    Loading = false;
    // Emptied while the folder changes and filled in again below, so the old folder is not taken
    // for the current one in between.
    m_lastSourceFolder.clear();
    m_lastSourceDrive = ComboSource->drive();
    // The retry is limited to a stored or home folder. In the remaining case `folder` is already
    // the drive's root, and trying it again would only repeat the failure.
    if (!folder.isEmpty() && !DirListSource->setDirectory(folder) &&
        (useStoredSource || sourceHome)) {
        // The folder exists but cannot be listed: its drive's root.
        (void)DirListSource->setDirectory(rootOf(letter));
    }
    // Read back from the list instead of taken from `folder`, since after a failed change the list
    // may stand at the root.
    m_lastSourceFolder = DirListSource->directory();
}

void TFrmMain::applyDisketteDestination()
{
    // Diskette drive: the stored entry, else the first one.
    const QString floppy = floppyDrive();
    // Index 0 stands when nothing matches, which covers a stored drive that is no longer there.
    // The match is on the entry's shown text, the same text a split request carries as its
    // diskette drive.
    int floppyIndex = 0;
    for (int i = 0; i < ComboDestFD->count(); ++i) {
        if (ComboDestFD->itemText(i).compare(floppy, Qt::CaseInsensitive) == 0) {
            floppyIndex = i;
            break;
        }
    }
    if (ComboDestFD->count() > 0) {
        const QChar floppyLetter = ComboDestFD->letterAt(floppyIndex);
        // An entry without a drive letter cannot be chosen by letter, so it is chosen by its
        // position.
        if (floppyLetter.isNull())
            ComboDestFD->setCurrentIndex(floppyIndex);
        else
            ComboDestFD->setDrive(floppyLetter);
    }
    ChkErase->setChecked(eraseDiskettes());
}

void TFrmMain::applyFolderDestination()
{
    // Hard-drive destination: the stored folder when it still exists on a
    // listed drive, else the user's home folder when a listed drive holds
    // it, else the first drive's root.
    if (ComboDestHD->isEnabled()) {
        // Reached only when BuildDriveLists left at least one drive in the list, so letterAt(0)
        // below has an entry to read. The drive is set before the folder in each branch, and a
        // folder that cannot be opened gives way to that drive's root.
        const QString storedDest = destinationFolder();
        const std::optional<Drive> destDrive =
            storedDest.isEmpty() ? std::nullopt : Drives::ofPath(storedDest);
        const std::optional<HomeFolder> destHome = HomeFolder::on(*ComboDestHD);
        if (!storedDest.isEmpty() && QFileInfo(storedDest).isDir() && destDrive &&
            ComboDestHD->indexOfDrive(destDrive->letter) >= 0) {
            ComboDestHD->setDrive(destDrive->letter);
            if (!DirListDest->setDirectory(storedDest))
                (void)DirListDest->setDirectory(rootOf(ComboDestHD->drive()));
        } else if (destHome) {
            ComboDestHD->setDrive(destHome->letter);
            if (!DirListDest->setDirectory(destHome->folder))
                (void)DirListDest->setDirectory(rootOf(ComboDestHD->drive()));
        } else {
            ComboDestHD->setDrive(ComboDestHD->letterAt(0));
            (void)DirListDest->setDirectory(rootOf(ComboDestHD->drive()));
        }
        // Taken from the box after the branches, so it holds the drive that was really settled on,
        // whichever branch ran.
        m_lastDestDrive = ComboDestHD->drive();
    }
}

void TFrmMain::applySegmentSize()
{
    const QString size = defaultSegmentSize();
    {
        // With its signals blocked the box does not call ComboSegmentChange, so the custom size
        // box is enabled or disabled by hand at the end. A stored size that is not in the list
        // falls back to the first entry.
        const QSignalBlocker quiet(ComboSegment);
        int index = 0;
        for (int i = 0; i < ComboSegment->count(); ++i) {
            if (ComboSegment->itemText(i).compare(size, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
        }
        ComboSegment->setCurrentIndex(index);
    }
    // The limit goes in before the text, because QLineEdit cuts text that is too long: a limit of
    // 4 left from earlier would turn 14400 into 1440.
    TxtCustom->setMaxLength(customSizeDigits());
    TxtCustom->setText(IntToText(customSegmentSize()));
    TxtCustom->setEnabled(ComboSegment->currentText() == kCustom);
}

// Sets drive, folder and file in that order, each step depending on the one before. Only a
// removable drive gets a message; an unlisted drive, a folder that cannot be opened or a file
// missing from the list ends the attempt silently.
void TFrmMain::SelectSourceFile(const QString& path)
{
    const QFileInfo file(path);
    const QString fullPath = file.absoluteFilePath();
    const QString folder = file.absolutePath();
    const QString name = file.fileName();
    const std::optional<Drive> drive = Drives::ofPath(fullPath);

    // Checked before the list is searched. Removable drives a and b are not in the list and would
    // otherwise be dropped without a message, while other removable drives are listed and would
    // otherwise be accepted.
    if (drive && drive->type == DriveRemovable) {
        ShowInfo(QStringLiteral("Sorry, but Kardel isn't designed to split files that exist\n") +
                 QStringLiteral("on removable drives (floppy drives, etc)."));
        return;
    }
    if (!drive || ComboSource->indexOfDrive(drive->letter) < 0)
        return;
    ComboSource->setDrive(drive->letter);
    if (!DirListSource->setDirectory(folder))
        return;

    // The long name first, without regard to case.
    for (int i = 0; i < FileListSource->count(); ++i) {
        // This pass covers the whole list before short names are tried, so a file really called
        // LONGFI~1.ZIP wins over one higher up whose generated short name is the same.
        if (FileListSource->fileName(i).compare(name, Qt::CaseInsensitive) == 0) {
            FileListSource->setSelectedIndex(i);
            // Called directly, so a file chosen by code is handled like one the user clicked.
            FileListSourceClick();
            return;
        }
    }
    // Then a short 8.3 name, exactly as written.
    for (int i = 0; i < FileListSource->count(); ++i) {
        const QString shortPath = shortPathOf(FileListSource->filePath(i));
        if (QFileInfo(shortPath).fileName() == name) {
            FileListSource->setSelectedIndex(i);
            FileListSourceClick();
            return;
        }
    }
}

void TFrmMain::ShowStatusText(const QString& text)
{
    StatusBar->setText(text);
}

QString TFrmMain::hintLongPart(const QString& hint)
{
    // Cuts at the first bar only: "Split|Split the file" gives "Split the file", "A|B|C" gives
    // "B|C", and "Split|" gives an empty text.
    const int bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

// Qt sends an empty tip when the pointer leaves a control. The pane then goes back to StatusText,
// which is why a lasting message has to be stored there and not just shown.
void TFrmMain::DisplayHint(const QString& hint)
{
    StatusBar->setText(hint.isEmpty() ? StatusText : hint);
}

// Status tips stop here. QMainWindow would otherwise show them itself as temporary messages over
// the status bar.
bool TFrmMain::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        DisplayHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

// Only watches: every event still goes on to the base class, so the controls keep their normal
// behaviour.
bool TFrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_central)
            FormResize();
        else if (watched == TabDestHD)
            layoutHardDrivePage();
    } else if (event->type() == QEvent::FocusOut && watched == TxtCustom) {
        TxtCustomExit();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TFrmMain::FormShow()
{
    // showEvent comes each time the window is shown, not just the first time; m_toolBarFlat keeps
    // the change to one run.
    if (!ComctlFlat || m_toolBarFlat)
        return;
    m_toolBarFlat = true;
    ToolBarMain->setContentsMargins(2, 2, 2, 2);
    for (QToolButton* button : ToolBarMain->findChildren<QToolButton*>())
        button->setAutoRaise(true);
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    // A split runs inside its command: the window stays until it has ended.
    if (Busy) {
        // The exit commands call close() and so end up here too, which means they are refused
        // during a split as well.
        event->ignore();
        return;
    }
    FormClose();
    if (HelpFile::window())
        HelpFile::window()->close();
    event->accept();
}

void TFrmMain::FormClose()
{
    // A maximized or full-screen window keeps its normal bounds aside.
    const bool maximized = isMaximized();
    const QRect bounds = (maximized || isFullScreen()) ? normalGeometry() : geometry();
    // The screen size is stored beside the bounds because RestorePlacement compares it with the
    // screen of the next start before it trusts them.
    storeClosedWindow(keys::WindowSettings, bounds, HeaderSource->sectionSize(0), maximized,
                      ScreenSize::current());
}

void TFrmMain::ToolBtnSplitClick()
{
    // The menu item leads here as well, so the tool button's enabled state decides for both.
    if (Busy || !ToolBtnSplit->isEnabled() || m_plannedPath.isEmpty())
        return;
    SplitRequest request;
    // Taken from the plan, not from the list's current selection, so that the path belongs with
    // the size and the count that go into the same request.
    request.sourcePath = m_plannedPath;
    request.dosNames = ToolBtn8Dot3->isChecked();
    if (request.dosNames)
        request.shortSourcePath = shortPathOf(request.sourcePath);
    request.sourceSize = SourceSize;
    request.segmentBytes = segmentBytes();
    request.plannedCount = m_plannedCount;
    request.destFolder = DirListDest->directory();
    request.disketteDrive = ComboDestFD->currentText();
    request.eraseDiskettes = ChkErase->isChecked();
    request.platformTag = PlatformTag;
    request.flush = windowFlushPolicy();
    request.digests = recordDigests();
    // The page in front decides which engine gets the request. The fields for both destinations
    // have been filled in by then, whichever page it is.
    const bool toDiskettes = PageDest->currentWidget() == TabDestFD;
    fillSignalsFromSettings(request, toDiskettes ? Media::Diskettes : Media::HardDrive);

    if (toDiskettes) {
        // A split onto diskettes from the window asks for the set's disks
        // only, as it always did: recovery data across disks is the
        // command line's (kardel --recovery N --to-diskettes).
        splitToDiskettes(*m_host, request, ComboDestFD->isEnabled());
    } else if (!ComboDestHD->isEnabled() || request.destFolder.isEmpty()) {
        // Shown when BuildDriveLists found no usable hard drive, or when the folder list has no
        // folder to offer.
        m_host->showError(QStringLiteral("Cannot split file to a hard drive because no drive\n"
                                         "is available to hold the split files.\n\n"
                                         "If you want to split the file to floppy diskettes,\n"
                                         "select 'Floppy Diskette' for the destination."));
    } else {
        // An empty file has no bytes to rebuild: it is split without.
        request.recovery = request.sourceSize > 0 ? recoverySlices() : 0;
        splitToHardDrive(*m_host, request);
    }
    // Reached when the engine returns, whatever the outcome. The member is set along with the
    // pane, or the next hint to end would bring back an old text.
    StatusText = kReady;
    ShowStatusText(StatusText);
}

void TFrmMain::MnuFileOptionsClick()
{
    if (Busy)
        return;
    // Kept by name, not by row: ApplySettings may open another folder and the list is scanned
    // again, so the old row could be a different file.
    const QString remembered = FileListSource->selectedFileName();
    TDlgOptions dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Opens the stored source folder again and clears the plan. The remembered name is then looked
    // for in that folder, and choosing it anew makes up for the lost plan; if it is not there, no
    // file is chosen.
    ApplySettings();
    (void)FileListSource->rescan();
    if (remembered.isEmpty())
        return;
    for (int i = 0; i < FileListSource->count(); ++i) {
        if (FileListSource->fileName(i).compare(remembered, Qt::CaseInsensitive) == 0) {
            FileListSource->setSelectedIndex(i);
            FileListSourceClick();
            return;
        }
    }
}

void TFrmMain::ToolBtnHelpClick()
{
    HelpFile::showContents();
}

void TFrmMain::ToolBtnExitClick()
{
    close();
}

void TFrmMain::MnuFileExitClick()
{
    close();
}

void TFrmMain::MnuHelpAboutClick()
{
    TFrmAbout about(QStringLiteral("Kardel"), Pictures::icon(QLatin1String(Pictures::Kardel)),
                    this);
    about.exec();
}

void TFrmMain::ToolBtn8Dot3Click()
{
    // The menu item holds the state and the button copies it, so the pair ends up equal even if it
    // was not before. Nothing is stored here: the next ApplySettings puts both back to the stored
    // setting.
    MnuFile8Dot3->setChecked(!MnuFile8Dot3->isChecked());
    ToolBtn8Dot3->setChecked(MnuFile8Dot3->isChecked());
}

void TFrmMain::ToolBtnShowIconsClick()
{
    // Kept by row, as the folder stays the same here. A negative row means no file was selected,
    // and then nothing is selected after the new scan either.
    const int selected = FileListSource->selectedIndex();
    MnuFileShowIcons->setChecked(!MnuFileShowIcons->isChecked());
    ToolBtnShowIcons->setChecked(MnuFileShowIcons->isChecked());
    FileListSource->setShowIcons(ToolBtnShowIcons->isChecked());
    (void)FileListSource->rescan();
    if (selected >= 0)
        FileListSource->setSelectedIndex(selected);
}

} // namespace kardel
