/*
 * Builds the options dialog in code, fills it from the settings store and writes it back when OK
 * is clicked. The constructor creates the pages, fits them to their texts, connects the handlers
 * and then loads the values, so the loading code already runs with live signals and blocks them
 * where a handler would disturb it. The filter grid holds the list being edited, and the two boxes
 * below it hold a copy of the current row until Replace writes them back. Cancel leaves the store
 * as it was, since the settings are written in BtnOkClick() alone.
 */
#include "splitter/ui/TDlgOptions.h"

#include "ui/AccessibleNames.h"
#include "ui/ButtonEdit.h"
#include "splitter/ui/CaptionFit.h"
#include "ui/ContextHelp.h"
#include "ui/DriveComboBox.h"
#include "drives/Drives.h"
#include "splitter/ui/HelpFile.h"
#include "host/MessageBoxes.h"
#include "settings/NextDisketteOptions.h"
#include "ui/OpenFileDialog.h"
#include "ui/Pictures.h"
#include "settings/Registry.h"
#include "ui/ScreenCentre.h"
#include "ui/SelectedFolder.h"
#include "settings/SettingsStore.h"
#include "splitter/engine/SplitRules.h"
#include "splitter/engine/SplitterSettings.h"
#include "ui/SystemInfo.h"
#include "ui/TDlgSelDir.h"
#include "setformat/TextConv.h"
#include "ui/TypedCharacter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace pellam;

