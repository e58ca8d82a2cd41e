/*
 * Checks how a split set is named and how its .kdl info file is written, read and recognised. Rows
 * of plain values pin the exact strings and bytes expected, and files are built in a temporary
 * folder that goes away with the test. Reading runs in two stages: bytes are cut into three lines
 * with the keys found in each, then those lines are matched against the known layouts. The round
 * trip in writeInfo ties writer and reader together, so a change to the written text has to suit
 * both. Other cases cover files that must be refused and segments found on disk under another
 * case.
 */
#include "setformat/InfoFile.h"
#include "setformat/SplitSetNames.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace pellam;

namespace {

// Gives empty bytes when the file cannot be opened, so a missing file shows up as a failed
// comparison in the caller.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Replaces whatever the file held, since WriteOnly alone truncates. The folder must exist already.
// A failing QVERIFY in here returns from this helper only: the test is marked as failed, but its
// next lines still run.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// QtTest calls the private slots as tests, and a slot named with _data fills the table for the
// slot of the same name, which then runs once per row. Renaming one of a pair without the other
// cuts the test off from its rows.
class TestSplitSetFormat : public QObject
{
    Q_OBJECT

private slots:
    void segmentSuffix_data()
    {
        QTest::addColumn<qint64>("k");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("0") << qint64(0) << ".000";
        QTest::newRow("7") << qint64(7) << ".007";
        QTest::newRow("42") << qint64(42) << ".042";
        QTest::newRow("999") << qint64(999) << ".999";
        // Three digits are a minimum, not a fixed width: 7 is padded to .007, while 1000 keeps its
        // four digits.
        QTest::newRow("1000") << qint64(1000) << ".1000";
        QTest::newRow("12345") << qint64(12345) << ".12345";
    }
    void segmentSuffix()
    {
        QFETCH(qint64, k);
        QFETCH(QString, suffix);
        QCOMPARE(SegmentSuffix(k), suffix);
    }

    void setPaths_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("segment1");
        QTest::addColumn<QString>("info");
        QTest::newRow("plain") << "/sets" << "/home/u/Report.doc" << "/sets/Report.001"
                               << "/sets/Report.kdl";
        // Only the last extension gives way: archive.tar.gz loses .gz and keeps .tar, giving
        // archive.tar.001.
        QTest::newRow("two extensions") << "/sets" << "archive.tar.gz" << "/sets/archive.tar.001"
                                        << "/sets/archive.tar.kdl";
        QTest::newRow("no extension") << "/sets" << "README" << "/sets/README.001"
                                      << "/sets/README.kdl";
        // A destination that already ends in a slash gets no second one, here and in the next row.
        QTest::newRow("root destination") << "/" << "/x/a.b" << "/a.001" << "/a.kdl";
        QTest::newRow("trailing slash") << "/sets/" << "a.b" << "/sets/a.001" << "/sets/a.kdl";
        // The dot of src.d belongs to the folder. Looking for the last dot in the whole path would
        // cut the name at the wrong place.
        QTest::newRow("dot in folder only") << "/my.sets" << "/src.d/README" << "/my.sets/README.001"
                                            << "/my.sets/README.kdl";
        QTest::newRow("short name") << "/sets" << "/x/ANNUAL~1.HTM" << "/sets/ANNUAL~1.001"
                                    << "/sets/ANNUAL~1.kdl";
    }
    void setPaths()
    {
        // Neither path is created, so both functions are held to working from the text of their
        // arguments alone.
        QFETCH(QString, destination);
        QFETCH(QString, source);
        QFETCH(QString, segment1);
        QFETCH(QString, info);
        QCOMPARE(segmentPath(destination, source, 1), segment1);
        QCOMPARE(infoFilePath(destination, source), info);
    }

