/*
 * Tests folder and library version lookups against the real file system. Folder results must end
 * in one slash, so that callers can append a name directly. Version cases create an empty file in
 * a temporary folder, optionally put a symbolic link in front of it, and compare the text returned
 * for the path asked. The last test applies both lookups to the installed Qt widget library.
 */
#include "ui/SystemInfo.h"

#include <QtTest>

using namespace pellam;

class TestSystemInfo : public QObject
{
    Q_OBJECT

private slots:
    void folderEndsInOneSlash_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("without slash") << "/usr/lib"
                                       << "/usr/lib/";
        QTest::newRow("with slash") << "/usr/lib/"
                                    << "/usr/lib/";
        QTest::newRow("with two slashes") << "/usr/lib//"
                                          << "/usr/lib/";
        // The root is already its own trailing slash, so it must neither be emptied nor doubled.
        QTest::newRow("root") << "/"
                              << "/";
    }
    void folderEndsInOneSlash()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(WithOneTrailingSlash(folder), expected);
    }

    void systemFolders()
    {
        for (const QString& folder : {GetSystemDir(), GetWindowsDir()}) {
            QVERIFY2(folder.endsWith(QLatin1Char('/')), qPrintable(folder));
            QVERIFY2(!folder.endsWith(QLatin1String("//")) || folder == QLatin1String("/"),
                     qPrintable(folder));
            QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
        }
        // The name is appended without a separator, so this passes only if the folder is exactly
        // "/usr/share/".
        QCOMPARE(GetWindowsDir() + QStringLiteral("sounds"), QStringLiteral("/usr/share/sounds"));
    }

    void versionFromFileName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("linkName"); // empty: the file is asked directly
        QTest::addColumn<QString>("expected");
        QTest::newRow("full version") << "libfoo.so.4.70.1"
                                      << ""
                                      << "4.70.1";
        QTest::newRow("major only") << "libfoo.so.6"
                                    << ""
                                    << "6";
        QTest::newRow("no version") << "libfoo.so"
                                    << ""
                                    << "";
        QTest::newRow("not a library") << "foo.exe"
                                       << ""
                                       << "";
        // One bad character voids the whole version: "1.2a" gives an empty text, not "1.2".
        QTest::newRow("letters after version") << "libfoo.so.1.2a"
                                               << ""
                                               << "";
        // The target's name wins over the link's: asking for libfoo.so.6 gives 6.4.2, not 6.
        QTest::newRow("link to full version") << "libfoo.so.6.4.2"
                                              << "libfoo.so.6"
                                              << "6.4.2";
        QTest::newRow("unversioned link") << "libfoo.so.6.4.2"
                                          << "libfoo.so"
                                          << "6.4.2";
        // Here the target's name has no version, so the link's own name supplies 5.1.
        QTest::newRow("versioned link to plain file") << "libfoo.so"
                                                      << "libfoo.so.5.1"
                                                      << "5.1";
    }
    void versionFromFileName()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, linkName);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString file = dir.filePath(fileName);
        QFile created(file);
        // Opening for writing creates the file. It stays empty, so the version can only come from
        // a file name, not from content.
        QVERIFY(created.open(QIODevice::WriteOnly));
        created.close();
        QString asked = file;
        if (!linkName.isEmpty()) {
            asked = dir.filePath(linkName);
            // The target is given as a bare name, which the system resolves relative to the folder
            // holding the link, so both must be in the same folder.
            QVERIFY(QFile::link(fileName, asked));
        }
        QCOMPARE(GetFileVersionText(asked), expected);
    }

    void missingFileHasNoVersion()
    {
        QTemporaryDir dir;
        // The name alone would give 4.70.1, but the file was not created, so the result must be
        // empty.
        QCOMPARE(GetFileVersionText(dir.filePath(QStringLiteral("libfoo.so.4.70.1"))), QString());
        QCOMPARE(GetFileVersionText(QString()), QString());
    }

    void widgetLibraryVersion()
    {
        // How the programs find the version of the widget library.
        const QString library = GetSystemDir() + QStringLiteral("libQt6Widgets.so.6");
        if (!QFileInfo::exists(library))
            QSKIP("The widget library is not installed under the expected name.");
        const QString version = GetFileVersionText(library);
        QVERIFY2(version.startsWith(QLatin1String("6.")), qPrintable(version));
        // Two dots mean three numbers, as in 6.4.2. The name asked for ends in just 6, so this
        // also shows that the link was followed to the full name.
        QCOMPARE(version.count(QLatin1Char('.')), 2);
    }
};

QTEST_GUILESS_MAIN(TestSystemInfo)
#include "test_systeminfo.moc"