namespace kardel {

namespace {

// The catch-all filter that goes back into the grid when its last row is deleted or the list is
// cleared.
const QString kAllFilesType = QStringLiteral("All Files (*.*)");
const QString kAllFilesExt = QStringLiteral("*");
// Must match the custom entry of segmentSizeItems(), because the text of the size list is compared
// with it.
const QString kCustom = QStringLiteral("Custom");
// Height of the header and of each row; LayoutFilterGrid() relies on it to tell whether the rows
// fit.
constexpr int kRowHeight = 18;
constexpr int kGridLine = 1;

// Creates a named child at a fixed place; the parent owns it. Without a width the widget is only
// moved and keeps its size, which suits labels that size themselves afterwards.
template <typename T>
T* make(QWidget* parent, const char* name, int x, int y, int w = -1, int h = -1)
{
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    if (w < 0)
        widget->move(x, y);
    else
        widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* l = make<QLabel>(parent, name, x, y);
    // Plain text keeps Qt from reading a caption as markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->adjustSize();
    return l;
}

template <typename T>
T* captioned(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h)
{
    auto* widget = make<T>(parent, name, x, y, w, h);
    widget->setText(caption);
    return widget;
}

QGroupBox* group(QWidget* parent, const char* name, const QString& title, int x, int y, int w,
                 int h)
{
    auto* box = make<QGroupBox>(parent, name, x, y, w, h);
    box->setTitle(title);
    return box;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int x, int y)
{
    auto* b = captioned<QPushButton>(parent, name, caption, x, y, 75, 25);
    // Push buttons inside a QDialog are auto-default unless told otherwise.
    b->setAutoDefault(false);
    return b;
}

ButtonEdit* browseBox(QWidget* parent, const char* name, const char* picture, int x, int y, int w)
{
    auto* box = make<ButtonEdit>(parent, name, x, y, w, 21);
    box->button()->setIcon(Pictures::icon(QLatin1String(picture)));
    return box;
}

QWidget* page(QTabWidget* pages, const char* name, const QString& caption)
{
    // Created without a parent because addTab() hands the page to the tab widget, which then owns
    // it.
    auto* sheet = new QWidget;
    sheet->setObjectName(QLatin1String(name));
    pages->addTab(sheet, caption);
    return sheet;
}

} // namespace

TDlgOptions::TDlgOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgOptions"));
    setWindowTitle(QStringLiteral("Kardel Options"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowContextHelpButtonHint);
    QFont small = font();
    // The font is set before any child exists, so labels already measure themselves in it when
    // they are created.
    small.setPixelSize(11);
    setFont(small);
    setFixedSize(605, 299);

    PnlMain = make<QFrame>(this, "PnlMain", 0, 0, 605, 299);
    BorderMain = make<QFrame>(PnlMain, "BorderMain", 4, 4, 597, 291);
    BorderMain->setFrameShape(QFrame::StyledPanel);
    BorderMain->setFrameShadow(QFrame::Sunken);

    PgeOptions = make<QTabWidget>(PnlMain, "PgeOptions", 16, 16, 574, 233);
    // The order of these calls is the order of the tabs.
    createGeneralPage();
    createSourcePage();
    createFloppyPage();
    createHardDrivePage();

    BtnOk = button(PnlMain, "BtnOk", QStringLiteral("OK"), 316, 258);
    BtnCancel = button(PnlMain, "BtnCancel", QStringLiteral("Cancel"), 416, 258);
    BtnHelp = button(PnlMain, "BtnHelp", QStringLiteral("&Help"), 515, 258);

    OpenDlg = new OpenFileDialog(this);
    OpenDlg->setObjectName(QStringLiteral("OpenDlg"));
    OpenDlg->Title = QStringLiteral("Select Sound File");
    // Wave files are usually named in lower case here.
    OpenDlg->Filter = QStringLiteral("Sound Files (*.WAV *.wav)|*.WAV;*.wav");
    OpenDlg->DefaultExt = QStringLiteral("WAV");

    // The next steps depend on this one: the recovery row is placed from the fitted width of its
    // check box, and the custom size box follows the size list if a long caption pushed that to
    // the right.
    fitToCaptions(PnlMain);
    layoutRecoveryRow();
    alignToColumn(ComboSplitSize, TxtCustomSize);
    assignHelpNumbers();
    nameUnnamedControls(this);
    connectHandlers();
    // Comes last because it fills controls that must already exist and be connected.
    FormCreate();
}

void TDlgOptions::showEvent(QShowEvent* event)
{
    // Centred on the screen, not on the main window.
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void TDlgOptions::createGeneralPage()
{
    TabSheetGeneral = page(PgeOptions, "TabSheetGeneral", QStringLiteral("General"));
    GrpDefDest =
        group(TabSheetGeneral, "GrpDefDest", QStringLiteral("Destination:"), 6, 6, 554, 41);
    LblDefDestMedia =
        label(GrpDefDest, "LblDefDestMedia", QStringLiteral("Default Destination Media:"), 6, 20);
    // Radio buttons with the same parent exclude each other, so each group box holds one
    // independent choice.
    OptDestFD = captioned<QRadioButton>(GrpDefDest, "OptDestFD", QStringLiteral("Floppy Diskette"),
                                        140, 18, 97, 17);
    OptDestHD = captioned<QRadioButton>(GrpDefDest, "OptDestHD", QStringLiteral("Hard Drive"), 242,
                                        18, 77, 17);

    GrpSplitDone = group(TabSheetGeneral, "GrpSplitDone", QStringLiteral("When split is finished:"),
                         6, 54, 554, 83);
    OptSplitDoneNothing = captioned<QRadioButton>(GrpSplitDone, "OptSplitDoneNothing",
                                                  QStringLiteral("Do Nothing"), 8, 20, 81, 17);
    OptSplitDoneMessage = captioned<QRadioButton>(
        GrpSplitDone, "OptSplitDoneMessage", QStringLiteral("Display Message"), 8, 40, 105, 17);
    ChkSplitDoneSound = captioned<QCheckBox>(GrpSplitDone, "ChkSplitDoneSound",
                                             QStringLiteral("Play Sound:"), 8, 60, 81, 17);
    TxtSplitDoneSound = browseBox(GrpSplitDone, "TxtSplitDoneSound", Pictures::Sound, 124, 55, 424);

    ChkSplit8Dot3 =
        captioned<QCheckBox>(TabSheetGeneral, "ChkSplit8Dot3",
                             QStringLiteral("Split files in DOS format (8.3)"), 6, 144, 159, 17);
    ChkShowIcons = captioned<QCheckBox>(TabSheetGeneral, "ChkShowIcons",
                                        QStringLiteral("Show source file icons"), 6, 164, 131, 17);
    ChkFlushSegments = captioned<QCheckBox>(
        TabSheetGeneral, "ChkFlushSegments",
        QStringLiteral("Flush each segment instead of each block (faster)"), 6, 184, 280, 17);
    ChkDigests = captioned<QCheckBox>(TabSheetGeneral, "ChkDigests",
                                      QStringLiteral("Record SHA-256 digests in the info file"),
                                      280, 144, 220, 17);
    ChkRecovery = captioned<QCheckBox>(TabSheetGeneral, "ChkRecovery",
                                       QStringLiteral("Add recovery data for"), 280, 164, 125, 17);
    SpnRecovery = make<QSpinBox>(TabSheetGeneral, "SpnRecovery", 409, 162, 44, 21);
    // The range starts at 1 because "no recovery data" is expressed by the unticked check box, not
    // by a zero here.
    SpnRecovery->setRange(1, kMostRecoverySlices);
    SpnRecovery->setValue(1);
    nameAfterCaption(SpnRecovery, QStringLiteral("Lost pieces that the recovery data rebuilds"));
    LblRecovery = label(TabSheetGeneral, "LblRecovery", QStringLiteral("lost pieces"), 457, 166);
    LblRecovery->setBuddy(SpnRecovery);
}

// Lines up the spin box and its label behind the check box once that has its final width.
// fitToCaptions() does not treat a spin box as a control, so its width is settled here.
void TDlgOptions::layoutRecoveryRow()
{
    constexpr int gap = 4;
    // A check box at 280 that is 125 wide ends at 404, which puts the spin box at 404 + 1 + 4 =
    // 409.
    SpnRecovery->setGeometry(ChkRecovery->geometry().right() + 1 + gap, SpnRecovery->y(),
                             std::max(SpnRecovery->sizeHint().width(), 44), SpnRecovery->height());
    LblRecovery->adjustSize();
    // Centres the label on the spin box: 162 + 21 / 2 = 172, and a label 13 pixels high starts at
    // 172 - 6 = 166.
    const int middle = SpnRecovery->y() + SpnRecovery->height() / 2;
    LblRecovery->move(SpnRecovery->geometry().right() + 1 + gap,
                      middle - LblRecovery->height() / 2);
}

void TDlgOptions::createSourcePage()
{
    TabSheetSrc = page(PgeOptions, "TabSheetSrc", QStringLiteral("Source File"));
    LblDefSourceFolder =
        label(TabSheetSrc, "LblDefSourceFolder", QStringLiteral("Default Source Folder:"), 6, 11);
    TxtDefSrcFolder = browseBox(TabSheetSrc, "TxtDefSrcFolder", Pictures::Folder, 124, 6, 438);
    LblDefSourceFolder->setBuddy(TxtDefSrcFolder);

    GrpFilters = group(TabSheetSrc, "GrpFilters", QStringLiteral("File Selection Filters:"), 6, 30,
                       554, 166);
    GridFilters = make<QTableWidget>(GrpFilters, "GridFilters", 6, 20, 540, 79);
    GridFilters->setColumnCount(2);
    // One row exists from the start, and the grid keeps at least one: Delete and Clear put the
    // catch-all filter into it instead of emptying the grid.
    GridFilters->setRowCount(1);
    GridFilters->setHorizontalHeaderLabels(
        {QStringLiteral(" File Type "), QStringLiteral("Extension")});
    nameAfterCaption(GridFilters, GrpFilters->title());
    GridFilters->horizontalHeader()->setFixedHeight(kRowHeight);
    GridFilters->horizontalHeader()->setSectionsClickable(false);
    GridFilters->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridFilters->horizontalHeader()->setHighlightSections(false);
    GridFilters->verticalHeader()->hide();
    // The minimum is set as well, since a style may ask for rows taller than kRowHeight.
    GridFilters->verticalHeader()->setMinimumSectionSize(kRowHeight);
    GridFilters->verticalHeader()->setDefaultSectionSize(kRowHeight);
    GridFilters->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridFilters->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridFilters->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are not edited in place; changes go through the boxes and buttons below the grid.
    GridFilters->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridFilters->setShowGrid(true);
    GridFilters->setWordWrap(false);
    GridFilters->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GridFilters->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCell(0, 0, QString());
    setCell(0, 1, QString());

    TxtFileType = make<QLineEdit>(GrpFilters, "TxtFileType", 6, 102, 494, 21);
    TxtFileType->setMaxLength(40);
    TxtFileExt = make<QLineEdit>(GrpFilters, "TxtFileExt", 504, 102, 42, 21);
    // Three characters without the dot, which TxtFileExtKeyPress() swallows.
    TxtFileExt->setMaxLength(3);
    nameAfterCaption(TxtFileType, QStringLiteral("File Type"));
    nameAfterCaption(TxtFileExt, QStringLiteral("Extension"));
    BtnFilterNew = button(GrpFilters, "BtnFilterNew", QStringLiteral("New"), 6, 132);
    BtnFilterReplace = button(GrpFilters, "BtnFilterReplace", QStringLiteral("Replace"), 99, 132);
    BtnFilterDelete = button(GrpFilters, "BtnFilterDelete", QStringLiteral("Delete"), 192, 132);
    BtnFilterClear = button(GrpFilters, "BtnFilterClear", QStringLiteral("Clear"), 285, 132);
    BtnFilterUp = button(GrpFilters, "BtnFilterUp", QStringLiteral("Move Up"), 378, 132);
    BtnFilterDown = button(GrpFilters, "BtnFilterDown", QStringLiteral("Move Down"), 471, 132);
}

void TDlgOptions::createFloppyPage()
{
    TabSheetFD = page(PgeOptions, "TabSheetFD", QStringLiteral("Floppy Diskette Split"));
    LblDefFD = label(TabSheetFD, "LblDefFD", QStringLiteral("Default Floppy Drive:"), 6, 11);
    // The list may still hold drives of other kinds at this point; prepareControls() takes out the
    // fixed and CD-ROM ones.
    ComboDefFD = make<DriveComboBox>(TabSheetFD, "ComboDefFD", 110, 6, 131, 22);
    LblDefFD->setBuddy(ComboDefFD);
    ChkEraseFD = captioned<QCheckBox>(TabSheetFD, "ChkEraseFD", QStringLiteral("Erase Diskettes"),
                                      246, 8, 97, 17);
    GrpSplitNext = group(TabSheetFD, "GrpSplitNext",
                         QStringLiteral("When splitting to diskette and next diskette is needed:"),
                         6, 38, 554, 83);
    OptSplitNextMessage = captioned<QRadioButton>(
        GrpSplitNext, "OptSplitNextMessage", QStringLiteral("Display Message"), 8, 20, 105, 17);
    OptSplitNextFlash = captioned<QRadioButton>(GrpSplitNext, "OptSplitNextFlash",
                                                QStringLiteral("Flash Window"), 8, 40, 89, 17);
    ChkSplitNextSound = captioned<QCheckBox>(GrpSplitNext, "ChkSplitNextSound",
                                             QStringLiteral("Play Sound:"), 8, 60, 81, 17);
    TxtSplitNextSound = browseBox(GrpSplitNext, "TxtSplitNextSound", Pictures::Sound, 124, 55, 424);
    ChkMinSplitFD = captioned<QCheckBox>(
        TabSheetFD, "ChkMinSplitFD", QStringLiteral("Minimize program window while splitting file"),
        6, 127, 223, 17);
}

void TDlgOptions::createHardDrivePage()
{
    TabSheetHD = page(PgeOptions, "TabSheetHD", QStringLiteral("Hard Drive Split"));
    LblDefDstFolder =
        label(TabSheetHD, "LblDefDstFolder", QStringLiteral("Default Destination Folder:"), 6, 11);
    TxtDefDstFolder = browseBox(TabSheetHD, "TxtDefDstFolder", Pictures::Folder, 140, 6, 422);
    LblDefSegSize =
        label(TabSheetHD, "LblDefSegSize", QStringLiteral("Default Segment Size (kb):"), 6, 37);
    ComboSplitSize = make<QComboBox>(TabSheetHD, "ComboSplitSize", 140, 32, 105, 21);
    // Without free typing the current text is one of the offered items, so comparing it with
    // kCustom is enough.
    ComboSplitSize->setEditable(false);
    LblCustomSize = label(TabSheetHD, "LblCustomSize", QStringLiteral("Custom Size (kb):"), 6, 63);
    TxtCustomSize = make<QLineEdit>(TabSheetHD, "TxtCustomSize", 140, 58, 105, 21);
    // A starting value only; loadHardDrivePage() sets the length that the stored setting allows.
    TxtCustomSize->setMaxLength(4);
    LblDefDstFolder->setBuddy(TxtDefDstFolder);
    LblDefSegSize->setBuddy(ComboSplitSize);
    LblCustomSize->setBuddy(TxtCustomSize);
    acceptDigitsOnly(TxtCustomSize);
    ChkMinSplitHD = captioned<QCheckBox>(
        TabSheetHD, "ChkMinSplitHD", QStringLiteral("Minimize program window while splitting file"),
        6, 91, 223, 17);
    ChkLargeSegments =
        captioned<QCheckBox>(TabSheetHD, "ChkLargeSegments",
                             QStringLiteral("Allow segment sizes above 1024 KB"), 6, 111, 223, 17);
}

void TDlgOptions::assignHelpNumbers()
{
    const ContextHelp help(HelpFile::topics().whatsThisTexts());
    // Pairs each control with its help topic. The recovery check box and its spin box share 2012,
    // as they form one setting.
    const QList<QPair<QWidget*, int>> numbers = {
        {GrpDefDest, 2001},
        {OptSplitDoneNothing, 2002},
        {OptSplitDoneMessage, 2003},
        {ChkSplitDoneSound, 2004},
        {TxtSplitDoneSound, 2005},
        {ChkSplit8Dot3, 2006},
        {ChkFlushSegments, 2010},
        {ChkDigests, 2011},
        {ChkRecovery, 2012},
        {SpnRecovery, 2012},
        {TxtDefSrcFolder, 2101},
        {ChkShowIcons, 2102},
        {GridFilters, 2103},
        {TxtFileType, 2104},
        {TxtFileExt, 2105},
        {BtnFilterNew, 2106},
        {BtnFilterReplace, 2107},
        {BtnFilterDelete, 2108},
        {BtnFilterClear, 2109},
        {BtnFilterUp, 2110},
        {BtnFilterDown, 2111},
        {ComboDefFD, 2201},
        {ChkEraseFD, 2202},
        {OptSplitNextMessage, 2203},
        {OptSplitNextFlash, 2204},
        {ChkSplitNextSound, 2205},
        {TxtSplitNextSound, 2206},
        {ChkMinSplitFD, 2207},
        {TxtDefDstFolder, 2301},
        {ComboSplitSize, 2302},
        {TxtCustomSize, 2303},
        {ChkMinSplitHD, 2304},
        {ChkLargeSegments, 2310},
        {BtnOk, 2900},
        {BtnCancel, 2901},
        {BtnHelp, 2902},
    };
    for (const auto& [control, number] : numbers)
        help.assign(control, number);
}

void TDlgOptions::connectHandlers()
{
    connect(BtnOk, &QPushButton::clicked, this, &TDlgOptions::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnHelp, &QPushButton::clicked, this, &TDlgOptions::BtnHelpClick);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setObjectName(QStringLiteral("ShortcutHelp"));
    // Window context lets F1 work whichever control of the dialog has the focus.
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &TDlgOptions::BtnHelpClick);

    connect(GridFilters, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow) {
                // Moving between the two columns of one row must not reload the boxes, which would
                // discard what was typed there.
                if (row != previousRow)
                    GridFiltersClick();
            });
    // A click on the row that is already current does not change the current cell's row, so this
    // connection is what reloads the boxes in that case.
    connect(GridFilters, &QTableWidget::cellClicked, this, &TDlgOptions::GridFiltersClick);
    connect(TxtFileType, &QLineEdit::textChanged, this, &TDlgOptions::CheckFilter);
    connect(TxtFileExt, &QLineEdit::textChanged, this, &TDlgOptions::CheckFilter);
    connect(BtnFilterNew, &QPushButton::clicked, this, &TDlgOptions::BtnFilterNewClick);
    connect(BtnFilterReplace, &QPushButton::clicked, this, &TDlgOptions::BtnFilterReplaceClick);
    connect(BtnFilterDelete, &QPushButton::clicked, this, &TDlgOptions::BtnFilterDeleteClick);
    connect(BtnFilterClear, &QPushButton::clicked, this, &TDlgOptions::BtnFilterClearClick);
    connect(BtnFilterUp, &QPushButton::clicked, this, &TDlgOptions::BtnFilterUpClick);
    connect(BtnFilterDown, &QPushButton::clicked, this, &TDlgOptions::BtnFilterDownClick);

