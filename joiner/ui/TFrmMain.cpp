/*
 * Builds the joiner's main window, restores its place and last folders, keeps its hand-placed
 * controls in step with its size, and turns a click on Join into a JoinRequest for one of the two
 * engines. The constructor creates the widgets, gives the host pointers to them, connects the
 * handlers, fits the window to its design size and only then runs FormCreate(). Busy is shared
 * with the host and the input lock and keeps commands, drops and closing out during a join.
 * Loading marks settings being applied, and LastWidth and LastHeight hold the size the controls
 * were last fitted to.
 */
#include "joiner/ui/TFrmMain.h"

#include "ui/AccessibleNames.h"
#include "ui/AttentionSignals.h"
#include "ui/BusyInputLock.h"
#include "ui/DriveComboBox.h"
#include "ui/DropHelper.h"
#include "ui/FileListBox.h"
#include "ui/FolderListBox.h"
#include "ui/HomeFolder.h"
#include "joiner/engine/JoinFromDiskettes.h"
#include "joiner/engine/JoinFromFolder.h"
#include "joiner/ui/JoinerHelp.h"
#include "joiner/ui/JoinSignals.h"
#include "joiner/engine/JoinerSettings.h"
#include "ui/LedProgressBar.h"
#include "ui/MainWindowHost.h"
#include "host/MessageBoxes.h"
#include "ui/Pictures.h"
#include "ui/RaisedLabel.h"
#include "ui/ScreenSize.h"
#include "ui/SoundPlayer.h"
#include "ui/StatusBarPanes.h"
#include "ui/SystemInfo.h"
#include "joiner/ui/TDlgOptions.h"
#include "ui/TFrmAbout.h"
#include "setformat/TextConv.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

using namespace pellam;

