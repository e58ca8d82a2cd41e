/*
 * Runs the folder selection dialog against temporary drives and checks which drive and folder it
 * opens and what it leaves in SelectedFolder(). The tests find the controls by object name, work
 * them with clicks, keys or setDrive(), and compare the outcome. The drives have to be set up
 * before the dialog is built, because it opens its first drive at that point and may already
 * report an error. Messages are caught in a list instead of being shown.
 */
#include "ui/DriveComboBox.h"
#include "ui/FolderListBox.h"
#include "host/MessageBoxes.h"
#include "ui/SelectedFolder.h"
#include "ui/TDlgSelDir.h"
#include "support/TempDriveTable.h"

#include <QPushButton>
#include <QtTest>

using namespace pellam;

class TestDlgSelDir : public QObject
{
    Q_OBJECT

private:
    // The message texts since init(), in the order they came.
    QStringList m_messages;

    // a: removable, c: fixed with the folder Sub, d: CD-ROM, e: network.
    QString fillTable(TempDriveTable& drives)
    {
        // The a: and d: drives are there to be left out by the dialog. The result is the root
        // folder of c:, which the tests need for their expected paths.
        drives.add(QLatin1Char('a'), DriveRemovable);
        const QString c = drives.add(QLatin1Char('c'), DriveFixed, QStringLiteral("System"));
        drives.add(QLatin1Char('d'), DriveCdRom, QStringLiteral("Disc"));
        drives.add(QLatin1Char('e'), DriveRemote, QStringLiteral("server:/share"));
        TempDriveTable::makeFolder(c + "/Sub");
        return c;
    }

    static void clickLine(FolderListBox* list, int row, bool twice)
    {
        // The rectangle is in viewport coordinates, which is why the clicks go to the viewport and
        // not to the list itself.
        const QPoint at = list->visualItemRect(list->item(row)).center();
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }

private slots:
    void init()
    {
        m_messages.clear();
        // Stands in for the message boxes, so that no modal box stops the test, and answers as if
        // OK had been pressed. It has to be in place before a dialog is built.
        setMessagePresenter([this](MessageKind, const QString&, const QString& text, bool) {
            m_messages.append(text);
            return int(IDOK);
        });
        // A marker that is no drive's root, so a test can see whether the dialog has written a
        // folder.
        SelectedFolder() = QStringLiteral("/before");
    }

