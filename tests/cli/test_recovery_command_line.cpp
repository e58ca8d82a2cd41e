/*
 * Runs the built programs as child processes on a small split set in a temporary folder and
 * compares exit status, printed text and file bytes with what a table row expects. Each test is a
 * slot with a matching _data() function, and Qt Test calls the slot once per row. The usual path
 * is makeSet() or split(), then fx::damage() on chosen segments, then run(). When contents() is
 * taken matters: before the damage it is the state a repair must restore, after the damage it is
 * the state a run must leave alone. Rows that need a set build their own, so they share only
 * m_config.
 */
#include "support/ProgramRun.h"
#include "support/RecoveryFixtures.h"
#include "support/TestFiles.h"

#include <QtTest>

namespace fx = recoveryfixtures;

// tovrin --join, --verify and --repair of a set with recovery files beside
// it, from outside as a shell script would run them, with par2 making the
// recovery files and checking the repaired set.
class TestRecoveryCommandLine : public QObject
{
    Q_OBJECT

    using Run = ProgramRun;

    // A 350000-byte file split at 100K into set/: Report.000 to Report.003
    // (the last one shorter), and par2's recovery files for them,
    // `recovery` slices of `sliceSize` bytes in two volumes.
    struct Set
    {
        // Owns every path below and deletes the whole tree when the Set goes out of scope. It also
        // makes a Set impossible to copy, so the helpers take it by reference.
        QTemporaryDir dir;
        // Three full segments take 3 * 102400 = 307200 bytes, which leaves 42800 for Report.003.
        // The bytes stay in memory because split() removes the source file, and a joined file is
        // compared with them.
        QByteArray bytes = testfiles::pattern(350000, 21);
        QString folder() const { return dir.filePath("set"); }
        QString out() const { return dir.filePath("out"); }
        QString info() const { return dir.filePath("set/Report.kdl"); }
        // The two zeros are fixed text, so k has to be a single digit; this set uses 0 to 3.
        QString segment(int k) const { return dir.filePath(QString("set/Report.00%1").arg(k)); }
        QString joined() const { return dir.filePath("out/Report.doc"); }
    };

    // A set of four segments with `recovery` recovery slices: kardel's own
    // (a slice a segment) at the segment size, par2's at another slice size.
    bool makeSet(Set& set, bool digests = true, qint64 sliceSize = kSegmentBytes, int recovery = 2)
    {
        // The slice size chooses who writes the recovery files. With 102400 kardel does it during
        // the split; with any other value, such as 16384, the set is split without recovery data
        // and par2 adds its own files afterwards.
        if (sliceSize == kSegmentBytes)
            return split(set, digests, recovery);
        return split(set, digests) &&
               fx::par2Create(set.folder(), "Report",
                              {"Report.000", "Report.001", "Report.002", "Report.003"}, sliceSize,
                              recovery, 2);
    }
    // Has to stay equal to the "100K" that split() passes to --segment-size (100 * 1024), since
    // makeSet() compares slice sizes with it. It can serve as a default argument above its own
    // declaration because default arguments are compiled with the class complete.
    static constexpr qint64 kSegmentBytes = 102400;

    // The split alone; with `kardelRecovery`, kardel writes that many recovery
    // slices beside the set itself.
    bool split(Set& set, bool digests, int kardelRecovery = 0)
    {
        // Both folders are made here, so a test that later finds out() empty knows that the run
        // wrote nothing there.
        QDir().mkpath(set.folder());
        QDir().mkpath(set.out());
        const QString source = set.dir.filePath("Report.doc");
        if (!testfiles::write(source, set.bytes))
            return false;
        QStringList args{
            "--split",        source, "--to",    set.folder(),
            "--segment-size", "100K", "--quiet", digests ? "--digests" : "--no-digests"};
        // With 0 the option is left out altogether, which gives makeSet() a set with no recovery
        // files for par2 to add to.
        if (kardelRecovery > 0)
            args << "--recovery" << QString::number(kardelRecovery);
        const Run made = run("kardel", args);
        // Callers see only false, so kardel's own message is logged here. It goes through "%s" so
        // that a percent sign in it is not read as a format.
        if (made.status != 0)
            qWarning("%s", qPrintable(made.err));
        // The source is removed only after a successful split. From then on the segments and the
        // recovery data are all that a join can draw on in the set's tree.
        return made.status == 0 && QFile::remove(source);
    }

