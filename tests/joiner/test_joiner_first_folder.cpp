// The joiner's source and destination lists on a start without stored
// folders open in the user's home folder, on whichever drive holds it; a
// stored folder still wins, and without a listed drive holding the home
// folder the lists keep to the first readable drive's root.

#include "ui/DriveComboBox.h"
#include "ui/FolderListBox.h"
#include "support/IsolatedSettings.h"
#include "JoinerWindowHelpers.h"
#include "support/ScopedHome.h"
#include "joiner/ui/TFrmMain.h"
#include "support/TempDriveTable.h"

#include <QtTest>

using namespace pellam;
using namespace tovrin;

class TestJoinerFirstFolder : public QObject
{
    Q_OBJECT

private slots:
    void listsOpenAtHome_data();
    void listsOpenAtHome();
};

void TestJoinerFirstFolder::listsOpenAtHome_data()
{
    // Paths are relative to the folder of the drive table; "c" and "e" are
    // the roots of the two fixed drives.
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("storedSource");
    QTest::addColumn<QString>("storedDest");
    QTest::addColumn<QChar>("sourceDrive");
    QTest::addColumn<QString>("sourceFolder");
    QTest::addColumn<QChar>("destDrive");
    QTest::addColumn<QString>("destFolder");
    QTest::newRow("home on c:") << "c/home/ann"
                                << ""
                                << "" << QChar('c') << "c/home/ann" << QChar('c') << "c/home/ann";
    QTest::newRow("home on another drive")
        << "e/users/ann"
        << ""
        << "" << QChar('e') << "e/users/ann" << QChar('e') << "e/users/ann";
    QTest::newRow("stored folders win") << "c/home/ann"
                                        << "c/in"
                                        << "e/out" << QChar('c') << "c/in" << QChar('e') << "e/out";
    QTest::newRow("stored folders gone")
        << "e/users/ann"
        << "c/gone"
        << "c/gone" << QChar('e') << "e/users/ann" << QChar('e') << "e/users/ann";
    QTest::newRow("home on no drive") << "outside/ann"
                                      << ""
                                      << "" << QChar('c') << "c" << QChar('c') << "c";
    QTest::newRow("home missing") << "c/home/nobody"
                                  << ""
                                  << "" << QChar('c') << "c" << QChar('c') << "c";
}

void TestJoinerFirstFolder::listsOpenAtHome()
{
    QFETCH(QString, home);
    QFETCH(QString, storedSource);
    QFETCH(QString, storedDest);
    QFETCH(QChar, sourceDrive);
    QFETCH(QString, sourceFolder);
    QFETCH(QChar, destDrive);
    QFETCH(QString, destFolder);

    IsolatedSettings settings;
    TempDriveTable drives;
    drives.add(QLatin1Char('a'), DriveRemovable);
    const QString c = drives.add(QLatin1Char('c'), DriveFixed);
    const QString base = QFileInfo(c).path() + QLatin1Char('/');
    drives.add(QLatin1Char('e'), DriveFixed);
    for (const char* folder : {"c/home/ann", "e/users/ann", "outside/ann", "c/in", "e/out"})
        TempDriveTable::makeFolder(base + QLatin1String(folder));
    if (!storedSource.isEmpty())
        setGeneral(QStringLiteral("Source Folder"), base + storedSource);
    if (!storedDest.isEmpty())
        setGeneral(QStringLiteral("Destination Folder"), base + storedDest);
    const ScopedHome scopedHome(base + home);

    MessageRecorder messages;
    TFrmMain w;
    QCOMPARE(w.ComboSrcHD->drive(), sourceDrive);
    QCOMPARE(w.DirListSrcHD->directory(), base + sourceFolder);
    QCOMPARE(w.LastSourceFolder, base + sourceFolder);
    QCOMPARE(w.ComboDestHD->drive(), destDrive);
    QCOMPARE(w.DirListDestHD->directory(), base + destFolder);
    QVERIFY(messages.texts.isEmpty());
}

QTEST_MAIN(TestJoinerFirstFolder)
#include "test_joiner_first_folder.moc"