    connect(ComboSplitSize, &QComboBox::currentIndexChanged, this,
            &TDlgOptions::ComboSplitSizeChange);
    // toggled is also emitted when loading code changes the state, but not when the new state
    // equals the old one. The loading functions therefore set the dependent controls themselves as
    // well.
    connect(ChkLargeSegments, &QCheckBox::toggled, this, &TDlgOptions::ChkLargeSegmentsClick);
    connect(ChkRecovery, &QCheckBox::toggled, this, &TDlgOptions::ChkRecoveryClick);
    connect(ChkSplitDoneSound, &QCheckBox::toggled, this, &TDlgOptions::ChkSplitDoneSoundClick);
    connect(ChkSplitNextSound, &QCheckBox::toggled, this, &TDlgOptions::ChkSplitNextSoundClick);
    connect(TxtSplitDoneSound, &ButtonEdit::buttonClicked, this,
            &TDlgOptions::TxtSplitDoneSoundButtonClick);
    connect(TxtSplitNextSound, &ButtonEdit::buttonClicked, this,
            &TDlgOptions::TxtSplitNextSoundButtonClick);
    connect(TxtDefSrcFolder, &ButtonEdit::buttonClicked, this,
            &TDlgOptions::TxtDefSrcFolderButtonClick);
    connect(TxtDefDstFolder, &ButtonEdit::buttonClicked, this,
            &TDlgOptions::TxtDefDstFolderButtonClick);