    // Any name other than "kardel" starts tovrin. Every run is given the same configuration
    // folder.
    Run run(const QString& program, const QStringList& args)
    {
        return runProgram(program == "kardel" ? KARDEL_PATH : TOVRIN_PATH, args, m_config.path());
    }

    // The set's folder: each file's name and bytes.
    static QMap<QString, QByteArray> contents(const QString& folder)
    {
        // The map is sorted by name, so two snapshots compare equal whatever order the folder is
        // listed in. Hidden files are included so that a leftover temporary file with a leading
        // dot shows up as a difference.
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            files.insert(name, testfiles::read(folder + "/" + name));
        return files;
    }

    // Checks the segments with a tool independent of both programs. The first three lines of
    // Report.kdl are skipped and the rest goes to sha256sum as its checksum list. The names in it
    // are resolved against the set's folder, hence the working directory, and --ignore-missing
    // keeps a listed file that is not there from counting as a failure. The set must have been
    // split with digests.
    static int sha256sumCheck(const QString& folder)
    {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.start("/bin/sh", {"-c", "tail -n +4 Report.kdl | sha256sum -c --quiet --ignore-missing"});
        // A timeout, a failed start or a crash gives -1, which cannot be mistaken for the 0 that
        // the caller expects.
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        return p.exitCode();
    }

    QTemporaryDir m_config;

private slots:
    // Qt Test calls this before every row, so without par2 each row is reported as skipped,
    // including those of repairUsage(), which do not use par2 themselves.
    void init()
    {
        if (!fx::havePar2())
            QSKIP("par2 is not installed");
    }

    // Up to two segments lost in any way are rebuilt from the two recovery
    // slices, and the join is byte for byte the file that was split; the
    // user hears of each rebuilt segment, the destination keeps only the
    // joined file and the set's own files are only read. Three are too
    // many: refused, naming both counts, nothing written.
    void joinRebuilds_data()
    {
        // The values streamed into a row must follow the columns in order and in exact type, and
        // QFETCH finds them by column name, so a column renamed here must be renamed in the slot
        // too.
        QTest::addColumn<bool>("digests");
        QTest::addColumn<QStringList>("damage"); // per segment: "", "delete", "truncate", "flip"
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QString>("refusal");
        const QString damaged =
            "Report.00%1 was damaged and has been rebuilt from the recovery data.";
        const QString missing =
            "Report.00%1 was missing and has been rebuilt from the recovery data.";
        QTest::newRow("whole") << true << QStringList{"", "", "", ""} << QStringList() << "";
        QTest::newRow("one deleted")
            << true << QStringList{"", "delete", "", ""} << QStringList{missing.arg(1)} << "";
        // A truncated segment is reported as damaged by the join, because the file is still there;
        // --verify calls the same damage "wrong size".
        QTest::newRow("one truncated")
            << true << QStringList{"truncate", "", "", ""} << QStringList{damaged.arg(0)} << "";
        // Report.003 holds 42800 bytes but a recovery slice covers 102400, so the rebuilt data
        // must be cut to the segment's own length for the joined file to match.
        QTest::newRow("one flipped")
            << true << QStringList{"", "", "", "flip"} << QStringList{damaged.arg(3)} << "";
        QTest::newRow("deleted and flipped") << true << QStringList{"delete", "", "flip", ""}
                                             << QStringList{missing.arg(0), damaged.arg(2)} << "";
        QTest::newRow("truncated and deleted, the last")
            << true << QStringList{"", "truncate", "", "delete"}
            << QStringList{damaged.arg(1), missing.arg(3)} << "";
        // Without digests in Report.kdl a flipped byte leaves name and size as they were, so it
        // takes the checksums in the recovery data to find it.
        QTest::newRow("no digests: flipped and truncated")
            << false << QStringList{"flip", "", "truncate", ""}
            << QStringList{damaged.arg(0), damaged.arg(2)} << "";
        QTest::newRow("no digests: one deleted")
            << false << QStringList{"", "", "delete", ""} << QStringList{missing.arg(2)} << "";
        // Three bad segments against two slices is the first case beyond the limit. The text here
        // is the bare reason; the slot adds the program's prefix and the closing "Join aborted."
        QTest::newRow("three bad")
            << true << QStringList{"delete", "flip", "", "truncate"} << QStringList()
            << "3 segments are missing or damaged, and the recovery data can rebuild only 2: the "
               "set cannot be repaired.";
        QTest::newRow("no digests: three bad")
            << false << QStringList{"flip", "flip", "flip", ""} << QStringList()
            << "3 segments are missing or damaged, and the recovery data can rebuild only 2: the "
               "set cannot be repaired.";
    }
    void joinRebuilds()
    {
        QFETCH(bool, digests);
        QFETCH(QStringList, damage);
        QFETCH(QStringList, told);
        QFETCH(QString, refusal);
        Set set;
        QVERIFY(makeSet(set, digests));
        // The position in the list is the segment number, and an empty string leaves that segment
        // alone.
        for (int k = 0; k < damage.size(); ++k) {
            if (!damage[k].isEmpty())
                QVERIFY(fx::damage(set.segment(k), damage[k]));
        }
        // Taken after the damage, so the comparison below also fails if the join mends a segment
        // in the set's folder. It comes before the branch on `refusal` and so covers joins that
        // succeed and joins that are refused.
        const QMap<QString, QByteArray> before = contents(set.folder());
        const Run join = run("tovrin", {"--join", set.info(), "--to", set.out(), "--quiet"});
        QCOMPARE(contents(set.folder()), before);
        if (!refusal.isEmpty()) {
            QCOMPARE(join.status, 1);
            QCOMPARE(join.err, "tovrin: " + refusal + "\n\nJoin aborted.\n");
            QCOMPARE(QDir(set.out()).entryList(QDir::Files | QDir::Hidden), QStringList());
            return;
        }
        QVERIFY2(join.status == 0, qPrintable(join.err));
        // The notices are expected in segment order, one a line, even though the run is given
        // --quiet. When nothing was rebuilt, the output must be empty.
        QCOMPARE(join.out, told.isEmpty() ? QString() : told.join("\n") + "\n");
        QCOMPARE(testfiles::read(set.joined()), set.bytes);
        QCOMPARE(QDir(set.out()).entryList(QDir::Files | QDir::Hidden), QStringList{"Report.doc"});
    }

