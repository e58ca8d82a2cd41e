// The splitter's main window: choosing the source file and the plan it
// shows (size, diskette counts, segment count, free space), what clears the
// plan, the custom-size corrections, drops and the short-name lookup.

#include "ui/DriveComboBox.h"
#include "ui/FileListBox.h"
#include "ui/FilterComboBox.h"
#include "ui/FolderListBox.h"
#include "support/IsolatedSettings.h"
#include "MessageLog.h"
#include "settings/Registry.h"
#include "ui/ScreenSize.h"
#include "setformat/ShortNames.h"
#include "splitter/engine/SplitterSettings.h"
#include "SplitterWindowHelpers.h"
#include "splitter/ui/TFrmMain.h"
#include "support/TempDriveTable.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace pellam;
using namespace kardel;

// Each test works on a window over a real folder tree: init() builds settings, drives and source
// folder, the test writes its files and then opens the window, and cleanup() takes everything
// down. Files written after the window has opened may be absent from its list, so the order
// matters.
class TestMainWindowPlanning : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init() can make a new one for each test and each data row, and
    // cleanup() can drop it in a fixed order.
    std::unique_ptr<IsolatedSettings> m_settings;
    std::unique_ptr<TempDriveTable> m_drives;
    // Root folders of the drives c: and e:. A drive that is newly chosen in these tests opens at
    // its root, so these are also the folders expected after a change of drive.
    QString m_c;
    QString m_e;
    // The folder "src" on c:, where the tests put their files.
    QString m_src;

    static bool writeSized(const QString& path, qint64 size)
    {
        return testfiles::write(path, testfiles::pattern(size));
    }

    // A window showing the source folder.
    std::unique_ptr<TFrmMain> openWindow() { return openWindowAt(m_src); }

    // The order of the four labels is the one used by the "diskettes" column, so the two must be
    // changed together.
    static QStringList counts(const TFrmMain& window)
    {
        return {window.Lbl3HDVal->text(), window.Lbl3DDVal->text(), window.Lbl5HDVal->text(),
                window.Lbl5DDVal->text()};
    }