    // These two boxes pass through eventFilter(), which sees their keys before they do.
    TxtFileExt->installEventFilter(this);
    TxtCustomSize->installEventFilter(this);
}

void TDlgOptions::FormCreate()
{
    // The lists must be filled first, since the loading functions look up entries in them, and
    // loadGeneralPage() needs to know whether a diskette drive was found.
    prepareControls();
    loadGeneralPage();
    loadDiskettePage();
    loadHardDrivePage();
}

void TDlgOptions::prepareControls()
{
    PgeOptions->setCurrentWidget(TabSheetGeneral);
    LayoutFilterGrid();

    // The sound picker starts in the system's sound folder when it has one.
    const QString system = GetWindowsDir();
    // Joined without a separator, so the system folder has to end with one.
    const QString sounds = system + QStringLiteral("sounds");
    OpenDlg->InitialDir = QDir(sounds).exists() ? sounds + QLatin1Char('/') : system;

    ComboDefFD->clearSelection();
    // Removes the hard disks and CD-ROM drives and leaves every other type in the list.
    ComboDefFD->removeEntriesIf(
        [](QChar, int type) { return type == DriveFixed || type == DriveCdRom; });
    // Without a drive the list shows a placeholder and is disabled. That disabled state is read
    // again later: the radio button's by loadGeneralPage(), the list's by BtnOkClick().
    if (ComboDefFD->count() == 0) {
        ComboDefFD->addPlaceholder(QStringLiteral("None Detected"));
        ComboDefFD->setCurrentIndex(0);
        ComboDefFD->setEnabled(false);
        OptDestFD->setEnabled(false);
    }

    {
        // Adding items to an empty list selects the first one and would call
        // ComboSplitSizeChange() before the stored size has been looked up.
        const QSignalBlocker quiet(ComboSplitSize);
        ComboSplitSize->addItems(segmentSizeItems());
    }
}

