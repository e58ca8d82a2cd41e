// The main window's controls: how they are created, where they stand at the
// design size, and how they follow a resizing of the window.

#include "splitter/ui/TFrmMain.h"

#include "ui/AccessibleNames.h"
#include "splitter/ui/CaptionFit.h"
#include "ui/DriveComboBox.h"
#include "ui/FileListBox.h"
#include "ui/FilterComboBox.h"
#include "ui/FolderListBox.h"
#include "ui/LedProgressBar.h"
#include "ui/Pictures.h"
#include "ui/RaisedLabel.h"
#include "splitter/engine/SplitterSettings.h"
#include "ui/StatusBarPanes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace kardel {

namespace {

// The design sizes the layout rules count from: the area between the tool
// bar and the status bar, and the inside of a destination page.
constexpr int kDesignCentralWidth = TFrmMain::kDesignClientWidth;
// The 28 is the tool bar's fixed height set in createToolBar and the 19 is the status bar's share;
// a change to either bar's height has to be repeated here, or FormResize counts a wrong
// difference.
constexpr int kDesignCentralHeight = TFrmMain::kDesignClientHeight - 28 - 19;
// The page height at which the positions in layoutHardDrivePage hold unchanged; a page 300 high
// gives it 25 pixels to share out.
constexpr int kDesignPageHeight = 275;
constexpr int kFirstSectionMinimum = 120;
// Used twice: as the header's minimum section size, which bounds a drag, and in
// HeaderSourceSectionResize, which enforces it again after the window has changed width.
constexpr int kFileColumnMinimum = 100;

// The panel belongs to its parent and is returned without a geometry, which the caller or
// FormResize sets.
QFrame* raisedPanel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(1);
    return panel;
}

// The label is sized to its text at once, because later code measures these labels:
// createSourcePanel reads their right edges and heights. A label made with an empty text therefore
// needs an explicit size from its caller before a value is shown in it.
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    // Plain text keeps a value containing angle brackets from being taken for rich text.
    l->setTextFormat(Qt::PlainText);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QLabel* picture(QWidget* parent, const char* name, const char* picture, int top)
{
    auto* image = new QLabel(parent);
    image->setObjectName(QLatin1String(name));
    image->setGeometry(6, top, 32, 32);
    // The pixmap is requested for the parent's pixel ratio, so that the 32 by 32 logical pixels
    // stay sharp on a scaled screen.
    image->setPixmap(pellam::Pictures::pixmap(QLatin1String(picture), QSize(32, 32),
                                              parent->devicePixelRatioF()));
    return image;
}

} // namespace

// The object name is set on the action itself, and the hint appears only as a status tip, after
// hintLongPart has picked the part to show. The menu owns the action.
QAction* TFrmMain::addMenuItem(QMenu* menu, const QString& name, const QString& caption,
                               const QString& hint)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setStatusTip(hintLongPart(hint));
    return action;
}