    void writeInfo_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QByteArray>("bytes");
        // Two pieces of 1420 KiB and 100 bytes more: 2 * 1454080 + 100 = 2908260, hence three
        // files in the row below.
        const qint64 reportSize = 2 * 1420 * 1024 + 100;
        QTest::newRow("report") << ".doc" << qint64(3) << reportSize
                                << QByteArray("File Ext=.doc\r\nTotal Files=3\r\nTotal Size=2908260\r\n");
        // The File Ext line is written even when there is nothing to put after the equals sign. An
        // empty value still counts as a key that is present, so this reads back as the current
        // layout.
        QTest::newRow("no extension") << "" << qint64(1) << qint64(5)
                                      << QByteArray("File Ext=\r\nTotal Files=1\r\nTotal Size=5\r\n");
        QTest::newRow("tar.gz") << ".gz" << qint64(2) << qint64(3000000)
                                << QByteArray("File Ext=.gz\r\nTotal Files=2\r\nTotal Size=3000000\r\n");
        QTest::newRow("8.3 set, long extension")
            << ".html" << qint64(4) << qint64(5000000)
            << QByteArray("File Ext=.html\r\nTotal Files=4\r\nTotal Size=5000000\r\n");
        // An empty source still makes a set of one file, not of none.
        QTest::newRow("empty source") << ".bin" << qint64(1) << qint64(0)
                                      << QByteArray("File Ext=.bin\r\nTotal Files=1\r\nTotal Size=0\r\n");
        // 3221225472 is 3 * 2^30, past the 2147483647 that a signed 32-bit number can hold, so the
        // size has to stay 64 bits wide all the way to the text.
        QTest::newRow("over 2 GB") << ".iso" << qint64(3) << qint64(3221225472LL)
                                   << QByteArray("File Ext=.iso\r\nTotal Files=3\r\nTotal Size=3221225472\r\n");
    }
    void writeInfo()
    {
        QFETCH(QString, ext);
        QFETCH(qint64, count);
        QFETCH(qint64, size);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("set.kdl");
        writeBytes(path, QByteArray(5000, 'x')); // an older, longer file is replaced
        Error error;
        QVERIFY(writeInfoFile(path, ext, count, size, &error));
        // The whole file is compared, so any of the 5000 old bytes left behind the new text would
        // fail here.
        QCOMPARE(readAll(path), bytes);
        // What is written reads back.
        InfoLines lines;
        QVERIFY(readInfoLines(path, &lines));
        const InfoData data = recogniseInfo(lines);
        QCOMPARE(data.layout, InfoLayout::Current);
        QCOMPARE(data.ext, ext);
        // The count and size come back as text, not as numbers; recognising a layout does not
        // convert them.
        QCOMPARE(data.count, QString::number(count));
        QCOMPARE(data.size, QString::number(size));
    }

    void writeInfoFailure()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("missing-folder/set.kdl");
        Error error;
        // The writer does not create a missing folder: it reports NotFound with a text and leaves
        // nothing at the path.
        QVERIFY(!writeInfoFile(path, ".doc", 1, 1, &error));
        QCOMPARE(error.kind, Error::Kind::NotFound);
        QVERIFY(!error.text.isEmpty());
        QVERIFY(!QFileInfo::exists(path));
    }

    void recognise_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("size");
        const int none = int(InfoLayout::None);
        const int current = int(InfoLayout::Current);
        const int older = int(InfoLayout::Older);
        QTest::newRow("current") << QByteArray("File Ext=.doc\r\nTotal Files=3\r\nTotal Size=99\r\n")
                                 << current << ".doc" << "3" << "99";
        QTest::newRow("lower-case keys, values keep case")
            << QByteArray("file ext=.TxT\r\ntotal files=2\r\ntotal size=7\r\n") << current << ".TxT"
            << "2" << "7";
        // A key may stand anywhere in its line, and what comes before it is ignored.
        QTest::newRow("keys in the middle of lines")
            << QByteArray("junk File Ext=.a\r\nxx Total Files=1\r\nyyTotal Size=5\r\n") << current
            << ".a" << "1" << "5";
        // The value is everything after the first equals sign, unaltered: the second line gives
        // "=1", and the blank after the 5 is kept.
        QTest::newRow("value after the first equals sign")
            << QByteArray("File Ext=.a=b\r\nTotal Files==1\r\nTotal Size=5 \r\n") << current
            << ".a=b" << "=1" << "5 ";
        QTest::newRow("CR alone ends lines")
            << QByteArray("File Ext=.a\rTotal Files=1\rTotal Size=5") << current << ".a" << "1"
            << "5";
        // A blank line counts as a line. It pushes Total Files to the third place and Total Size
        // to the fourth, and each key is looked for only in its own place.
        QTest::newRow("blank second line")
            << QByteArray("File Ext=.a\r\n\r\nTotal Files=1\r\nTotal Size=5\r\n") << none << ""
            << "" << "";
        // LF by itself ends no line, so all three keys land in the first one and the other two
        // lines stay empty.
        QTest::newRow("LF-only lines") << QByteArray("File Ext=.a\nTotal Files=1\nTotal Size=5\n")
                                       << none << "" << "" << "";
        // Ctrl-Z ends the text, which leaves the third line empty. The escape \x1a stops at the T
        // only because T is no hex digit; a digit or a letter from a to f after it would be taken
        // into the escape.
        QTest::newRow("Ctrl-Z before the third line")
            << QByteArray("File Ext=.a\r\nTotal Files=1\r\n\x1aTotal Size=5\r\n") << none << ""
            << "" << "";
        QTest::newRow("Ctrl-Z ends the text")
            << QByteArray("File Ext=.a\r\nTotal Files=1\r\nTotal Size=5\x1a junk\r\n") << current
            << ".a" << "1" << "5";
        // In the older layout the extension starts at the first dot of the name, so DATA.TAR.GZ
        // gives .TAR.GZ. Sets named by segmentPath split at the last dot instead.
        QTest::newRow("older layout") << QByteArray("Total Disks=4\r\nTotal Size=1048577\r\nOriginal "
                                                    "Filename=DATA.TAR.GZ\r\n")
                                      << older << ".TAR.GZ" << "4" << "1048577";
        // Without a dot the whole name is handed back as the extension.
        QTest::newRow("older name without dot")
            << QByteArray("TOTAL DISKS=1\r\nTOTAL SIZE=3\r\nORIGINAL FILENAME=README\r\n") << older
            << "README" << "1" << "3";
        // Each line holds a key of both layouts. The older keys come first in their lines, so each
        // value runs on over the other key: the third is "A.ZIP Total Size=10", and from its first
        // dot that gives ".ZIP Total Size=10".
        QTest::newRow("both layouts: older wins")
            << QByteArray("Total Disks=4 File Ext=.x\r\nTotal Size=10 Total Files=2\r\n"
                          "Original Filename=A.ZIP Total Size=10\r\n")
            << older << ".ZIP Total Size=10" << "4 File Ext=.x" << "10 Total Files=2";
        QTest::newRow("empty file") << QByteArray() << none << "" << "" << "";
        QTest::newRow("not an info file") << QByteArray("hello\r\nworld\r\n") << none << "" << ""
                                          << "";
    }
    void recognise()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, layout);
        QFETCH(QString, ext);
        QFETCH(QString, count);
        QFETCH(QString, size);
        // The same bytes read from memory and from a file, in small pieces.
        const InfoData fromMemory = recogniseInfo(parseInfoLines(bytes));
        QTemporaryDir dir;
        const QString path = dir.filePath("x.kdl");
        writeBytes(path, bytes);
        InfoLines lines;
        QVERIFY(readInfoLines(path, &lines));
        const InfoData fromFile = recogniseInfo(lines);
        for (const InfoData& data : {fromMemory, fromFile}) {
            QCOMPARE(int(data.layout), layout);
            // For a text of no known layout only the layout is checked; the empty strings in those
            // rows are never compared.
            if (layout != int(InfoLayout::None)) {
                QCOMPARE(data.ext, ext);
                QCOMPARE(data.count, count);
                QCOMPARE(data.size, size);
            }
        }
    }

    void keyAcrossReadPieces()
    {
        // A key that straddles the boundary of two 64 KiB read pieces is found.
        QByteArray bytes(65536 - 4, ' ');
        // The text starts at offset 65532, so FILE ends the first piece and the rest of the key
        // begins the second.
        bytes += "FILE EXT=.big\r\nTOTAL FILES=1\r\nTOTAL SIZE=1\r\n";
        QTemporaryDir dir;
        const QString path = dir.filePath("x.kdl");
        writeBytes(path, bytes);
        InfoLines lines;
        QVERIFY(readInfoLines(path, &lines));
        const InfoData data = recogniseInfo(lines);
        QCOMPARE(data.layout, InfoLayout::Current);
        QCOMPARE(data.ext, QString(".big"));
    }

    void hugeLineKeepsBoundedValue()
    {
        // The largest file read, without line breaks: read as one line whose
        // value is kept only in part, and refused.
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.kdl");
        // "File Ext=" takes 9 bytes, so the file is exactly kMaxInfoFileBytes long, the most that
        // is still read.
        writeBytes(path, "File Ext=" + QByteArray(kMaxInfoFileBytes - 9, 'a'));
        InfoLines lines;
        QVERIFY(readInfoLines(path, &lines));
        QVERIFY(lines[0].contains(InfoLine::FileExt));
        QVERIFY(lines[0].valueTruncated);
        QCOMPARE(lines[0].value.size(), kMaxInfoValueLength);
        // With no line break there is no second line, and so no Total Files key either.
        QVERIFY(lines[1].value.isEmpty());
        QCOMPARE(recogniseInfo(lines).layout, InfoLayout::None);
    }

    // Every line, the first three included, comes from at most
    // kMaxInfoFileBytes: a larger file is refused as no info file by its size
    // alone, however good its first lines. The sparse files hold their
    // lines and then gigabytes of zeros that a reader of the whole file
    // would take minutes to get through.
    void largerFilesAreNoInfoFiles_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("at the cap") << kMaxInfoFileBytes << true;
        QTest::newRow("one byte past the cap") << kMaxInfoFileBytes + 1 << false;
        // The cast comes before the shift because 2 << 30 does not fit an int. It also gives the
        // value the type of its column, which QtTest checks.
        QTest::newRow("sparse 2 GiB") << (qint64(2) << 30) << false;
        QTest::newRow("sparse 200 GiB") << (qint64(200) << 30) << false;
    }
    void largerFilesAreNoInfoFiles()
    {
        QFETCH(qint64, size);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QString path = dir.filePath("R.kdl");
        writeBytes(path, "File Ext=.doc\r\nTotal Files=1\r\nTotal Size=5\r\n");
        // Growing a file with truncate adds zeros without storing them. In the row at the cap the
        // three good lines are thus followed by zeros up to the limit, and must still be
        // recognised.
        if (::truncate(QFile::encodeName(path).constData(), off_t(size)) != 0)
            QSKIP("this file system takes no sparse file of that size");

        const InfoFileRead file = readInfoFile(path);
        QCOMPARE(file.read(), read);
        InfoLines lines;
        Error error;
        QCOMPARE(readInfoLines(path, &lines, &error), read);
        SetDigests digests;
        // The file holds no digest lines, yet the result is true at the cap: it tells whether the
        // file was read, not whether digests were found.
        QCOMPARE(readSetDigests(path, &digests), read);
        if (read) {
            QCOMPARE(recogniseInfo(file.lines).ext, QString(".doc"));
            QCOMPARE(recogniseInfo(lines).layout, InfoLayout::Current);
            return;
        }
        QCOMPARE(file.error.kind, Error::Kind::TooLarge);
        QCOMPARE(file.error.text, infoFileTooLargeReason());
        // Spelled out as well, so that changing the limit or its wording in
        // infoFileTooLargeReason() is noticed here.
        QCOMPARE(file.error.text, QString("It is larger than an info file can be (1 MiB)."));
        QCOMPARE(error.text, file.error.text);
        QCOMPARE(recogniseInfo(file.lines).layout, InfoLayout::None);
        // After a refused read the lines must not pass for an info file, even for a caller that
        // goes on to recognise them.
        QCOMPARE(recogniseInfo(lines).layout, InfoLayout::None);
    }

    // The outcomes that are no info file's text, each with its reason.
    void unreadableOutcomes()
    {
        QTemporaryDir dir;
        const InfoFileRead missing = readInfoFile(dir.filePath("gone.kdl"));
        QCOMPARE(missing.error.kind, Error::Kind::NotFound);
        QVERIFY(!missing.error.text.isEmpty());
        const QString fifo = dir.filePath("fifo.kdl");
        // Opening a FIFO for reading waits for a writer, and there is none. The reader has to
        // learn the file's type without such an open, or this test hangs.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        const InfoFileRead special = readInfoFile(fifo);
        QCOMPARE(special.error.kind, Error::Kind::NotRegular);
        QCOMPARE(special.error.text, QString("Not a regular file"));
    }

    void readMissingFile()
    {
        InfoLines lines;
        Error error;
        QVERIFY(!readInfoLines("/nonexistent/x.kdl", &lines, &error));
        QCOMPARE(error.kind, Error::Kind::NotFound);
        QVERIFY(!error.text.isEmpty());
        QCOMPARE(recogniseInfo(lines).layout, InfoLayout::None);
    }

    void joinedName_data()
    {
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("joined");
        QTest::newRow("report") << "/s/Report.kdl" << ".doc" << "Report.doc";
        QTest::newRow("lower-case info, upper ext") << "/s/report.kdl" << ".TXT" << "report.TXT";
        QTest::newRow("no extension") << "/s/README.kdl" << "" << "README";
        QTest::newRow("short base, long ext") << "/s/ANNUAL~1.kdl" << ".html" << "ANNUAL~1.html";
        // Only the ending .kdl is removed; the one inside a.kdlx stays.
        QTest::newRow("kdl inside the name") << "/s/a.kdlx.kdl" << ".gz" << "a.kdlx.gz";
        // The ending is matched in either case, the folder is dropped, and the extension is added
        // in the case it was given.
        QTest::newRow("folder named like an info file") << "/s/OLD.KDL/REPORT.KDL" << ".doc"
                                                       << "REPORT.doc";
        QTest::newRow("tar.gz") << "/s/archive.tar.kdl" << ".gz" << "archive.tar.gz";
    }
    void joinedName()
    {
        QFETCH(QString, info);
        QFETCH(QString, ext);
        QFETCH(QString, joined);
        QCOMPARE(joinedFileName(info, ext), joined);
    }

    void plainFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("plain") << "Report.doc" << true;
        QTest::newRow("separator") << "a/../../etc/passwd" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("empty") << "" << false;
        // The name is put together around QChar(0) because a string literal converted to QString
        // would end at the NUL.
        QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
        QTest::newRow("too long") << QString(256, 'a') << false;
        // 255 characters is the longest name accepted, and the row above is one past it.
        QTest::newRow("longest") << QString(255, 'a') << true;
    }
    void plainFileName()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(isPlainFileName(name), plain);
    }

    void segmentFoundWhateverItsCase_data()
    {
        QTest::addColumn<QString>("onDisk");
        QTest::newRow("upper") << "REPORT.001";
        QTest::newRow("mixed") << "Report.001";
        QTest::newRow("lower") << "report.001";
    }
    void segmentFoundWhateverItsCase()
    {
        QFETCH(QString, onDisk);
        QTemporaryDir dir;
        writeBytes(dir.filePath(onDisk), "x");
        // The path returned has the spelling found on disk, not that of the info file. Report.kdl
        // itself is never created, so the search must not depend on it.
        QCOMPARE(segmentPathOfSet(dir.filePath("Report.kdl"), 1), dir.filePath(onDisk));
        // A missing segment gives the formed path, which does not exist.
        const QString missing = segmentPathOfSet(dir.filePath("Report.kdl"), 2);
        QCOMPARE(missing, dir.filePath("Report.002"));
        QVERIFY(!QFileInfo::exists(missing));
    }

    void segmentOfSetIgnoresFolderNames()
    {
        // A folder named like an info file must not redirect the segments.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("OLD.KDL"));
        writeBytes(dir.filePath("OLD.KDL/REPORT.000"), "x");
        // Exchanging the first .KDL in the path, not the last, would lead to OLD.000/REPORT.KDL.
        QCOMPARE(segmentPathOfSet(dir.filePath("OLD.KDL/REPORT.KDL"), 0),
                 dir.filePath("OLD.KDL/REPORT.000"));
    }

    void segmentNameWithWildcardCharacters()
    {
        QTemporaryDir dir;
        writeBytes(dir.filePath("A[1]*.000"), "x");
        writeBytes(dir.filePath("ab.000"), "x");
        // Taken as a wildcard pattern, a[1] would mean a1 and miss the file. The formed path
        // a[1]*.000 would then come back, and the difference in case makes that visible.
        QCOMPARE(segmentPathOfSet(dir.filePath("a[1]*.kdl"), 0), dir.filePath("A[1]*.000"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestSplitSetFormat)
#include "test_splitsetformat.moc"