void TDlgOptions::loadGeneralPage()
{
    // Diskettes are offered as the choice only when a drive was found. Otherwise the hard drive is
    // ticked whatever the store says, and OK saves it that way.
    if (destinationMedia() != Media::Diskettes || !OptDestFD->isEnabled())
        OptDestHD->setChecked(true);
    else
        OptDestFD->setChecked(true);

    if (splitFinishedMessage())
        OptSplitDoneMessage->setChecked(true);
    else
        OptSplitDoneNothing->setChecked(true);
    ChkSplitDoneSound->setChecked(splitFinishedPlaySound());
    TxtSplitDoneSound->setText(splitFinishedSound());
    // Set directly because an unticked box that stays unticked emits no toggled signal.
    TxtSplitDoneSound->setEnabled(ChkSplitDoneSound->isChecked());
    ChkSplit8Dot3->setChecked(dosNames());

    TxtDefSrcFolder->setText(sourceFolder());
    ChkShowIcons->setChecked(showFileIcons());

    const QList<SourceFilter> filters = sourceFilters();
    // An empty stored list leaves the single blank row from createSourcePage() in place.
    if (!filters.isEmpty()) {
        setFilterRowCount(int(filters.size()));
        for (int row = 0; row < filters.size(); ++row) {
            setCell(row, 0, filters.at(row).type);
            setCell(row, 1, filters.at(row).extension);
        }
    }
    {
        // Row 1 current; the focus stays where the dialog puts it.
        const QSignalBlocker quiet(GridFilters);
        GridFilters->setCurrentCell(0, 0);
    }
    // With the grid's signals blocked GridFiltersClick() has not run, so its work is done here by
    // hand, except for moving the focus.
    TxtFileType->setText(cell(0, 0));
    TxtFileExt->setText(cell(0, 1));
    CheckFilter();
    // The first row is current: it cannot go up, and it can go down only if there is a second one.
    BtnFilterUp->setEnabled(false);
    BtnFilterDown->setEnabled(GridFilters->rowCount() >= 2);
    // Laid out once more because the loaded rows may need a scroll bar, which narrows the columns.
    LayoutFilterGrid();
}

void TDlgOptions::loadDiskettePage()
{
    const QString floppy = floppyDrive();
    // A stored drive that is not in the list falls back to the first entry.
    int floppyIndex = 0;
    for (int i = 0; i < ComboDefFD->count(); ++i) {
        if (ComboDefFD->itemText(i).compare(floppy, Qt::CaseInsensitive) == 0) {
            floppyIndex = i;
            break;
        }
    }
    // When no drive was found this selects the placeholder again, which is harmless as the list is
    // disabled.
    if (ComboDefFD->count() > 0)
        ComboDefFD->setCurrentIndex(floppyIndex);
    ChkEraseFD->setChecked(eraseDiskettes());
    if (nextDisketteFlash(keys::FloppyOptions))
        OptSplitNextFlash->setChecked(true);
    else
        OptSplitNextMessage->setChecked(true);
    ChkSplitNextSound->setChecked(nextDiskettePlaySound(keys::FloppyOptions));
    TxtSplitNextSound->setText(nextDisketteSound(keys::FloppyOptions));
    // As on the first page, an unchanged check box emits no signal, so the sound box is set
    // directly.
    TxtSplitNextSound->setEnabled(ChkSplitNextSound->isChecked());
    ChkMinSplitFD->setChecked(minimizeWhileSplitting(Media::Diskettes));
}

void TDlgOptions::loadHardDrivePage()
{
    TxtDefDstFolder->setText(destinationFolder());
    const QString size = defaultSegmentSize();
    // A stored size that matches no item selects the first one, the same fallback as in
    // startSegmentSizeText().
    int sizeIndex = 0;
    for (int i = 0; i < ComboSplitSize->count(); ++i) {
        if (ComboSplitSize->itemText(i).compare(size, Qt::CaseInsensitive) == 0) {
            sizeIndex = i;
            break;
        }
    }
    {
        // Blocked here, so the custom size box gets its enabled state at the end of this function
        // instead.
        const QSignalBlocker quiet(ComboSplitSize);
        ComboSplitSize->setCurrentIndex(sizeIndex);
    }
    ChkLargeSegments->setChecked(largeSegmentsAllowed());
    // This box and the two recording options after it sit on the General page, although they are
    // loaded here.
    ChkFlushSegments->setChecked(windowFlushPolicy() == FlushPolicy::Segment);
    ChkDigests->setChecked(recordDigests());
    const int slices = recoverySlices();
    ChkRecovery->setChecked(slices > 0);
    // Zero in the store means no recovery data: the box is unticked and the spin box waits at 1,
    // disabled. A stored 3 ticks the box and shows 3.
    SpnRecovery->setValue(slices > 0 ? slices : 1);
    SpnRecovery->setEnabled(slices > 0);
    // The length has to be set before the text, because a line edit cuts off whatever exceeds its
    // maximum length. The text "70000" would otherwise become "7000".
    TxtCustomSize->setMaxLength(customSizeDigits());
    TxtCustomSize->setText(IntToText(customSegmentSize()));
    TxtCustomSize->setEnabled(ComboSplitSize->currentText() == kCustom);
    ChkMinSplitHD->setChecked(minimizeWhileSplitting(Media::HardDrive));
}

