/*
 * Drives the folder list through its public calls and through simulated mouse and keyboard input,
 * over temporary folders registered as drives. Each test builds its folders first, opens one with
 * setDirectory() and then compares the lines, the open folder and the signals. The highlighted
 * line and the open folder are separate states, and several tests exist to show that one can move
 * without the other. Tests that send input or measure lines show the widget first and wait for its
 * window.
 */
#include "ui/FileListBox.h"
#include "ui/FolderListBox.h"
#include "ui/ListItemDelegate.h"
#include "support/TempDriveTable.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace pellam;

class TestFolderListBox : public QObject
{
    Q_OBJECT

private:
    // Flattens the list to one string per line, with a '>' for each level, so order and nesting
    // are compared together. An item of level 2 with the text Reports becomes ">>Reports"; the
    // root has level 0 and gets no mark.
    static QStringList lines(const QListWidget& list)
    {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i) {
            const int level = list.item(i)->data(ListItemDelegate::LevelRole).toInt();
            texts.append(QString(level, QLatin1Char('>')) + list.item(i)->text());
        }
        return texts;
    }

    // The point is in viewport coordinates, so clicks that use it must go to list.viewport() and
    // not to the list itself.
    static QPoint centreOf(const QListWidget& list, int row)
    {
        return list.visualItemRect(list.item(row)).center();
    }

