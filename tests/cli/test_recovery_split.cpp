/*
 * Runs the split program as a separate process and judges it by exit status, error text and the
 * files it leaves. The main test splits one source twice, with and without recovery data, so the
 * plain set serves as the reference both for the other set and for what par2 rebuilds. The
 * remaining tests cover refused requests, the replacement of older recovery files, and a source
 * whose name clashes with the index. Each test works in its own temporary folder, so they can run
 * in any order.
 */
#include "support/ProgramRun.h"
#include "support/TestFiles.h"

#include <QtTest>

// kardel --recovery from outside: the set stays as it was without it, and
// par2, the common PAR 2.0 client, checks and repairs it from the recovery
// files alone.
class TestRecoverySplit : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;

    // Every program, par2 included, is started through here with the same temporary folder as the
    // last argument; that folder lives as long as the test object.
    ProgramRun run(const QString& program, const QStringList& args)
    {
        return runProgram(program, args, m_config.path());
    }

    // Hidden files are listed so that a stray dot file breaks a comparison; subfolders are not. A
    // folder that does not exist also gives an empty list, so an empty result alone does not prove
    // that the folder is there.
    static QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private slots:
    // `count` is both the number of recovery files asked for and the number of segments damaged
    // later. The damage loop takes every second segment, so a new row needs at least 2 * count - 1
    // segments, or an index wraps round to one already hit.
    void par2ChecksAndRepairsTheSet_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("size");
        // Sizes are in KiB: 5001 bytes give segments of 2048, 2048 and 905 bytes, so a short last
        // segment is covered too.
        QTest::newRow("segments, two lost") << QStringList{"--segment-size", "2"} << 2 << 5001;
        QTest::newRow("near-equal pieces") << QStringList{"--pieces", "4"} << 2 << 5001;
        QTest::newRow("no digests, one lost")
            << QStringList{"--segment-size", "2", "--no-digests"} << 1 << 5001;
        QTest::newRow("every block flushed")
            << QStringList{"--segment-size", "1", "--flush", "block"} << 3 << 5001;
        // Past the 128th input slice the constants are ones that a short
        // table would get wrong.
        QTest::newRow("151 segments") << QStringList{"--segment-size", "1"} << 2 << 150 * 1024 + 77;
    }
    void par2ChecksAndRepairsTheSet()
    {
        QFETCH(QStringList, options);
        QFETCH(int, count);
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString source = dir.filePath("Report.doc");
        QVERIFY(testfiles::write(source, testfiles::pattern(size, 9)));
        QDir().mkpath(dir.filePath("plain"));
        QDir().mkpath(dir.filePath("set"));
        const QStringList common{"--split", source, "--quiet"};
        QCOMPARE(run(KARDEL_PATH, common + options + QStringList{"--to", dir.filePath("plain")})
                     .status,
                 0);
        // The options are the same as in the plain run, so a difference between the two folders
        // can only come from --recovery.
        const ProgramRun made =
            run(KARDEL_PATH, common + options +
                                 QStringList{"--to", dir.filePath("set"), "--recovery",
                                             QString::number(count)});
        QVERIFY2(made.status == 0, qPrintable(made.err));

        // The set itself is the one made without recovery data.
        const QStringList plain = filesIn(dir.filePath("plain"));
        for (const QString& name : plain)
            QCOMPARE(testfiles::read(dir.filePath("set/" + name)),
                     testfiles::read(dir.filePath("plain/" + name)));
        QStringList expected = plain;
        expected << "Report.par2";
        // One file per recovery block: the number before the plus is the block's position, the one
        // after it how many blocks the file holds. A count of 3 gives vol0+1, vol1+1 and vol2+1.
        for (int e = 0; e < count; ++e)
            expected << QStringLiteral("Report.vol%1+1.par2").arg(e);
        // filesIn() sorts by name and the lists are compared element by element, so this one must
        // be in the same order.
        expected.sort();
        QCOMPARE(filesIn(dir.filePath("set")), expected);

        const QString index = dir.filePath("set/Report.par2");
        const ProgramRun verified = run("par2", {"verify", index});
        QVERIFY2(verified.status == 0, qPrintable(verified.out + verified.err));

        // `count` segments lost, then rebuilt by par2 alone.
        const QStringList segments = plain.filter(QRegularExpression("^Report\\.[0-9]{3}$"));
        for (int k = 0; k < count; ++k) {
            const QString path = dir.filePath("set/" + segments[k * 2 % segments.size()]);
            // The second loss is a file cut to 10 bytes, so par2 meets a damaged segment as well
            // as missing ones. With 5 segments and a count of 3, 000 and 004 are removed and 002
            // is cut.
            if (k == 1)
                QVERIFY(QFile::resize(path, 10));
            else
                QVERIFY(QFile::remove(path));
        }
        const ProgramRun repaired = run("par2", {"repair", index});
        QVERIFY2(repaired.status == 0, qPrintable(repaired.out + repaired.err));
        for (const QString& name : segments)
            QCOMPARE(testfiles::read(dir.filePath("set/" + name)),
                     testfiles::read(dir.filePath("plain/" + name)));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero") << QStringList{"--recovery", "0"} << qint64(10) << 2
                              << "--recovery";
        // 100 is the first value above the upper limit. Bad option values are expected to end with
        // status 2, while the empty source, found only by looking at the file, ends with 1.
        QTest::newRow("too many") << QStringList{"--recovery", "100"} << qint64(10) << 2
                                  << "from 1 to 99";
        QTest::newRow("no number") << QStringList{"--recovery", "two"} << qint64(10) << 2
                                   << "--recovery";
        QTest::newRow("empty file") << QStringList{"--recovery", "1"} << qint64(0) << 1
                                    << "An empty file needs no recovery data";
    }
    void refusals()
    {
        QFETCH(QStringList, options);
        QFETCH(qint64, size);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString source = dir.filePath("Report.doc");
        QVERIFY(testfiles::write(source, testfiles::pattern(size, 1)));
        QDir().mkpath(dir.filePath("set"));
        const ProgramRun r = run(KARDEL_PATH, QStringList{"--split", source, "--to",
                                                          dir.filePath("set")} +
                                                  options);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A refused run must leave no file at all, not even a hidden one.
        QCOMPARE(filesIn(dir.filePath("set")), QStringList());
    }

    // A new set replaces the older set's recovery files along with its
    // pieces; recovery files of other sets stay, and so does a file of the
    // set's name that is not in the source's way.
    void olderRecoveryFilesGoWithTheOlderSet()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("Report.doc");
        QVERIFY(testfiles::write(source, testfiles::pattern(6000, 2)));
        const QString set = dir.filePath("set");
        QDir().mkpath(set);
        QVERIFY(testfiles::write(set + "/Other.par2", "other"));
        // This name has the same ending as a volume file that the later runs replace, so clearing
        // away by the ending alone would fail the test.
        QVERIFY(testfiles::write(set + "/Other.vol0+1.par2", "other"));
        const QStringList split{"--split", source, "--to", set, "--segment-size", "2", "--quiet"};

        QCOMPARE(run(KARDEL_PATH, split + QStringList{"--recovery", "3"}).status, 0);
        // Shows that the third volume was really made; without this, its absence after the next
        // run would prove nothing.
        QVERIFY(QFile::exists(set + "/Report.vol2+1.par2"));
        QCOMPARE(run(KARDEL_PATH, split + QStringList{"--recovery", "1"}).status, 0);
        QCOMPARE(filesIn(set).filter(".par2"),
                 QStringList({"Other.par2", "Other.vol0+1.par2", "Report.par2",
                              "Report.vol0+1.par2"}));
        QCOMPARE(run("par2", {"verify", set + "/Report.par2"}).status, 0);

        // With no --recovery at all, the older index and volume must go too, since they would
        // describe a set that has been replaced.
        QCOMPARE(run(KARDEL_PATH, split).status, 0);
        QCOMPARE(filesIn(set).filter(".par2"), QStringList({"Other.par2", "Other.vol0+1.par2"}));
    }

    // The index takes the name "<name>.par2": a source of that name in the
    // destination is never written over.
    void sourceNamedLikeTheIndexIsRefused()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("Report.par2");
        const QByteArray bytes = testfiles::pattern(3000, 4);
        QVERIFY(testfiles::write(source, bytes));
        // The destination is the source's own folder, so the index for the base name "Report"
        // would land exactly on the source.
        const ProgramRun r = run(KARDEL_PATH, {"--split", source, "--to", dir.path(),
                                               "--segment-size", "1", "--recovery", "1"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("would replace the file being split"), qPrintable(r.err));
        QCOMPARE(testfiles::read(source), bytes);
        // The source is the only file left, so the refusal leaves no segments behind either.
        QCOMPARE(filesIn(dir.path()), QStringList{"Report.par2"});
    }
};

QTEST_GUILESS_MAIN(TestRecoverySplit)
#include "test_recovery_split.moc"