    // --verify says which segments are good and whether the recovery data
    // can make the set whole; its exit status tells the three apart.
    void verify_data()
    {
        QTest::addColumn<bool>("digests");
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("status");
        QTest::newRow("whole")
            << true << QStringList{"", "", "", ""}
            << "Report.000: OK\nReport.001: OK\nReport.002: OK\nReport.003: OK\nReport.doc: OK\n"
               "Report.par2: every segment is good, and the recovery data can rebuild up to 2 of "
               "them.\n"
            << 0;
        // Two bad segments use up both recovery slices, the most that can still be repaired.
        // Status 3 lets a script tell this from a whole set (0) and from a hopeless one (1).
        QTest::newRow("repairable")
            << true << QStringList{"", "delete", "", "flip"}
            << "Report.000: OK\nReport.001: missing\nReport.002: OK\nReport.003: damaged\n"
               "Report.doc: not checked, a segment is missing or unusable\n"
               "Report.par2: 2 segments are missing or damaged, and the recovery data can "
               "rebuild them: the set can be repaired.\n"
            << 3;
        QTest::newRow("beyond repair")
            << true << QStringList{"flip", "truncate", "flip", ""}
            << "Report.000: damaged\nReport.001: wrong size\nReport.002: damaged\nReport.003: OK\n"
               "Report.doc: not checked, a segment is missing or unusable\n"
               "Report.par2: 3 segments are missing or damaged, and the recovery data can "
               "rebuild only 2: the set cannot be repaired.\n"
            << 1;
        // With no digest for Report.doc, only the total length can be confirmed: 3 * 102400 +
        // 42800 = 350000. A single bad segment also brings out the singular wording, "1 segment
        // is" and "rebuild it".
        QTest::newRow("no digests, repairable")
            << false << QStringList{"", "", "flip", ""}
            << "Report.kdl carries no digests: the segments are checked against the recovery "
               "data.\nReport.000: OK\nReport.001: OK\nReport.002: damaged\nReport.003: OK\n"
               "Report.doc: the segments hold its 350000 bytes\n"
               "Report.par2: 1 segment is missing or damaged, and the recovery data can rebuild "
               "it: the set can be repaired.\n"
            << 3;
    }
    void verify()
    {
        QFETCH(bool, digests);
        QFETCH(QStringList, damage);
        QFETCH(QString, out);
        QFETCH(int, status);
        Set set;
        QVERIFY(makeSet(set, digests));
        for (int k = 0; k < damage.size(); ++k) {
            if (!damage[k].isEmpty())
                QVERIFY(fx::damage(set.segment(k), damage[k]));
        }
        const Run r = run("tovrin", {"--verify", set.info()});
        QCOMPARE(r.out, out);
        // Findings about the set belong on standard output, so the error stream stays empty even
        // when the status is 1 or 3.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, status);
    }

