/*
 * Checks kardel and tovrin as finished executables: the tests start them as separate processes and
 * judge exit status, standard output, standard error and the files left behind. Most starts go
 * through run(), which hands over one temporary configuration folder shared by the whole class;
 * the terminal test builds its own process because it needs a pseudo-terminal as standard error. A
 * test with a _data partner is called once per row, and the rows carry the varying input and the
 * expected results. Tests that write files make their own temporary folder, so they do not depend
 * on each other's order. The statuses expected are 0 for success, 1 for a refusal and 2 for a
 * usage error.
 */
#include "support/ProgramRun.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// Runs the two programs from outside, as a shell script would.
class TestCommandLine : public QObject
{
    Q_OBJECT

    using Run = ProgramRun;

    // Adds the class's configuration folder to the call, so that a test names just the program,
    // its arguments and, if it needs them, the input bytes.
    Run run(const QString& program, const QStringList& args, const QByteArray& input = {})
    {
        return runProgram(program, args, m_config.path(), input);
    }

    // Lives as long as the test object and is deleted with it, so successive runs share one folder
    // and anything stored there reaches the next run. progressOnlyOnATerminal() does not go
    // through run() and sets this folder as XDG_CONFIG_HOME itself.
    QTemporaryDir m_config;

private slots:
    // Qt Test runs this before helpAndVersion() and then calls that once per row. The values of a
    // row must follow the order and types of the columns; a string literal streamed into a row is
    // stored as a QString, which is why the text columns have that type.
    void helpAndVersion_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("version");
        QTest::newRow("kardel") << KARDEL_PATH << "Kardel"
                                << "--help"
                                << "--version";
        QTest::newRow("tovrin") << TOVRIN_PATH << "Tovrin"
                                << "--help"
                                << "--version";
        // The short forms must give the same output as the long ones. Version is a capital -V, so
        // a change to the option letters shows up here.
        QTest::newRow("kardel short") << KARDEL_PATH << "Kardel"
                                      << "-h"
                                      << "-V";
        QTest::newRow("tovrin short") << TOVRIN_PATH << "Tovrin"
                                      << "-h"
                                      << "-V";
    }
    // Runs the program twice per row, once for each option, and holds both outputs to the same
    // rules whichever spelling asked for them.
    void helpAndVersion()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        QFETCH(QString, help);
        QFETCH(QString, version);
        const Run h = run(program, {help});
        QCOMPARE(h.status, 0);
        QVERIFY(h.out.contains("Usage:"));
        QVERIFY(h.out.contains("-q, --quiet"));
        // Help that was asked for is a result, not an error: it belongs on standard output and
        // leaves standard error empty.
        QCOMPARE(h.err, QString());
        // Name and version, then a copyright line and a licence line.
        const Run v = run(program, {version});
        QCOMPARE(v.status, 0);
        // Trimming takes off the final line break first; otherwise the split would give a fourth,
        // empty entry and the count of three would fail.
        const QStringList lines = v.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 3);
        // The name is compared in its capitalised form here, unlike the lower-case executable name
        // that starts the error messages.
        QCOMPARE(lines[0], name + " " + PROJECT_VERSION);
        QVERIFY(lines[1].startsWith("Copyright (C) "));
        QVERIFY(!lines[2].isEmpty());
    }

    // Rows for command lines that are wrong in themselves. They must end with 2, which a script
    // can tell from the 1 of a refusal over a file.
    void usageErrors_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("kardel unknown option") << KARDEL_PATH << QStringList{"--frobnicate"};
        QTest::newRow("kardel unknown short option") << KARDEL_PATH << QStringList{"-x"};
        // A dash on its own is not taken as a file name or as standard input: it counts as a usage
        // error.
        QTest::newRow("kardel lone dash") << KARDEL_PATH << QStringList{"-"};
        // The source is just a placeholder name. The missing --to has to be reported as a usage
        // error, not turned into a complaint about the file.
        QTest::newRow("kardel without --to") << KARDEL_PATH << QStringList{"--split", "x"};
        QTest::newRow("kardel size zero")
            << KARDEL_PATH << QStringList{"--split", "x", "--to", "/tmp", "--segment-size", "0"};
        // Sizes are whole numbers; a fraction is refused and not rounded to 1 or 2.
        QTest::newRow("kardel size not a number")
            << KARDEL_PATH << QStringList{"--split", "x", "--to", "/tmp", "--segment-size", "1.5"};
        QTest::newRow("tovrin without --join") << TOVRIN_PATH << QStringList{"--to", "/tmp"};
        QTest::newRow("tovrin unknown short option") << TOVRIN_PATH << QStringList{"-x", "a.kdl"};
        // Listing the drives stands alone: a stray argument here, or a second task in the next
        // row, makes the command line invalid.
        QTest::newRow("kardel drives listed with an argument")
            << KARDEL_PATH << QStringList{"--list-drives", "x"};
        QTest::newRow("tovrin drives listed with a join")
            << TOVRIN_PATH << QStringList{"--list-drives", "--join", "a.kdl"};
    }
    // One line with the reason, one pointing at --help; never the window
    // (it would not end on its own).
    void usageErrors()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        // The messages start with the executable's file name, so the expected prefix is derived
        // from the path and one test body serves both programs.
        const QString name = QFileInfo(program).fileName();
        const Run r = run(program, args);
        QCOMPARE(r.status, 2);
        const QStringList lines = r.err.split('\n');
        QCOMPARE(lines.size(), 3); // two lines and the empty rest after the last line break
        QVERIFY2(lines[0].startsWith(name + ": "), qPrintable(r.err));
        QCOMPARE(lines[1], "Try '" + name + " --help' for more information.");
        QCOMPARE(r.out, QString());
    }

    // The basic round trip: kardel cuts a file, tovrin joins the set into another folder, and the
    // bytes must match. The exact summary lines are compared too, so a change of wording has to be
    // made here as well.
    void splitThenJoin()
    {
        QTemporaryDir dir;
        // 3145851 bytes. The 123 bytes beyond 3 MiB make the size no multiple of a block or
        // segment, yet disappear in the two decimals of "3.00 MiB" in the summaries.
        const QByteArray bytes = testfiles::pattern(3 * 1024 * 1024 + 123, 3);
        QVERIFY(testfiles::write(dir.filePath("movie.mkv"), bytes));
        QDir(dir.path()).mkdir("set");
        QDir(dir.path()).mkdir("out");

        // A size without a unit counts in KiB: 1420 is 1454080 bytes, so the file gives two full
        // segments and a last one of 237691 bytes.
        const Run split = run(KARDEL_PATH, {"--split", dir.filePath("movie.mkv"), "--to",
                                            dir.filePath("set"), "--segment-size", "1420"});
        QCOMPARE(split.status, 0);
        // entryList() sorts by name, so the order is fixed. The exact list also shows that no
        // temporary file stays behind.
        QCOMPARE(QDir(dir.filePath("set")).entryList(QDir::Files),
                 QStringList({"movie.000", "movie.001", "movie.002", "movie.kdl"}));
        // One summary line; nothing on standard error, which is no terminal.
        QCOMPARE(split.out, "movie.mkv: 3 segments, 3.00 MiB, in " + dir.filePath("set") + "\n");
        QCOMPARE(split.err, QString());

        const Run join = run(
            TOVRIN_PATH, {"--join", dir.filePath("set/movie.kdl"), "--to", dir.filePath("out")});
        QCOMPARE(join.status, 0);
        QCOMPARE(testfiles::read(dir.filePath("out/movie.mkv")), bytes);
        QCOMPARE(join.out,
                 "movie.mkv: 3.00 MiB joined from 3 segments, in " + dir.filePath("out") + "\n");
        QCOMPARE(join.err, QString());
    }

    // "Total Files" is only shown: a set whose count disagrees with its
    // segments joins by its size all the same, and the command line warns on
    // standard error, the join and the check keeping their exit status.
    void countThatDisagreesOnlyWarns_data()
    {
        // The count is a byte array because it is pasted as it stands into the info file, where it
        // need not be a number.
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<QString>("warning");
        QTest::newRow("more") << QByteArray("99")
                              << "tovrin: warning: the info file counts 99 segments; 3 held the "
                                 "whole file\n";
        // A count of one also checks the singular "1 segment" in the warning.
        QTest::newRow("fewer") << QByteArray("1")
                               << "tovrin: warning: the info file counts 1 segment; 3 held the "
                                  "whole file\n";
        // A count that cannot be read as a number gives nothing to compare with, so no warning is
        // expected and the join still succeeds.
        QTest::newRow("not a number") << QByteArray("three") << QString();
    }
    void countThatDisagreesOnlyWarns()
    {
        QFETCH(QByteArray, count);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        const QByteArray bytes = testfiles::pattern(250000, 4);
        QVERIFY(testfiles::write(dir.filePath("a.bin"), bytes));
        QDir(dir.path()).mkdir("set");
        QDir(dir.path()).mkdir("out");
        // The info file takes the source's base name, a, while the extension .bin is kept inside
        // it as "File Ext" and put back by the join.
        const QString info = dir.filePath("set/a.kdl");
        QCOMPARE(run(KARDEL_PATH, {"--split", dir.filePath("a.bin"), "--to", dir.filePath("set"),
                                   "--segment-size", "100"})
                     .status,
                 0);
        // Replaces the whole info file, so any digest lines of the split are gone as well. What
        // remains is three lines with a true size and the count under test.
        QVERIFY(testfiles::write(info, "File Ext=.bin\r\nTotal Files=" + count +
                                           "\r\nTotal Size=250000\r\n"));

        const Run join = run(TOVRIN_PATH, {"--join", info, "--to", dir.filePath("out")});
        QCOMPARE(join.status, 0);
        // The warning must be the whole of standard error. An empty QString in the row therefore
        // means that nothing at all was printed.
        QCOMPARE(join.err, warning);
        QCOMPARE(testfiles::read(dir.filePath("out/a.bin")), bytes);
        // The summary counts the segments joined.
        QCOMPARE(join.out,
                 "a.bin: 244.14 KiB joined from 3 segments, in " + dir.filePath("out") + "\n");

        // The check must give the same warning as the join. Without digest lines it reports
        // segments as "present" and not as "OK".
        const Run verify = run(TOVRIN_PATH, {"--verify", info});
        QCOMPARE(verify.status, 0);
        QCOMPARE(verify.err, warning);
        QVERIFY2(verify.out.endsWith("a.002: present\na.bin: the segments hold its 250000 bytes\n"),
                 qPrintable(verify.out));
    }

    // Sizes in units, and piece counts: the segments each option gives, and
    // the set joins back byte for byte.
    void sizesAndPieces_data()
    {
        // The second column holds the expected segment lengths in order, for a source of 250000
        // bytes.
        QTest::addColumn<QStringList>("option");
        QTest::addColumn<QList<qint64>>("segments");
        QTest::newRow("kilobytes")
            << QStringList{"--segment-size", "100"} << QList<qint64>{102400, 102400, 45200};
        QTest::newRow("KiB") << QStringList{"--segment-size", "100K"}
                             << QList<qint64>{102400, 102400, 45200};
        // KB is decimal and K binary: 100KB is 100000 bytes and leaves 50000 for the last segment,
        // while 100K is 102400 and leaves 45200.
        QTest::newRow("KB") << QStringList{"--segment-size", "100KB"}
                            << QList<qint64>{100000, 100000, 50000};
        // A segment size above the file's size gives one short segment, not an error. This row
        // also uses the form with an equals sign.
        QTest::newRow("MB") << QStringList{"--segment-size=1MB"} << QList<qint64>{250000};
        // 250000 divided by 7 is 35714 with 2 left over. The remainder goes one byte each to the
        // first two pieces, so lengths differ by at most one byte.
        QTest::newRow("pieces") << QStringList{"--pieces", "7"}
                                << QList<qint64>{35715, 35715, 35714, 35714, 35714, 35714, 35714};
        QTest::newRow("one piece") << QStringList{"--pieces", "1"} << QList<qint64>{250000};
        QTest::newRow("bytes") << QStringList{"--segment-size", "100000B"}
                               << QList<qint64>{100000, 100000, 50000};
    }
    // Splits with the row's option, measures the segments on disk, checks the info file to the
    // byte and then joins the set again.
    void sizesAndPieces()
    {
        QFETCH(QStringList, option);
        QFETCH(QList<qint64>, segments);
        QTemporaryDir dir;
        const QByteArray bytes = testfiles::pattern(250000, 9);
        QVERIFY(testfiles::write(dir.filePath("a.bin"), bytes));
        QDir(dir.path()).mkdir("set");
        QDir(dir.path()).mkdir("out");
        // Without digests the info file has exactly its three header lines, which lets the
        // comparison below cover its full text.
        const Run split = run(
            KARDEL_PATH,
            QStringList{"--split", dir.filePath("a.bin"), "--to", dir.filePath("set"),
                        "--no-digests"} +
                option);
        QCOMPARE(split.status, 0);
        // Measured from the files themselves, not taken from the program's output.
        QList<qint64> sizes;
        // Numbers are padded to three digits, a.000 and up. The loop ends at the first number with
        // no file, so a gap in the numbering shortens the list and fails the comparison.
        for (int k = 0; QFile::exists(dir.filePath(QString("set/a.%1").arg(k, 3, 10, QChar('0'))));
             ++k)
            sizes << QFileInfo(dir.filePath(QString("set/a.%1").arg(k, 3, 10, QChar('0')))).size();
        QCOMPARE(sizes, segments);
        QCOMPARE(testfiles::read(dir.filePath("set/a.kdl")),
                 "File Ext=.bin\r\nTotal Files=" + QByteArray::number(segments.size()) +
                     "\r\nTotal Size=250000\r\n");
        const Run join =
            run(TOVRIN_PATH, {"--join", dir.filePath("set/a.kdl"), "--to", dir.filePath("out")});
        QCOMPARE(join.status, 0);
        QCOMPARE(testfiles::read(dir.filePath("out/a.bin")), bytes);
    }

    // Sizes and counts the command line refuses: usage errors (2) with the
    // reason, or refusals (1) once the file is known.
    void refusedSizes_data()
    {
        // The third column is a part of the message, enough to tell the reasons apart without
        // fixing the whole wording.
        QTest::addColumn<QStringList>("option");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero") << QStringList{"--segment-size", "0"} << 2 << "is zero";
        // Written with an equals sign so that the value stays attached to the option although it
        // begins with a dash.
        QTest::newRow("negative") << QStringList{"--segment-size=-5M"} << 2 << "is negative";
        QTest::newRow("malformed") << QStringList{"--segment-size", "1.5M"} << 2 << "invalid size";
        QTest::newRow("unknown unit") << QStringList{"--segment-size", "5X"} << 2 << "unknown unit";
        // The number alone is readable; it is the multiplication by the unit that leaves the
        // range. It has to be reported as too large and not wrap round to some small size.
        QTest::newRow("overflow") << QStringList{"--segment-size", "99999999999T"} << 2
                                  << "too large";
        QTest::newRow("no pieces") << QStringList{"--pieces", "0"} << 2 << "invalid piece count";
        QTest::newRow("both") << QStringList{"--pieces", "2", "--segment-size", "5"} << 2
                              << "exclude each other";
        // One piece more than the file has bytes. The count also breaks the limit of 999, but the
        // message about the bytes is the one expected. It depends on the file, hence status 1.
        QTest::newRow("more pieces than bytes")
            << QStringList{"--pieces", "1000001"} << 1 << "cannot be cut into 1000001 pieces";
        // Here the file has bytes enough, so the limit of 999 is what refuses the split, with a
        // text that speaks of --pieces and not of a segment size.
        QTest::newRow("1000 pieces")
            << QStringList{"--pieces", "1000"} << 1
            << "A split into a folder makes at most 999 segments: --pieces takes a number from 1 "
               "to 999, not 1000.";
        // 1KB is 1000 bytes. The refusal counts 1000000 + 512 bytes, which makes 1001 pieces,
        // although the data alone would fill exactly 1000.
        QTest::newRow("999 rule by size")
            << QStringList{"--segment-size", "1KB"} << 1 << "would be split into 1001 pieces";
    }
    void refusedSizes()
    {
        QFETCH(QStringList, option);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(testfiles::write(dir.filePath("a.bin"), testfiles::pattern(1000000, 2)));
        QDir(dir.path()).mkdir("set");
        const Run r = run(
            KARDEL_PATH,
            QStringList{"--split", dir.filePath("a.bin"), "--to", dir.filePath("set")} + option);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.startsWith("kardel: "), qPrintable(r.err));
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A refusal comes before anything is written: the destination folder must be as empty as
        // before.
        QCOMPARE(QDir(dir.filePath("set")).entryList(QDir::Files), QStringList());
    }

    // A size that would make more than 999 segments is refused with the
    // window's message and one line more: the smallest size, in whole KiB,
    // that keeps the set within 999 pieces, counted as the refusal counts
    // them (the size plus 512 bytes). That size is then accepted; in the
    // rows with a size in KiB, the refused one is one KiB below it.
    void mostSegmentsHint_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("pieces"); // at the hinted size
        // 3068417 + 512 bytes make 999 segments of 3 KiB and one byte more.
        QTest::newRow("one byte over 999 x 3 KiB") << qint64(3068417) << "3K"
                                                   << "4K" << 750;
        // 3068416 + 512 is 3068928, exactly 999 x 3072, so 3K is just allowed. One byte more, as
        // in the row above, pushes the hint to 4K, where 750 segments hold the file.
        QTest::newRow("exactly 999 x 3 KiB") << qint64(3068416) << "2K"
                                             << "3K" << 999;
        // 1KB gives 1001 pieces by the refusal's count, and the hint is the next whole KiB. At
        // 1024 bytes the data itself fills 976 segments and part of another, hence 977 on disk.
        QTest::newRow("a size in bytes") << qint64(1000000) << "1KB"
                                         << "1K" << 977;
    }
    // Runs the split twice with the same arguments but for the size: first the refused one, then
    // the one the hint names, which proves that the advice works.
    void mostSegmentsHint()
    {
        QFETCH(qint64, size);
        QFETCH(QString, refused);
        QFETCH(QString, hint);
        QFETCH(int, pieces);
        QTemporaryDir dir;
        QVERIFY(testfiles::write(dir.filePath("a.bin"), testfiles::pattern(size, 4)));
        QDir(dir.path()).mkdir("set");
        // The list ends with --segment-size on purpose: each run below appends just the value.
        const QStringList split{
            "--split", dir.filePath("a.bin"), "--to", dir.filePath("set"), "--flush",
            "segment", "--segment-size"};

        const Run no = run(KARDEL_PATH, split + QStringList{refused});
        QCOMPARE(no.status, 1);
        // Beginning and end of the message are checked separately, because the number of pieces
        // between them differs from row to row.
        QVERIFY2(no.err.startsWith("kardel: With the segment size you've selected, the "
                                   "destination\nfile would be split into "),
                 qPrintable(no.err));
        QVERIFY2(
            no.err.endsWith("split files\ncannot have more than 999 segments.\n\n--segment-size " +
                            hint + " or more keeps the set within 999 pieces.\n"),
            qPrintable(no.err));
        // Has to be empty here, or leftovers of the refused run would be counted with the files of
        // the second one.
        QCOMPARE(QDir(dir.filePath("set")).entryList(QDir::Files), QStringList());

        const Run yes = run(KARDEL_PATH, split + QStringList{hint});
        QCOMPARE(yes.err, QString());
        QCOMPARE(yes.status, 0);
        // One file more than the segments: the info file.
        QCOMPARE(QDir(dir.filePath("set")).entryList(QDir::Files).size(), pieces + 1);
    }

    // A count past 32 bits is refused like any other above 999, with the
    // hint (a sparse file of 3 GiB cut into bytes).
    void mostSegmentsPast32Bits()
    {
        QTemporaryDir dir;
        QFile big(dir.filePath("big.bin"));
        // The shift is done in 64 bits, since 3 << 30 does not fit an int. resize() sets the
        // length without writing the data.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(3) << 30));
        big.close();
        QDir(dir.path()).mkdir("set");
        const Run r = run(KARDEL_PATH, {"--split", big.fileName(), "--to", dir.filePath("set"),
                                        "--segment-size", "1B"});
        QCOMPARE(r.status, 1);
        // 3221225472 bytes plus the 512 give 3221225984 pieces of one byte. That is above
        // 2147483647, so a count kept in a signed 32-bit int would come out negative and slip
        // under the limit.
        QVERIFY2(r.err.contains("would be split into 3221225984 pieces."), qPrintable(r.err));
        // 999 segments of 3148 KiB hold 3220328448 bytes, too few; 3149 KiB gives 3221351424,
        // which is enough.
        QVERIFY2(r.err.endsWith("\n\n--segment-size 3149K or more keeps the set within 999 "
                                "pieces.\n"),
                 qPrintable(r.err));
        QCOMPARE(QDir(dir.filePath("set")).entryList(QDir::Files), QStringList());
    }

    // Flushing each segment instead of each block writes the same set and
    // joins the same file. Segments of 300 KB take more than one of the
    // larger blocks that the segment mode copies with.
    void flushSegmentMatchesBlock()
    {
        QTemporaryDir dir;
        const QByteArray bytes = testfiles::pattern(700000, 6);
        QVERIFY(testfiles::write(dir.filePath("a.bin"), bytes));
        // Each mode gets its own folders below the same temporary one, so both sets exist side by
        // side for the comparison afterwards.
        for (const QString mode : {"block", "segment"}) {
            QDir(dir.path()).mkpath(mode + "/set");
            QDir(dir.path()).mkpath(mode + "/out");
            // 300 KiB is 307200 bytes: two full segments and one of 85600.
            const Run split = run(KARDEL_PATH, {"--split", dir.filePath("a.bin"), "--to",
                                                dir.filePath(mode + "/set"), "--segment-size",
                                                "300", "--flush", mode});
            QCOMPARE(split.status, 0);
            // The join takes --flush as well, here in the form with an equals sign, so both
            // spellings are covered.
            const Run join = run(TOVRIN_PATH, {"--join", dir.filePath(mode + "/set/a.kdl"), "--to",
                                               dir.filePath(mode + "/out"), "--flush=" + mode});
            QCOMPARE(join.status, 0);
            QCOMPARE(testfiles::read(dir.filePath(mode + "/out/a.bin")), bytes);
        }
        const QStringList names = QDir(dir.filePath("block/set")).entryList(QDir::Files);
        QCOMPARE(names, QStringList({"a.000", "a.001", "a.002", "a.kdl"}));
        QCOMPARE(QDir(dir.filePath("segment/set")).entryList(QDir::Files), names);
        // The list includes a.kdl, so the info files must agree to the byte too, not just the
        // segments.
        for (const QString& name : names)
            QCOMPARE(testfiles::read(dir.filePath("segment/set/" + name)),
                     testfiles::read(dir.filePath("block/set/" + name)));

        const QList<QPair<QString, QStringList>> refused = {
            {KARDEL_PATH, {"--split", dir.filePath("a.bin"), "--to", dir.path()}},
            {TOVRIN_PATH, {"--join", dir.filePath("block/set/a.kdl"), "--to", dir.path()}}};
        // Both command lines are complete apart from the flush value, so the usage error can come
        // from that value alone.
        for (const auto& [program, args] : refused) {
            const Run r = run(program, args + QStringList{"--flush", "sometimes"});
            QCOMPARE(r.status, 2);
            QVERIFY2(r.err.contains("--flush takes block or segment"), qPrintable(r.err));
        }
    }

    // The option is given once in front as -q and once at the end as --quiet: its place and
    // spelling must not matter.
    void quietPrintsNothing()
    {
        QTemporaryDir dir;
        QVERIFY(testfiles::write(dir.filePath("a.bin"), testfiles::pattern(5000, 4)));
        QDir(dir.path()).mkdir("set");
        QDir(dir.path()).mkdir("out");
        const Run split =
            run(KARDEL_PATH, {"-q", "--split", dir.filePath("a.bin"), "--to", dir.filePath("set")});
        QCOMPARE(split.status, 0);
        // Joining the two streams checks in one step that both are empty.
        QCOMPARE(split.out + split.err, QString());
        const Run join = run(TOVRIN_PATH, {"--join", dir.filePath("set/a.kdl"), "--to",
                                           dir.filePath("out"), "--quiet"});
        QCOMPARE(join.status, 0);
        QCOMPARE(join.out + join.err, QString());
        // With no output to go by, the joined file is the proof that the quiet runs did their
        // work.
        QCOMPARE(testfiles::read(dir.filePath("out/a.bin")), testfiles::pattern(5000, 4));
    }

    // The progress line is drawn when standard error is a terminal (here a
    // pseudo-terminal) and never into a pipe or with --quiet.
    void progressOnlyOnATerminal_data()
    {
        QTest::addColumn<bool>("quiet");
        QTest::newRow("terminal") << false;
        QTest::newRow("terminal, quiet") << true;
    }
    // Runs the same split twice, first through run() and then with a pseudo-terminal as standard
    // error. The second run finds the first one's set in the folder and must still succeed.
    void progressOnlyOnATerminal()
    {
        QFETCH(bool, quiet);
        QTemporaryDir dir;
        QVERIFY(testfiles::write(dir.filePath("a.bin"), testfiles::pattern(300000, 5)));
        QDir(dir.path()).mkdir("set");
        QStringList args{"--split",           dir.filePath("a.bin"), "--to",
                         dir.filePath("set"), "--segment-size",      "100"};
        if (quiet)
            args << "--quiet";

        const Run piped = run(KARDEL_PATH, args);
        QCOMPARE(piped.status, 0);
        QCOMPARE(piped.err, QString());

        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // itself.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        // The other end cannot be opened until access is granted and the lock released, so both
        // calls come before the child starts.
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        // ptsname() returns a static buffer that a later call may overwrite, so the name is copied
        // at once. The master is then made non-blocking, because the reads below must return when
        // there is nothing to read yet.
        const QByteArray slaveName = ::ptsname(master);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", m_config.path());
        p.setProcessEnvironment(env);
        // Runs in the child between fork and exec, after QProcess has set up its own channels, so
        // dup2() replaces the pipe on descriptor 2. Just plain system calls belong here; the name
        // is captured by value and formed beforehand.
        p.setChildProcessModifier([slaveName] {
            const int slave = ::open(slaveName.constData(), O_RDWR | O_NOCTTY);
            if (slave >= 0)
                ::dup2(slave, 2);
        });
        p.start(KARDEL_PATH, args);
        QByteArray terminal;
        char buffer[4096];
        // Takes whatever the terminal holds at the moment. A negative result, for no data yet or
        // for a closed other end, ends the loop as well as zero does.
        const auto drain = [&] {
            ssize_t n;
            while ((n = ::read(master, buffer, sizeof buffer)) > 0)
                terminal.append(buffer, n);
        };
        // Waits in steps of 20 ms and reads in between. A terminal buffers little, and a child
        // writing into a full one would block and never finish.
        while (!p.waitForFinished(20))
            drain();
        // Collects what was written between the last read and the child's end, which includes the
        // clearing of the line checked below.
        drain();
        ::close(master);
        QCOMPARE(p.exitCode(), 0);
        if (quiet) {
            // Quiet means not a single byte, so the sequence that clears the line must be absent
            // too.
            QCOMPARE(terminal, QByteArray());
        } else {
            // The last state of the bar: 20 marks and the full size, 300000 bytes or 292.97 KiB.
            // The carriage return in front redraws the line in place.
            QVERIFY2(terminal.contains("\r[####################] 100%  292.97 KiB of 292.97 KiB"),
                     terminal.constData());
            QVERIFY(terminal.endsWith("\r\x1b[K")); // the line is cleared at the end
        }
    }

    void refusalsExitWithOne_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("what");
        QTest::newRow("missing source") << KARDEL_PATH << "missing";
        QTest::newRow("not an info file") << TOVRIN_PATH << "notinfo";
        QTest::newRow("missing destination") << TOVRIN_PATH << "nodest";
    }
    // The wording is left open and just the status and the program's prefix are checked; other
    // tests compare such messages in full.
    void refusalsExitWithOne()
    {
        QFETCH(QString, program);
        QFETCH(QString, what);
        QTemporaryDir dir;
        testfiles::write(dir.filePath("a.kdl"), "not an info file\r\n");
        QStringList args;
        if (what == "missing")
            args = {"--split", dir.filePath("nothing.bin"), "--to", dir.path()};
        else if (what == "notinfo")
            args = {"--join", dir.filePath("a.kdl"), "--to", dir.path()};
        else
            args = {"--join", dir.filePath("a.kdl"), "--to", dir.filePath("none")};
        const Run r = run(program, args);
        // The command lines are complete, so the answer is 1 for a refusal and not 2 for wrong
        // usage.
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith(QFileInfo(program).fileName() + ": "), qPrintable(r.err));
    }

    // An info file that is not there is said to be missing, with the reason,
    // not called "not a valid" info file.
    void missingInfoFileIsNamed_data()
    {
        // The %1 in a message stands for the full path, which is known only once the temporary
        // folder exists.
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("join, no such file")
            << "--join" << "gone.kdl"
            << "Cannot find the info file:\n%1\n\nNo such file or directory";
        QTest::newRow("verify, no such file")
            << "--verify" << "gone.kdl"
            << "Cannot find the info file:\n%1\n\nNo such file or directory";
        // A plain file stands where the path needs a folder, so the system gives a different
        // reason, and the message has to pass that reason on.
        QTest::newRow("verify, a file on the way")
            << "--verify" << "plain/set.kdl" << "Cannot find the info file:\n%1\n\nNot a directory";
    }
    void missingInfoFileIsNamed()
    {
        QFETCH(QString, option);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(testfiles::write(dir.filePath("plain"), "x"));
        QStringList args{option, dir.filePath(name)};
        // A join needs a destination, whereas --verify with --to is a usage error, so the option
        // is added for the join alone.
        if (option == "--join")
            args << "--to" << dir.path();
        const Run r = run(TOVRIN_PATH, args);
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, "tovrin: " + message.arg(dir.filePath(name)) + "\n");
        // Neither the join nor the check may create anything on the way to the refusal.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList("plain"));
    }

    // A joined file that cannot be created: the window's words, and below
    // them the file and the reason.
    void uncreatableJoinedFileIsNamed()
    {
        // A read-only mount is used because it stops root too, while permission bits would not,
        // and mounting usually needs root.
        SmallDisk disk(1024 * 1024);
        // The remount is tried only if the disk was mounted at all. Where mounting is not allowed
        // the test is skipped, not failed.
        if (!disk.mounted() ||
            QProcess::execute("mount", {"-o", "remount,ro", disk.path()}) != 0)
            QSKIP("a read-only tmpfs cannot be mounted here");
        QTemporaryDir dir;
        QVERIFY(testfiles::write(dir.filePath("data.bin"), testfiles::pattern(5000, 3)));
        // The set itself goes to the ordinary temporary folder; just the joined file is aimed at
        // the read-only disk.
        QCOMPARE(run(KARDEL_PATH, {"--split", dir.filePath("data.bin"), "--to", dir.path(),
                                   "--segment-size", "2", "--quiet"})
                     .status,
                 0);
        const Run r = run(TOVRIN_PATH, {"--join", dir.filePath("data.kdl"), "--to", disk.path()});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, "tovrin: Error creating destination file.\n" + disk.path() +
                            "/data.bin: Read-only file system\n\nJoin aborted!\n");
    }

    // A file name whose bytes are no UTF-8 cannot be formed again from the
    // text Qt reads it as: kardel says so instead of "Cannot find the file".
    void nameThatIsNoTextIsNamed()
    {
        QTemporaryDir dir;
        // The byte 0xE9 followed by a dot is no valid UTF-8 sequence. The path is built as bytes
        // because a QString could not carry it.
        const QByteArray raw = QFile::encodeName(dir.path()) + "/caf\xe9.bin";
        // Opened through the system call for the same reason: QFile would encode a name from text
        // and create a different file.
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "abc", 3), ssize_t(3));
        QCOMPARE(::close(fd), 0);
        QDir(dir.path()).mkdir("set");
        // The name goes in as bytes, through the shell.
        const Run r =
            run("/bin/sh",
                {"-c", "exec \"$0\" --split \"$(printf '%s/caf\\351.bin' \"$1\")\" --to \"$1/set\"",
                 KARDEL_PATH, dir.path()});
        // The script uses exec, so kardel replaces the shell, and the status and messages here are
        // its own. Inside the script $0 is kardel's path and $1 the temporary folder, and printf
        // turns the octal 351 into the byte 0xE9.
        QCOMPARE(r.status, 1);
        // The name is shown with U+FFFD, the replacement character, where the unreadable byte
        // stands.
        QVERIFY2(r.err.startsWith("kardel: Cannot read the name of the file to split as text:\n" +
                                  dir.path() + "/caf\uFFFD.bin\n\n"),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains("not valid UTF-8"), qPrintable(r.err));
        QCOMPARE(QDir(dir.filePath("set")).entryList(QDir::Files), QStringList());
    }
    // Without a window's executable beside it or in the installed place (or in
    // a build without the windows), the program asked for its window says
    // why in one line and ends with status 1, instead of starting anything.
    void missingWindowIsNamed_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        QTest::newRow("kardel") << KARDEL_PATH << "kardel";
        QTest::newRow("tovrin") << TOVRIN_PATH << "tovrin";
    }
    // Copies the program alone into an otherwise empty bin folder and starts it without arguments,
    // which asks for the window.
    void missingWindowIsNamed()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir("bin"));
        const QString alone = dir.filePath("bin/" + name);
        // QFile::copy() carries the permissions over, so the copy can be executed.
        QVERIFY(QFile::copy(program, alone));
        const Run r = run(alone, {});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        // One line break means one line: the reason without the pointer to --help on a second line
        // that usage errors have.
        QCOMPARE(r.err.count('\n'), 1);
#ifdef PELLAM_CLI_ONLY
        QCOMPARE(r.err, name + ": cannot start the window: this build has the command line "
                               "alone; \"" + name + " --help\" lists what it does\n");
#else
        // The expected path is built from the folder with symbolic links resolved, since the
        // temporary folder may be reached through one and the text is compared exactly.
        const QString own = QFileInfo(dir.path()).canonicalFilePath();
        const QString window = QDir::cleanPath(own + "/bin/" + PELLAM_LIBEXEC_FROM_BIN +
                                               "/" + name + "/" + name + "-window");
        QCOMPARE(r.err, name + ": cannot start the window: " + window +
                            ": No such file or directory\n");
#endif
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc output has to be included
// below because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