namespace tovrin {

namespace {

// The working area between the tool bar and the status bar at design size.
constexpr int kDesignWidth = 598;
// At this size the source panel gets 598 - 212 = 386 pixels, the width fitTextsToFont() counts on,
// and the sunken frames end at 28 + 277 = 305, 5 pixels above the lower edge.
constexpr int kDesignWorkHeight = 310;
// The window's position at design.
constexpr int kDesignLeft = 320;
constexpr int kDesignTop = 134;

template <typename T> T* named(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// A hint "short|long": the short part is the tool tip, the long part goes to
// the status pane. A hint without "|" serves for both.
QPair<QString, QString> splitHint(const QString& hint)
{
    // Only the first bar divides: "Join|Join selected file" gives "Join" and "Join selected file",
    // while "|Set Tovrin options" gives an empty short part.
    const int bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {hint, hint};
    return {hint.left(bar), hint.mid(bar + 1)};
}

void setHint(QWidget* widget, const QString& hint)
{
    const auto [shortPart, longPart] = splitHint(hint);
    widget->setToolTip(shortPart);
    // Qt sends the status tip as a QStatusTipEvent while the pointer is over the widget; event()
    // passes it on to the status pane.
    widget->setStatusTip(longPart);
}

void setHint(QAction* action, const QString& hint)
{
    const auto [shortPart, longPart] = splitHint(hint);
    action->setToolTip(shortPart);
    action->setStatusTip(longPart);
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* l = named(new QLabel(text, parent), name);
    // As plain text, a string that looks like markup is shown as it is.
    l->setTextFormat(Qt::PlainText);
    l->adjustSize();
    l->move(x, y);
    return l;
}

// A label of fixed size; never lower than a line of its font.
QLabel* fixedLabel(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* l = named(new QLabel(parent), name);
    l->setTextFormat(Qt::PlainText);
    // Asked for 13 pixels with a font whose lines take 15, the label becomes 15 high, so no text
    // is cut off.
    l->setGeometry(x, y, w, qMax(h, l->fontMetrics().height()));
    return l;
}

RaisedLabel* heading(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* l = named(new RaisedLabel(text, parent), name);
    l->adjustSize();
    l->move(x, y);
    return l;
}

QFrame* panel(QWidget* parent, const char* name, QFrame::Shadow shadow)
{
    auto* frame = named(new QFrame(parent), name);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(shadow);
    return frame;
}

// This and the next two helpers work on differences, so a negative value shrinks the widget or
// moves it back when the window gets smaller.
void growHeight(QWidget* w, int dH)
{
    w->resize(w->width(), w->height() + dH);
}

void growWidth(QWidget* w, int dW)
{
    w->resize(w->width() + dW, w->height());
}

void moveDown(QWidget* w, int dH)
{
    w->move(w->x(), w->y() + dH);
}

} // namespace

// True for version 4.70 and above: "4.70.1" gives major 4 and minor 70 and passes, "4.69" does
// not, and "5" passes by its major number alone. What follows the second dot is ignored, and an
// empty text counts as too old.
bool TFrmMain::ComctlFlatFor(const QString& versionText)
{
    if (versionText.isEmpty())
        return false;
    const int dot = versionText.indexOf(QLatin1Char('.'));
    const QString major = dot < 0 ? versionText : versionText.left(dot);
    const QString rest = dot < 0 ? QString() : versionText.mid(dot + 1);
    const int restDot = rest.indexOf(QLatin1Char('.'));
    const QString minor = restDot < 0 ? rest : rest.left(restDot);
    const int majorNumber = TextToInt(major);
    return majorNumber > 4 || (majorNumber == 4 && TextToInt(minor) > 69);
}

QString TFrmMain::widgetLibraryFile()
{
    // Both %1 marks are replaced by the one argument: major version 6 gives "libQt6Widgets.so.6".
    // The name is appended without a separator, so the folder must end in one.
    return GetSystemDir() + QStringLiteral("libQt%1Widgets.so.%1").arg(QT_VERSION_MAJOR);
}

TFrmMain::TFrmMain(const QStringList& arguments, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Tovrin"));
    setWindowIcon(Pictures::icon(QLatin1String(Pictures::Tovrin)));
    // Without this, a right click would bring up QMainWindow's own menu, which can hide the tool
    // bar.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The controls are placed for a small dialog font, whatever the
    // desktop's font size.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    buildMenuAndToolBar();

    auto* work = new QWidget(this);
    auto* row = new QHBoxLayout(work);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    PnlSourceBack = panel(work, "PnlSourceBack", QFrame::Raised);
    PnlDestBack = panel(work, "PnlDestBack", QFrame::Raised);
    // The destination panel keeps this width and the source panel takes the rest, which is why
    // FormResize() widens controls of the source side only.
    PnlDestBack->setFixedWidth(212);
    row->addWidget(PnlSourceBack, 1);
    row->addWidget(PnlDestBack);
    setCentralWidget(work);
    buildSourcePanel(PnlSourceBack);
    buildDestPanel(PnlDestBack);
    // Needs both panels, since the two headings get one common font size.
    fitTextsToFont();

    StatusBar = new StatusBarPanes(this);
    setStatusBar(StatusBar);
    StatText = StatusBar->textPane();
    StatProgress = StatusBar->progressBar();

    m_attention = new AttentionSignals(this, false);
    TimerMain = m_attention->TimerMain();
    m_sound = new SoundPlayer(this);

    // The host gets the addresses of Busy and StatusText, not copies, so a join and the window
    // work on the same values. The menus, status bar, sound player and signals handed over must
    // exist before this point.
    MainWindowParts parts;
    parts.window = this;
    parts.busy = &Busy;
    parts.statusText = &StatusText;
    parts.statusBar = StatusBar;
    parts.progress = StatProgress;
    parts.fileMenu = MnuFile;
    parts.helpMenu = MnuHelp;
    parts.sound = m_sound;
    parts.attention = m_attention;
    m_host = new MainWindowHost(parts);

    // Connected before FormCreate(), so that the drive and folder changes it makes while applying
    // the settings reach their handlers; the free space is shown that way.
    connectHandlers();
    // Has to come before FormCreate(), which records the size reached here as the one that matches
    // the design places.
    fitToDesignSize();
    nameUnnamedControls(this);
    FormCreate(arguments);
}

void TFrmMain::connectHandlers()
{
    connect(SBJoin, &QToolButton::clicked, this, &TFrmMain::SBJoinClick);
    connect(SBOptions, &QToolButton::clicked, this, &TFrmMain::MnuFileOptionsClick);
    connect(SBHelp, &QToolButton::clicked, this, &TFrmMain::SBHelpClick);
    connect(SBExit, &QToolButton::clicked, this, &TFrmMain::SBExitClick);
    connect(MnuFileJoin, &QAction::triggered, this, &TFrmMain::SBJoinClick);
    connect(MnuFileOptions, &QAction::triggered, this, &TFrmMain::MnuFileOptionsClick);
    connect(MnuFileExit, &QAction::triggered, this, &TFrmMain::MnuFileExitClick);
    connect(MnuHelpTopics, &QAction::triggered, this, &TFrmMain::SBHelpClick);
    connect(MnuHelpAbout, &QAction::triggered, this, &TFrmMain::MnuHelpAboutClick);

    // The tab widget emits currentChanged for changes made by code as well; m_settingPage filters
    // out those of setSourcePage().
    connect(PgeSource, &QTabWidget::currentChanged, this, [this] {
        if (!m_settingPage)
            PgeSourceChange();
    });
    connect(ComboSrcFD, &DriveComboBox::driveChanged, this, &TFrmMain::ComboSrcFDChange);
    connect(BtnFloppyScan, &QPushButton::clicked, this, &TFrmMain::BtnFloppyScanClick);
    // Both file lists lead to the same handler, which is told which list was clicked.
    connect(FileListSrcFD, &FileListBox::clicked, this, [this] { FileSelected(FileListSrcFD); });
    // Emitted for each resizeSection() call too, not just for the user's drag; m_inHeaderRule
    // stops the rule from calling itself.
    connect(HeaderSource, &QHeaderView::sectionResized, this,
            [this] { HeaderSourceSectionResize(); });
    connect(ComboSrcHD, &DriveComboBox::driveChanged, this, &TFrmMain::ComboSrcHDChange);
    connect(DirListSrcHD, &FolderListBox::directoryChanged, this, &TFrmMain::DirListSrcHDChange);
    connect(FileListSrcHD, &FileListBox::changed, this, &TFrmMain::FileListSrcHDChange);
    connect(FileListSrcHD, &FileListBox::clicked, this, [this] { FileSelected(FileListSrcHD); });
    connect(ComboDestHD, &DriveComboBox::driveChanged, this, &TFrmMain::ComboDestHDChange);

    // F1 opens the help contents, whatever control has the focus.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &TFrmMain::SBHelpClick);
}

TFrmMain::~TFrmMain()
{
    // The override cursor belongs to the application, so it would outlast a window destroyed while
    // busy.
    if (Busy)
        QApplication::restoreOverrideCursor();
    // Deleted here in the destructor's body, while the members and child widgets it was given
    // pointers to still exist.
    delete m_host;
}

void TFrmMain::buildMenuAndToolBar()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    MnuFile = named(bar->addMenu(tr("&File")), "MnuFile");
    MnuFileJoin = named(MnuFile->addAction(tr("&Join")), "MnuFileJoin");
    setHint(MnuFileJoin, tr("Join selected file"));
    MnuFileOptions = named(MnuFile->addAction(tr("&Options")), "MnuFileOptions");
    MnuFileOptions->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    setHint(MnuFileOptions, tr("|Set Tovrin options"));
    MnuFileSep2 = named(MnuFile->addSeparator(), "MnuFileSep2");
    MnuFileExit = named(MnuFile->addAction(tr("E&xit")), "MnuFileExit");
    setHint(MnuFileExit, tr("Exit Tovrin"));

