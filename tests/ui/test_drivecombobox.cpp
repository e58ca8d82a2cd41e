/*
 * Checks that DriveComboBox lists the drives of the table and raises driveChanged only when the
 * selected drive becomes another one. The box reads the table when it is built, so the tests fill
 * the table first; rebuild() reads it again. They then select by setDrive() or by key and count
 * the signals. Having nothing selected counts as a state of its own, so the next drive chosen from
 * there is a change.
 */
#include "ui/DriveComboBox.h"
#include "support/TempDriveTable.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pellam;

class TestDriveComboBox : public QObject
{
    Q_OBJECT

private:
    // Drives a: removable, c: fixed, e: network.
    void fillTable(TempDriveTable& drives)
    {
        // These become entries 0, 1 and 2, the positions the tests rely on. The labels have
        // capitals on purpose, because the box shows them in lower case.
        drives.add(QLatin1Char('a'), DriveRemovable);
        drives.add(QLatin1Char('c'), DriveFixed, QStringLiteral("System"));
        drives.add(QLatin1Char('e'), DriveRemote, QStringLiteral("Server:/Share"));
    }

private slots:
    void listsEveryDriveWithItsEntryTextAndIcon()
    {
        TempDriveTable drives;
        fillTable(drives);
        DriveComboBox combo;
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.itemText(0), QStringLiteral("a:"));
        // A fixed drive's label is put in brackets, a network drive's is not.
        QCOMPARE(combo.itemText(1), QStringLiteral("c: [system]"));
        QCOMPARE(combo.itemText(2), QStringLiteral("e: server:/share"));
        QCOMPARE(combo.letterAt(2), QLatin1Char('e'));
        QVERIFY(!combo.itemIcon(0).isNull());
        // Nothing is selected in a new box: index -1 and a null letter.
        QCOMPARE(combo.currentIndex(), -1);
        QVERIFY(combo.drive().isNull());
    }

    void setDriveRaisesChangeOnlyForAnotherDrive_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Counts both calls. The first selection always gives 1, so "c" then "e" makes 2, while
        // "c" then "C" stays at 1 because case doesn't matter.
        QTest::addColumn<int>("changes");
        QTest::newRow("another drive") << "c"
                                       << "e" << 2;
        QTest::newRow("same drive") << "c"
                                    << "c" << 1;
        QTest::newRow("same drive, upper case") << "c"
                                                << "C" << 1;
        QTest::newRow("upper case, another drive") << "C"
                                                   << "E" << 2;
        QTest::newRow("unlisted letter") << "c"
                                         << "x" << 1;
    }
    void setDriveRaisesChangeOnlyForAnotherDrive()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, changes);
        TempDriveTable drives;
        fillTable(drives);
        DriveComboBox combo;
        QSignalSpy spy(&combo, &DriveComboBox::driveChanged);
        QVERIFY(combo.setDrive(first.at(0)));
        // The result isn't checked, since one row asks for a letter that isn't listed; the box
        // then keeps its drive.
        combo.setDrive(second.at(0));
        QCOMPARE(spy.count(), changes);
        // Two changes mean the second letter won, otherwise the first still holds. The letter
        // comes back in lower case: "C" then "E" ends at e.
        QCOMPARE(combo.drive(), changes == 2 ? second.at(0).toLower() : first.at(0).toLower());
    }

    void firstSelectionOfADriveRaisesChange()
    {
        TempDriveTable drives;
        fillTable(drives);
        DriveComboBox combo;
        QSignalSpy spy(&combo, &DriveComboBox::driveChanged);
        QVERIFY(combo.setDrive(QLatin1Char('c')));
        combo.clearSelection();
        // Still 1, so clearing the selection raised nothing.
        QCOMPARE(spy.count(), 1);
        // Nothing is selected now, so selecting c: again is a change.
        QVERIFY(combo.setDrive(QLatin1Char('c')));
        QCOMPARE(spy.count(), 2);
    }

    void userPickRaisesChangeOnlyForAnotherDrive()
    {
        TempDriveTable drives;
        fillTable(drives);
        DriveComboBox combo;
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        combo.setFocus();
        QVERIFY(combo.setDrive(QLatin1Char('a')));
        // Created after a: was selected, so that this first change isn't counted.
        QSignalSpy spy(&combo, &DriveComboBox::driveChanged);
        // Moves from entry 0, a:, to entry 1, c:, and counts like a choice made with the mouse.
        QTest::keyClick(&combo, Qt::Key_Down);
        QCOMPARE(combo.drive(), QLatin1Char('c'));
        QCOMPARE(spy.count(), 1);
        QTest::keyClick(&combo, Qt::Key_Up);
        QCOMPARE(spy.count(), 2);
        QTest::keyClick(&combo, Qt::Key_Up); // already the first entry
        QCOMPARE(spy.count(), 2);
    }

    void removingEntriesIsQuietAndWalksTypes()
    {
        TempDriveTable drives;
        fillTable(drives);
        DriveComboBox combo;
        QSignalSpy spy(&combo, &DriveComboBox::driveChanged);
        // Entries for which the function returns true are removed. Here a: goes, so c: moves up to
        // 0 and e: to 1.
        combo.removeEntriesIf([](QChar, int type) { return type == DriveRemovable; });
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.letterAt(0), QLatin1Char('c'));
        combo.addPlaceholder(QStringLiteral("None Detected"));
        // A placeholder has no letter, so it can't be taken for a drive.
        QVERIFY(combo.letterAt(2).isNull());
        // The search ignores case, so E finds e:.
        QCOMPARE(combo.indexOfDrive(QLatin1Char('E')), 1);
        QCOMPARE(spy.count(), 0);
    }

    void rebuildReadsTheTableAgain()
    {
        TempDriveTable drives;
        fillTable(drives);
        DriveComboBox combo;
        combo.removeEntry(0);
        drives.add(QLatin1Char('r'), DriveRamDisk, QStringLiteral("Tmp"));
        combo.rebuild();
        // Two entries were left after the removal. The table now holds a:, c:, e: and r:, and the
        // rebuilt box shows them all, so removeEntry() has no lasting effect.
        QCOMPARE(combo.count(), 4);
        QCOMPARE(combo.itemText(3), QStringLiteral("r: [tmp]"));
    }
};

QTEST_MAIN(TestDriveComboBox)
#include "test_drivecombobox.moc"