private slots:
    void listsThePathFromTheRootThenTheSubfolders()
    {
        TempDriveTable drives;
        const QString root = drives.add(QLatin1Char('c'), DriveFixed);
        TempDriveTable::makeFolder(root + "/Work/Reports/zeta");
        TempDriveTable::makeFolder(root + "/Work/Reports/Alpha");
        TempDriveTable::makeFolder(root + "/Work/Reports/beta");
        // The dot folder and the plain file below must both stay out of the list.
        TempDriveTable::makeFolder(root + "/Work/Reports/.hidden");
        TempDriveTable::makeFile(root + "/Work/Reports/file.txt");

        FolderListBox list;
        // The trailing slash is dropped from the stored path, as the next check shows.
        QVERIFY(list.setDirectory(root + "/Work/Reports/"));
        QCOMPARE(list.directory(), root + "/Work/Reports");
        // Subfolders are sorted without regard to case: plain character order would also put Alpha
        // first, but they were created as zeta, Alpha, beta, so creation order is ruled out.
        const QStringList expected{root, ">Work", ">>Reports", ">>>Alpha", ">>>beta", ">>>zeta"};
        QCOMPARE(lines(list), expected);
        // The open folder is the highlighted line.
        QCOMPARE(list.currentRow(), 2);
        QCOMPARE(list.highlightedDirectory(), root + "/Work/Reports");
    }

    void rootShowsOnlyTheRootLineAndItsSubfolders()
    {
        TempDriveTable drives;
        const QString root = drives.add(QLatin1Char('d'), DriveFixed);
        TempDriveTable::makeFolder(root + "/one");
        FolderListBox list;
        QVERIFY(list.setDirectory(root));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(lines(list), (QStringList{root, ">one"}));
        QCOMPARE(list.directory(), root);
    }

    void singleClickHighlightsDoubleClickOpens()
    {
        TempDriveTable drives;
        const QString root = drives.add(QLatin1Char('c'), DriveFixed);
        TempDriveTable::makeFolder(root + "/Sub");
        FolderListBox list;
        list.resize(200, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(list.setDirectory(root));
        // Created after the first setDirectory(), so only changes caused by the clicks are
        // counted.
        QSignalSpy spy(&list, &FolderListBox::directoryChanged);

        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centreOf(list, 1));
        QCOMPARE(list.currentRow(), 1);
        QCOMPARE(list.highlightedDirectory(), root + "/Sub");
        QCOMPARE(list.directory(), root);
        // A single click moves the highlight to row 1 but neither opens the folder nor signals.
        QCOMPARE(spy.count(), 0);

        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centreOf(list, 1));
        QCOMPARE(list.directory(), root + "/Sub");
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), root + "/Sub");
        // Sub has no subfolders, so only the path down to it remains.
        QCOMPARE(lines(list), (QStringList{root, ">Sub"}));
    }

    void enterOpensTheHighlightedLine()
    {
        TempDriveTable drives;
        const QString root = drives.add(QLatin1Char('c'), DriveFixed);
        TempDriveTable::makeFolder(root + "/A/B");
        FolderListBox list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(list.setDirectory(root + "/A/B"));
        list.setFocus();
        // The open folder B is on row 2, so one step up reaches row 1. Nothing opens until Return
        // is pressed.
        QTest::keyClick(&list, Qt::Key_Up); // highlights "A"
        QCOMPARE(list.directory(), root + "/A/B");
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(list.directory(), root + "/A");
    }

    void folderOfAMissingDriveIsAnInputOutputError()
    {
        TempDriveTable drives;
        const QString root = drives.add(QLatin1Char('c'), DriveFixed);
        const QString gone = drives.addMissing(QLatin1Char('e'), DriveRemote);
        FolderListBox list;
        QVERIFY(list.setDirectory(root));
        QSignalSpy spy(&list, &FolderListBox::directoryChanged);
        // Both the root of the missing drive and a folder below it are refused. A refusal returns
        // false, keeps the old folder and emits no signal.
        QVERIFY(!list.setDirectory(gone));
        QVERIFY(!list.setDirectory(gone + "/sub"));
        QCOMPARE(list.directory(), root);
        QCOMPARE(spy.count(), 0);
    }

    void rescanSeesNewFoldersAndAGoneDrive()
    {
        TempDriveTable drives;
        const QString root = drives.add(QLatin1Char('c'), DriveFixed);
        FolderListBox list;
        QVERIFY(list.setDirectory(root));
        // Only the root line, as the drive is still empty.
        QCOMPARE(list.count(), 1);
        TempDriveTable::makeFolder(root + "/New");
        QVERIFY(list.rescan());
        QCOMPARE(list.count(), 2);
        // Takes away the folder behind the drive, which rescan() must report by returning false.
        QDir(root).removeRecursively();
        QVERIFY(!list.rescan());
    }

    void changeOfFolderMovesTheLinkedFileList()
    {
        TempDriveTable drives;
        const QString root = drives.add(QLatin1Char('c'), DriveFixed);
        TempDriveTable::makeFolder(root + "/Sub");
        TempDriveTable::makeFile(root + "/Sub/inner.txt");
        FolderListBox folders;
        FileListBox files;
        // Linked before the folder is opened, so the file list has to follow the change itself.
        folders.setFileList(&files);
        QVERIFY(folders.setDirectory(root + "/Sub"));
        QCOMPARE(files.directory(), root + "/Sub");
        QCOMPARE(files.count(), 1);
    }

    // A line wider than the list scrolls into view sideways, to its end;
    // a list whose lines fit does not scroll.
    void longLinesScrollSideways()
    {
        TempDriveTable drives;
        const QString root = drives.add(QLatin1Char('c'), DriveFixed);
        const QString deep = root + "/A folder with a rather long name/And another one below it";
        TempDriveTable::makeFolder(deep);
        TempDriveTable::makeFolder(root + "/x");
        FolderListBox list;
        list.resize(180, 160);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        QVERIFY(list.setDirectory(root + "/x"));
        // Lets pending layout work run, so that the scroll bar range is up to date when it is
        // read.
        QCoreApplication::processEvents();
        const int rootWidth = list.fontMetrics().horizontalAdvance(root);
        // The length of the root path is not fixed by the test, so the check runs only where the
        // text plus 40 pixels fits the viewport.
        if (rootWidth + 40 < list.viewport()->width())
            QCOMPARE(list.horizontalScrollBar()->maximum(), 0);

        QVERIFY(list.setDirectory(deep));
        QCoreApplication::processEvents();
        const QString last = QStringLiteral("And another one below it");
        // The least right end the deepest line can have: 16 pixels, the icon and the text.
        // Viewport width plus the scroll bar's maximum is the furthest point that can be brought
        // into view, so it must reach at least this far.
        const int lastEnd =
            2 * 8 + list.iconSize().width() + list.fontMetrics().horizontalAdvance(last);
        QVERIFY(list.horizontalScrollBar()->maximum() > 0);
        QVERIFY2(list.viewport()->width() + list.horizontalScrollBar()->maximum() >= lastEnd,
                 qPrintable(QStringLiteral("%1 + %2 < %3")
                                .arg(list.viewport()->width())
                                .arg(list.horizontalScrollBar()->maximum())
                                .arg(lastEnd)));
    }

    void lineHeightIsSettable()
    {
        FolderListBox list;
        // Set while the list is empty, so the height must also hold for lines added later.
        list.setItemHeight(17);
        QCOMPARE(list.itemHeight(), 17);
        TempDriveTable drives;
        const QString root = drives.add(QLatin1Char('c'), DriveFixed);
        QVERIFY(list.setDirectory(root));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.visualItemRect(list.item(0)).height(), 17);
    }
};

QTEST_MAIN(TestFolderListBox)
#include "test_folderlistbox.moc"