// Has to run before designSize, which asks MainMenu1 for its height. The members kept here are
// used later: ClearPlan and FileListSourceClick switch MnuFileSplit, and the busy state disables
// the two menus through their menu actions.
void TFrmMain::createMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);

    MnuFile = MainMenu1->addMenu(QStringLiteral("&File"));
    MnuFile->setObjectName(QStringLiteral("MnuFile"));
    // A menu and the action that opens it are separate objects, so the action gets a name of its
    // own.
    MnuFile->menuAction()->setObjectName(QStringLiteral("MnuFileMenu"));
    MnuFileSplit = addMenuItem(MnuFile, QStringLiteral("MnuFileSplit"), QStringLiteral("&Split"),
                               QStringLiteral("Split selected file"));
    MnuFileOptions = addMenuItem(MnuFile, QStringLiteral("MnuFileOptions"),
                                 QStringLiteral("&Options"), QStringLiteral("|Set Kardel options"));
    MnuFileOptions->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    MnuFileSep1 = MnuFile->addSeparator();
    MnuFileSep1->setObjectName(QStringLiteral("MnuFileSep1"));
    MnuFile8Dot3 =
        addMenuItem(MnuFile, QStringLiteral("MnuFile8Dot3"), QStringLiteral("DOS Split (8.3)"),
                    QStringLiteral("|Split files using DOS 8.3 file name format"));
    MnuFile8Dot3->setCheckable(true);
    MnuFileShowIcons =
        addMenuItem(MnuFile, QStringLiteral("MnuFileShowIcons"), QStringLiteral("Show &Icons"),
                    QStringLiteral("|Display source file icons"));
    MnuFileShowIcons->setCheckable(true);
    MnuFileSep2 = MnuFile->addSeparator();
    MnuFileSep2->setObjectName(QStringLiteral("MnuFileSep2"));
    MnuFileExit = addMenuItem(MnuFile, QStringLiteral("MnuFileExit"), QStringLiteral("E&xit"),
                              QStringLiteral("Exit Kardel"));

    MnuHelp = MainMenu1->addMenu(QStringLiteral("&Help"));
    MnuHelp->setObjectName(QStringLiteral("MnuHelp"));
    MnuHelp->menuAction()->setObjectName(QStringLiteral("MnuHelpMenu"));
    MnuHelpTopics =
        addMenuItem(MnuHelp, QStringLiteral("MnuHelpTopics"), QStringLiteral("&Help Topics"),
                    QStringLiteral("Display on-line help"));
    MnuHelpSep2 = MnuHelp->addSeparator();
    MnuHelpSep2->setObjectName(QStringLiteral("MnuHelpSep2"));
    MnuHelpAbout = addMenuItem(MnuHelp, QStringLiteral("MnuHelpAbout"), QStringLiteral("About"),
                               QStringLiteral("About Kardel"));
    MnuHelpAbout->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
}

// Splits a hint at its first bar: "Split|Split selected file" gives the tool tip "Split", while a
// hint without a bar becomes the tool tip whole. ToolBarMain must exist already, and the order of
// calls is the order of the buttons from left to right.
QToolButton* TFrmMain::addToolButton(const QString& name, const QString& picture,
                                     const QString& hint)
{
    auto* button = new QToolButton(ToolBarMain);
    button->setObjectName(name);
    button->setIcon(pellam::Pictures::icon(picture));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(23, 22);
    // A click on a tool button leaves the keyboard focus in the list or field where it was.
    button->setFocusPolicy(Qt::NoFocus);
    const int bar = hint.indexOf(QLatin1Char('|'));
    button->setToolTip(bar < 0 ? hint : hint.left(bar));
    button->setStatusTip(hintLongPart(hint));
    ToolBarMain->addWidget(button);
    return button;
}

void TFrmMain::createToolBar()
{
    ToolBarMain = new QToolBar(this);
    ToolBarMain->setObjectName(QStringLiteral("ToolBarMain"));
    ToolBarMain->setMovable(false);
    ToolBarMain->setFloatable(false);
    // This height is part of kDesignCentralHeight; the two must change together.
    ToolBarMain->setFixedHeight(28);
    ToolBarMain->setIconSize(QSize(16, 16));
    // Stops a right click on the bar from being passed on to the main window, whose standard popup
    // lists the tool bars and could hide this one. Disabling the toggle action on the next line
    // closes the same way out wherever that action is shown.
    ToolBarMain->setContextMenuPolicy(Qt::PreventContextMenu);
    ToolBarMain->toggleViewAction()->setEnabled(false);
    addToolBar(Qt::TopToolBarArea, ToolBarMain);

    ToolBtnSplit =
        addToolButton(QStringLiteral("ToolBtnSplit"), QLatin1String(pellam::Pictures::Split),
                      QStringLiteral("Split|Split selected file"));
    ToolBtnOptions =
        addToolButton(QStringLiteral("ToolBtnOptions"), QLatin1String(pellam::Pictures::Options),
                      QStringLiteral("Options|Set Kardel options"));
    ToolBtnHelp =
        addToolButton(QStringLiteral("ToolBtnHelp"), QLatin1String(pellam::Pictures::Help),
                      QStringLiteral("Help|Display on-line help"));
    ToolBtnExit =
        addToolButton(QStringLiteral("ToolBtnExit"), QLatin1String(pellam::Pictures::Exit),
                      QStringLiteral("Exit|Exit Kardel"));
    // The separator is a QAction, not a QToolButton like its neighbours, because
    // QToolBar::addSeparator returns the action.
    ToolBtnSep1 = ToolBarMain->addSeparator();
    ToolBtnSep1->setObjectName(QStringLiteral("ToolBtnSep1"));
    ToolBtn8Dot3 =
        addToolButton(QStringLiteral("ToolBtn8Dot3"), QLatin1String(pellam::Pictures::DosSplit),
                      QStringLiteral("Dos Split|Split files using DOS 8.3 file name format"));
    ToolBtn8Dot3->setCheckable(true);
    ToolBtnShowIcons = addToolButton(QStringLiteral("ToolBtnShowIcons"),
                                     QLatin1String(pellam::Pictures::ShowIcons),
                                     QStringLiteral("Show Icons|Display source file icons"));
    ToolBtnShowIcons->setCheckable(true);
}

