// The splitter's source and destination lists on a start without stored
// folders open in the user's home folder, on whichever drive holds it; a
// stored folder still wins, and without a listed drive holding the home
// folder the lists keep to the first drive's root.

#include "ui/DriveComboBox.h"
#include "ui/FolderListBox.h"
#include "support/IsolatedSettings.h"
#include "settings/Registry.h"
#include "support/ScopedHome.h"
#include "splitter/engine/SplitterSettings.h"
#include "splitter/ui/TFrmMain.h"
#include "support/TempDriveTable.h"

#include <QtTest>

using namespace pellam;
using namespace kardel;

class TestFirstFolder : public QObject
{
    Q_OBJECT

private slots:
    void listsOpenAtHome_data();
    void listsOpenAtHome();
};

// An empty stored folder means that nothing is written to the settings for that row; the expected
// folders are completed with the same base path as the others.
void TestFirstFolder::listsOpenAtHome_data()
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
    // The stored folder is on c:, but the home folder on e: is used and not the root of c:.
    QTest::newRow("stored folders gone")
        << "e/users/ann"
        << "c/gone"
        << "c/gone" << QChar('e') << "e/users/ann" << QChar('e') << "e/users/ann";
    QTest::newRow("home on no drive") << "outside/ann"
                                      << ""
                                      << "" << QChar('c') << "c" << QChar('c') << "c";
    // The home path lies on c: but does not exist. The lists then open at the root of c:, not at
    // the nearest folder that does exist, c/home.
    QTest::newRow("home missing") << "c/home/nobody"
                                  << ""
                                  << "" << QChar('c') << "c" << QChar('c') << "c";
}

void TestFirstFolder::listsOpenAtHome()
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
    // Added ahead of c:, yet the rows that fall back to a root expect c: and not this removable
    // drive.
    drives.add(QLatin1Char('a'), DriveRemovable);
    const QString c = drives.add(QLatin1Char('c'), DriveFixed);
    // The drive roots are folders named after their letters in one parent, so "c/in" and
    // "outside/ann" can both be appended to it.
    const QString base = QFileInfo(c).path() + QLatin1Char('/');
    drives.add(QLatin1Char('e'), DriveFixed);
    // c/gone and c/home/nobody are left out on purpose, as their rows are about missing folders.
    for (const char* folder : {"c/home/ann", "e/users/ann", "outside/ann", "c/in", "e/out"})
        TempDriveTable::makeFolder(base + QLatin1String(folder));
    if (!storedSource.isEmpty() || !storedDest.isEmpty()) {
        // The defaults go in first and the two folders after them, so that the defaults cannot
        // replace the stored values.
        WriteDefaultSettings(WindowPlacement{});
        RegWriteString(keys::SourceFileOptions, QStringLiteral("Source Folder"),
                       base + storedSource);
        RegWriteString(keys::HardDriveOptions, QStringLiteral("Destination Folder"),
                       base + storedDest);
    }
    // Has to be in place before the window is built, since the constructor already picks the
    // folders.
    const ScopedHome scopedHome(base + home);

    TFrmMain window;
    QCOMPARE(window.ComboSource->drive(), sourceDrive);
    QCOMPARE(window.DirListSource->directory(), base + sourceFolder);
    QCOMPARE(window.ComboDestHD->drive(), destDrive);
    QCOMPARE(window.DirListDest->directory(), base + destFolder);
}

QTEST_MAIN(TestFirstFolder)
#include "test_first_folder.moc"