// ---- The filter grid ------------------------------------------------------

void TDlgOptions::setCell(int row, int column, const QString& text)
{
    QTableWidgetItem* item = GridFilters->item(row, column);
    // A new cell has no item yet. The table takes ownership of the one created here, and later
    // calls reuse it.
    if (!item) {
        item = new QTableWidgetItem;
        GridFilters->setItem(row, column, item);
    }
    item->setText(text);
}

QString TDlgOptions::cell(int row, int column) const
{
    const QTableWidgetItem* item = GridFilters->item(row, column);
    // A cell without an item reads as empty text.
    return item ? item->text() : QString();
}

void TDlgOptions::setFilterRowCount(int rows)
{
    const int before = GridFilters->rowCount();
    GridFilters->setRowCount(rows);
    // Only rows that were added get blank items; existing rows keep their texts. With fewer rows
    // than before the loop does not run, and the table has dropped the last ones.
    for (int row = before; row < rows; ++row) {
        setCell(row, 0, QString());
        setCell(row, 1, QString());
    }
}

void TDlgOptions::LayoutFilterGrid()
{
    // The inside of the grid, less the vertical scroll bar while the rows
    // do not fit.
    const int frame = GridFilters->frameWidth();
    const int header = GridFilters->horizontalHeader()->height();
    // Works out from the row count whether a scroll bar is needed. With a height of 79, a 1-pixel
    // frame and an 18-pixel header, 59 pixels remain: three rows take 54 and fit, four take 72 and
    // scroll.
    const bool scrolls =
        GridFilters->rowCount() * kRowHeight > GridFilters->height() - 2 * frame - header;
    const int bar = GridFilters->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                      GridFilters->verticalScrollBar());
    const int inner = GridFilters->width() - 2 * frame - (scrolls ? bar : 0);

    // Grid lines are drawn inside the cells here, so the two columns fill
    // the inside exactly.
    const int extension = fontMetrics().horizontalAdvance(QStringLiteral(" Extension "));
    const int type = inner - extension;
    GridFilters->setColumnWidth(0, type);
    GridFilters->setColumnWidth(1, extension);
    GridFilters->setHorizontalHeaderLabels(
        {QStringLiteral(" File Type "), QStringLiteral("Extension")});
    // Keeps the two edit boxes under their columns. For an inside of 538 and an extension column
    // of 60, the type box becomes 480 wide; starting at 6, it puts the extension box at 487 with a
    // width of 61.
    TxtFileType->setGeometry(TxtFileType->x(), TxtFileType->y(), type + 2 * kGridLine,
                             TxtFileType->height());
    TxtFileExt->setGeometry(TxtFileType->x() + TxtFileType->width() + kGridLine, TxtFileExt->y(),
                            inner - type + 1, TxtFileExt->height());
}

void TDlgOptions::setMoveButtons()
{
    const int row = GridFilters->currentRow();
    // Without a current row the index is -1 and both buttons are disabled.
    BtnFilterUp->setEnabled(row > 0);
    BtnFilterDown->setEnabled(row >= 0 && row < GridFilters->rowCount() - 1);
}

// Copies the current row into the edit boxes and updates the move buttons. Besides answering the
// grid's signals, it is called by the button handlers after they change the list, so text typed
// but not yet taken over by Replace is lost.
void TDlgOptions::GridFiltersClick()
{
    const int row = GridFilters->currentRow();
    if (row < 0)
        return;
    TxtFileType->setText(cell(row, 0));
    TxtFileExt->setText(cell(row, 1));
    setMoveButtons();
    TxtFileType->setFocus();
}

void TDlgOptions::CheckFilter()
{
    // Runs on each change of either box, including those made by code, so Replace is available
    // only while both hold text.
    BtnFilterReplace->setEnabled(!TxtFileType->text().isEmpty() && !TxtFileExt->text().isEmpty());
}

// Ends the state that BtnFilterNewClick() sets up and makes the grid usable again. The move
// buttons are left out because they depend on the current row; the callers update them afterwards.
void TDlgOptions::setBrowsing()
{
    m_adding = false;
    GridFilters->setEnabled(true);
    BtnFilterNew->setEnabled(true);
    BtnFilterClear->setEnabled(true);
}

void TDlgOptions::BtnFilterNewClick()
{
    const int row = GridFilters->rowCount();
    // The blank row is appended at once, and Replace later writes the typed texts into it. Delete
    // is the way to abandon it.
    setFilterRowCount(row + 1);
    GridFilters->setCurrentCell(row, 0);
    // Empties both boxes, since the new row is blank; that also disables Replace until both are
    // filled in.
    GridFiltersClick();
    m_adding = true;
    BtnFilterNew->setEnabled(false);
    BtnFilterClear->setEnabled(false);
    // Must follow GridFiltersClick(), which would enable Move Up for a last row that has others
    // above it.
    BtnFilterUp->setEnabled(false);
    BtnFilterDown->setEnabled(false);
    // A disabled grid keeps the new row current, so Replace and Delete act on that row.
    GridFilters->setEnabled(false);
    LayoutFilterGrid();
}

// Writes the edit boxes into the current row, and in doing so completes a row started with New. An
// extension may occur once in the list, so one that is found in another row is refused and nothing
// changes.
void TDlgOptions::BtnFilterReplaceClick()
{
    const int current = GridFilters->currentRow();
    if (current < 0)
        return;
    const QString extension = TxtFileExt->text();
    for (int row = 0; row < GridFilters->rowCount(); ++row) {
        // The comparison respects case; the key handler turns typed letters a to z into capitals.
        // With row 2 current, "ZIP" found in row 1 is refused, while "ZIP" in row 2 itself is just
        // a change of the type text.
        if (cell(row, 1) == extension) {
            if (row != current) {
                ShowError(
                    QStringLiteral("You have already defined a filter for this file extension!"));
                return;
            }
            break;
        }
    }
    setCell(current, 0, TxtFileType->text());
    setCell(current, 1, extension);
    // Also correct when no row was being added: the controls it enables are then enabled already.
    setBrowsing();
    setMoveButtons();
    TxtFileType->setFocus();
}