// Builds the controls at their design positions; FormResize and HeaderSourceSectionResize later
// move them. The order matters in places: the file list must exist before the folder list and the
// filter are tied to it, and the three captions must exist before m_valueLeft is measured from
// them.
void TFrmMain::createSourcePanel(QWidget* central)
{
    PnlSourceBack = raisedPanel(central, "PnlSourceBack");
    LblSelectSource = new pellam::RaisedLabel(QStringLiteral("Select Source File:"), PnlSourceBack);
    LblSelectSource->setObjectName(QStringLiteral("LblSelectSource"));
    LblSelectSource->move(8, 4);
    LblSelectSource->adjustSize();

    PnlSourceFrame = raisedPanel(PnlSourceBack, "PnlSourceFrame");
    PnlSourceFrame->setGeometry(6, 28, 374, 303);

    // The model has no rows and serves only to give the free-standing header its two sections and
    // their titles.
    m_headerModel = new QStandardItemModel(0, 2, this);
    m_headerModel->setHorizontalHeaderLabels(
        {QStringLiteral("Drive/Folder"), QStringLiteral("File")});
    HeaderSource = new QHeaderView(Qt::Horizontal, PnlSourceFrame);
    HeaderSource->setObjectName(QStringLiteral("HeaderSource"));
    // Must come before the resizeSection calls below, since a header view has no sections until a
    // model supplies columns.
    HeaderSource->setModel(m_headerModel);
    HeaderSource->setSectionsClickable(false);
    HeaderSource->setSectionsMovable(false);
    HeaderSource->setDefaultAlignment(Qt::AlignCenter);
    // HeaderSourceSectionResize sets both widths itself, so that they add up to the header's
    // width; a stretching last section would compete with that rule.
    HeaderSource->setStretchLastSection(false);
    // Keeps a drag from making either section narrower than 100. The larger minimum of 120 for the
    // first section is left to HeaderSourceSectionResize.
    HeaderSource->setMinimumSectionSize(kFileColumnMinimum);
    HeaderSource->setSectionResizeMode(QHeaderView::Interactive);
    // The width is the frame's 374 less a margin of 6 on both sides, 362, and the two sections
    // share it as 181 each.
    HeaderSource->setGeometry(6, 6, 362, 20);
    HeaderSource->resizeSection(0, 181);
    HeaderSource->resizeSection(1, 181);

    ComboSource = new pellam::DriveComboBox(PnlSourceFrame);
    ComboSource->setObjectName(QStringLiteral("ComboSource"));
    ComboSource->setGeometry(6, 30, 130, 22);
    BtnSrcRefresh = new QPushButton(QStringLiteral("Refresh"), PnlSourceFrame);
    BtnSrcRefresh->setObjectName(QStringLiteral("BtnSrcRefresh"));
    BtnSrcRefresh->setGeometry(138, 30, 47, 22);
    BtnSrcRefresh->setAutoDefault(false);
    DirListSource = new pellam::FolderListBox(PnlSourceFrame);
    DirListSource->setObjectName(QStringLiteral("DirListSource"));
    DirListSource->setGeometry(6, 56, 180, 167);
    FileListSource = new pellam::FileListBox(PnlSourceFrame);
    FileListSource->setObjectName(QStringLiteral("FileListSource"));
    FileListSource->setGeometry(188, 30, 180, 193);
    FileListSource->setItemHeight(18);
    // Ties the folder list to the file list, so it has to follow the creation of both.
    DirListSource->setFileList(FileListSource);
    // The lists have no caption of their own: they are named after the
    // headings above them.
    pellam::nameAfterHeadings(HeaderSource);
    pellam::nameAfterCaption(DirListSource, QStringLiteral("Drive/Folder"));
    pellam::nameAfterCaption(FileListSource, QStringLiteral("File"));

    LblFileName = label(PnlSourceFrame, "LblFileName", QStringLiteral("File Name:"), 6, 231);
    TxtFileName = new QLineEdit(PnlSourceFrame);
    TxtFileName->setObjectName(QStringLiteral("TxtFileName"));
    // The name comes from a click in the file list and is cleared by ClearPlan; the user cannot
    // type one.
    TxtFileName->setReadOnly(true);
    TxtFileName->setGeometry(60, 227, 308, 21);
    pellam::nameAfterCaption(TxtFileName, LblFileName->text());
    LblFileType = label(PnlSourceFrame, "LblFileType", QStringLiteral("File Type:"), 6, 256);
    FilterSource = new pellam::FilterComboBox(PnlSourceFrame);
    FilterSource->setObjectName(QStringLiteral("FilterSource"));
    FilterSource->setGeometry(60, 252, 308, 22);
    FilterSource->setFileList(FileListSource);
    pellam::nameAfterCaption(FilterSource, LblFileType->text());
    LblFileSize = label(PnlSourceFrame, "LblFileSize", QStringLiteral("File Size:"), 6, 282);
    LblFileSizeData = label(PnlSourceFrame, "LblFileSizeData", QString(), 60, 282);
    // Created empty, the label would have no useful width for the size text that arrives later. It
    // is fixed at the field width and takes its height from the caption beside it, which has text
    // to measure.
    LblFileSizeData->setFixedSize(308, LblFileSize->height());

    // The fields start where the design puts them, or past the longest of
    // their captions in this desktop's font; Refresh gets room for its
    // caption too.
    m_valueLeft = 60;
    // QRect::right() is the last pixel inside the caption, so 1 leads past it and 4 is the gap. A
    // caption 50 wide at x 6 ends at 55 and keeps the value column at 60; one 58 wide ends at 63
    // and moves it to 68.
    for (const QLabel* caption : {LblFileName, LblFileType, LblFileSize})
        m_valueLeft = std::max(m_valueLeft, caption->geometry().right() + 1 + 4);
    // The caption gets 12 pixels of room around it, but the button never drops below its design
    // width: a text 35 wide gives 47, one 40 wide gives 52.
    m_refreshWidth =
        std::max(47, BtnSrcRefresh->fontMetrics().horizontalAdvance(BtnSrcRefresh->text()) + 12);
}

