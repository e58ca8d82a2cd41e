// The main window's source lists and the plan of a split: the chosen
// file's name and size, the diskettes it would fill, the segment count at
// the chosen segment size and the free space of the destination drive.

#include "splitter/ui/TFrmMain.h"

#include "ui/DriveComboBox.h"
#include "drives/Drives.h"
#include "ui/FileListBox.h"
#include "ui/FilterComboBox.h"
#include "ui/FolderListBox.h"
#include "host/MessageBoxes.h"
#include "splitter/engine/SplitPlan.h"
#include "splitter/engine/SplitterSettings.h"
#include "setformat/TextConv.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace pellam;

namespace kardel {

namespace {
// Compared with the list's text exactly, so the entry in the segment size list must be spelt the
// same way.
const QString kCustom = QStringLiteral("Custom");
} // namespace

// The custom field counts only while the "Custom" entry is chosen; otherwise its content is
// ignored.
QString TFrmMain::segmentText() const
{
    return ComboSegment->currentText() == kCustom ? TxtCustom->text() : ComboSegment->currentText();
}

qint64 TFrmMain::segmentBytes() const
{
    return plan::segmentBytesOfText(segmentText());
}

// Keeps the stored count and the displayed one in step, so changes of the count should go through
// here.
void TFrmMain::showPlannedCount(qint64 count)
{
    m_plannedCount = count;
    LblSegCnt->setText(QString::number(count));
}

// Returns to the state with no file planned: SourceSize 0 is what the segment handlers take to
// mean that there is nothing to count, and both Split commands are disabled. The selection in the
// file list is not touched.
void TFrmMain::ClearPlan()
{
    SourceSize = 0;
    m_plannedPath.clear();
    TxtFileName->clear();
    LblFileSizeData->clear();
    for (QLabel* count : {Lbl3HDVal, Lbl3DDVal, Lbl5HDVal, Lbl5DDVal})
        count->setText(QStringLiteral("0"));
    showPlannedCount(0);
    ToolBtnSplit->setEnabled(false);
    MnuFileSplit->setEnabled(false);
}

void TFrmMain::FileListSourceClick()
{
    // Makes the next FileListSourceChange return without recomputing the list's horizontal extent.
    m_skipNextListChange = true;
    const int index = FileListSource->selectedIndex();
    const QString name = FileListSource->fileName(index);
    if (name.isEmpty())
        return;
    const QString path = FileListSource->filePath(index);

    QFile file(path);
    // Opening the file tests that it can be read. On failure ClearPlan goes first, because it also
    // empties the two fields that then show the name and the message, and Split stays disabled.
    if (!file.open(QIODevice::ReadOnly)) {
        ClearPlan();
        TxtFileName->setText(name);
        LblFileSizeData->setText(QStringLiteral("File in use, can't get size."));
        return;
    }
    const qint64 size = file.size();
    file.close();

    SourceSize = size;
    m_plannedPath = path;
    TxtFileName->setText(name);
    LblFileSizeData->setText(plan::fileSizeText(size));
    // The order must match plan::kDisketteCapacity, since one index picks both the capacity and
    // the label.
    QLabel* const counts[4] = {Lbl3HDVal, Lbl3DDVal, Lbl5HDVal, Lbl5DDVal};
    for (int kind = 0; kind < 4; ++kind)
        counts[kind]->setText(
            QString::number(plan::disketteCount(size, plan::kDisketteCapacity[kind])));
    showPlannedCount(plan::segmentCountAtChoice(size, segmentBytes()));
    ToolBtnSplit->setEnabled(true);
    MnuFileSplit->setEnabled(true);
}

// Shows the chosen drive's root in the folder list, or goes back to the previous drive and reports
// the failure. Returns true on failure; lastDrive is updated in both cases.
bool TFrmMain::driveChangeFailed(DriveComboBox* combo, FolderListBox* folders, QChar& lastDrive)
{
    // Taken before the list may be set back, so that the message names the drive that failed.
    const QChar letter = combo->drive();
    const QString message = QString(letter) + QStringLiteral(":\\ is not accessible.\n");
    const std::optional<Drive> drive = Drives::byLetter(letter);
    // A letter without a drive fails here before the folder list is asked to change.
    const bool failed = !drive || !folders->setDirectory(drive->root);
    if (failed) {
        // Back to the drive shown before (its own change handler runs for
        // it), then say which drive could not be read.
        if (!lastDrive.isNull() && lastDrive != letter)
            combo->setDrive(lastDrive);
        ShowError(message);
    }
    // Read from the list again, because after a failure it may show the earlier drive rather than
    // the chosen one.
    lastDrive = combo->drive();
    return failed;
}

void TFrmMain::ComboSourceChange()
{
    if (Loading)
        return;
    // Selection and plan are dropped before the drive is tried, so they are gone even if the
    // change fails.
    FileListSource->setSelectedIndex(-1);
    ClearPlan();
    driveChangeFailed(ComboSource, DirListSource, m_lastSourceDrive);
}

void TFrmMain::DirListSourceChange()
{
    const QString folder = DirListSource->directory();
    // A notice for the folder already shown leaves the plan alone; only a different folder clears
    // it.
    if (folder != m_lastSourceFolder) {
        m_lastSourceFolder = folder;
        ClearPlan();
    }
}

void TFrmMain::FilterSourceChange()
{
    ClearPlan();
}

void TFrmMain::FileListSourceChange()
{
    if (m_skipNextListChange) {
        m_skipNextListChange = false;
        return;
    }
    FileListSource->setHorizontalExtent(FileListSource->fittingHorizontalExtent());
}

void TFrmMain::BtnSrcRefreshClick()
{
    (void)DirListSource->rescan();
    (void)FileListSource->rescan();
    DirListSource->setFocus();
}

void TFrmMain::ComboDestHDChange()
{
    if (Loading)
        return;
    driveChangeFailed(ComboDestHD, DirListDest, m_lastDestDrive);
    ShowFreeSpace();
}

void TFrmMain::ShowFreeSpace()
{
    const QChar letter = ComboDestHD->drive();
    if (letter.isNull()) {
        LblHDFreeData->clear();
        return;
    }
    LblHDFreeData->setText(plan::freeSpaceText(Drives::freeBytes(letter)));
}

void TFrmMain::ComboSegmentChange()
{
    // Runs before the count is worked out and keeps the custom field closed to typing unless its
    // value is in use.
    TxtCustom->setEnabled(ComboSegment->currentText() == kCustom);
    if (SourceSize < 1)
        showPlannedCount(0);
    else
        showPlannedCount(plan::segmentCountAfterChange(SourceSize, segmentBytes()));
}

void TFrmMain::TxtCustomChange()
{
    const QString text = TxtCustom->text();
    if (text.isEmpty() || SourceSize == 0) {
        showPlannedCount(0);
        return;
    }
    // A size that is no number, or not above 0, gives no count: "0" until
    // the box is left and corrected.
    showPlannedCount(plan::segmentCountAfterChange(SourceSize, plan::segmentBytesOfText(text)));
}

void TFrmMain::TxtCustomExit()
{
    // 1 to 1024, or to the largest size when larger segments are allowed.
    const qint32 limit = customSizeLimitKb();
    // An empty field becomes "1" first, so the two range checks have text to convert. With a limit
    // of 1024, "2000" becomes "1024" and "0" becomes "1".
    if (TxtCustom->text().isEmpty())
        TxtCustom->setText(QStringLiteral("1"));
    if (TextToInt(TxtCustom->text()) > limit)
        TxtCustom->setText(IntToText(limit));
    if (TextToInt(TxtCustom->text()) < 1)
        TxtCustom->setText(QStringLiteral("1"));
}

void TFrmMain::LoadSourceFilters()
{
    const QList<SourceFilter> filters = sourceFilters();
    QString filter;
    if (filters.isEmpty()) {
        filter = QStringLiteral("All Files (*.*)|*.*");
    } else {
        // Builds pairs of description and pattern separated by bars: type "Text" with extension
        // "txt" adds "Text|*.txt|". The bar after the last pair is removed below.
        for (const SourceFilter& entry : filters) {
            filter += entry.type;
            filter += QStringLiteral("|*.");
            filter += entry.extension;
            filter += QLatin1Char('|');
        }
        filter.chop(1);
    }
    FilterSource->setFilter(filter);
    FilterSource->setCurrentIndex(0);
}

} // namespace kardel
