/*
 * Checks how long file names are turned into 8.3 aliases, mostly against real files in temporary
 * folders. An expected alias is built by dropping characters that do not fit, turning the rest to
 * upper case, and joining the start of the base, a tilde with a number, and up to three characters
 * of extension. The number depends on what else is in the folder, so the collision tests create
 * their files first and then ask for one name after another. The answers have to agree with each
 * other and must not depend on the order of creation.
 */
#include "setformat/ShortNames.h"

#include <QtTest>

using namespace pellam;

namespace {

// Creates an empty file, since only the name counts; the folder must exist already. A failure
// marks the test as failed but returns from this helper only.
void touch(const QString& path)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
}

} // namespace

class TestShortNames : public QObject
{
    Q_OBJECT

private slots:
    // A fitting name has one to eight characters, then optionally one dot and one to three more;
    // letter case does not matter.
    void fits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fits");
        QTest::newRow("base only") << "README" << true;
        QTest::newRow("lower case") << "readme.txt" << true;
        QTest::newRow("mixed case") << "Report.Doc" << true;
        QTest::newRow("one and one") << "A.B" << true;
        QTest::newRow("eight and three") << "ABCDEFGH.TXT" << true;
        // An alias fits by its own rules, so a file that really has such a name keeps it.
        QTest::newRow("alias form") << "MYLONG~1.DOC" << true;
        // Exactly at both limits: eight characters before the dot and three after it.
        QTest::newRow("marks") << "$(1)!-_@.#&{" << true;
        QTest::newRow("nine") << "ABCDEFGHI" << false;
        QTest::newRow("four in extension") << "page.html" << false;
        QTest::newRow("two dots") << "archive.tar.gz" << false;
        QTest::newRow("blank") << "my file.txt" << false;
        QTest::newRow("plus") << "a+b.txt" << false;
        QTest::newRow("brackets") << "[a].txt" << false;
        QTest::newRow("comma") << "a,b" << false;
        QTest::newRow("semicolon") << "a;b" << false;
        QTest::newRow("equals") << "a=b" << false;
        QTest::newRow("non-ASCII") << "café.txt" << false;
        // The dot leaves no characters for the base.
        QTest::newRow("leading dot") << ".profile" << false;
        QTest::newRow("trailing dot") << "name." << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("colon") << "a:b" << false;
    }
    void fits()
    {
        QFETCH(QString, name);
        QFETCH(bool, fits);
        QCOMPARE(fitsEightDotThree(name), fits);
    }

    // Each name is the only one in its folder, so a name that needs an alias gets number 1.
    // "Annual Report.html" loses its blank, keeps ANNUAL from the base and HTM from the extension,
    // and becomes ANNUAL~1.HTM.
    void aloneInFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("blank and long extension") << "Annual Report.html"
                                                  << "ANNUAL~1.HTM";
        QTest::newRow("fits: kept") << "README"
                                    << "README";
        QTest::newRow("fits in lower case: kept") << "readme.txt"
                                                  << "readme.txt";
        // Only the last dot starts the extension; the earlier one is dropped, so the base is
        // ARCHIVETAR, cut to ARCHIV.
        QTest::newRow("two extensions") << "archive.tar.gz"
                                        << "ARCHIV~1.GZ";
        QTest::newRow("long base") << "longfilename.zip"
                                   << "LONGFI~1.ZIP";
        // AB.C would fit, but once a character has been dropped the alias carries a number all the
        // same.
        QTest::newRow("short base with blank") << "a b.c"
                                               << "AB~1.C";
        // Without ï, é and the blank the base is NAVECAF, of which six characters are kept.
        QTest::newRow("non-ASCII dropped") << "naïve café.txt"
                                           << "NAVECA~1.TXT";
        QTest::newRow("invalid marks dropped") << "[draft] a+b=c;d,e.text"
                                               << "DRAFTA~1.TEX";
        // A dot at the start does not begin an extension, so the whole name is base.
        QTest::newRow("leading dot") << ".profile"
                                     << "PROFIL~1";
        QTest::newRow("several dots") << "x.y.z.longext"
                                      << "XYZ~1.LON";
        QTest::newRow("blank in extension") << "notes.t x t"
                                            << "NOTES~1.TXT";
        // With no usable character left in the extension, the dot goes too.
        QTest::newRow("extension of invalid characters only") << "data.+++"
                                                              << "DATA~1";
        QTest::newRow("nine characters") << "ABCDEFGHI"
                                         << "ABCDEF~1";
        QTest::newRow("trailing dot") << "name."
                                      << "NAME~1";
        // The base may end up empty; the tilde and number alone still make a name that fits.
        QTest::newRow("nothing left of the base") << "日本語.txt"
                                                  << "~1.TXT";
    }
    void aloneInFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, shortName);
        QTemporaryDir dir;
        touch(dir.filePath(name));
        QCOMPARE(shortNameIn(dir.path(), name), shortName);
        QVERIFY(fitsEightDotThree(shortName));
        // The same without the file on disk.
        QTemporaryDir empty;
        // A name that is not on disk is numbered as if it were there.
        QCOMPARE(shortNameIn(empty.path(), name), shortName);
    }

    void collisionsTakeNumbersInNameOrder_data()
    {
        QTest::addColumn<QStringList>("files"); // created in this order
        QTest::addColumn<QStringList>("names"); // asked for
        QTest::addColumn<QStringList>("shortNames");
        QTest::newRow("report and results")
            << QStringList{"Annual Results.html", "Annual Report.html"}
            << QStringList{"Annual Report.html", "Annual Results.html"}
            << QStringList{"ANNUAL~1.HTM", "ANNUAL~2.HTM"};
        QTest::newRow("letter case ignored in the order")
            << QStringList{"annual summary.html", "Annual Results.html", "ANNUAL report.html"}
            << QStringList{"ANNUAL report.html", "Annual Results.html", "annual summary.html"}
            << QStringList{"ANNUAL~1.HTM", "ANNUAL~2.HTM", "ANNUAL~3.HTM"};
        // Numbers are taken per full alias: ANNUAL~1.TXT and ANNUAL~1.HTM can stand side by side,
        // so the text file does not push the HTML files up.
        QTest::newRow("other extension counts apart")
            << QStringList{"Annual Report.html", "Annual Results.html", "Annual Report.txt"}
            << QStringList{"Annual Report.txt", "Annual Results.html"}
            << QStringList{"ANNUAL~1.TXT", "ANNUAL~2.HTM"};
        // A real file called ANNUAL~1.HTM keeps its name, and the long names start at the next
        // free number, 2.
        QTest::newRow("real 8.3 name skipped")
            << QStringList{"ANNUAL~1.HTM", "Annual Report.html", "Annual Results.html"}
            << QStringList{"Annual Report.html", "Annual Results.html", "ANNUAL~1.HTM"}
            << QStringList{"ANNUAL~2.HTM", "ANNUAL~3.HTM", "ANNUAL~1.HTM"};
        QTest::newRow("real 8.3 name in lower case skipped")
            << QStringList{"annual~1.htm", "Annual Report.html"}
            << QStringList{"Annual Report.html"} << QStringList{"ANNUAL~2.HTM"};
        // The slash at the end marks a folder to create. Its alias would have no extension, so it
        // does not get in the file's way; in the row below the extensions are the same and the
        // folder takes number 1.
        QTest::newRow("folder counts too")
            << QStringList{"Annual Archive/", "Annual Report.html"}
            << QStringList{"Annual Report.html"} << QStringList{"ANNUAL~1.HTM"};
        QTest::newRow("folder with the same stem")
            << QStringList{"Annual Archive.html/", "Annual Report.html"}
            << QStringList{"Annual Archive.html", "Annual Report.html"}
            << QStringList{"ANNUAL~1.HTM", "ANNUAL~2.HTM"};
        // The name asked for sorts before the existing file, so it gets 1 as though it were
        // already in the folder.
        QTest::newRow("file not in the folder takes its turn")
            << QStringList{"Annual Report.html"} << QStringList{"Annual Account.html"}
            << QStringList{"ANNUAL~1.HTM"};
    }
    void collisionsTakeNumbersInNameOrder()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, names);
        QFETCH(QStringList, shortNames);
        QTemporaryDir dir;
        for (const QString& f : files) {
            if (f.endsWith('/'))
                QVERIFY(QDir(dir.path()).mkdir(f.chopped(1)));
            else
                touch(dir.filePath(f));
        }
        QStringList got;
        for (const QString& name : names)
            got << shortNameIn(dir.path(), name);
        QCOMPARE(got, shortNames);
    }

    // The alias base stays within eight characters, so a longer number leaves less of the name:
    // LONGNA~9 is six and two, LONGN~10 is five and three.
    void tenAndMoreTakeFewerCharacters()
    {
        QTemporaryDir dir;
        QStringList names;
        // Two digits with a leading zero make name order the same as number order; without the
        // zero, 10 would sort before 2.
        for (int i = 1; i <= 12; ++i)
            names << QStringLiteral("longname %1.txt").arg(i, 2, 10, QLatin1Char('0'));
        for (const QString& name : names)
            touch(dir.filePath(name));
        QStringList expected;
        for (int i = 1; i <= 9; ++i)
            expected << QStringLiteral("LONGNA~%1.TXT").arg(i);
        expected << "LONGN~10.TXT"
                 << "LONGN~11.TXT"
                 << "LONGN~12.TXT";
        QStringList got;
        for (const QString& name : names)
            got << shortNameIn(dir.path(), name);
        QCOMPARE(got, expected);
    }

    void aliasesOfOneFolderAreDistinct()
    {
        // Two stems that meet once the number needs two digits: ABCDEF and
        // ABCDEX both become ABCDE~10.
        QTemporaryDir dir;
        QStringList names;
        for (int i = 1; i <= 11; ++i) {
            names << QStringLiteral("abcdef %1.dat").arg(i, 2, 10, QLatin1Char('0'))
                  << QStringLiteral("abcdex %1.dat").arg(i, 2, 10, QLatin1Char('0'));
        }
        // A real 8.3 name that occupies number 12 of the shared ABCDE stem.
        names << "ABCDE~12.DAT";
        for (const QString& name : names)
            touch(dir.filePath(name));
        QSet<QString> seen;
        for (const QString& name : names) {
            const QString alias = shortNameIn(dir.path(), name);
            QVERIFY2(fitsEightDotThree(alias), qPrintable(alias));
            // Compared in upper case, because names that differ only in letter case would be the
            // same 8.3 name.
            QVERIFY2(!seen.contains(alias.toUpper()), qPrintable(name + " -> " + alias));
            seen.insert(alias.toUpper());
        }
        // The first nine names of each stem use one digit, ABCDEF~1 to ~9 and ABCDEX~1 to ~9.
        // After that both need ABCDE: "abcdef 10" and "abcdef 11" take 10 and 11, 12 is a real
        // file, and so "abcdex 10" gets 13.
        QCOMPARE(shortNameIn(dir.path(), "abcdef 11.dat"), QStringLiteral("ABCDE~11.DAT"));
        QCOMPARE(shortNameIn(dir.path(), "abcdex 10.dat"), QStringLiteral("ABCDE~13.DAT"));
    }

    // Real 8.3 names hold numbers here and there; the others take the free
    // numbers in name order, with fewer characters of the base as the
    // numbers grow.
    void manyNamesAroundTakenNumbers_data()
    {
        // The number is the index plus the taken numbers passed on the way: 8 becomes 9 after
        // passing 3, 11 becomes 13 after 3 and 12, and 103 becomes 106 after 3, 12 and 105. From
        // 100 on only LONG is left of the base.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("first") << 1 << "LONGNA~1.TXT";
        QTest::newRow("before the first taken") << 2 << "LONGNA~2.TXT";
        QTest::newRow("after the first taken") << 3 << "LONGNA~4.TXT";
        QTest::newRow("last of one digit") << 8 << "LONGNA~9.TXT";
        QTest::newRow("first of two digits") << 9 << "LONGN~10.TXT";
        QTest::newRow("after the second taken") << 11 << "LONGN~13.TXT";
        QTest::newRow("last of two digits") << 97 << "LONGN~99.TXT";
        QTest::newRow("before the third taken") << 102 << "LONG~104.TXT";
        QTest::newRow("after the third taken") << 103 << "LONG~106.TXT";
        QTest::newRow("last") << 130 << "LONG~133.TXT";
    }
    void manyNamesAroundTakenNumbers()
    {
        QFETCH(int, index);
        QFETCH(QString, shortName);
        QTemporaryDir dir;
        for (int i = 1; i <= 130; ++i)
            touch(dir.filePath(QStringLiteral("longname %1.txt").arg(i, 3, 10, QLatin1Char('0'))));
        // One taken name for each length of number, with the base cut to match; a different cut
        // would not collide. The lower-case one has to count as well.
        for (const char* taken : {"LONGNA~3.TXT", "longn~12.txt", "LONG~105.TXT"})
            touch(dir.filePath(QLatin1String(taken)));
        const QString name = QStringLiteral("longname %1.txt").arg(index, 3, 10, QLatin1Char('0'));
        QCOMPARE(shortNameIn(dir.path(), name), shortName);
    }

    void shortPath_data()
    {
        QTest::addColumn<QString>("file");     // created below the folder; empty: none
        QTest::addColumn<QString>("path");     // asked for, below the folder
        QTest::addColumn<QString>("expected"); // below the folder
        QTest::newRow("long name") << "Annual Report.html"
                                   << "/Annual Report.html"
                                   << "/ANNUAL~1.HTM";
        // Only the last part of the path is shortened; a long folder name above it stays.
        QTest::newRow("folder kept as it is") << "My Folder/longfilename.zip"
                                              << "/My Folder/longfilename.zip"
                                              << "/My Folder/LONGFI~1.ZIP";
        QTest::newRow("fitting name") << "README"
                                      << "/README"
                                      << "/README";
        // Here a file that does not exist leaves the path unchanged, whereas shortNameIn gives an
        // alias for a missing name too.
        QTest::newRow("missing file") << ""
                                      << "/Annual Report.html"
                                      << "/Annual Report.html";
        QTest::newRow("missing folder") << ""
                                        << "/No Such/long name.txt"
                                        << "/No Such/long name.txt";
    }
    void shortPath()
    {
        QFETCH(QString, file);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        if (!file.isEmpty()) {
            // Makes the folder above the file, since touch cannot create it.
            QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(file)).path()));
            touch(dir.filePath(file));
        }
        QCOMPARE(shortPathOf(dir.path() + path), dir.path() + expected);
    }

    // A relative path gives a relative result, with no folder put in front.
    void shortPathOfRelativeFile()
    {
        QTemporaryDir dir;
        touch(dir.filePath("Annual Report.html"));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const QString shortPath = shortPathOf("Annual Report.html");
        // The current folder belongs to the whole process, so it is restored before the
        // comparison: a failing QCOMPARE returns at once and would leave later tests in a folder
        // that is being removed.
        QDir::setCurrent(previous);
        QCOMPARE(shortPath, QStringLiteral("ANNUAL~1.HTM"));
    }
};

QTEST_GUILESS_MAIN(TestShortNames)
#include "test_shortnames.moc"