    MnuHelp = named(bar->addMenu(tr("&Help")), "MnuHelp");
    MnuHelpTopics = named(MnuHelp->addAction(tr("&Help Topics")), "MnuHelpTopics");
    setHint(MnuHelpTopics, tr("Display on-line help"));
    MnuHelpSep1 = named(MnuHelp->addSeparator(), "MnuHelpSep1");
    MnuHelpAbout = named(MnuHelp->addAction(tr("About")), "MnuHelpAbout");
    MnuHelpAbout->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    setHint(MnuHelpAbout, tr("About Tovrin"));

    ToolBarMain = named(new QToolBar(this), "ToolBarMain");
    ToolBarMain->setMovable(false);
    ToolBarMain->setFloatable(false);
    ToolBarMain->setFixedHeight(28);
    ToolBarMain->setIconSize(QSize(20, 20));
    addToolBar(Qt::TopToolBarArea, ToolBarMain);

    const QStringList images = Pictures::joinerToolBar();
    // Makes one tool button; value() yields an empty name for an index beyond the picture list
    // instead of failing.
    const auto button = [&](const char* name, int image, const QString& hint) {
        auto* b = named(new QToolButton(ToolBarMain), name);
        b->setIcon(Pictures::icon(images.value(image)));
        b->setIconSize(QSize(20, 20));
        b->setFixedSize(24, 24);
        // A click on the tool bar leaves the keyboard focus in the list or field that had it.
        b->setFocusPolicy(Qt::NoFocus);
        setHint(b, hint);
        ToolBarMain->addWidget(b);
        // Raised until the first activation decides whether it turns flat.
        b->setAutoRaise(false);
        return b;
    };
    // The numbers are positions in Pictures::joinerToolBar(), so a change of order there has to be
    // followed here.
    SBJoin = button("SBJoin", 0, tr("Join|Join selected file"));
    SBOptions = button("SBOptions", 1, tr("Options|Set Tovrin options"));
    SBHelp = button("SBHelp", 2, tr("Help|Display on-line help"));
    SBExit = button("SBExit", 3, tr("Exit|Exit Tovrin"));
}

void TFrmMain::buildSourcePanel(QWidget* back)
{
    LblSelectSource = heading(back, "LblSelectSource", tr("Select Source Split File:"), 8, 4);
    PnlSourceFrame = panel(back, "PnlSourceFrame", QFrame::Sunken);
    PnlSourceFrame->setGeometry(6, 28, 374, 277);

    PgeSource = named(new QTabWidget(PnlSourceFrame), "PgeSource");
    PgeSource->setGeometry(6, 6, 362, 205);
    // Both pages start without a parent and pass to the tab widget with addTab().
    TabFD = named(new QWidget, "TabFD");
    TabHD = named(new QWidget, "TabHD");
    PgeSource->addTab(TabFD, tr("Floppy Drive"));
    PgeSource->addTab(TabHD, tr("Hard Drive"));
    // The handlers are not connected yet, so this choice does not run PgeSourceChange().
    PgeSource->setCurrentWidget(TabFD);

    buildFloppyPage();
    buildHardDrivePage();

    // The selected set.
    LblFileName = label(PnlSourceFrame, "LblFileName", tr("Original Name:"), 6, 221);
    // Read-only, but more than display: SBJoinClick() takes the joined file's name from this
    // field.
    TxtFileName = named(new QLineEdit(PnlSourceFrame), "TxtFileName");
    TxtFileName->setReadOnly(true);
    TxtFileName->setGeometry(84, 216, 284, 21);
    nameAfterCaption(TxtFileName, LblFileName->text());
    LblFileSize = label(PnlSourceFrame, "LblFileSize", tr("File Size:"), 6, 240);
    LblFSizeData = fixedLabel(PnlSourceFrame, "LblFSizeData", 84, 240, 284, 13);
    LblSegType = label(PnlSourceFrame, "LblSegType", tr("Diskettes:"), 6, 258);
    LblSegData = fixedLabel(PnlSourceFrame, "LblSegData", 84, 258, 284, 13);
}

void TFrmMain::buildFloppyPage()
{
    // The "Floppy Drive" page.
    ComboSrcFD = named(new DriveComboBox(TabFD), "ComboSrcFD");
    ComboSrcFD->setGeometry(2, 6, 295, 22);
    BtnFloppyScan = named(new QPushButton(tr("Scan"), TabFD), "BtnFloppyScan");
    BtnFloppyScan->setGeometry(305, 6, 47, 22);
    FileListSrcFD = named(new FileListBox(TabFD), "FileListSrcFD");
    FileListSrcFD->setMask(QStringLiteral("*.KDL"));
    FileListSrcFD->setShowIcons(false);
    FileListSrcFD->setItemHeight(18);
    FileListSrcFD->setGeometry(2, 33, 350, 62);
    LblFloppyInfo1 =
        heading(TabFD, "LblFloppyInfo1", tr("To view && select diskette split files:"), 2, 100);
    QFont infoFont = font();
    infoFont.setBold(true);
    LblFloppyInfo1->setFont(infoFont);
    // heading() measured the text in the label's earlier font; the new bold font needs the size
    // taken again.
    LblFloppyInfo1->adjustSize();
    LblFloppyInfo2 =
        label(TabFD, "LblFloppyInfo2",
              tr("- Insert the LAST diskette of the set into your floppy drive"), 2, 122);
    LblFloppyInfo3 =
        label(TabFD, "LblFloppyInfo3", tr("- Select your floppy drive from the list"), 2, 140);
    LblFloppyInfo4 =
        label(TabFD, "LblFloppyInfo4", tr("- Click SCAN to scan the diskette"), 2, 158);
}

void TFrmMain::buildHardDrivePage()
{
    // The "Hard Drive" page.
    HeaderSource = named(new QHeaderView(Qt::Horizontal, TabHD), "HeaderSource");
    // The model has no rows and serves only to give the header its two captions. A view does not
    // own its model, so the header is made its parent.
    auto* columns = new QStandardItemModel(0, 2, HeaderSource);
    columns->setHorizontalHeaderLabels({tr("Drive/Folder"), tr("File")});
    HeaderSource->setModel(columns);
    HeaderSource->setSectionsClickable(false);
    HeaderSource->setSectionsMovable(false);
    HeaderSource->setHighlightSections(false);
    // The header rule works out both widths itself so that they add up to the header's width; a
    // stretching last section would interfere.
    HeaderSource->setStretchLastSection(false);
    HeaderSource->setDefaultAlignment(Qt::AlignCenter);
    // Qt has one minimum for all sections. The wider rule for the first column, HeaderMinSplit, is
    // applied in HeaderSourceSectionResize() and setHeaderSplit().
    HeaderSource->setMinimumSectionSize(HeaderMinFile);
    HeaderSource->setSectionResizeMode(0, QHeaderView::Interactive);
    // Fixed bars only the user from dragging this section; resizeSection() still works, and the
    // rule uses it to give the file column what is left.
    HeaderSource->setSectionResizeMode(1, QHeaderView::Fixed);
    HeaderSource->setGeometry(2, 2, 350, 22);
    HeaderSource->resizeSection(0, 175);
    HeaderSource->resizeSection(1, 175);
    ComboSrcHD = named(new DriveComboBox(TabHD), "ComboSrcHD");
    ComboSrcHD->setGeometry(2, 29, 350, 22);
    DirListSrcHD = named(new FolderListBox(TabHD), "DirListSrcHD");
    DirListSrcHD->setItemHeight(17);
    DirListSrcHD->setGeometry(2, 56, 174, 114);
    FileListSrcHD = named(new FileListBox(TabHD), "FileListSrcHD");
    FileListSrcHD->setMask(QStringLiteral("*.KDL"));
    FileListSrcHD->setShowIcons(false);
    FileListSrcHD->setItemHeight(18);
    FileListSrcHD->setGeometry(176, 56, 174, 114);
    DirListSrcHD->setFileList(FileListSrcHD);
    // The lists have no caption of their own: those of the hard-drive page
    // are named after the column headings above them.
    nameAfterHeadings(HeaderSource);
    nameAfterCaption(FileListSrcFD, tr("Split files"));
    nameAfterCaption(DirListSrcHD, tr("Drive/Folder"));
    nameAfterCaption(FileListSrcHD, tr("File"));
}

void TFrmMain::buildDestPanel(QWidget* back)
{
    LblSelectDest = heading(back, "LblSelectDest", tr("Select Destination Folder:"), 8, 4);
    PnlDestFrame = panel(back, "PnlDestFrame", QFrame::Sunken);
    PnlDestFrame->setGeometry(6, 28, 203, 277);
    ComboDestHD = named(new DriveComboBox(PnlDestFrame), "ComboDestHD");
    ComboDestHD->setGeometry(6, 6, 191, 22);
    DirListDestHD = named(new FolderListBox(PnlDestFrame), "DirListDestHD");
    DirListDestHD->setItemHeight(17);
    DirListDestHD->setGeometry(6, 33, 191, 213);
    nameAfterCaption(DirListDestHD, LblSelectDest->text());
    PnlFreeHDSpace = panel(PnlDestFrame, "PnlFreeHDSpace", QFrame::Raised);
    PnlFreeHDSpace->setGeometry(6, 250, 191, 21);
    LblHDFree = label(PnlFreeHDSpace, "LblHDFree", tr("Free Space:"), 6, 4);
    LblHDFreeData = fixedLabel(PnlFreeHDSpace, "LblHDFreeData", 66, 4, 119, 13);
    // Centred in the pane whatever the font's line height.
    const int line = LblHDFreeData->height();
    // A line of 13 pixels stands at (21 - 13) / 2 = 4, one of 17 pixels at 2. Caption and value
    // use the same height and so stay level.
    LblHDFree->move(6, (21 - line) / 2);
    LblHDFreeData->move(66, (21 - line) / 2);
}

void TFrmMain::fitTextsToFont()
{
    // The two headings share the largest size (at most their own) at which
    // both fit their panels.
    QFont headingFont = LblSelectSource->font();
    // Tries sizes downwards and stops at the first that fits; if none does, 10 pixels is the last
    // one set. A font of 9 pixels or less, or one sized in points (pixelSize() is then -1), skips
    // the loop unchanged.
    for (int pixels = headingFont.pixelSize(); pixels > 9; --pixels) {
        headingFont.setPixelSize(pixels);
        const QFontMetrics metrics(headingFont);
        // Each limit is the panel's width less 8 at the left and 6 at the right: 372 pixels for
        // the source heading, 198 for the destination heading.
        if (metrics.horizontalAdvance(LblSelectSource->displayText()) + 1 <= 386 - 8 - 6 &&
            metrics.horizontalAdvance(LblSelectDest->displayText()) + 1 <= 212 - 8 - 6)
            break;
    }
    for (RaisedLabel* heading : {LblSelectSource, LblSelectDest}) {
        heading->setFont(headingFont);
        heading->adjustSize();
        // Centres the heading in the 28 pixels above the frames: a height of 20 gives y = 4, and
        // one above 28 starts at 0.
        heading->move(heading->x(), qMax(0, (28 - heading->height()) / 2));
    }

    // The values stand right of their captions, whatever the captions' width
    // in the font at hand; their right edges stay.
    int captions = 0;
    for (QLabel* caption : {LblFileName, LblFileSize, LblSegType})
        captions = qMax(captions, caption->x() + caption->sizeHint().width());
    // ShowSegType() switches this caption between two texts. "Diskettes:" is measured by name, so
    // the column holds it whatever the label shows now.
    captions = qMax(captions, LblSegType->x() +
                                  LblSegType->fontMetrics().horizontalAdvance(tr("Diskettes:")));
    // If the widest caption ends at 90, the values move to 96 and lose 12 of their 284 pixels; the
    // right edge stays at 96 + 272 = 84 + 284 = 368. Narrower captions leave the design place, 84.
    const int valueX = qMax(84, captions + 6);
    for (QWidget* value : QList<QWidget*>{TxtFileName, LblFSizeData, LblSegData})
        value->setGeometry(valueX, value->y(), value->width() - (valueX - 84), value->height());

    // The same rule inside the free-space pane, where the right edge is 66 + 119 = 185: a caption
    // ending at 70 puts the value at 76 with a width of 109.
    const int freeX = qMax(66, LblHDFree->x() + LblHDFree->sizeHint().width() + 6);
    LblHDFreeData->setGeometry(freeX, LblHDFreeData->y(), 185 - freeX, LblHDFreeData->height());
}

void TFrmMain::fitToDesignSize()
{
    // The controls stand at their design places for a working area of the
    // design size; the window is given the size that makes it so, whatever
    // the heights of the menu, tool and status bars.
    setGeometry(kDesignLeft, kDesignTop, kDesignWidth, 400);
    // Layouts are otherwise worked out later, and the central widget would still have an old size
    // when it is measured below.
    if (layout())
        layout()->activate();
    // What the bars take: with 70 pixels of menu, tool and status bar, the window becomes 310 + 70
    // = 380 high, leaving the work area its 310.
    const int extraHeight = height() - centralWidget()->height();
    const int extraWidth = width() - centralWidget()->width();
    resize(kDesignWidth + extraWidth, kDesignWorkHeight + extraHeight);
    if (layout())
        layout()->activate();
}

// The order of the steps matters. The size is recorded before the window is placed, because the
// controls move by the difference; the drive lists are reduced before ApplySettings() searches
// them; and the file named on the command line is selected after ApplySettings(), which ends with
// ResetSelection().
void TFrmMain::FormCreate(const QStringList& arguments)
{
    // 1. Flat tool bar with a new enough widget library.
    ComctlFlat = false;
    // If the library file is not found, ComctlFlat stays false and the tool bar keeps its raised
    // buttons.
    const QString library = widgetLibraryFile();
    if (QFileInfo::exists(library))
        ComctlFlat = ComctlFlatFor(GetFileVersionText(library));

    // 2.
    Loading = true;

    // 3.
    m_helpFile = JoinerHelp::topics().contentsFile();

    // 4. Hints (event()), the busy input lock and dropped files.
    Busy = false;
    // The lock receives the address of Busy, so it follows the flag as it changes and has to be
    // told nothing.
    m_inputLock = new BusyInputLock(&Busy, this);
    m_drops = new DropHelper(this, [this](const QString& path) {
        // A file dropped during a join is ignored, so the selection cannot change under it.
        if (!Busy)
            SelectSourceFile(path);
    });

    // 5.
    StatusText = QStringLiteral("Ready");
    // StatusText is the lasting text; DisplayHint() returns to it whenever a hint ends.
    StatusBar->setText(StatusText);

    // 6. The "Drive/Folder" column keeps HeaderMinSplit (setHeaderSplit and
    // the header rule see to it).

    // 7.
    LastHeight = height();
    // The controls stand at their design places for exactly this size. Recorded after a resize
    // instead, the difference would be lost and the controls would no longer fit the window.
    LastWidth = width();
    setMinimumSize(MinWidth, MinHeight);
    // Takes in any growth the minimum size has just forced, and runs the header rule even if the
    // size is unchanged.
    FormResize();

    // 8-10. The first-run values, the stored placement, maximized as it
    // was.
    placeWindow();

    // 11-13. Each drive list keeps the drives of its page.
    filterDriveLists();

    // 14.
    Loading = false;

    // 15.
    ApplySettings();

    // 16.
    if (!arguments.isEmpty() && QFileInfo(arguments.first()).isFile())
        SelectSourceFile(QFileInfo(arguments.first()).absoluteFilePath());

    // 17.
    ShowSegType();
}

void TFrmMain::RestorePlacement()
{
    const QSize desktop = storedDesktopSize(keys::WindowSettings);
    const QSize screen = ScreenSize::current();
    // Stored bounds are used only on a screen of the same size as at the last close, since
    // elsewhere they might lie outside it. Otherwise the current size is kept and centred.
    if (desktop.height() == screen.height() && desktop.width() == screen.width()) {
        const QRect bounds = storedBounds(keys::WindowSettings, geometry());
        setGeometry(bounds.left(), bounds.top(), bounds.width(), bounds.height());
        // A window not yet shown gets its resize event only later, so the controls are fitted by
        // hand. The header must have its new width before the stored split is set on it.
        FormResize();
        setHeaderSplit(storedHeaderSplit(keys::WindowSettings, HeaderSource->sectionSize(0)));
    } else {
        // On a screen of 1920 by 1080, a window of 598 by 400 goes to (1920 - 598) / 2 = 661 and
        // (1080 - 400) / 2 = 340.
        QRect centred = geometry();
        centred.moveTopLeft(QPoint((screen.width() - centred.width()) / 2,
                                   (screen.height() - centred.height()) / 2));
        setGeometry(centred);
    }
    // The folder and file lists take their places under the header columns
    // now, as they do at every resize.
    FormResize();
}

// Loading is raised here but lowered inside applySourceFolder(), in each of its branches, so the
// page and the destination folder are set with it already false. A new branch there has to lower
// it too.
void TFrmMain::ApplySettings()
{
    // 1.
    Loading = true;

    // 2-5.
    applySourceFloppy();
    applySourceFolder();

    // 6.
    setSourcePage(sourceMedia() == Media::HardDrive ? TabHD : TabFD);

    // 7.
    applyDestinationFolder();

    // 8.
    ResetSelection();
}

void TFrmMain::placeWindow()
{
    // 8.
    if (isFirstRun()) {
        // On the first run the design placement is stored as the default, so RestorePlacement()
        // then finds values to read as on any later start.
        WindowPlacement placement;
        placement.top = geometry().top();
        placement.left = geometry().left();
        placement.height = height();
        placement.width = width();
        placement.headerSplit = HeaderSource->sectionSize(0);
        WriteDefaultSettings(placement);
    }

    // 9.
    RestorePlacement();

    // 10.
    if (storedMaximized(keys::WindowSettings))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TFrmMain::filterDriveLists()
{
    // 11. Removable drives on the floppy page.
    ComboSrcFD->clearSelection();
    ComboSrcFD->removeEntriesIf([](QChar, int type) { return type != DriveRemovable; });
    // The disabled list is also the sign by which applySourceFloppy() knows that only the
    // placeholder is there.
    if (ComboSrcFD->count() == 0) {
        ComboSrcFD->addPlaceholder(tr("No floppy drives detected"));
        ComboSrcFD->setEnabled(false);
        BtnFloppyScan->setEnabled(false);
    }

    // 12, 13. No optical drives and no first two floppy drives on the others.
    const auto notForHardDrive = [](QChar letter, int type) {
        // A removable drive "a" is left out while a removable drive "e", such as a USB stick,
        // stays; a drive "b" that is not removable stays as well.
        return type == DriveCdRom || ((letter == QLatin1Char('a') || letter == QLatin1Char('b')) &&
                                      type == DriveRemovable);
    };
    ComboSrcHD->clearSelection();
    ComboSrcHD->removeEntriesIf(notForHardDrive);
    ComboDestHD->clearSelection();
    ComboDestHD->removeEntriesIf(notForHardDrive);
}

void TFrmMain::applySourceFloppy()
{
    // 2. The stored floppy drive, else the first entry.
    const QString floppy = sourceFloppy();
    int found = -1;
    // Looks for the stored text among the entries, ignoring case, and stops at the first match;
    // found stays -1 if the drive is gone.
    for (int i = 0; i < ComboSrcFD->count() && found < 0; ++i) {
        if (ComboSrcFD->itemText(i).compare(floppy, Qt::CaseInsensitive) == 0)
            found = i;
    }
    // A real entry is chosen by its drive letter; the placeholder stands for no drive and is
    // chosen by its index.
    if (found >= 0)
        ComboSrcFD->setDrive(ComboSrcFD->letterAt(found));
    else if (ComboSrcFD->isEnabled())
        ComboSrcFD->setDrive(ComboSrcFD->letterAt(0));
    else
        ComboSrcFD->setCurrentIndex(0);

    // 3. Empty until the first Scan.
    FileListSrcFD->clearEntries();
    FileListSrcFD->setEnabled(false);
}

void TFrmMain::applySourceFolder()
{
    // 4. The stored source folder, else the user's home folder when a listed
    // drive holds it, else the root of the first drive that can be read.
    const QString storedSource = sourceFolder();
    const std::optional<Drive> sourceDrive =
        storedSource.isEmpty() ? std::nullopt : Drives::ofPath(storedSource);
    const std::optional<HomeFolder> sourceHome = HomeFolder::on(*ComboSrcHD);
    // The stored folder must still exist and its drive must be in the reduced list. A folder on an
    // optical drive, for instance, fails the second test and the home folder is tried next.
    if (!storedSource.isEmpty() && QFileInfo(storedSource).isDir() && sourceDrive &&
        ComboSrcHD->indexOfDrive(sourceDrive->letter) >= 0) {
        // The drive is set while Loading is still true, the folder only after it has fallen and
        // the Last values name the new drive. The handlers of the two changes therefore see
        // different states, and the three branches keep the same order.
        ComboSrcHD->setDrive(sourceDrive->letter);
        Loading = false;
        LastSourceFolder.clear();
        LastSourceDrive = ComboSrcHD->drive();
        (void)DirListSrcHD->setDirectory(storedSource);
    } else if (sourceHome) {
        ComboSrcHD->setDrive(sourceHome->letter);
        Loading = false;
        LastSourceFolder.clear();
        LastSourceDrive = ComboSrcHD->drive();
        // If the home folder cannot be opened, the list falls back to the root of the same drive,
        // so the drive list and the folder list still agree.
        if (!DirListSrcHD->setDirectory(sourceHome->folder))
            (void)DirListSrcHD->setDirectory(rootOf(sourceHome->letter));
    } else {
        const QChar first = firstReadableDrive(ComboSrcHD);
        ComboSrcHD->setDrive(first);
        Loading = false;
        LastSourceFolder.clear();
        LastSourceDrive = ComboSrcHD->drive();
        (void)DirListSrcHD->setDirectory(rootOf(first));
    }

    // 5.
    LastSourceFolder = DirListSrcHD->directory();
}

void TFrmMain::applyDestinationFolder()
{
    // 7. The stored destination folder, else the user's home folder when a
    // listed drive holds it, else the root of the first drive that can be
    // read. The drive change shows the free space.
    const QString storedDest = destinationFolder();
    const std::optional<Drive> destDrive =
        storedDest.isEmpty() ? std::nullopt : Drives::ofPath(storedDest);
    const std::optional<HomeFolder> destHome = HomeFolder::on(*ComboDestHD);
    // The same three choices as for the source, but without touching Loading or the Last values,
    // which belong to the source side.
    if (!storedDest.isEmpty() && QFileInfo(storedDest).isDir() && destDrive &&
        ComboDestHD->indexOfDrive(destDrive->letter) >= 0) {
        ComboDestHD->setDrive(destDrive->letter);
        (void)DirListDestHD->setDirectory(storedDest);
    } else if (destHome) {
        ComboDestHD->setDrive(destHome->letter);
        // As on the source side, a home folder that cannot be opened gives way to its drive's
        // root.
        if (!DirListDestHD->setDirectory(destHome->folder))
            (void)DirListDestHD->setDirectory(rootOf(destHome->letter));
    } else {
        const QChar first = firstReadableDrive(ComboDestHD);
        ComboDestHD->setDrive(first);
        (void)DirListDestHD->setDirectory(rootOf(first));
    }
}

void TFrmMain::FormActivate()
{
    // Runs at each activation of the window, but m_toolBarFlat lets the change happen only once.
    if (ComctlFlat && !m_toolBarFlat) {
        for (QToolButton* b : {SBJoin, SBOptions, SBHelp, SBExit})
            b->setAutoRaise(true);
        ToolBarMain->setContentsMargins(2, 0, 2, 0);
        m_toolBarFlat = true;
    }
}

void TFrmMain::FormClose()
{
    const bool wasMaximized = isMaximized();
    // While maximized, geometry() is the screen-filling size; the normal one is stored so that a
    // later restore has a size to go back to.
    const QRect normal = wasMaximized ? normalGeometry() : geometry();
    int split = HeaderSource->sectionSize(0);
    if (wasMaximized) {
        // The split the header rule leaves at the normal width.
        const int headerWidth = HeaderSource->width() - (width() - normal.width());
        // Maximized at 1920 with a normal width of 598, a header of 1672 counts as 1672 - 1322 =
        // 350. A split of 900 is then cut to 350 - HeaderMinFile, but never below HeaderMinSplit.
        split = qMax(HeaderMinSplit, qMin(split, headerWidth - HeaderMinFile));
    }
    storeClosedWindow(keys::WindowSettings, normal, split, wasMaximized, ScreenSize::current());
}

void TFrmMain::FormResize()
{
    // Works on the change since the last call: from 598 by 400 to 698 by 450, dW is 100 and dH is
    // 50. After that the recorded size matches, so a second call moves nothing and only repeats
    // the header rule.
    const int dH = height() - LastHeight;
    const int dW = width() - LastWidth;
    if (dH != 0 || dW != 0) {
        // Holds the header rule back while the sizes are half changed; it runs once at the end
        // with the final ones.
        m_inHeaderRule = true;
        // A frame and the tabs and lists inside it grow by the same amount, which keeps the
        // margins between them. The outer panels are missing here because the layout sizes them.
        const QList<QWidget*> taller{PnlSourceFrame, PgeSource,    FileListSrcFD, DirListSrcHD,
                                     FileListSrcHD,  PnlDestFrame, DirListDestHD};
        const QList<QWidget*> lower{LblFloppyInfo1, LblFloppyInfo2, LblFloppyInfo3, LblFloppyInfo4,
                                    LblFileName,    TxtFileName,    LblFileSize,    LblFSizeData,
                                    LblSegType,     LblSegData,     PnlFreeHDSpace};
        // The folder and file lists of the hard-drive page are left out, since the header rule
        // sets their widths; the destination side has a fixed width.
        const QList<QWidget*> wider{PnlSourceFrame, PgeSource,   HeaderSource, ComboSrcFD,
                                    FileListSrcFD,  TxtFileName, ComboSrcHD};
        for (QWidget* w : taller)
            growHeight(w, dH);
        for (QWidget* w : lower)
            moveDown(w, dH);
        for (QWidget* w : wider)
            growWidth(w, dW);
        // The file column takes the whole change in width, and the folder column keeps its own
        // until the rule below has to limit it.
        HeaderSource->resizeSection(1, HeaderSource->sectionSize(1) + dW);
        BtnFloppyScan->move(BtnFloppyScan->x() + dW, BtnFloppyScan->y());
        m_inHeaderRule = false;
        LastHeight = height();
        LastWidth = width();
    }
    HeaderSourceSectionResize();
}

void TFrmMain::HeaderSourceSectionResize()
{
    // The resizeSection() calls below emit sectionResized again, which would lead straight back
    // here.
    if (m_inHeaderRule)
        return;
    m_inHeaderRule = true;
    const int w = HeaderSource->width();
    int split = qMax(HeaderSource->sectionSize(0), HeaderMinSplit);
    // The file column keeps at least HeaderMinFile: in a header of 350, a split dragged too far
    // becomes 350 - HeaderMinFile. If the header is too narrow for both minimums, the folder
    // column's wins.
    if (split >= w - HeaderMinFile)
        split = qMax(w - HeaderMinFile, HeaderMinSplit);
    const int file = w - split;
    HeaderSource->resizeSection(0, split);
    HeaderSource->resizeSection(1, file);
    DirListSrcHD->setGeometry(DirListSrcHD->x(), DirListSrcHD->y(), split - 1,
                              DirListSrcHD->height());
    // With a header of 350 at x = 2 and a split of 175, the folder list is 174 wide and the file
    // list starts at 175 + 2 + 1 = 178, with a width of 175.
    FileListSrcHD->setGeometry(split + HeaderSource->x() + 1, FileListSrcHD->y(), file,
                               FileListSrcHD->height());
    m_inHeaderRule = false;
}

void TFrmMain::setHeaderSplit(int width)
{
    // Like every width given to the "Drive/Folder" column, this one keeps
    // its minimum; it does not run the header rule by itself.
    m_inHeaderRule = true;
    HeaderSource->resizeSection(0, qMax(width, HeaderMinSplit));
    m_inHeaderRule = false;
}

void TFrmMain::setSourcePage(QWidget* page)
{
    // A page set from code is no page change of the user's.
    m_settingPage = true;
    // currentChanged is emitted within this call, so the flag needs to be up only around it.
    PgeSource->setCurrentWidget(page);
    m_settingPage = false;
}

void TFrmMain::ShowSegType()
{
    LblSegType->setText(PgeSource->currentWidget() == TabFD ? tr("Diskettes:") : tr("Pieces:"));
    // The two captions differ in width, so the label is measured again after each change.
    LblSegType->adjustSize();
}

void TFrmMain::DisplayHint(const QString& hint)
{
    // Qt sends an empty tip when the pointer leaves an item; the lasting text then comes back.
    StatusBar->setText(hint.isEmpty() ? StatusText : hint);
}

bool TFrmMain::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StatusTip:
        // Handled fully here: passed on, the event would make QMainWindow show the hint as a
        // status bar message of its own. Activation, in contrast, still goes to the base class.
        DisplayHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    case QEvent::WindowActivate:
        FormActivate();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void TFrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Resizes by the user or the desktop arrive here; those made before the window is shown are
    // followed by direct calls of FormResize().
    FormResize();
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    // A join runs inside the window; it is stopped at one of its prompts,
    // not by closing the window under it.
    if (Busy) {
        event->ignore();
        return;
    }
    // The placement is stored while the window still has it, and only for a close that is really
    // accepted.
    FormClose();
    event->accept();
}

// Commands.

void TFrmMain::SBJoinClick()
{
    // The button, the menu item and its handler share this one check: no second join while one
    // runs, none while the menu item is disabled, and none without a selected set.
    if (Busy || !MnuFileJoin->isEnabled() || m_selection.infoPath.isEmpty())
        return;
    // The request gathers what the window shows at the moment of the click, so the engine gets its
    // values from here and not from the controls.
    JoinRequest request;
    request.infoPath = m_selection.infoPath;
    request.joinedName = TxtFileName->text();
    request.totalSize = TotalSize;
    request.destFolder = DirListDestHD->directory();
    request.disketteDrive = ComboSrcFD->currentText();
    // The flush policy and, further down, the signals are asked for at each join, so changes made
    // to them in the options dialog count from the next join on.
    request.flush = windowFlushPolicy();
    request.check = m_selection.check;
    fillSignalsFromSettings(request);
    // The visible page decides which engine runs; the diskette drive has been filled in for either
    // case.
    if (PgeSource->currentWidget() == TabFD)
        joinFromDiskettes(*m_host, request);
    else
        joinFromHardDrive(*m_host, request);
}

void TFrmMain::MnuFileOptionsClick()
{
    if (Busy)
        return;
    // The settings reach this window at the next start.
    TDlgOptions dialog(this);
    dialog.exec();
}

void TFrmMain::SBHelpClick()
{
    // The button, the menu item and F1 all end here, so this one check keeps the help closed
    // during a join.
    if (Busy)
        return;
    JoinerHelp::showContents(this);
}

void TFrmMain::SBExitClick()
{
    // Goes through closeEvent(), which refuses while a join runs and otherwise stores the
    // placement.
    close();
}

void TFrmMain::MnuFileExitClick()
{
    close();
}

void TFrmMain::MnuHelpAboutClick()
{
    if (Busy)
        return;
    TFrmAbout about(QStringLiteral("Tovrin"), Pictures::icon(QLatin1String(Pictures::Tovrin)),
                    this);
    about.exec();
}

} // namespace tovrin
