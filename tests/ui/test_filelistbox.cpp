/*
 * Checks which files FileListBox shows for a folder and a mask, which signals a selection raises
 * and which folder it opens for a drive. The tests put files on temporary drives and let the list
 * read them through setDirectory(), setDrive(), setMask() or rescan(). A selection by the user
 * raises clicked and then changed, even for the entry already selected. One made by the program
 * raises neither, and a rescan clears the selection and raises changed alone.
 */
#include "ui/FileListBox.h"
#include "support/TempDriveTable.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace pellam;

class TestFileListBox : public QObject
{
    Q_OBJECT

private:
    // Returns the texts in the order shown, so one comparison checks both the choice of files and
    // their sorting.
    static QStringList names(const FileListBox& list)
    {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i)
            texts.append(list.item(i)->text());
        return texts;
    }

private slots:
    void maskMatchesWithoutRegardToCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same case") << "Set.KDL"
                                   << "*.KDL" << true;
        QTest::newRow("lower-case name") << "set.kdl"
                                         << "*.KDL" << true;
        QTest::newRow("mixed case") << "Set.Kdl"
                                    << "*.kdl" << true;
        QTest::newRow("other extension") << "Set.txt"
                                         << "*.KDL" << false;
        // The mask has to cover the whole name, so the extra x at the end rules this one out.
        QTest::newRow("extension is only a part") << "Set.kdlx"
                                                  << "*.KDL" << false;
        // As a mask, "*.*" takes in names without a dot as well, which a literal reading of the
        // pattern would not.
        QTest::newRow("all files, no dot") << "README"
                                           << "*.*" << true;
        QTest::newRow("all files, star") << "README"
                                         << "*" << true;
        // Masks are separated by semicolons, and one that fits is enough.
        QTest::newRow("second of two masks") << "a.exe"
                                             << "*.ZIP;*.EXE" << true;
        QTest::newRow("neither of two masks") << "a.doc"
                                              << "*.ZIP;*.EXE" << false;
        // The question mark stands for a single character, here the 1.
        QTest::newRow("question mark") << "a1.txt"
                                       << "a?.TXT" << true;
    }
    void maskMatchesWithoutRegardToCase()
    {
        QFETCH(QString, name);
        QFETCH(QString, mask);
        QFETCH(bool, matches);
        QCOMPARE(FileListBox::matchesMask(name, mask), matches);
    }

    void listsMatchingFilesSortedWithoutRegardToCase()
    {
        TempDriveTable drives;
        const QString root = drives.add(QLatin1Char('c'), DriveFixed);
        // Created out of order, with delta.txt not fitting the first mask and .hidden.kdl fitting
        // it but staying out of the list.
        for (const char* name : {"beta.kdl", "Alpha.KDL", "gamma.Kdl", "delta.txt", ".hidden.kdl"})
            TempDriveTable::makeFile(root + "/" + name);
        // A folder whose name fits the mask, to show that folders aren't listed.
        TempDriveTable::makeFolder(root + "/folder.kdl");
        TempDriveTable::makeFile(root + "/A long name with blanks.kdl");

        FileListBox list;
        list.setMask(QStringLiteral("*.KDL"));
        QVERIFY(list.setDirectory(root));
        // "A long name" comes before "Alpha" because a blank sorts before the letter l.
        QCOMPARE(names(list), (QStringList{"A long name with blanks.kdl", "Alpha.KDL", "beta.kdl",
                                           "gamma.Kdl"}));
        // Changing the mask lists the folder again without another setDirectory(). The four files
        // from before and delta.txt make 5, still without the hidden file and the folder.
        list.setMask(QStringLiteral("*.*"));
        QCOMPARE(list.count(), 5);
        // The full path is made from the entry's place in the sorted list, where "A long name with
        // blanks.kdl" is 0.
        QCOMPARE(list.filePath(1), root + "/Alpha.KDL");
    }

    void iconsOnlyWhenAskedFor()
    {
        TempDriveTable drives;
        const QString root = drives.add(QLatin1Char('c'), DriveFixed);
        TempDriveTable::makeFile(root + "/a.txt");
        FileListBox list;
        QVERIFY(list.setDirectory(root));
        QVERIFY(list.item(0)->icon().isNull());
        const int plain = list.fittingHorizontalExtent();
        // With a single file, the widest text is its name. The extent is that width plus 5, and
        // showing icons adds 20 more.
        QCOMPARE(plain, list.textWidth(QStringLiteral("a.txt")) + 5);
        list.setShowIcons(true);
        QVERIFY(!list.item(0)->icon().isNull());
        QCOMPARE(list.fittingHorizontalExtent(), plain + 20);
        // A rescan reads the entries anew, so the icons have to be put on again.
        QVERIFY(list.rescan());
        QVERIFY(!list.item(0)->icon().isNull());
        list.setShowIcons(false);
        QVERIFY(list.item(0)->icon().isNull());
    }

    void rescanClearsTheSelectionAndRaisesChange()
    {
        TempDriveTable drives;
        const QString root = drives.add(QLatin1Char('c'), DriveFixed);
        TempDriveTable::makeFile(root + "/a.txt");
        TempDriveTable::makeFile(root + "/b.txt");
        FileListBox list;
        QVERIFY(list.setDirectory(root));
        list.setSelectedIndex(1);
        QCOMPARE(list.selectedIndex(), 1);
        QCOMPARE(list.selectedFilePath(), root + "/b.txt");
        // Both spies start after the selection above, so they count what the rescan does and
        // nothing else.
        QSignalSpy changed(&list, &FileListBox::changed);
        QSignalSpy clicked(&list, &FileListBox::clicked);
        QVERIFY(list.rescan());
        QCOMPARE(list.selectedIndex(), -1);
        QVERIFY(list.selectedFilePath().isEmpty());
        // The program has to learn that its selection is gone, but the user did nothing, so there
        // is a change without a click.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(clicked.count(), 0);
    }

    void rescanOfAGoneDriveIsAnInputOutputError()
    {
        TempDriveTable drives;
        const QString root = drives.add(QLatin1Char('a'), DriveRemovable);
        TempDriveTable::makeFile(root + "/set.kdl");
        FileListBox list;
        QVERIFY(list.setDirectory(root));
        QCOMPARE(list.count(), 1);
        // Deleting the root folder makes the drive unreadable, as when a diskette is taken out.
        QDir(root).removeRecursively();
        QVERIFY(!list.rescan());
        // The failed rescan also empties the list, so no entry of the lost folder stays to be
        // picked.
        QCOMPARE(list.count(), 0);
    }

    void userSelectionRaisesClickThenChange()
    {
        TempDriveTable drives;
        const QString root = drives.add(QLatin1Char('c'), DriveFixed);
        TempDriveTable::makeFile(root + "/a.txt");
        TempDriveTable::makeFile(root + "/b.txt");
        FileListBox list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(list.setDirectory(root));
        QStringList order;
        // Both signals write into one list, because two separate spies would give counts but not
        // the order.
        connect(&list, &FileListBox::clicked, [&] { order.append("click"); });
        connect(&list, &FileListBox::changed, [&] { order.append("change"); });

        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.item(1)).center());
        QCOMPARE(list.selectedIndex(), 1);
        QCOMPARE(order, (QStringList{"click", "change"}));

        list.setFocus();
        // Goes from entry 1 to entry 0. A selection by key raises the same pair of signals as a
        // click.
        QTest::keyClick(&list, Qt::Key_Up);
        QCOMPARE(list.selectedIndex(), 0);
        QCOMPARE(order, (QStringList{"click", "change", "click", "change"}));

        // A selection made by the program raises nothing.
        list.setSelectedIndex(1);
        QCOMPARE(order.size(), 4);
    }

    // Clicking the highlighted entry again, or a selection key that keeps
    // it, is a selection of its own: the program reads the entry again.
    void selectingTheSelectedEntryAgainRaisesClick_data()
    {
        // The program's own selection raises nothing, so the user's first click on that entry has
        // to be reported just like a second click.
        QTest::addColumn<bool>("selectedByProgram");
        QTest::newRow("selected by the user") << false;
        QTest::newRow("selected by the program") << true;
    }
    void selectingTheSelectedEntryAgainRaisesClick()
    {
        QFETCH(bool, selectedByProgram);
        TempDriveTable drives;
        const QString root = drives.add(QLatin1Char('c'), DriveFixed);
        TempDriveTable::makeFile(root + "/a.txt");
        TempDriveTable::makeFile(root + "/b.txt");
        FileListBox list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(list.setDirectory(root));
        // Taken once and used for both clicks, so the second one surely hits the same entry.
        const QPoint second = list.visualItemRect(list.item(1)).center();
        if (selectedByProgram)
            list.setSelectedIndex(1);
        else
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(list.selectedIndex(), 1);

        // Created only now, so that the click which made the selection in the first row isn't
        // counted.
        QSignalSpy clicked(&list, &FileListBox::clicked);
        QSignalSpy changed(&list, &FileListBox::changed);
        // Qt's selection signals stay quiet when the selection doesn't change, so the list can't
        // rely on them alone to report this click.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(list.selectedIndex(), 1);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(changed.count(), 1);

        // Down on the last entry keeps it selected, and selects it again.
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.selectedIndex(), 1);
        QCOMPARE(clicked.count(), 2);

        // A click below the entries selects nothing and raises nothing.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          QPoint(5, list.viewport()->height() - 3));
        // Still 2: the point 3 pixels above the lower edge lies below both entries.
        QCOMPARE(clicked.count(), 2);
    }

    void setDriveOpensTheDrivesCurrentFolder()
    {
        TempDriveTable drives;
        const QString a = drives.add(QLatin1Char('a'), DriveRemovable);
        const QString c = drives.add(QLatin1Char('c'), DriveFixed);
        TempDriveTable::makeFolder(c + "/Sub");
        FileListBox list;
        // The letter may be given in upper case.
        QVERIFY(list.setDrive(QLatin1Char('A')));
        QCOMPARE(list.directory(), a);
        // A folder on another drive moves the list to that drive as well, and becomes the current
        // folder of c:, which is used further down.
        QVERIFY(list.setDirectory(c + "/Sub"));
        QVERIFY(list.setDrive(QLatin1Char('a')));
        QCOMPARE(list.directory(), a);
        // Back to c:, whose current folder is where the list was on it.
        QVERIFY(list.setDrive(QLatin1Char('c')));
        QCOMPARE(list.directory(), c + "/Sub");
        // The same drive again reads the folder it shows.
        TempDriveTable::makeFile(c + "/Sub/new.txt");
        QVERIFY(list.setDrive(QLatin1Char('c')));
        QCOMPARE(list.directory(), c + "/Sub");
        // Sub was empty until new.txt was made, so a count of 1 proves that choosing the same
        // drive isn't skipped.
        QCOMPARE(list.count(), 1);
    }

    void horizontalExtentSetsTheScrollRange()
    {
        FileListBox list;
        // A very short entry, so that a scroll range can come only from the extent that was set
        // and not from the text.
        list.addItem(QStringLiteral("x"));
        list.resize(120, 100);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setHorizontalExtent(0);
        QCOMPARE(list.horizontalScrollBar()->maximum(), 0);
        list.setHorizontalExtent(500);
        QCOMPARE(list.horizontalExtent(), 500);
        // The range is the part that doesn't fit: with a viewport 118 pixels wide it would be 500
        // - 118 = 382.
        QCOMPARE(list.horizontalScrollBar()->maximum(), 500 - list.viewport()->width());
    }

    void textWidthUsesTheListsFont()
    {
        FileListBox list;
        QFont big = list.font();
        // A size unlike the usual one, so that measuring with some other font would give a
        // different width.
        big.setPixelSize(30);
        list.setFont(big);
        QCOMPARE(list.textWidth(QStringLiteral("Wide")),
                 QFontMetrics(big).horizontalAdvance(QStringLiteral("Wide")));
    }

    void placeholderNamesNoFile()
    {
        FileListBox list;
        // The entry is a notice and not a file. It counts as an entry, but its path and name are
        // empty, so a caller can't open the notice as if it were a file.
        list.showPlaceholder(QStringLiteral("No .KDL files found"));
        QCOMPARE(list.count(), 1);
        QVERIFY(list.filePath(0).isEmpty());
        QVERIFY(list.fileName(0).isEmpty());
    }
};

QTEST_MAIN(TestFileListBox)
#include "test_filelistbox.moc"