    // --repair puts the lost segments back in the set's folder, naming each;
    // then the digest lines, par2 and --verify all find the set whole, and a
    // second --repair finds nothing to do. Recovery files that par2 made
    // with several slices to a segment serve as well.
    void repairRestoresTheSet_data()
    {
        QTest::addColumn<qint64>("sliceSize");
        QTest::addColumn<int>("recovery");
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<QString>("told");
        // 102400 equals kSegmentBytes, so in this row kardel writes the recovery data. The
        // qint64() is needed because a plain int would not match the column's type.
        QTest::newRow("a slice a segment")
            << qint64(102400) << 2 << QStringList{"", "truncate", "", "delete"}
            << "Report.001 was damaged and has been rebuilt from the recovery data.\n"
               "Report.003 was missing and has been rebuilt from the recovery data.\n";
        // A full segment takes 7 slices of 16384 bytes (102400 / 16384 = 6.25). The deleted
        // Report.002 needs 7 of the 10 recovery slices, which leaves 3 for Report.000. Counting
        // all of Report.000 as lost would need 14, so the repair succeeds only if the good slices
        // of a damaged segment are put to use.
        QTest::newRow("several slices a segment")
            << qint64(16384) << 10 << QStringList{"flip", "", "delete", ""}
            << "Report.000 was damaged and has been rebuilt from the recovery data.\n"
               "Report.002 was missing and has been rebuilt from the recovery data.\n";
    }
    void repairRestoresTheSet()
    {
        QFETCH(qint64, sliceSize);
        QFETCH(int, recovery);
        QFETCH(QStringList, damage);
        QFETCH(QString, told);
        Set set;
        QVERIFY(makeSet(set, true, sliceSize, recovery));
        // Taken before the damage. The comparison after the repair therefore demands the original
        // bytes of every file and also fails on any extra file left in the folder.
        const QMap<QString, QByteArray> whole = contents(set.folder());
        for (int k = 0; k < damage.size(); ++k) {
            if (!damage[k].isEmpty())
                QVERIFY(fx::damage(set.segment(k), damage[k]));
        }
        const Run repair = run("tovrin", {"--repair", set.info()});
        QVERIFY2(repair.status == 0, qPrintable(repair.err));
        QCOMPARE(repair.out, told);
        QCOMPARE(contents(set.folder()), whole);
        QCOMPARE(sha256sumCheck(set.folder()), 0);
        QString output;
        QCOMPARE(fx::par2(set.folder(), {"verify", "Report.par2"}, &output), 0);
        QCOMPARE(run("tovrin", {"--verify", set.info()}).status, 0);
        // The second run reads back what the first one wrote and must find nothing to rebuild.
        const Run again = run("tovrin", {"--repair", set.info()});
        QCOMPARE(again.status, 0);
        QCOMPARE(again.out, QString("The set is whole: every segment is good.\n"));
    }