    void offersFixedNetworkAndRamDrivesAndOpensTheFirstRoot()
    {
        TempDriveTable drives;
        const QString c = fillTable(drives);
        drives.add(QLatin1Char('r'), DriveRamDisk, QStringLiteral("tmp"));
        TDlgSelDir dlg;
        QCOMPARE(dlg.objectName(), QStringLiteral("DlgSelDir"));
        auto* combo = dlg.findChild<DriveComboBox*>("ComboDrive");
        auto* folders = dlg.findChild<FolderListBox*>("DirFolder");
        QVERIFY(combo && folders);
        // Five drives are in the table. Without the removable a: and the CD-ROM d:, c:, e: and r:
        // remain.
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->letterAt(0), QLatin1Char('c'));
        QCOMPARE(combo->letterAt(1), QLatin1Char('e'));
        QCOMPARE(combo->letterAt(2), QLatin1Char('r'));
        QCOMPARE(combo->drive(), QLatin1Char('c'));
        // The folder list has followed the drive box to the root of c:, though the dialog hasn't
        // been shown.
        QCOMPARE(folders->directory(), c);
        QCOMPARE(folders->itemHeight(), 17);
        QVERIFY(m_messages.isEmpty());
    }

    void okReturnsTheOpenFolder_data()
    {
        QTest::addColumn<int>("clicks"); // 0 none, 1 single click, 2 double click on Sub
        QTest::addColumn<QString>("expected");
        QTest::newRow("OK at once: the root") << 0 << "";
        // A single click just highlights Sub. OK returns the folder that is open, not the
        // highlighted line, so the result is still the root.
        QTest::newRow("single click: the folder open before") << 1 << "";
        QTest::newRow("double click: the subfolder") << 2 << "/Sub";
    }
    void okReturnsTheOpenFolder()
    {
        QFETCH(int, clicks);
        QFETCH(QString, expected);
        TempDriveTable drives;
        const QString c = fillTable(drives);
        TDlgSelDir dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* folders = dlg.findChild<FolderListBox*>("DirFolder");
        if (clicks > 0)
            clickLine(folders, 1, clicks == 2);
        QTest::mouseClick(dlg.findChild<QPushButton*>("BtnOk"), Qt::LeftButton);
        // Accepting hides the dialog but doesn't destroy it, so its result can still be read.
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(dlg.isHidden());
        QCOMPARE(SelectedFolder(), c + expected);
    }

    void anotherDriveOpensAtItsRoot()
    {
        TempDriveTable drives;
        fillTable(drives);
        TDlgSelDir dlg;
        auto* combo = dlg.findChild<DriveComboBox*>("ComboDrive");
        // The dialog reacts to the drive change within this call, so OK can be pressed straight
        // away.
        QVERIFY(combo->setDrive(QLatin1Char('e')));
        QTest::mouseClick(dlg.findChild<QPushButton*>("BtnOk"), Qt::LeftButton);
        QCOMPARE(SelectedFolder(), Drives::byLetter(QLatin1Char('e'))->root);
    }

    void cancelEscapeAndCloseKeepTheSelectedFolder_data()
    {
        QTest::addColumn<int>("how"); // 0 Cancel, 1 Escape, 2 close button
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close button") << 2;
    }
    void cancelEscapeAndCloseKeepTheSelectedFolder()
    {
        QFETCH(int, how);
        TempDriveTable drives;
        fillTable(drives);
        TDlgSelDir dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* folders = dlg.findChild<FolderListBox*>("DirFolder");
        clickLine(folders, 1, true); // browse into Sub first
        // Escape goes to the folder list, where the focus would be in use, and has to find its way
        // up to the dialog.
        if (how == 0)
            QTest::mouseClick(dlg.findChild<QPushButton*>("BtnCancel"), Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(folders, Qt::Key_Escape);
        else
            dlg.close();
        // Rejected is also the result of a dialog that hasn't ended yet, so this check is what
        // shows that it did.
        QVERIFY(dlg.isHidden());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(SelectedFolder(), QStringLiteral("/before"));
    }

    void unreadableDriveGoesBackAndSaysSo()
    {
        TempDriveTable drives;
        const QString c = fillTable(drives);
        drives.addMissing(QLatin1Char('f'), DriveRemote);
        TDlgSelDir dlg;
        auto* combo = dlg.findChild<DriveComboBox*>("ComboDrive");
        auto* folders = dlg.findChild<FolderListBox*>("DirFolder");
        // True means that f: is listed, not that it could be opened. The dialog has gone back to
        // c: by the time the call returns, as the next checks show.
        QVERIFY(combo->setDrive(QLatin1Char('f')));
        QCOMPARE(combo->drive(), QLatin1Char('c'));
        QCOMPARE(folders->directory(), c);
        // Exactly one message: going back to c: adds none.
        QCOMPARE(m_messages, QStringList{"f:\\ is not accessible.\n"});
    }

    void firstDriveUnreadableLeavesOkDisabled()
    {
        TempDriveTable drives;
        // This first drive can't be opened and there is none to go back to, so OK stays disabled
        // until another drive opens.
        drives.addMissing(QLatin1Char('c'), DriveFixed);
        drives.add(QLatin1Char('e'), DriveRemote, QStringLiteral("server:/share"));
        TDlgSelDir dlg;
        auto* ok = dlg.findChild<QPushButton*>("BtnOk");
        QVERIFY(!ok->isEnabled());
        // The message is there without show(), since the first drive is opened while the dialog is
        // being built.
        QCOMPARE(m_messages, QStringList{"c:\\ is not accessible.\n"});
        QVERIFY(dlg.findChild<DriveComboBox*>("ComboDrive")->setDrive(QLatin1Char('e')));
        QVERIFY(ok->isEnabled());
    }
};

QTEST_MAIN(TestDlgSelDir)
#include "test_dlgseldir.moc"