// The group holds four rows, one per diskette kind, with picture, caption and count; the texts
// stand 10 pixels below the top of their picture. The page has no height-dependent layout, so
// these positions stay apart from what fitToCaptions adjusts at the end.
void TFrmMain::createFloppyPage()
{
    TabDestFD = new QWidget(PageDest);
    TabDestFD->setObjectName(QStringLiteral("TabDestFD"));
    ComboDestFD = new pellam::DriveComboBox(TabDestFD);
    ComboDestFD->setObjectName(QStringLiteral("ComboDestFD"));
    ComboDestFD->setGeometry(6, 6, 180, 22);
    ChkErase = new QCheckBox(QStringLiteral("Erase Diskettes"), TabDestFD);
    ChkErase->setObjectName(QStringLiteral("ChkErase"));
    ChkErase->move(6, 32);
    ChkErase->adjustSize();

    GrpFloppyStats = new QGroupBox(QStringLiteral("Floppy Diskettes Needed For Split:"), TabDestFD);
    GrpFloppyStats->setObjectName(QStringLiteral("GrpFloppyStats"));
    GrpFloppyStats->setGeometry(6, 55, 180, 216);
    Img350HD = picture(GrpFloppyStats, "Img350HD", pellam::Pictures::Diskette35HD, 25);
    Img350DD = picture(GrpFloppyStats, "Img350DD", pellam::Pictures::Diskette35DD, 70);
    Img525HD = picture(GrpFloppyStats, "Img525HD", pellam::Pictures::Diskette525HD, 114);
    Img525DD = picture(GrpFloppyStats, "Img525DD", pellam::Pictures::Diskette525DD, 159);
    Lbl3HD = label(GrpFloppyStats, "Lbl3HD", QStringLiteral("High Density:"), 44, 35);
    Lbl3DD = label(GrpFloppyStats, "Lbl3DD", QStringLiteral("Double Density:"), 44, 80);
    Lbl5HD = label(GrpFloppyStats, "Lbl5HD", QStringLiteral("High Density:"), 44, 124);
    Lbl5DD = label(GrpFloppyStats, "Lbl5DD", QStringLiteral("Double Density:"), 44, 169);
    Lbl3HDVal = label(GrpFloppyStats, "Lbl3HDVal", QStringLiteral("0"), 124, 35);
    Lbl3DDVal = label(GrpFloppyStats, "Lbl3DDVal", QStringLiteral("0"), 124, 80);
    Lbl5HDVal = label(GrpFloppyStats, "Lbl5HDVal", QStringLiteral("0"), 124, 124);
    Lbl5DDVal = label(GrpFloppyStats, "Lbl5DDVal", QStringLiteral("0"), 124, 169);
    // The labels were sized to "0"; without the extra width a count of several digits would be cut
    // off when FileListSourceClick sets it.
    for (QLabel* count : {Lbl3HDVal, Lbl3DDVal, Lbl5HDVal, Lbl5DDVal})
        count->resize(50, count->height());
    PageDest->addTab(TabDestFD, QStringLiteral("Floppy Diskette"));
    // Runs last, when the page has its captions and has been added to the tab widget.
    fitToCaptions(TabDestFD);
}

