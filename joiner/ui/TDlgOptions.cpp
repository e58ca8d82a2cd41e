/*
 * Builds the options dialog in code, fills it from the stored settings and writes them back on OK.
 * The constructor lays out the two pages, assigns help numbers, connects the handlers and ends
 * with FormCreate(), which reads the settings into the controls. From then on the controls
 * themselves hold the state: the browse buttons and check boxes change only them, and BtnOkClick()
 * reads them back in one batch. What FormCreate() maps from a setting to a control, BtnOkClick()
 * has to map back the same way.
 */
#include "joiner/ui/TDlgOptions.h"

#include "ui/AccessibleNames.h"
#include "ui/ButtonEdit.h"
#include "ui/ContextHelp.h"
#include "ui/DriveComboBox.h"
#include "joiner/ui/JoinerHelp.h"
#include "joiner/engine/JoinerSettings.h"
#include "settings/NextDisketteOptions.h"
#include "ui/OpenFileDialog.h"
#include "ui/Pictures.h"
#include "settings/Registry.h"
#include "ui/ScreenCentre.h"
#include "ui/SelectedFolder.h"
#include "settings/SettingsStore.h"
#include "ui/SystemInfo.h"
#include "ui/TDlgSelDir.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pellam;

namespace tovrin {

namespace {

// Returns the widget it was given, so that creating, naming and storing a control fit in one
// expression.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// An edit field with a browse button; the caller connects buttonClicked, as the field does not
// know whether it is to hold a folder or a sound file.
ButtonEdit* browseEdit(QWidget* parent, const char* name, const char* picture)
{
    auto* edit = named(new ButtonEdit(parent), name);
    edit->button()->setIcon(Pictures::icon(QLatin1String(picture)));
    edit->button()->setToolTip(QObject::tr("Browse"));
    return edit;
}

} // namespace

TDlgOptions::TDlgOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgOptions"));
    setWindowTitle(tr("Tovrin Options"));
    // The controls are placed for a small dialog font, whatever the
    // desktop's font size.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    // setWindowFlags() replaces the whole set of flags, so the title bar's close and context help
    // buttons have to be named here to appear.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowContextHelpButtonHint);
    setFixedSize(605, 281);

    // The panel is a sibling of the tabs and buttons, not their parent. It is created first so
    // that it lies beneath them; created later, it would cover them.
    PnlMain = named(new QFrame(this), "PnlMain");
    PnlMain->setFrameShape(QFrame::StyledPanel);
    PnlMain->setFrameShadow(QFrame::Raised);
    PnlMain->setGeometry(4, 4, 597, 273);

    PgeOptions = named(new QTabWidget(this), "PgeOptions");
    PgeOptions->setGeometry(16, 16, 574, 220);
    // The pages are made without a parent; addTab() below hands them to the tab widget, which then
    // owns them.
    TabSheetGeneral = named(new QWidget, "TabSheetGeneral");
    TabSheetFD = named(new QWidget, "TabSheetFD");
    PgeOptions->addTab(TabSheetGeneral, tr("General"));
    PgeOptions->addTab(TabSheetFD, tr("Notification"));
    buildGeneralPage();
    buildNotificationPage();

    BtnOk = named(new QPushButton(tr("OK"), this), "BtnOk");
    BtnCancel = named(new QPushButton(tr("Cancel"), this), "BtnCancel");
    BtnHelp = named(new QPushButton(tr("&Help"), this), "BtnHelp");
    // The three buttons stand 6 pixels apart (353 + 75 + 6 = 434) and end at 515 + 75 = 590, the
    // right edge of the tabs (16 + 574).
    BtnOk->setGeometry(353, 245, 75, 25);
    BtnCancel->setGeometry(434, 245, 75, 25);
    BtnHelp->setGeometry(515, 245, 75, 25);
    BtnOk->setDefault(true);
    // Without auto-default these two do not become the default button when they get the focus, so
    // Enter stays with OK.
    BtnCancel->setAutoDefault(false);
    BtnHelp->setAutoDefault(false);