void TDlgOptions::BtnFilterDeleteClick()
{
    const int rows = GridFilters->rowCount();
    // The last remaining row is not removed but turned into the catch-all filter, so the list does
    // not become empty.
    if (rows <= 1) {
        setCell(0, 0, kAllFilesType);
        setCell(0, 1, kAllFilesExt);
    } else {
        const int current = std::max(GridFilters->currentRow(), 0);
        GridFilters->removeRow(current);
        // The row that moves up into the gap becomes current, or the new last row: deleting row 2
        // of 3 selects min(2, 3 - 2) = 1.
        GridFilters->setCurrentCell(std::min(current, rows - 2), 0);
    }
    // Deleting the row that New added ends the adding, so the grid and the buttons are released
    // here.
    setBrowsing();
    LayoutFilterGrid();
    // Called directly because the current row number can be the same as before, although the row
    // now holds other texts.
    GridFiltersClick();
}

void TDlgOptions::BtnFilterClearClick()
{
    // Shrinks to one row and overwrites it, so the old first filter goes as well.
    GridFilters->setRowCount(1);
    setCell(0, 0, kAllFilesType);
    setCell(0, 1, kAllFilesExt);
    GridFilters->setCurrentCell(0, 0);
    LayoutFilterGrid();
    // If the first row was current already, the grid reports no change, so the boxes are refreshed
    // here.
    GridFiltersClick();
}

void TDlgOptions::BtnFilterUpClick()
{
    const int row = GridFilters->currentRow();
    // Covers both the first row and the case of no current row, which is -1.
    if (row < 1)
        return;
    // The two rows exchange their texts while the items stay where they are.
    for (int column = 0; column < 2; ++column) {
        const QString moved = cell(row, column);
        setCell(row, column, cell(row - 1, column));
        setCell(row - 1, column, moved);
    }
    // The selection follows the moved filter, so repeated clicks carry the same one further up.
    GridFilters->setCurrentCell(row - 1, 0);
    GridFiltersClick();
}

void TDlgOptions::BtnFilterDownClick()
{
    const int row = GridFilters->currentRow();
    // The last row has nothing below it to change places with, and without a current row there is
    // nothing to move.
    if (row < 0 || row >= GridFilters->rowCount() - 1)
        return;
    for (int column = 0; column < 2; ++column) {
        const QString moved = cell(row, column);
        setCell(row, column, cell(row + 1, column));
        setCell(row + 1, column, moved);
    }
    // As when moving up, the moved filter stays current.
    GridFilters->setCurrentCell(row + 1, 0);
    GridFiltersClick();
}

// ---- Input checks -----------------------------------------------------

bool TDlgOptions::eventFilter(QObject* watched, QEvent* event)
{
    // A true result swallows the key before the box sees it; false lets the box handle it.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == TxtFileExt)
            return TxtFileExtKeyPress(key);
        if (watched == TxtCustomSize)
            return TxtCustomSizeKeyPress(key);
    } else if (event->type() == QEvent::FocusOut && watched == TxtCustomSize) {
        // Corrects the number and then passes the event on, so the box still handles its loss of
        // focus.
        TxtCustomSizeExit();
    }
    return QDialog::eventFilter(watched, event);
}

bool TDlgOptions::TxtFileExtKeyPress(QKeyEvent* key)
{
    const QString text = key->text();
    // Keys that type nothing, such as the arrows, have an empty text and pass through.
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
        // Replaces a small letter with a capital by sending a new key event. That event comes
        // through this filter again, but a capital is outside a to z, so it passes and the sending
        // does not repeat.
        QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers(), QString(c.toUpper()),
                        key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(TxtFileExt, &upper);
        return true;
    }
    // Swallows the characters that separate parts of a path or name; other characters reach the
    // box.
    return c == QLatin1Char('.') || c == QLatin1Char(':') || c == QLatin1Char('/');
}

bool TDlgOptions::TxtCustomSizeKeyPress(QKeyEvent* key)
{
    // Every key that types a character, control characters (Enter, Ctrl+V)
    // included; keys that type nothing and the dialog's Tab and Escape pass.
    QChar c = typedCharacter(key);
    // A null character means that the key types nothing, so the box or the dialog gets it.
    if (c.isNull())
        return false;
    // A character that DigitKeyFilter() turns into null is refused, and the true result swallows
    // it.
    return DigitKeyFilter(c).isNull();
}

// Brings the custom size into its range, on leaving the box and again on OK. The limit comes from
// the tick box rather than from customSizeLimitKb(), which reads the stored setting and would not
// know of a change made in the open dialog.
void TDlgOptions::TxtCustomSizeExit()
{
    // 1 to 1024, or to the largest size while larger segments are ticked.
    const qint32 limit = ChkLargeSegments->isChecked() ? kLargeCustomSizeKb : kCustomSizeKb;
    // An empty box becomes "1" before the conversions below. Without larger segments "5000" ends
    // as "1024", and "0" ends as "1".
    if (TxtCustomSize->text().isEmpty())
        TxtCustomSize->setText(QStringLiteral("1"));
    if (TextToInt(TxtCustomSize->text()) > limit)
        TxtCustomSize->setText(IntToText(limit));
    if (TextToInt(TxtCustomSize->text()) < 1)
        TxtCustomSize->setText(QStringLiteral("1"));
}

