/*
 * Checks that a filter string of description and mask pairs fills the combo box, and that choosing
 * an entry hands its mask to a linked file list. The second test links a list that already shows a
 * folder, then changes the current entry and reads the effect from the list.
 */
#include "ui/FileListBox.h"
#include "ui/FilterComboBox.h"
#include "support/TempDriveTable.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pellam;

class TestFilterComboBox : public QObject
{
    Q_OBJECT

private slots:
    void entriesFromTheFilterText()
    {
        FilterComboBox combo;
        combo.setFilter(QStringLiteral("All Files (*.*)|*.*|Zip Files (*.ZIP)|*.ZIP"));
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.itemText(1), QStringLiteral("Zip Files (*.ZIP)"));
        QCOMPARE(combo.maskAt(1), QStringLiteral("*.ZIP"));
        // Filling selects nothing, so setCurrentIndex(1) in the next test is a real change.
        QCOMPARE(combo.currentIndex(), -1);
    }

    void selectingAnEntrySetsTheFileListsMask()
    {
        TempDriveTable drives;
        const QString root = drives.add(QLatin1Char('c'), DriveFixed);
        TempDriveTable::makeFile(root + "/a.zip");
        TempDriveTable::makeFile(root + "/b.exe");
        FileListBox files;
        QVERIFY(files.setDirectory(root));
        FilterComboBox combo;
        combo.setFilter(QStringLiteral("All Files (*.*)|*.*|Zip Files (*.ZIP)|*.ZIP"));
        combo.setFileList(&files);
        QSignalSpy spy(&combo, &FilterComboBox::filterChanged);
        combo.setCurrentIndex(1);
        QCOMPARE(files.mask(), QStringLiteral("*.ZIP"));
        // a.zip matches *.ZIP, so case is ignored.
        QCOMPARE(files.count(), 1);
        QCOMPARE(spy.count(), 1);
        combo.setCurrentIndex(0);
        QCOMPARE(files.count(), 2);
    }
};

QTEST_MAIN(TestFilterComboBox)
#include "test_filtercombobox.moc"