    // A set with the recovery data that kardel wrote: what it lost, the
    // join rebuilds and --repair puts back, and par2 then finds it whole.
    void kardelsRecoveryData_data()
    {
        QTest::addColumn<bool>("digests");
        QTest::addColumn<int>("recovery");
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<QString>("told");
        // One slice for one lost segment, so there is none to spare.
        QTest::newRow("one lost") << true << 1 << QStringList{"", "", "delete", ""}
                                  << "Report.002 was missing and has been rebuilt from the "
                                     "recovery data.\n";
        QTest::newRow("no digests, two damaged")
            << false << 2 << QStringList{"flip", "", "", "truncate"}
            << "Report.000 was damaged and has been rebuilt from the recovery data.\n"
               "Report.003 was damaged and has been rebuilt from the recovery data.\n";
    }
    void kardelsRecoveryData()
    {
        QFETCH(bool, digests);
        QFETCH(int, recovery);
        QFETCH(QStringList, damage);
        QFETCH(QString, told);
        Set set;
        QVERIFY(split(set, digests, recovery));
        const QMap<QString, QByteArray> whole = contents(set.folder());
        // Makes sure that kardel did write recovery data, so that a failure further down is about
        // using it.
        QVERIFY(whole.contains("Report.par2"));
        for (int k = 0; k < damage.size(); ++k) {
            if (!damage[k].isEmpty())
                QVERIFY(fx::damage(set.segment(k), damage[k]));
        }
        QCOMPARE(run("tovrin", {"--verify", set.info()}).status, 3);
        // The join has to come before the repair, as afterwards there would be nothing left to
        // rebuild. The repair is then expected to print the same `told`, which holds only if the
        // join left the damaged segments as they were.
        const Run join = run("tovrin", {"--join", set.info(), "--to", set.out(), "--quiet"});
        QVERIFY2(join.status == 0, qPrintable(join.err));
        QCOMPARE(join.out, told);
        QCOMPARE(testfiles::read(set.joined()), set.bytes);
        const Run repair = run("tovrin", {"--repair", set.info()});
        QVERIFY2(repair.status == 0, qPrintable(repair.err));
        QCOMPARE(repair.out, told);
        QCOMPARE(contents(set.folder()), whole);
        QCOMPARE(fx::par2(set.folder(), {"verify", "Report.par2"}), 0);
    }

    // With the first volumes gone (lost, or never copied), only recovery
    // slices of later exponents are at hand: the join rebuilds from them
    // alone, --repair puts the segments back byte for byte, and par2 finds
    // the repaired set whole.
    void laterExponentsAlone_data()
    {
        QTest::addColumn<bool>("kardels");     // kardel's volumes, else par2's
        QTest::addColumn<qint64>("sliceSize"); // par2's
        QTest::addColumn<int>("recovery");
        QTest::addColumn<QStringList>("removed"); // volumes
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<QString>("told");
        // In PAR2 the slice of exponent 0 is the plain XOR of the input slices, while later
        // exponents weight each input slice with its own factor. Taking exponent 0 away makes the
        // rebuild depend on those factors. The slice size of 0 is not used when kardel writes the
        // volumes.
        QTest::newRow("kardel's, exponent 0 gone")
            << true << qint64(0) << 3 << QStringList{"Report.vol0+1.par2"}
            << QStringList{"", "", "delete", ""}
            << "Report.002 was missing and has been rebuilt from the recovery data.\n";
        // Four slices less the two removed leave two for two bad segments, so both remaining
        // exponents are needed.
        QTest::newRow("kardel's, exponents 0 and 1 gone, two lost")
            << true << qint64(0) << 4 << QStringList{"Report.vol0+1.par2", "Report.vol1+1.par2"}
            << QStringList{"flip", "", "", "truncate"}
            << "Report.000 was damaged and has been rebuilt from the recovery data.\n"
               "Report.003 was damaged and has been rebuilt from the recovery data.\n";
        // par2 puts 16 slices into Report.vol00+8.par2 and Report.vol08+8.par2.
        QTest::newRow("par2's, several slices a segment, exponents 8 on")
            << false << qint64(16384) << 16 << QStringList{"Report.vol00+8.par2"}
            << QStringList{"", "delete", "", ""}
            << "Report.001 was missing and has been rebuilt from the recovery data.\n";
    }
    // In the par2 row 8 of the 16 slices remain, and the deleted Report.001 needs 7 of them at
    // 16384 bytes each.
    void laterExponentsAlone()
    {
        QFETCH(bool, kardels);
        QFETCH(qint64, sliceSize);
        QFETCH(int, recovery);
        QFETCH(QStringList, removed);
        QFETCH(QStringList, damage);
        QFETCH(QString, told);
        Set set;
        // Neither kind of set carries digests, so the segments are judged by the recovery data
        // alone.
        QVERIFY(kardels ? split(set, false, recovery) : makeSet(set, false, sliceSize, recovery));
        for (const QString& name : removed)
            QVERIFY2(QFile::remove(set.folder() + "/" + name), qPrintable(name));
        // Taken after the volumes are removed and before the damage: the repair must bring back
        // the segments but must not create the removed volumes again.
        const QMap<QString, QByteArray> whole = contents(set.folder());
        for (int k = 0; k < damage.size(); ++k) {
            if (!damage[k].isEmpty())
                QVERIFY(fx::damage(set.segment(k), damage[k]));
        }
        QCOMPARE(run("tovrin", {"--verify", set.info()}).status, 3);
        const Run join = run("tovrin", {"--join", set.info(), "--to", set.out(), "--quiet"});
        QVERIFY2(join.status == 0, qPrintable(join.err));
        QCOMPARE(join.out, told);
        QCOMPARE(testfiles::read(set.joined()), set.bytes);
        const Run repair = run("tovrin", {"--repair", set.info()});
        QVERIFY2(repair.status == 0, qPrintable(repair.err));
        QCOMPARE(repair.out, told);
        QCOMPARE(contents(set.folder()), whole);
        QString output;
        QVERIFY2(fx::par2(set.folder(), {"verify", "Report.par2"}, &output) == 0,
                 qPrintable(output));
    }