    // One file dialog, owned by this one, serves both sound fields; its title and filter are set
    // once here and its starting folder in FormCreate().
    OpenDlg = new OpenFileDialog(this);
    OpenDlg->setObjectName(QStringLiteral("OpenDlg"));
    OpenDlg->Title = tr("Select Sound File");
    OpenDlg->Filter = QStringLiteral("Sound Files (*.WAV)|*.WAV");
    OpenDlg->DefaultExt = QStringLiteral("WAV");

    // Both calls need the finished controls, so they come after the pages and buttons have been
    // built.
    assignHelpNumbers();
    nameUnnamedControls(this);

    // clicked is emitted for the user's clicks but not for setChecked(), so FormCreate() has to
    // set the enabled state of the sound fields itself.
    connect(ChkJoinNextSound, &QCheckBox::clicked, this, &TDlgOptions::ChkJoinNextSoundClick);
    connect(ChkJoinDoneSound, &QCheckBox::clicked, this, &TDlgOptions::ChkJoinDoneSoundClick);
    connect(TxtDefSrcFolder, &ButtonEdit::buttonClicked, this,
            &TDlgOptions::TxtDefSrcFolderButtonClick);
    connect(TxtDefDstFolder, &ButtonEdit::buttonClicked, this,
            &TDlgOptions::TxtDefDstFolderButtonClick);
    connect(TxtJoinNextSound, &ButtonEdit::buttonClicked, this,
            &TDlgOptions::TxtJoinNextSoundButtonClick);
    connect(TxtJoinDoneSound, &ButtonEdit::buttonClicked, this,
            &TDlgOptions::TxtJoinDoneSoundButtonClick);
    connect(BtnOk, &QPushButton::clicked, this, &TDlgOptions::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnHelp, &QPushButton::clicked, this, &TDlgOptions::BtnHelpClick);
    // F1 opens the help contents wherever the focus is.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &TDlgOptions::BtnHelpClick);

    // Comes last because it sets controls on both pages and the starting folder of OpenDlg, which
    // must exist by now.
    FormCreate();
}