// The drive list, the folder list, the free space panel and the options group get no geometry
// here; layoutHardDrivePage places them from the page's height. What lies inside the panel and the
// group is placed here once.
void TFrmMain::createHardDrivePage()
{
    TabDestHD = new QWidget(PageDest);
    TabDestHD->setObjectName(QStringLiteral("TabDestHD"));
    ComboDestHD = new pellam::DriveComboBox(TabDestHD);
    ComboDestHD->setObjectName(QStringLiteral("ComboDestHD"));
    DirListDest = new pellam::FolderListBox(TabDestHD);
    DirListDest->setObjectName(QStringLiteral("DirListDest"));
    pellam::nameAfterCaption(DirListDest, QStringLiteral("Destination Folder"));

    PnlFreeHDSpace = new QFrame(TabDestHD);
    PnlFreeHDSpace->setObjectName(QStringLiteral("PnlFreeHDSpace"));
    PnlFreeHDSpace->setFrameShape(QFrame::Panel);
    PnlFreeHDSpace->setFrameShadow(QFrame::Sunken);
    LblHDFreeInfo = label(PnlFreeHDSpace, "LblHDFreeInfo", QStringLiteral("Free Space:"), 4, 3);
    LblHDFreeData = label(PnlFreeHDSpace, "LblHDFreeData", QString(), 70, 3);
    // The label is empty until ShowFreeSpace fills it, so its width is fixed: from x 70 it reaches
    // 174 inside the panel's 180.
    LblHDFreeData->setFixedSize(104, LblHDFreeInfo->height());

    GrpHDOptions = new QGroupBox(QStringLiteral("Options:"), TabDestHD);
    GrpHDOptions->setObjectName(QStringLiteral("GrpHDOptions"));
    LblChunkSize = label(GrpHDOptions, "LblChunkSize", QStringLiteral("Segment Size (kb):"), 6, 21);
    ComboSegment = new QComboBox(GrpHDOptions);
    ComboSegment->setObjectName(QStringLiteral("ComboSegment"));
    // With no typing allowed, the current text is one of the list's entries, which segmentText
    // relies on when it compares it with "Custom".
    ComboSegment->setEditable(false);
    ComboSegment->setGeometry(100, 18, 74, 21);
    LblCustomSize =
        label(GrpHDOptions, "LblCustomSize", QStringLiteral("Custom Size (kb):"), 6, 46);
    TxtCustom = new QLineEdit(GrpHDOptions);
    TxtCustom->setObjectName(QStringLiteral("TxtCustom"));
    // Four characters keep a typed size at 9999 or below; TxtCustomExit applies the actual limit
    // when the field is left.
    TxtCustom->setMaxLength(4);
    TxtCustom->setGeometry(100, 43, 74, 21);
    LblChunkSize->setBuddy(ComboSegment);
    LblCustomSize->setBuddy(TxtCustom);

    LblSegments = label(TabDestHD, "LblSegments", QStringLiteral("Segment Count:"), 6, 260);
    LblSegCnt = label(TabDestHD, "LblSegCnt", QStringLiteral("0"), 108, 260);
    // Sized to "0" by label(), it needs a fixed width for longer counts.
    LblSegCnt->setFixedWidth(70);
    PageDest->addTab(TabDestHD, QStringLiteral("Hard Drive"));
    // The three adjustments run in this order once the controls exist: room for the entries, then
    // for the captions, and last the alignment of the custom field, which has to see where the
    // segment list ended up.
    makeRoomForEntries(ComboSegment, segmentSizeItems(), {LblChunkSize, LblCustomSize});
    fitToCaptions(TabDestHD);
    alignToColumn(ComboSegment, TxtCustom);
}