    // What --repair cannot do it refuses, saying why, and writes nothing:
    // more damage than the recovery data covers, or no recovery files.
    void repairRefuses_data()
    {
        QTest::addColumn<bool>("recoveryFiles");
        QTest::addColumn<QString>("err");
        QTest::newRow("three bad")
            << true
            << "tovrin: 3 segments are missing or damaged, and the recovery data can rebuild "
               "only 2: the set cannot be repaired.\n\nRepair aborted.\n";
        // The damage is the same as in the other row, but with no recovery files at all the
        // message must name their absence, not a count of segments.
        QTest::newRow("no recovery files")
            << false
            << "tovrin: The set has no recovery files beside its info file (Report.par2 and its "
               "volumes): nothing can be rebuilt.\n\nRepair aborted.\n";
    }
    void repairRefuses()
    {
        QFETCH(bool, recoveryFiles);
        QFETCH(QString, err);
        Set set;
        QVERIFY(makeSet(set));
        if (!recoveryFiles) {
            // The pattern takes the index as well as the volumes, while Report.kdl and the
            // segments stay.
            for (const QString& name : QDir(set.folder()).entryList({"*.par2"}, QDir::Files))
                QVERIFY(QFile::remove(set.folder() + "/" + name));
        }
        // One segment for each kind of damage makes three, one more than the two slices that
        // makeSet() asks for by default.
        QVERIFY(fx::damage(set.segment(0), "flip"));
        QVERIFY(fx::damage(set.segment(1), "delete"));
        QVERIFY(fx::damage(set.segment(3), "truncate"));
        // The snapshot already contains the damage, so the last check proves that a refused repair
        // changed, added and removed nothing.
        const QMap<QString, QByteArray> before = contents(set.folder());
        const Run repair = run("tovrin", {"--repair", set.info()});
        QCOMPARE(repair.status, 1);
        QCOMPARE(repair.err, err);
        QCOMPARE(repair.out, QString());
        QCOMPARE(contents(set.folder()), before);
    }

    // Option combinations that --repair does not accept. They must end with status 2, apart from
    // the 1 of a repair that was tried and refused. No set is built, as the rows are about the
    // command line alone.
    void repairUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("with --to") << QStringList{"--repair", "a.kdl", "--to", "/tmp"};
        QTest::newRow("with --verify") << QStringList{"--repair", "a.kdl", "--verify", "a.kdl"};
        QTest::newRow("with --from-diskettes")
            << QStringList{"--repair", "a.kdl", "--from-diskettes"};
        QTest::newRow("without a file") << QStringList{"--repair"};
    }
    void repairUsage()
    {
        QFETCH(QStringList, args);
        const Run r = run("tovrin", args);
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The .moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRecoveryCommandLine)
#include "test_recovery_command_line.moc"