// Unticking with 70000 in the box gives 1024; cut to four digits it would have become 7000.
// Ticking only lengthens the box.
void TDlgOptions::ChkLargeSegmentsClick()
{
    // The box takes the digits of the new range; a size beyond it is
    // brought into it at once, before the shorter length could cut it.
    if (!ChkLargeSegments->isChecked() && TextToInt(TxtCustomSize->text()) > kCustomSizeKb)
        TxtCustomSize->setText(IntToText(kCustomSizeKb));
    // The same digit counts as customSizeDigits(), taken from the tick box because the setting is
    // not stored yet.
    TxtCustomSize->setMaxLength(ChkLargeSegments->isChecked() ? 7 : 4);
}

void TDlgOptions::ChkRecoveryClick()
{
    SpnRecovery->setEnabled(ChkRecovery->isChecked());
}

void TDlgOptions::ComboSplitSizeChange()
{
    // The custom number is editable only while the custom entry is chosen; its text is kept when
    // another size is selected.
    TxtCustomSize->setEnabled(ComboSplitSize->currentText() == kCustom);
}

// ---- Sound and folder boxes -------------------------------------------

void TDlgOptions::ChkSplitDoneSoundClick()
{
    TxtSplitDoneSound->setEnabled(ChkSplitDoneSound->isChecked());
}

void TDlgOptions::ChkSplitNextSoundClick()
{
    TxtSplitNextSound->setEnabled(ChkSplitNextSound->isChecked());
}

void TDlgOptions::chooseSound(ButtonEdit* box)
{
    // Every pick starts afresh in the sound folder, whichever file was
    // picked before.
    OpenDlg->FileName.clear();
    // A cancelled pick leaves the box's text as it was.
    if (OpenDlg->Execute())
        box->setText(OpenDlg->FileName);
}

void TDlgOptions::TxtSplitDoneSoundButtonClick()
{
    chooseSound(TxtSplitDoneSound);
}

void TDlgOptions::TxtSplitNextSoundButtonClick()
{
    chooseSound(TxtSplitNextSound);
}

void TDlgOptions::chooseFolder(ButtonEdit* box, const QString& caption)
{
    TDlgSelDir dialog(this);
    dialog.setWindowTitle(caption);
    // The dialog's result is fetched through SelectedFolder(), and only after it was accepted;
    // otherwise the box keeps its text.
    if (dialog.exec() == QDialog::Accepted)
        box->setText(SelectedFolder());
}

void TDlgOptions::TxtDefSrcFolderButtonClick()
{
    chooseFolder(TxtDefSrcFolder, QStringLiteral("Select Source Folder:"));
}

void TDlgOptions::TxtDefDstFolderButtonClick()
{
    chooseFolder(TxtDefDstFolder, QStringLiteral("Select Destination Folder:"));
}

// ---- OK and Help ------------------------------------------------------

void TDlgOptions::BtnOkClick()
{
    // OK pressed with the Enter key leaves the focus in the box: correct it
    // as leaving it would.
    TxtCustomSizeExit();

    // Every value of the dialog in one write of the store, before the
    // window reads them again.
    SettingsStore::Batch batch;
    // Creates the program key if it is missing, the key by which isFirstRun() recognises a first
    // start.
    RegKeyExists(keys::Program, true);

    setDestinationMedia(OptDestFD->isChecked() ? Media::Diskettes : Media::HardDrive);
    // Anything but "Do Nothing" counts as wanting the message, the reverse of how
    // loadGeneralPage() ticks the pair.
    setSplitFinishedMessage(!OptSplitDoneNothing->isChecked());
    setSplitFinishedPlaySound(ChkSplitDoneSound->isChecked());
    setSplitFinishedSound(TxtSplitDoneSound->text());
    setDosNames(ChkSplit8Dot3->isChecked());

    setSourceFolder(TxtDefSrcFolder->text());
    setShowFileIcons(ChkShowIcons->isChecked());
    QList<SourceFilter> filters;
    // The rows are stored from top to bottom, so the order set with the move buttons is kept.
    for (int row = 0; row < GridFilters->rowCount(); ++row)
        filters.append({cell(row, 0), cell(row, 1)});
    setSourceFilters(filters);

    // A disabled list shows the "None Detected" placeholder, which must not be stored as a drive
    // name.
    setFloppyDrive(ComboDefFD->isEnabled() ? ComboDefFD->currentText() : QString());
    setEraseDiskettes(ChkEraseFD->isChecked());
    // Flashing is stored unless the message option is ticked, matching the choice made in
    // loadDiskettePage().
    setNextDisketteFlash(keys::FloppyOptions, !OptSplitNextMessage->isChecked());
    setNextDiskettePlaySound(keys::FloppyOptions, ChkSplitNextSound->isChecked());
    setNextDisketteSound(keys::FloppyOptions, TxtSplitNextSound->text());
    setMinimizeWhileSplitting(Media::Diskettes, ChkMinSplitFD->isChecked());

    setDestinationFolder(TxtDefDstFolder->text());
    setDefaultSegmentSize(ComboSplitSize->currentText());
    // Already within its range thanks to the check at the top. It is stored even when a fixed size
    // is selected, so the number is there again at the next opening.
    setCustomSegmentSize(TextToInt(TxtCustomSize->text()));
    setMinimizeWhileSplitting(Media::HardDrive, ChkMinSplitHD->isChecked());
    // Opt-in values are stored once used, so that a store that never had
    // them keeps exactly the values it always had.
    setLargeSegmentsAllowed(ChkLargeSegments->isChecked());
    setWindowFlushPolicy(ChkFlushSegments->isChecked() ? FlushPolicy::Segment : FlushPolicy::Block);
    setRecordDigests(ChkDigests->isChecked());
    // An unticked box is stored as 0, which loadHardDrivePage() reads as no recovery data; the
    // number in the spin box is not kept then.
    setRecoverySlices(ChkRecovery->isChecked() ? SpnRecovery->value() : 0);
    // Ended by hand because accept() comes next, and the batch object itself lives until the
    // function returns.
    batch.end();
    accept();
}

void TDlgOptions::BtnHelpClick()
{
    HelpFile::showContents();
}

} // namespace kardel
