// Reads and writes that fail part-way through a file, in real program runs:
// a split, a join, a rebuild from recovery data and the writing of recovery
// files, each stopped at a chosen byte of a chosen file (the pellam_faults
// library, loaded with LD_PRELOAD), well inside a block and past the first
// segment. The run ends with exit 1 and says which file failed; the folders
// hold what they held before, and no file under its final name is one that
// the run did not finish.
#include "support/ProgramRun.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QtTest>

namespace {

// Segments of 1 MiB: the split copies 48 KiB blocks, the join 32 KiB ones,
// a rebuild 1 MiB chunks, so a byte a few hundred KiB into a segment lies
// inside a block of each.
const QString kSegmentKiB = QStringLiteral("1024");
// Six segments, the last one short.
constexpr qint64 kSourceBytes = 5 * 1024 * 1024 + 123;

// Each file's name and bytes, hidden ones too.
QMap<QString, QByteArray> contents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, testfiles::read(folder + "/" + name));
    return files;
}

// The names alone, for the messages of a failed comparison.
QStringList names(const QMap<QString, QByteArray>& files)
{
    return files.keys();
}

} // namespace

class TestIoFaults : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;

    ProgramRun run(const QString& program, const QStringList& args, const QString& faults = {})
    {
        QStringList environment;
        if (!faults.isEmpty())
            environment << QStringLiteral("LD_PRELOAD=") + FAULTS_LIBRARY
                        << QStringLiteral("PELLAM_FAULTS=") + faults;
        return runProgram(program, args, m_config.path(), {}, environment);
    }

    // kardel --split of `bytes` (as data.bin in `dir`) into `sets`.
    ProgramRun split(const QTemporaryDir& dir, const QString& sets, const QByteArray& bytes,
                     int recovery, bool digests, const QString& faults = {})
    {
        const QString source = dir.filePath("data.bin");
        if (!testfiles::write(source, bytes))
            return {};
        QStringList args{
            "--split",        source,      "--to",    sets,
            "--segment-size", kSegmentKiB, "--quiet", digests ? "--digests" : "--no-digests"};
        if (recovery > 0)
            args << "--recovery" << QString::number(recovery);
        return run(KARDEL_PATH, args, faults);
    }

    // kardel --split to diskettes in drive a: (`disk`), the user at the
    // terminal answering OK at each prompt after a fresh, empty diskette is
    // put in (the disk mounted afresh) for every one after the first.
    ProgramRun splitToDiskettes(SmallDisk& disk, const QString& source, const QString& faults)
    {
        QDir().mkpath(m_config.filePath("Pellam Software"));
        if (!testfiles::write(m_config.filePath("Pellam Software/drives.conf"),
                              ("a: removable " + disk.path() + "\n").toUtf8()))
            return {};
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", m_config.path());
        env.insert("LD_PRELOAD", FAULTS_LIBRARY);
        env.insert("PELLAM_FAULTS", faults);
        p.setProcessEnvironment(env);
        p.start(KARDEL_PATH, {"--split", source, "--to-diskettes", "a:", "--recovery", "1"});
        static const QRegularExpression prompt("Please insert diskette #([0-9]+) into drive");
        QByteArray out;
        int answered = 0;
        while (p.waitForReadyRead(30000)) {
            out += p.readAllStandardOutput();
            const QString text = QString::fromLocal8Bit(out);
            QList<int> asked;
            for (const QRegularExpressionMatch& m : prompt.globalMatch(text))
                asked << m.captured(1).toInt();
            const int waiting = int(out.count("[OK/cancel] "));
            while (answered < waiting && answered < asked.size()) {
                if (asked[answered++] > 1 && !disk.remount())
                    p.write("cancel\n");
                else
                    p.write("\n");
            }
        }
        ProgramRun r;
        if (p.state() != QProcess::NotRunning && !p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(out + p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

private slots:
    // A split whose source read, segment write or recovery write fails in
    // the middle of the run: exit 1 with the failing file named, and the
    // folder as it was, an older set of the name whole and nothing of the
    // new one left, under its own name or a temporary one.
    void splitFailsMidway_data()
    {
        QTest::addColumn<QString>("faults");
        QTest::addColumn<int>("recovery");
        QTest::addColumn<bool>("older");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("named"); // the file the message names, in the test's folder

        const QString readError = "Error reading from source file";
        const QString segmentError = "Error writing to segment file";
        const QString recoveryError = "Error writing the recovery data";
        QTest::newRow("source read fails in segment 002")
            << "read:/data.bin@2600K=EIO" << 0 << true << readError << "data.bin";
        QTest::newRow("source read fails in segment 002, no older set")
            << "read:/data.bin@2600K=EIO" << 0 << false << readError << "data.bin";
        QTest::newRow("source read refused in segment 004, with recovery data")
            << "read:/data.bin@4500K=EACCES" << 2 << true << readError << "data.bin";
        QTest::newRow("source read of a piece's head fails, with recovery data")
            << "pread:/data.bin@3M=EIO" << 2 << true << "Error reading source file"
            << "data.bin";
        QTest::newRow("segment 002 runs out of space")
            << "write:/data.002.tmp-@300K=ENOSPC" << 0 << true << segmentError << "sets/data.002";
        QTest::newRow("segment 003 write fails")
            << "write:/data.003.tmp-@700K=EIO" << 0 << true << segmentError << "sets/data.003";
        QTest::newRow("segment 002 runs out of space, with recovery data")
            << "write:/data.002.tmp-@300K=ENOSPC" << 2 << true << segmentError << "sets/data.002";
        QTest::newRow("second recovery volume runs out of space")
            << "pwrite:/data.vol1+1.par2.tmp-@300K=ENOSPC" << 2 << true << recoveryError
            << "sets/data.vol1+1.par2";
        QTest::newRow("first recovery volume write fails, no older set")
            << "pwrite:/data.vol0+1.par2.tmp-@700K=EIO" << 2 << false << recoveryError
            << "sets/data.vol0+1.par2";
        QTest::newRow("recovery index write fails")
            << "pwrite:/data.par2.tmp-@1K=EIO" << 2 << true << recoveryError << "sets/data.par2";
        QTest::newRow("info file write fails")
            << "write:/data.kdl.tmp-@100=EIO" << 0 << true << "Error writing the info file"
            << "sets/data.kdl";
    }
    void splitFailsMidway()
    {
        QFETCH(QString, faults);
        QFETCH(int, recovery);
        QFETCH(bool, older);
        QFETCH(QString, what);
        QFETCH(QString, named);

        QTemporaryDir dir;
        const QString sets = dir.filePath("sets");
        QDir().mkpath(sets);
        if (older)
            QCOMPARE(
                split(dir, sets, testfiles::pattern(3 * 1024 * 1024 + 5, 1), recovery, true).status,
                0);
        const QMap<QString, QByteArray> before = contents(sets);

        const ProgramRun failed =
            split(dir, sets, testfiles::pattern(kSourceBytes, 2), recovery, true, faults);
        QCOMPARE(failed.status, 1);
        QVERIFY2(failed.err.contains(what), qPrintable(failed.err));
        QVERIFY2(failed.err.contains(dir.filePath(named)), qPrintable(failed.err));
        const QMap<QString, QByteArray> after = contents(sets);
        QVERIFY2(after == before, qPrintable(names(after).join(' ')));
    }

    // A split to diskettes with recovery data whose write of a recovery
    // volume (written with write(), straight under its name on a medium
    // with no room for a temporary one) fails part-way: exit 1 naming the
    // volume, and no part of it left on the diskette under its name.
    void disketteRecoveryWriteFailsMidway_data()
    {
        QTest::addColumn<QString>("faults");
        QTest::addColumn<QString>("volume");
        QTest::newRow("first volume of a recovery disk, EIO") << "write:/movie.vol00+1.par2@6K=EIO"
                                                              << "movie.vol00+1.par2";
        QTest::newRow("a later volume of the disk runs out of space")
            << "write:/movie.vol03+1.par2@10K=ENOSPC"
            << "movie.vol03+1.par2";
    }
    void disketteRecoveryWriteFailsMidway()
    {
        QFETCH(QString, faults);
        QFETCH(QString, volume);
        SmallDisk disk(256 * 1024);
        if (!disk.mounted())
            QSKIP("a size-limited tmpfs cannot be mounted here (needs root)");
        QTemporaryDir dir;
        const QString source = dir.filePath("movie.mkv");
        QVERIFY(testfiles::write(source, testfiles::pattern(400000, 7)));

        const ProgramRun failed = splitToDiskettes(disk, source, faults);
        QCOMPARE(failed.status, 1);
        QVERIFY2(failed.err.contains("Error writing the recovery data") &&
                     failed.err.contains("/" + volume),
                 qPrintable(failed.err));
        const QStringList onDisk = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(!onDisk.contains(volume), qPrintable(onDisk.join(' ')));
    }

    // A join whose read of a middle segment, or write of the joined file,
    // fails part-way: exit 1, and the destination keeps what it held (an
    // older file of the name as it was), nothing of the join. With recovery
    // data beside the set, each segment is read twice (checked, then
    // copied); the second pass fails here.
    void joinFailsMidway_data()
    {
        QTest::addColumn<QString>("faults");
        QTest::addColumn<bool>("digests");
        QTest::addColumn<int>("recovery");
        QTest::addColumn<bool>("olderJoin");
        QTest::addColumn<QString>("message");

        const QString readError = "Error reading from source file(s).";
        QTest::newRow("segment 002 read fails")
            << "read:/sets/data.002@300K=EIO" << false << 0 << false << readError;
        QTest::newRow("segment 002 read fails, with digests")
            << "read:/sets/data.002@300K=EIO" << true << 0 << false << readError;
        QTest::newRow("segment 004 read refused, an older joined file kept")
            << "read:/sets/data.004@900K=EACCES" << true << 0 << true << readError;
        QTest::newRow("segment 003 copy fails after its check, with recovery data")
            << "read:/sets/data.003@500K#2=EIO" << false << 2 << true << readError;
        QTest::newRow("joined file runs out of space")
            << "write:/out/data.bin.tmp-@2600K=ENOSPC" << false << 0 << true
            << "Error writing to destination file";
    }
    void joinFailsMidway()
    {
        QFETCH(QString, faults);
        QFETCH(bool, digests);
        QFETCH(int, recovery);
        QFETCH(bool, olderJoin);
        QFETCH(QString, message);

        QTemporaryDir dir;
        const QString sets = dir.filePath("sets");
        const QString out = dir.filePath("out");
        QDir().mkpath(sets);
        QDir().mkpath(out);
        QCOMPARE(split(dir, sets, testfiles::pattern(kSourceBytes, 3), recovery, digests).status,
                 0);
        if (olderJoin)
            QVERIFY(testfiles::write(out + "/data.bin", testfiles::pattern(70000, 4)));
        const QMap<QString, QByteArray> setBefore = contents(sets);
        const QMap<QString, QByteArray> outBefore = contents(out);

        const ProgramRun failed =
            run(TOVRIN_PATH, {"--join", sets + "/data.kdl", "--to", out, "--quiet"}, faults);
        QCOMPARE(failed.status, 1);
        QVERIFY2(failed.err.contains(message), qPrintable(failed.err));
        QVERIFY2(contents(out) == outBefore, qPrintable(names(contents(out)).join(' ')));
        QVERIFY(contents(sets) == setBefore);
    }

    // A join that rebuilds a lost segment, and --repair, when a read of the
    // recovery volume (past the scan that found its packets), of an intact
    // segment, or of the rebuilt piece read back, or the write of the
    // rebuilt piece fails part-way: exit 1, the failing file named, the set
    // as it was (the lost segment still lost) and nothing left in the
    // destination.
    void rebuildFailsMidway_data()
    {
        QTest::addColumn<bool>("repair");
        QTest::addColumn<QString>("faults");
        QTest::addColumn<QString>("named"); // the file the message names, in the test's folder

        for (const bool repair : {false, true}) {
            const char* const how = repair ? "repair" : "join";
            // Where the rebuilt segment is written: beside the set for a
            // repair, in the destination for a join.
            const QString rebuilt = repair ? "sets/data.002" : "out/data.002";
            const QString written = "/" + rebuilt + ".tmp-";
            QTest::addRow("%s: recovery volume read fails", how)
                << repair << "pread:/sets/data.vol0+1.par2@300K#2=EIO"
                << "sets/data.vol0+1.par2";
            QTest::addRow("%s: intact segment read fails", how)
                << repair << "pread:/sets/data.004@600K=EIO"
                << "sets/data.004";
            QTest::addRow("%s: rebuilt segment write runs out of space", how)
                << repair << "pwrite:" + written + "@300K=ENOSPC" << rebuilt;
            QTest::addRow("%s: rebuilt segment write fails", how)
                << repair << "pwrite:" + written + "@700K=EIO" << rebuilt;
            QTest::addRow("%s: rebuilt segment read back fails", how)
                << repair << "pread:" + written + "@400K=EIO" << rebuilt;
        }
    }
    void rebuildFailsMidway()
    {
        QFETCH(bool, repair);
        QFETCH(QString, faults);
        QFETCH(QString, named);

        QTemporaryDir dir;
        const QString sets = dir.filePath("sets");
        const QString out = dir.filePath("out");
        QDir().mkpath(sets);
        QDir().mkpath(out);
        QCOMPARE(split(dir, sets, testfiles::pattern(kSourceBytes, 5), 2, false).status, 0);
        QVERIFY(QFile::remove(sets + "/data.002"));
        const QMap<QString, QByteArray> setBefore = contents(sets);

        const QStringList args =
            repair ? QStringList{"--repair", sets + "/data.kdl", "--quiet"}
                   : QStringList{"--join", sets + "/data.kdl", "--to", out, "--quiet"};
        const ProgramRun failed = run(TOVRIN_PATH, args, faults);
        QCOMPARE(failed.status, 1);
        QVERIFY2(failed.err.contains("could not be rebuilt from the recovery data") &&
                     failed.err.contains(dir.filePath(named)),
                 qPrintable(failed.err));
        QVERIFY2(contents(sets) == setBefore, qPrintable(names(contents(sets)).join(' ')));
        QCOMPARE(names(contents(out)), QStringList());

        // The set itself was never harmed: without the faults it is rebuilt.
        QCOMPARE(run(TOVRIN_PATH, args).status, 0);
    }

    // --verify of a set with digests whose read of a middle segment fails
    // part-way: that segment is reported unreadable and the check fails,
    // the others are OK.
    void verifyReadFailsMidway()
    {
        QTemporaryDir dir;
        const QString sets = dir.filePath("sets");
        QDir().mkpath(sets);
        QCOMPARE(split(dir, sets, testfiles::pattern(kSourceBytes, 8), 0, true).status, 0);
        const ProgramRun verified =
            run(TOVRIN_PATH, {"--verify", sets + "/data.kdl"}, "read:/sets/data.003@500K=EIO");
        QCOMPARE(verified.status, 1);
        QVERIFY2(verified.out.contains("data.003: unreadable (Input/output error)") &&
                     verified.out.contains("data.004: OK"),
                 qPrintable(verified.out));
    }

    // A segment that cannot be read past a byte in its middle (a bad place
    // on the medium: every read and positioned read of it fails from there)
    // is a damaged one: --verify says so (3), and a join or --repair
    // rebuilds it from the recovery data, byte for byte, and nothing else
    // is left behind.
    void unreadableSegmentIsRebuilt_data()
    {
        QTest::addColumn<bool>("repair");
        QTest::addColumn<bool>("digests");
        QTest::newRow("join") << false << false;
        QTest::newRow("join, with digests") << false << true;
        QTest::newRow("repair") << true << false;
        QTest::newRow("repair, with digests") << true << true;
    }
    void unreadableSegmentIsRebuilt()
    {
        QFETCH(bool, repair);
        QFETCH(bool, digests);

        QTemporaryDir dir;
        const QString sets = dir.filePath("sets");
        const QString out = dir.filePath("out");
        const QString info = sets + "/data.kdl";
        QDir().mkpath(sets);
        QDir().mkpath(out);
        const QByteArray bytes = testfiles::pattern(kSourceBytes, 6);
        QCOMPARE(split(dir, sets, bytes, 2, digests).status, 0);
        const QMap<QString, QByteArray> setBefore = contents(sets);
        // The segment's own name only, not the rebuilt one's temporary name.
        const QString badPlace = "read:/sets/data.003$@500K=EIO;pread:/sets/data.003$@500K=EIO";

        const ProgramRun verified = run(TOVRIN_PATH, {"--verify", info}, badPlace);
        QCOMPARE(verified.status, 3);
        QVERIFY2(verified.out.contains("data.003: unreadable"), qPrintable(verified.out));

        const ProgramRun done =
            run(TOVRIN_PATH,
                repair ? QStringList{"--repair", info} : QStringList{"--join", info, "--to", out},
                badPlace);
        QCOMPARE(done.status, 0);
        QVERIFY2((done.out + done.err)
                     .contains("data.003 was damaged and has been rebuilt from the recovery data."),
                 qPrintable(done.out + done.err));
        // The set's folder holds the same files, byte for byte: the rebuilt
        // segment is the one that was split.
        QVERIFY2(contents(sets) == setBefore, qPrintable(names(contents(sets)).join(' ')));
        if (repair)
            QCOMPARE(names(contents(out)), QStringList());
        else
            QVERIFY(contents(out) == (QMap<QString, QByteArray>{{"data.bin", bytes}}));
    }
};

QTEST_GUILESS_MAIN(TestIoFaults)
#include "test_io_faults.moc"