// PageDest must exist before the two page methods run, because they create their pages as its
// children and add them to it. Their order makes the floppy page tab 0 and the hard drive page tab
// 1.
void TFrmMain::createDestPanel(QWidget* central)
{
    PnlDestBack = raisedPanel(central, "PnlDestBack");
    LblSelectDest = new pellam::RaisedLabel(QStringLiteral("Select Destination:"), PnlDestBack);
    LblSelectDest->setObjectName(QStringLiteral("LblSelectDest"));
    LblSelectDest->move(8, 4);
    LblSelectDest->adjustSize();
    PageDest = new QTabWidget(PnlDestBack);
    PageDest->setObjectName(QStringLiteral("PageDest"));
    PageDest->setGeometry(6, 28, 200, 303);
    PageDest->setUsesScrollButtons(false);
    PageDest->tabBar()->setExpanding(false);
    createFloppyPage();
    createHardDrivePage();
    // The tab widget sizes its pages itself, so FormResize cannot tell this page's height
    // directly; the window watches the page's own events instead. Installing the filter last keeps
    // events sent while the page is being built away from it.
    TabDestHD->installEventFilter(this);
}

// The menu bar's height depends on style and font, so it is asked for rather than counted in the
// design height. Needs createMenu to have run.
QSize TFrmMain::designSize() const
{
    return QSize(kDesignClientWidth, kDesignClientHeight + MainMenu1->sizeHint().height());
}

void TFrmMain::FormResize()
{
    // Resize events can arrive before the central area has been created, when there is nothing to
    // place yet.
    if (!m_central)
        return;
    // Everything is placed from the design positions: what grows with the
    // window grows by the difference to the design size, what sits at the
    // bottom moves down by it; the destination panel keeps its width.
    const int dW = m_central->width() - kDesignCentralWidth;
    // Both differences turn negative when the area is smaller than the design, and the same sums
    // then shrink the panels.
    const int dH = m_central->height() - kDesignCentralHeight;

    // The 386 is the frame's 374 plus 6 on either side, and also the x where the destination panel
    // starts. With the window 100 wider, the source panel is 486 wide and the destination panel
    // starts at 486.
    PnlSourceBack->setGeometry(0, 0, 386 + dW, kDesignCentralHeight + dH);
    PnlDestBack->setGeometry(386 + dW, 0, kDestPanelWidth, kDesignCentralHeight + dH);

    PnlSourceFrame->setGeometry(6, 28, 374 + dW, 303 + dH);
    HeaderSource->setGeometry(6, 6, 362 + dW, 20);
    // Only the heights of the two lists are set here; their widths depend on the column divider
    // and are set by the call at the end.
    DirListSource->resize(DirListSource->width(), 167 + dH);
    FileListSource->resize(FileListSource->width(), 193 + dH);
    // The fields end where the design ends them (x 368) and grow from there.
    const int fieldWidth = 368 - m_valueLeft + dW;
    LblFileName->move(6, 231 + dH);
    // The right edge stays put when the captions need more room: without growth, a value column at
    // 60 gives a field 308 wide, one at 68 gives 300.
    TxtFileName->setGeometry(m_valueLeft, 227 + dH, fieldWidth, 21);
    LblFileType->move(6, 256 + dH);
    FilterSource->setGeometry(m_valueLeft, 252 + dH, fieldWidth, 22);
    LblFileSize->move(6, 282 + dH);
    // createSourcePanel fixed this label's size, so a plain resize would have no effect; the fixed
    // width itself must be changed.
    LblFileSizeData->setFixedWidth(fieldWidth);
    LblFileSizeData->move(m_valueLeft, 282 + dH);

    PageDest->setGeometry(6, 28, 200, 303 + dH);
    // Has to come last: it reads the header's new width and keeps the list heights set above.
    HeaderSourceSectionResize();
}