void TDlgOptions::showEvent(QShowEvent* event)
{
    // Centred on the screen, not on the main window.
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void TDlgOptions::buildGeneralPage()
{
    auto* page = new QVBoxLayout(TabSheetGeneral);
    page->setContentsMargins(10, 10, 10, 10);
    page->setSpacing(10);

    GrpSource = named(new QGroupBox(tr("Default Source Media:"), TabSheetGeneral), "GrpSource");
    // OptFD and OptHD exclude each other because they share GrpSource as parent; moving one to
    // another parent would let both be checked.
    OptFD = named(new QRadioButton(tr("Floppy Diskette"), GrpSource), "OptFD");
    ComboFD = named(new DriveComboBox(GrpSource), "ComboFD");
    OptHD = named(new QRadioButton(tr("Hard Drive"), GrpSource), "OptHD");
    TxtDefSrcFolder = browseEdit(GrpSource, "TxtDefSrcFolder", Pictures::Folder);
    auto* source = new QGridLayout(GrpSource);
    source->addWidget(OptFD, 0, 0);
    source->addWidget(ComboFD, 0, 1);
    source->addWidget(OptHD, 1, 0);
    source->addWidget(TxtDefSrcFolder, 1, 1);
    // Column 1 takes the spare width, so the drive list and the folder field stretch while the
    // radio buttons keep their size.
    source->setColumnStretch(1, 1);
    page->addWidget(GrpSource);

    LblDefDstFolder =
        named(new QLabel(tr("Default Destination Folder:"), TabSheetGeneral), "LblDefDstFolder");
    TxtDefDstFolder = browseEdit(TabSheetGeneral, "TxtDefDstFolder", Pictures::Folder);
    LblDefDstFolder->setBuddy(TxtDefDstFolder);
    // Made without a parent; addLayout() below passes it to the page's layout.
    auto* dest = new QHBoxLayout;
    dest->addWidget(LblDefDstFolder);
    dest->addWidget(TxtDefDstFolder, 1);
    page->addLayout(dest);

    ChkMinJoin =
        named(new QCheckBox(tr("Minimize program window while joining file"), TabSheetGeneral),
              "ChkMinJoin");
    page->addWidget(ChkMinJoin);
    ChkFlushSegments = named(
        new QCheckBox(tr("Flush each segment instead of each block (faster)"), TabSheetGeneral),
        "ChkFlushSegments");
    page->addWidget(ChkFlushSegments);
    // The stretch takes up the height left over, keeping the controls together at the top of the
    // page.
    page->addStretch(1);
}

void TDlgOptions::buildNotificationPage()
{
    auto* page = new QVBoxLayout(TabSheetFD);
    page->setContentsMargins(10, 6, 10, 6);
    page->setSpacing(6);

    GrpJoinNext =
        named(new QGroupBox(tr("When joining files from diskette and next diskette is needed:"),
                            TabSheetFD),
              "GrpJoinNext");
    // The radio buttons of this page are children of their group boxes, so the choice for the next
    // diskette and the choice for the finished join stay independent of each other.
    OptJoinNextMessage =
        named(new QRadioButton(tr("Display Message"), GrpJoinNext), "OptJoinNextMessage");
    OptJoinNextFlash = named(new QRadioButton(tr("Flash Window"), GrpJoinNext), "OptJoinNextFlash");
    ChkJoinNextSound = named(new QCheckBox(tr("Play Sound:"), GrpJoinNext), "ChkJoinNextSound");
    TxtJoinNextSound = browseEdit(GrpJoinNext, "TxtJoinNextSound", Pictures::Sound);
    auto* next = new QGridLayout(GrpJoinNext);
    next->setVerticalSpacing(2);
    // The radio buttons span both columns; only the sound row splits into a check box and its file
    // field.
    next->addWidget(OptJoinNextMessage, 0, 0, 1, 2);
    next->addWidget(OptJoinNextFlash, 1, 0, 1, 2);
    next->addWidget(ChkJoinNextSound, 2, 0);
    next->addWidget(TxtJoinNextSound, 2, 1);
    next->setColumnStretch(1, 1);
    page->addWidget(GrpJoinNext);

    GrpJoinDone = named(new QGroupBox(tr("When join is finished:"), TabSheetFD), "GrpJoinDone");
    OptJoinDoneNothing =
        named(new QRadioButton(tr("Do Nothing"), GrpJoinDone), "OptJoinDoneNothing");
    OptJoinDoneMessage =
        named(new QRadioButton(tr("Display Message"), GrpJoinDone), "OptJoinDoneMessage");
    ChkJoinDoneSound = named(new QCheckBox(tr("Play Sound:"), GrpJoinDone), "ChkJoinDoneSound");
    TxtJoinDoneSound = browseEdit(GrpJoinDone, "TxtJoinDoneSound", Pictures::Sound);
    auto* done = new QGridLayout(GrpJoinDone);
    done->setVerticalSpacing(2);
    done->addWidget(OptJoinDoneNothing, 0, 0, 1, 2);
    done->addWidget(OptJoinDoneMessage, 1, 0, 1, 2);
    done->addWidget(ChkJoinDoneSound, 2, 0);
    done->addWidget(TxtJoinDoneSound, 2, 1);
    done->setColumnStretch(1, 1);
    page->addWidget(GrpJoinDone);
    page->addStretch(1);
}

void TDlgOptions::assignHelpNumbers()
{
    // The help numbers bind the controls to the topics of the help file.
    const ContextHelp help(JoinerHelp::topics().whatsThisTexts());
    // The numbers run from 1001 on the general page, from 1101 on the notification page and from
    // 1201 for the buttons. A new control needs a line here to have its topic assigned.
    const QList<QPair<QWidget*, int>> numbers{
        {OptFD, 1001},
        {OptHD, 1002},
        {ComboFD, 1003},
        {TxtDefSrcFolder, 1004},
        {TxtDefDstFolder, 1005},
        {ChkMinJoin, 1006},
        {ChkFlushSegments, 1010},
        {OptJoinNextMessage, 1101},
        {OptJoinNextFlash, 1102},
        {ChkJoinNextSound, 1103},
        {TxtJoinNextSound, 1104},
        {OptJoinDoneNothing, 1105},
        {OptJoinDoneMessage, 1106},
        {ChkJoinDoneSound, 1107},
        {TxtJoinDoneSound, 1108},
        {BtnOk, 1201},
        {BtnCancel, 1202},
        {BtnHelp, 1203},
    };
    for (const auto& [control, number] : numbers)
        help.assign(control, number);
}

// The name is appended without a separator, so windowsDir must end in one: "/data/" gives
// "/data/sounds/" when that folder exists and "/data/" when it does not. Either result then ends
// in a separator too.
QString TDlgOptions::soundFolderIn(const QString& windowsDir)
{
    const QString sounds = windowsDir + QStringLiteral("sounds");
    if (QFileInfo(sounds).isDir())
        return sounds + QLatin1Char('/');
    return windowsDir;
}

// The steps depend on their order: the drive list is reduced first, because the choice of medium
// asks whether OptFD is still enabled and the search for the stored drive runs over the remaining
// entries.
void TDlgOptions::FormCreate()
{
    // 1. Removable drives only.
    ComboFD->clearSelection();
    ComboFD->removeEntriesIf([](QChar, int type) { return type != DriveRemovable; });
    // The placeholder keeps the list from being empty, and the disabled state marks it as no real
    // drive: the next steps then choose OptHD, and BtnOkClick() does not store the text.
    if (ComboFD->count() == 0) {
        ComboFD->addPlaceholder(tr("None detected"));
        ComboFD->setEnabled(false);
        OptFD->setEnabled(false);
    }

    // 2.
    PgeOptions->setCurrentWidget(TabSheetGeneral);

    // 3.
    OpenDlg->InitialDir = soundFolderIn(GetWindowsDir());

    // 4.
    if (sourceMedia() == Media::HardDrive || !OptFD->isEnabled())
        OptHD->setChecked(true);
    else
        OptFD->setChecked(true);

    // 5.
    const QString floppy = sourceFloppy();
    // Compares the shown text, ignoring case, because BtnOkClick() stores the entry's text and not
    // its letter; the loop ends at the first match.
    int found = -1;
    for (int i = 0; i < ComboFD->count() && found < 0; ++i) {
        if (ComboFD->itemText(i).compare(floppy, Qt::CaseInsensitive) == 0)
            found = i;
    }
    // A stored drive that is no longer listed falls back to the first entry, which may be the
    // placeholder.
    ComboFD->setCurrentIndex(found < 0 ? 0 : found);

    // 6.
    TxtDefSrcFolder->setText(sourceFolder());
    TxtDefDstFolder->setText(destinationFolder());

    // 7.
    ChkMinJoin->setChecked(minimizeWhileJoining());
    // Checked stands for flushing by segment, unchecked for flushing by block; BtnOkClick() uses
    // the same mapping.
    ChkFlushSegments->setChecked(windowFlushPolicy() == pellam::FlushPolicy::Segment);

    // 8.
    if (nextDisketteFlash(keys::NotificationOptions))
        OptJoinNextFlash->setChecked(true);
    else
        OptJoinNextMessage->setChecked(true);

    // 9.
    ChkJoinNextSound->setChecked(nextDiskettePlaySound(keys::NotificationOptions));
    TxtJoinNextSound->setText(nextDisketteSound(keys::NotificationOptions));
    // Done by hand, since setChecked() above does not run ChkJoinNextSoundClick().
    TxtJoinNextSound->setEnabled(ChkJoinNextSound->isChecked());

    // 10.
    if (joinFinishedMessage())
        OptJoinDoneMessage->setChecked(true);
    else
        OptJoinDoneNothing->setChecked(true);

    // 11.
    ChkJoinDoneSound->setChecked(joinFinishedPlaySound());
    TxtJoinDoneSound->setText(joinFinishedSound());
    // The same rule as for the next-diskette sound: the field can be edited only while its box is
    // checked, yet keeps its text when disabled.
    TxtJoinDoneSound->setEnabled(ChkJoinDoneSound->isChecked());
}

void TDlgOptions::ChkJoinNextSoundClick()
{
    TxtJoinNextSound->setEnabled(ChkJoinNextSound->isChecked());
}

void TDlgOptions::ChkJoinDoneSoundClick()
{
    TxtJoinDoneSound->setEnabled(ChkJoinDoneSound->isChecked());
}

void TDlgOptions::pickFolder(ButtonEdit* edit, const QString& caption)
{
    TDlgSelDir dialog(this);
    dialog.setWindowTitle(caption);
    // SelectedFolder() is read only after the dialog was accepted; on cancel the field keeps its
    // text.
    if (dialog.exec() == QDialog::Accepted)
        edit->setText(SelectedFolder());
}

// Shared by both sound fields. The text changes only when a file was chosen, and nothing is stored
// before OK.
void TDlgOptions::pickSound(ButtonEdit* edit)
{
    if (OpenDlg->Execute())
        edit->setText(OpenDlg->FileName);
}

void TDlgOptions::TxtDefSrcFolderButtonClick()
{
    pickFolder(TxtDefSrcFolder, tr("Select Source Folder:"));
}

void TDlgOptions::TxtDefDstFolderButtonClick()
{
    pickFolder(TxtDefDstFolder, tr("Select Destination Folder:"));
}

void TDlgOptions::TxtJoinNextSoundButtonClick()
{
    pickSound(TxtJoinNextSound);
}

void TDlgOptions::TxtJoinDoneSoundButtonClick()
{
    pickSound(TxtJoinDoneSound);
}

void TDlgOptions::BtnOkClick()
{
    // Every value of the dialog in one write of the store, before the
    // window reads them again.
    SettingsStore::Batch batch;
    // Everything from here to batch.end() belongs to the batch opened above; a setter placed after
    // the end would fall outside that single write.
    RegKeyExists(keys::Program, true);
    setSourceMedia(OptHD->isChecked() ? Media::HardDrive : Media::Diskettes);
    // A disabled list shows only the "None detected" placeholder. Skipping it leaves the stored
    // drive as it was, for a time when the drive is back.
    if (ComboFD->isEnabled())
        setSourceFloppy(ComboFD->currentText());
    setSourceFolder(TxtDefSrcFolder->text());
    setDestinationFolder(TxtDefDstFolder->text());
    setMinimizeWhileJoining(ChkMinJoin->isChecked());
    // Flash is stored as "not message"; FormCreate() has checked one of the two buttons, so
    // exactly one of them is on.
    setNextDisketteFlash(keys::NotificationOptions, !OptJoinNextMessage->isChecked());
    setNextDiskettePlaySound(keys::NotificationOptions, ChkJoinNextSound->isChecked());
    // The file name is stored even while its check box is off, so switching the sound off does not
    // lose the choice.
    setNextDisketteSound(keys::NotificationOptions, TxtJoinNextSound->text());
    setJoinFinishedMessage(!OptJoinDoneNothing->isChecked());
    setJoinFinishedPlaySound(ChkJoinDoneSound->isChecked());
    setJoinFinishedSound(TxtJoinDoneSound->text());
    // Opt-in values are stored once used, so that a store that never had
    // them keeps exactly the values it always had.
    setWindowFlushPolicy(ChkFlushSegments->isChecked() ? pellam::FlushPolicy::Segment
                                                       : pellam::FlushPolicy::Block);
    // Ended before accept(), so that the settings are written by the time the caller's exec()
    // returns.
    batch.end();
    accept();
}

void TDlgOptions::BtnHelpClick()
{
    JoinerHelp::showContents(this);
}

} // namespace tovrin