private slots:
    // QtTest calls this before each test function and each of its data rows.
    void init()
    {
        m_settings = std::make_unique<IsolatedSettings>();
        m_drives = std::make_unique<TempDriveTable>();
        m_drives->add(QLatin1Char('a'), DriveRemovable);
        m_c = m_drives->add(QLatin1Char('c'), DriveFixed, QStringLiteral("system"));
        m_e = m_drives->add(QLatin1Char('e'), DriveFixed, QStringLiteral("data"));
        m_src = m_c + QStringLiteral("/src");
        // The subfolder gives tests a second folder on the same drive to change to, and a folder
        // to include in a drop.
        TempDriveTable::makeFolder(m_src + QStringLiteral("/sub"));
        // A fixed screen size keeps the window's layout independent of the machine that runs the
        // tests.
        ScreenSize::inject(QSize(1280, 800));
    }
    // Runs after a failed test as well, so overrides made inside a test are undone here and not at
    // its end. The test's window is a local variable and is already gone by then.
    void cleanup()
    {
        Drives::injectFreeBytes(nullptr);
        ScreenSize::inject(std::nullopt);
        m_drives.reset();
        m_settings.reset();
    }

    void chosenFileIsPlanned_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<QStringList>("diskettes");
        QTest::addColumn<QString>("segments");
        // KB is used up to and including 1048576 bytes; the next row, one byte larger, is shown in
        // MB.
        QTest::newRow("1 MB in KB")
            << qint64(1048576) << "1024.00 KB" << QStringList{"1", "2", "1", "3"} << "1";
        QTest::newRow("one byte more in MB")
            << qint64(1048577) << "1.00 MB" << QStringList{"1", "2", "1", "3"} << "1";
        QTest::newRow("100 bytes")
            << qint64(100) << "0.10 KB" << QStringList{"1", "1", "1", "1"} << "1";
        // The plan adds 512 bytes to the file: 1457152 + 512 = 1457664 fills one HD diskette
        // exactly. The segment count is 2, as a segment of 1420 KB holds only 1454080 bytes.
        QTest::newRow("fits one HD diskette with its 512 bytes")
            << qint64(1457664 - 512) << "1.39 MB" << QStringList{"1", "2", "2", "5"} << "2";
        // One byte more gives 1457153 + 512 = 1457665, which takes a second HD diskette.
        QTest::newRow("one byte too many for one HD diskette")
            << qint64(1457664 - 511) << "1.39 MB" << QStringList{"2", "2", "2", "5"} << "2";
        // The added 512 bytes make an empty file count as one diskette and one segment.
        QTest::newRow("empty file")
            << qint64(0) << "0.00 KB" << QStringList{"1", "1", "1", "1"} << "1";
        // The file alone would fill one segment of 1454080 bytes, but with the 512 bytes it is
        // 1454592 and needs two.
        QTest::newRow("exactly one 1420 KB segment")
            << qint64(1420 * 1024) << "1.39 MB" << QStringList{"1", "2", "2", "5"} << "2";
    }
    void chosenFileIsPlanned()
    {
        QFETCH(qint64, size);
        QFETCH(QString, sizeText);
        QFETCH(QStringList, diskettes);
        QFETCH(QString, segments);
        QVERIFY(writeSized(m_src + "/Data File.bin", size));
        auto window = openWindow();
        QVERIFY(window);
        clickFile(*window, QStringLiteral("Data File.bin"));
        QCOMPARE(window->TxtFileName->text(), QStringLiteral("Data File.bin"));
        QCOMPARE(window->LblFileSizeData->text(), sizeText);
        QCOMPARE(window->SourceSize, size);
        QCOMPARE(counts(*window), diskettes);
        QCOMPARE(window->LblSegCnt->text(), segments);
        QVERIFY(window->ToolBtnSplit->isEnabled());
        QVERIFY(window->MnuFileSplit->isEnabled());
        // The path that the split will use must be the full one, while the text field shows only
        // the name.
        QCOMPARE(window->plannedFilePath(), m_src + "/Data File.bin");
    }

    // The count is worked out in two ways: choosing a file adds 512 bytes first, changing the
    // segment size does not. The rows hold the result of both for the same file.
    void segmentCountAfterAChangeDropsThe512ByteTerm_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("pick");
        QTest::addColumn<QString>("atChoice");
        QTest::addColumn<QString>("afterChange");
        // Picking the size that is already shown changes the count too: (1454080 + 512) / 1454080
        // rounds up to 2, and 1454080 / 1454080 is 1.
        QTest::newRow("exactly 1420 KB, picked again") << qint64(1420 * 1024) << 0 << "2"
                                                       << "1";
        // 3145728 bytes in segments of 710 * 1024 = 727040 make 4.33, so 5. At the choice the size
        // was still 1420 KB, which gives 2.16, so 3.
        QTest::newRow("3 MB at 710 KB") << qint64(3 * 1048576) << 2 << "3"
                                        << "5";
        // 3145728 / 358400 is 8.78, rounded up to 9.
        QTest::newRow("3 MB at 350 KB") << qint64(3 * 1048576) << 3 << "3"
                                        << "9";
        // Without the 512 bytes nothing is left to divide, so the count drops from 1 to 0.
        QTest::newRow("empty file") << qint64(0) << 1 << "1"
                                    << "0";
    }
    void segmentCountAfterAChangeDropsThe512ByteTerm()
    {
        QFETCH(qint64, size);
        QFETCH(int, pick);
        QFETCH(QString, atChoice);
        QFETCH(QString, afterChange);
        QVERIFY(writeSized(m_src + "/f.bin", size));
        auto window = openWindow();
        QVERIFY(window);
        clickFile(*window, QStringLiteral("f.bin"));
        QCOMPARE(window->LblSegCnt->text(), atChoice);
        // The user picks a size in the list (the one shown already, too).
        window->ComboSegment->setCurrentIndex(pick);
        // setCurrentIndex() does not emit activated(), which Qt keeps for choices by the user, and
        // index 0 is already current in one row. The signal is therefore sent by hand.
        emit window->ComboSegment->activated(pick);
        QCOMPARE(window->LblSegCnt->text(), afterChange);
        // The plan stands.
        QVERIFY(window->ToolBtnSplit->isEnabled());
        QCOMPARE(window->SourceSize, size);
    }

    void customSizeIsEnabledOnlyForCustom()
    {
        QVERIFY(writeSized(m_src + "/f.bin", 3 * 1048576));
        auto window = openWindow();
        QVERIFY(window);
        clickFile(*window, QStringLiteral("f.bin"));
        // Index 4 is the custom entry. Its field starts at 64 KB, and 3072 KB / 64 KB is 48.
        window->ComboSegment->setCurrentIndex(4);
        QVERIFY(window->TxtCustom->isEnabled());
        QCOMPARE(window->LblSegCnt->text(), QStringLiteral("48")); // 3 MB at 64 KB
        window->TxtCustom->setText(QStringLiteral("100"));
        // The count follows the typing at once: 3072 / 100 is 30.72, rounded up to 31.
        QCOMPARE(window->LblSegCnt->text(), QStringLiteral("31"));
        window->ComboSegment->setCurrentIndex(1);
        QVERIFY(!window->TxtCustom->isEnabled());
        QCOMPARE(window->LblSegCnt->text(), QStringLiteral("3"));
    }

    // The count is checked twice, first while the typed text stands as it is and then after the
    // field has been left and corrected to between 1 and 1024.
    void customSizeIsCorrectedWhenLeft_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("whileTyped");
        QTest::addColumn<QString>("corrected");
        QTest::addColumn<QString>("count");
        // A file of 3 MB: 3072 segments at 1 KB, 3 at 1024 KB.
        QTest::newRow("empty") << ""
                               << "0"
                               << "1"
                               << "3072";
        // Until it is corrected, 2000 is used as typed: 3072 / 2000 is 1.54, so 2 segments.
        // Leaving the field lowers it to 1024, which gives 3.
        QTest::newRow("too large") << "2000"
                                   << "2"
                                   << "1024"
                                   << "3";
        QTest::newRow("zero") << "0"
                              << "0"
                              << "1"
                              << "3072";
        QTest::newRow("four letters") << "abcd"
                                      << "0"
                                      << "1"
                                      << "3072";
        // A negative number counts as no size while typed, giving 0 segments, and becomes 1 like
        // the empty and the zero field.
        QTest::newRow("negative") << "-5"
                                  << "0"
                                  << "1"
                                  << "3072";
        QTest::newRow("1024 stays") << "1024"
                                    << "3"
                                    << "1024"
                                    << "3";
        QTest::newRow("1 stays") << "1"
                                 << "3072"
                                 << "1"
                                 << "3072";
    }
    void customSizeIsCorrectedWhenLeft()
    {
        QFETCH(QString, typed);
        QFETCH(QString, whileTyped);
        QFETCH(QString, corrected);
        QFETCH(QString, count);
        QVERIFY(writeSized(m_src + "/f.bin", 3 * 1048576));
        auto window = openWindow();
        QVERIFY(window);
        window->ComboSegment->setCurrentIndex(4);
        clickFile(*window, QStringLiteral("f.bin"));
        window->TxtCustom->setText(typed);
        QCOMPARE(window->LblSegCnt->text(), whileTyped);
        // The correction waits for this step, so a user can pass through an empty or too small
        // value while typing.
        leave(window->TxtCustom);
        QCOMPARE(window->TxtCustom->text(), corrected);
        QCOMPARE(window->LblSegCnt->text(), count);
    }

    void customBoxTakesFourCharacters()
    {
        auto window = openWindow();
        QVERIFY(window);
        // The custom entry has to be chosen first, because the field takes no keys while it is
        // disabled.
        window->ComboSegment->setCurrentIndex(4);
        window->TxtCustom->clear();
        QTest::keyClicks(window->TxtCustom, QStringLiteral("12345"));
        // The fifth digit is dropped. Four characters are enough for the largest size, 1024, but
        // still let 2000 through, so the correction on leaving is needed as well.
        QCOMPARE(window->TxtCustom->text(), QStringLiteral("1234"));
    }

    // In each of these cases the chosen file is no longer in the list shown, so the plan has
    // nothing left to stand on.
    void changesThatVoidTheChoiceClearThePlan_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("source drive") << 0;
        QTest::newRow("source folder") << 1;
        QTest::newRow("file type") << 2;
    }
    void changesThatVoidTheChoiceClearThePlan()
    {
        QFETCH(int, change);
        QVERIFY(writeSized(m_src + "/f.bin", 2000000));
        auto window = openWindow();
        QVERIFY(window);
        clickFile(*window, QStringLiteral("f.bin"));
        QVERIFY(window->ToolBtnSplit->isEnabled());
        switch (change) {
        case 0:
            QVERIFY(window->ComboSource->setDrive(QLatin1Char('e')));
            // The new drive opens at its root.
            QCOMPARE(window->DirListSource->directory(), m_e);
            break;
        case 1:
            QVERIFY(window->DirListSource->setDirectory(m_src + "/sub"));
            break;
        case 2:
            // Index 1 is the filter for zip files, which does not list f.bin.
            window->FilterSource->setCurrentIndex(1);
            break;
        }
        QCOMPARE(counts(*window), (QStringList{"0", "0", "0", "0"}));
        QCOMPARE(window->LblSegCnt->text(), QStringLiteral("0"));
        QVERIFY(window->TxtFileName->text().isEmpty());
        QVERIFY(window->LblFileSizeData->text().isEmpty());
        // The stored size is reset along with the labels, so a later change of segment size cannot
        // count with the old file.
        QCOMPARE(window->SourceSize, qint64(0));
        QVERIFY(!window->ToolBtnSplit->isEnabled());
        QVERIFY(!window->MnuFileSplit->isEnabled());
    }

    void changesThatKeepTheChoiceKeepThePlan_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("segment size") << 0;
        QTest::newRow("destination drive") << 1;
        QTest::newRow("refresh") << 2;
        QTest::newRow("show icons") << 3;
    }
    void changesThatKeepTheChoiceKeepThePlan()
    {
        QFETCH(int, change);
        QVERIFY(writeSized(m_src + "/f.bin", 2000000));
        auto window = openWindow();
        QVERIFY(window);
        clickFile(*window, QStringLiteral("f.bin"));
        switch (change) {
        case 0:
            window->ComboSegment->setCurrentIndex(3);
            break;
        case 1:
            QVERIFY(window->ComboDestHD->setDrive(QLatin1Char('e')));
            QCOMPARE(window->DirListDest->directory(), m_e);
            break;
        case 2:
            QTest::mouseClick(window->BtnSrcRefresh, Qt::LeftButton);
            // Refreshing drops the selection in the list, but the plan stays. The name, the counts
            // and the planned path therefore cannot depend on what is selected at the moment.
            QCOMPARE(window->FileListSource->selectedIndex(), -1);
            break;
        case 3:
            window->ToolBtnShowIconsClick();
            // Unlike the refresh, switching the icons keeps the file selected.
            QCOMPARE(window->FileListSource->selectedFileName(), QStringLiteral("f.bin"));
            break;
        }
        QCOMPARE(window->TxtFileName->text(), QStringLiteral("f.bin"));
        // (2000000 + 512) / 1457664 is 1.37, so two diskettes.
        QCOMPARE(window->Lbl3HDVal->text(), QStringLiteral("2"));
        QVERIFY(window->ToolBtnSplit->isEnabled());
        QCOMPARE(window->plannedFilePath(), m_src + "/f.bin");
    }

    void fileThatCannotBeOpenedIsNotPlanned()
    {
        QVERIFY(writeSized(m_src + "/gone.bin", 10));
        auto window = openWindow();
        QVERIFY(window);
        // Removed only after the window has listed it, so the name can still be clicked while the
        // file can no longer be opened.
        QVERIFY(QFile::remove(m_src + "/gone.bin"));
        clickFile(*window, QStringLiteral("gone.bin"));
        // The name still appears, but the message takes the place of the size and splitting stays
        // disabled.
        QCOMPARE(window->TxtFileName->text(), QStringLiteral("gone.bin"));
        QCOMPARE(window->LblFileSizeData->text(), QStringLiteral("File in use, can't get size."));
        QCOMPARE(window->LblSegCnt->text(), QStringLiteral("0"));
        QVERIFY(!window->ToolBtnSplit->isEnabled());
    }

    void unreadableSourceDriveReturnsToTheLastOne()
    {
        m_drives->addMissing(QLatin1Char('g'), DriveRemote);
        QVERIFY(writeSized(m_src + "/f.bin", 10));
        MessageLog messages;
        auto window = openWindow();
        QVERIFY(window);
        clickFile(*window, QStringLiteral("f.bin"));
        // setDrive() returns true even though the drive cannot be read; the message and the return
        // to the old drive are what tell of the failure.
        QVERIFY(window->ComboSource->setDrive(QLatin1Char('g')));
        QCOMPARE(messages.texts, QStringList{"g:\\ is not accessible.\n"});
        QCOMPARE(messages.kinds.first(), MessageKind::Error);
        QCOMPARE(window->ComboSource->drive(), QLatin1Char('c'));
        // The window goes back to c: but to its root, not to the source folder shown before, and
        // so the plan is lost as well.
        QCOMPARE(window->DirListSource->directory(), m_c);
        QVERIFY(!window->ToolBtnSplit->isEnabled());
    }

    void bothDrivesUnreadableAreToldInOrder()
    {
        m_drives->addMissing(QLatin1Char('g'), DriveRemote);
        MessageLog messages;
        auto window = openWindow();
        QVERIFY(window);
        QVERIFY(window->ComboSource->setDrive(QLatin1Char('e')));
        // Taken away while e: is the current drive, so that the drive to return to cannot be read
        // either.
        QVERIFY(QDir(m_e).removeRecursively());
        QVERIFY(window->ComboSource->setDrive(QLatin1Char('g')));
        // The message for e: comes first, although g: was the drive picked. The combo box ends on
        // e: all the same.
        QCOMPARE(messages.texts,
                 (QStringList{"e:\\ is not accessible.\n", "g:\\ is not accessible.\n"}));
        QCOMPARE(window->ComboSource->drive(), QLatin1Char('e'));
    }

    void unreadableDestinationDriveReturnsToTheLastOne()
    {
        m_drives->addMissing(QLatin1Char('g'), DriveRemote);
        MessageLog messages;
        auto window = openWindow();
        QVERIFY(window);
        QVERIFY(window->ComboDestHD->setDrive(QLatin1Char('g')));
        QCOMPARE(messages.texts, QStringList{"g:\\ is not accessible.\n"});
        QCOMPARE(window->ComboDestHD->drive(), QLatin1Char('c'));
        QCOMPARE(window->DirListDest->directory(), m_c);
        // The free space must be read again for c:, so that nothing of the failed drive stays in
        // the label.
        QVERIFY(window->LblHDFreeData->text() != QStringLiteral("Not accessible"));
    }

    void freeSpaceText_data()
    {
        QTest::addColumn<qint64>("free");
        QTest::addColumn<QString>("text");
        // As with the file size, exactly 1048576 bytes are still shown in the smaller unit, here
        // written "kb".
        QTest::newRow("1 MB in kb") << qint64(1048576) << "1024.00 kb";
        // 1059062 / 1048576 is 1.01; the added 10486 bytes are just over a hundredth of a
        // megabyte.
        QTest::newRow("more in MB") << qint64(1048576 + 10486) << "1.01 MB";
        // The limit itself already gives the text for "more than".
        QTest::newRow("2 GB") << qint64(2147483648LL) << "> 2 GB";
        // A negative number stands for a drive whose free space cannot be read.
        QTest::newRow("cannot be read") << qint64(-1) << "Not accessible";
    }
    void freeSpaceText()
    {
        QFETCH(qint64, free);
        QFETCH(QString, text);
        // Set before the window opens, so that each reading during the test gets this value.
        // cleanup() removes it.
        Drives::injectFreeBytes([free](const Drive&) { return free; });
        auto window = openWindow();
        QVERIFY(window);
        QVERIFY(window->ComboDestHD->setDrive(QLatin1Char('e')));
        QCOMPARE(window->LblHDFreeData->text(), text);
    }

    void droppedFileIsChosenAndPlanned()
    {
        QVERIFY(writeSized(m_src + "/first.zip", 5000));
        QVERIFY(writeSized(m_src + "/second.zip", 6000));
        auto window = openWindow();
        QVERIFY(window);
        // Moves the source list to another drive, so that the drop has to bring back both drive
        // and folder.
        QVERIFY(window->DirListSource->setDirectory(m_e));
        QMimeData data;
        // Of several dropped items only the first is taken; the second file and the folder are
        // ignored.
        data.setUrls({QUrl::fromLocalFile(m_src + "/first.zip"),
                      QUrl::fromLocalFile(m_src + "/second.zip"),
                      QUrl::fromLocalFile(m_src + "/sub")});
        const QPoint at = window->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &enter);
        // In a real drag the drop is delivered only to a window that has accepted the drag.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &drop);
        // Runs the event loop until the name appears or the time is up, so the choice may also be
        // made after the drop event has returned.
        QTRY_COMPARE(window->TxtFileName->text(), QStringLiteral("first.zip"));
        QCOMPARE(window->DirListSource->directory(), m_src);
        QCOMPARE(window->FileListSource->selectedFileName(), QStringLiteral("first.zip"));
        QCOMPARE(window->SourceSize, qint64(5000));
        QVERIFY(window->ToolBtnSplit->isEnabled());
    }

    void shortNameFindsTheLongNamedFile()
    {
        QVERIFY(writeSized(m_src + "/Annual Report.zip", 300));
        QVERIFY(writeSized(m_src + "/Annual Results.zip", 400));
        auto window = openWindow();
        QVERIFY(window);
        const QString shortName = shortNameIn(m_src, QStringLiteral("Annual Results.zip"));
        // Both names share their first six letters, so the short names differ only in the number
        // after the tilde.
        QCOMPARE(shortName, QStringLiteral("ANNUAL~2.ZIP"));
        window->SelectSourceFile(m_src + QLatin1Char('/') + shortName);
        QCOMPARE(window->TxtFileName->text(), QStringLiteral("Annual Results.zip"));
        // The two files differ in size, which shows that the second one was really opened and not
        // just named.
        QCOMPARE(window->SourceSize, qint64(400));
    }

    // The short name given on the command line names the long-named file of
    // that folder; a short name no file of the folder has names nothing.
    void shortNameOnTheCommandLineFindsTheLongNamedFile_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("first") << "LONGFI~1.ZIP"
                               << "LongFileName.zip";
        QTest::newRow("second") << "LONGFI~2.ZIP"
                                << "LongFileOther.zip";
        QTest::newRow("no such short name") << "LONGFI~3.ZIP"
                                            << "";
        // A short name has to match in case, whereas a long name is found in any case, as
        // longNameIsFoundWithoutRegardToCase() shows.
        QTest::newRow("short name in lower case") << "longfi~1.zip"
                                                  << "";
    }
    void shortNameOnTheCommandLineFindsTheLongNamedFile()
    {
        QFETCH(QString, argument);
        QFETCH(QString, chosen);
        QVERIFY(writeSized(m_src + "/LongFileName.zip", 300));
        QVERIFY(writeSized(m_src + "/LongFileOther.zip", 400));
        // The window is built directly with an argument list, whose first entry is the program's
        // name as on a real command line; the file comes second.
        TFrmMain window({QStringLiteral("kardel"), m_src + QLatin1Char('/') + argument});
        QCOMPARE(window.TxtFileName->text(), chosen);
        // An argument that finds nothing leaves the size at 0, and 300 or 400 tells which of the
        // two files was taken.
        const qint64 size = chosen.isEmpty()                              ? 0
                            : chosen == QLatin1String("LongFileName.zip") ? 300
                                                                          : 400;
        QCOMPARE(window.SourceSize, size);
        QCOMPARE(window.ToolBtnSplit->isEnabled(), !chosen.isEmpty());
    }

    void longNameIsFoundWithoutRegardToCase()
    {
        QVERIFY(writeSized(m_src + "/Report.doc", 300));
        auto window = openWindow();
        QVERIFY(window);
        window->SelectSourceFile(m_src + QStringLiteral("/REPORT.DOC"));
        QCOMPARE(window->TxtFileName->text(), QStringLiteral("Report.doc"));
    }

    void fileHiddenByTheFilterIsNotPlanned()
    {
        QVERIFY(writeSized(m_src + "/notes.txt", 300));
        auto window = openWindow();
        QVERIFY(window);
        window->FilterSource->setCurrentIndex(1); // Zip files
        window->SelectSourceFile(m_src + QStringLiteral("/notes.txt"));
        // The folder is still opened, although the file in it is not listed and so cannot be
        // chosen.
        QCOMPARE(window->DirListSource->directory(), m_src);
        QVERIFY(window->TxtFileName->text().isEmpty());
        QVERIFY(!window->ToolBtnSplit->isEnabled());
        QCOMPARE(window->FileListSource->selectedIndex(), -1);
    }

    void fileListScrollsAsWideAsItsLongestName()
    {
        QVERIFY(writeSized(m_src + "/a rather long name for a file to split.bin", 3));
        auto window = openWindow();
        QVERIFY(window);
        // Checked first, because two extents of 0 would also be equal.
        QVERIFY(window->FileListSource->horizontalExtent() > 0);
        QCOMPARE(window->FileListSource->horizontalExtent(),
                 window->FileListSource->fittingHorizontalExtent());
    }

    void filtersComeFromTheStore()
    {
        // The defaults are written first and then overridden, so the store is complete apart from
        // the filters under test.
        WriteDefaultSettings(WindowPlacement{});
        RegWriteInteger(keys::SourceFileOptions, QStringLiteral("Filter Count"), 2);
        RegWriteString(keys::SourceFileOptions, QStringLiteral("Filter1 Type"),
                       QStringLiteral("Documents"));
        RegWriteString(keys::SourceFileOptions, QStringLiteral("Filter1 Extension"),
                       QStringLiteral("DOC"));
        RegWriteString(keys::SourceFileOptions, QStringLiteral("Filter2 Type"),
                       QStringLiteral("Everything"));
        RegWriteString(keys::SourceFileOptions, QStringLiteral("Filter2 Extension"),
                       QStringLiteral("*"));
        QVERIFY(writeSized(m_src + "/a.doc", 3));
        QVERIFY(writeSized(m_src + "/b.zip", 3));
        auto window = openWindow();
        QVERIFY(window);
        // A stored extension has no "*." of its own; it is added on loading, so "DOC" becomes
        // "*.DOC" and "*" becomes "*.*".
        QCOMPARE(window->FilterSource->filter(), QStringLiteral("Documents|*.DOC|Everything|*.*"));
        QCOMPARE(window->FilterSource->currentIndex(), 0);
        // The filter "*.DOC" lists a.doc, so it is applied without regard to case.
        QCOMPARE(window->FileListSource->count(), 1);
        QCOMPARE(window->FileListSource->fileName(0), QStringLiteral("a.doc"));

        // The two filters remain in the store, but the count decides how many are read. With 0 a
        // single filter for all files takes their place.
        RegWriteInteger(keys::SourceFileOptions, QStringLiteral("Filter Count"), 0);
        window->LoadSourceFilters();
        QCOMPARE(window->FilterSource->filter(), QStringLiteral("All Files (*.*)|*.*"));
        // The reload also refills the file list, which now shows both files.
        QCOMPARE(window->FileListSource->count(), 2);
    }
};

QTEST_MAIN(TestMainWindowPlanning)
#include "test_main_window_planning.moc"