// Divides the header's width between the two sections, then lines up the controls beneath them. It
// serves a moved divider as well as a resized window, since it starts from the current size of
// section 0 and gives the remainder to section 1.
void TFrmMain::HeaderSourceSectionResize()
{
    // resizeSection emits sectionResized, so a handler of that signal that leads back here would
    // start the rule again in the middle of its own work. The flag ends such a nested call at
    // once.
    if (m_inColumnRule)
        return;
    m_inColumnRule = true;
    const int total = HeaderSource->width();
    int first = HeaderSource->sectionSize(0);
    // The File column never narrower than 100, Drive/Folder never than 120.
    if (first >= total - kFileColumnMinimum)
        first = total - kFileColumnMinimum;
    // With 362 in total, a first section of 300 is cut to 262, and one of 90 is raised to 120.
    // This minimum is applied second and so wins where both cannot hold: with 200 in total the
    // first section goes to 100, then to 120, leaving 80.
    if (first < kFirstSectionMinimum)
        first = kFirstSectionMinimum;
    const int second = total - first;
    HeaderSource->resizeSection(0, first);
    // The remainder is negative when the header is narrower than 120, and a section cannot have a
    // negative size.
    HeaderSource->resizeSection(1, std::max(second, 0));
    m_inColumnRule = false;

    // The drive list and Refresh follow the divider (Refresh ends 4 pixels
    // past it); the folder list fills the first column, the file list the
    // second.
    const int left = HeaderSource->x();
    const int refreshLeft = first + 4 - m_refreshWidth;
    // At the design size, 181 + 4 - 47 puts the button at 138. A wider button grows to the left,
    // at the expense of the drive list.
    BtnSrcRefresh->setGeometry(refreshLeft, 30, m_refreshWidth, 22);
    // Ends 2 pixels before Refresh: 138 - 2 - 6 gives the design width of 130.
    ComboSource->setGeometry(left, 30, refreshLeft - 2 - left, 22);
    DirListSource->setGeometry(left, 56, first - 1, DirListSource->height());
    // Starts one pixel right of the divider, at 188 for a first section of 181, and keeps the
    // height FormResize gave it.
    FileListSource->setGeometry(first + left + 1, 30, std::max(second, 0),
                                FileListSource->height());
}

// The folder list takes up the whole difference in height and what stands below it moves down by
// the same amount. On a page 315 high the difference is 40: the list is 164 high and the free
// space panel starts at 200.
void TFrmMain::layoutHardDrivePage()
{
    const int dH = TabDestHD->height() - kDesignPageHeight;
    ComboDestHD->setGeometry(6, 6, 180, 22);
    DirListDest->setGeometry(6, 32, 180, 124 + dH);
    PnlFreeHDSpace->setGeometry(6, 160 + dH, 180, 21);
    GrpHDOptions->setGeometry(6, 182 + dH, 180, 72);
    // Only y is counted from the design; x is kept as createHardDrivePage left it, including any
    // shift made there to fit the captions.
    LblSegments->move(LblSegments->x(), 260 + dH);
    LblSegCnt->move(LblSegCnt->x(), 260 + dH);
}

} // namespace kardel
