// tovrin --verify, --join and --repair of sets with recovery files beside
// them that are not their own: another version's, another set's of a name
// in another letter case, forged ones, and files that would keep a run busy
// for good. What is not the set's is never used to write a segment or a
// joined file, and every run stops when told to.
#include "support/ProgramRun.h"
#include "support/RecoveryFixtures.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>

namespace fx = recoveryfixtures;

class TestRecoveryOtherSets : public QObject
{
    Q_OBJECT

    using Run = ProgramRun;
    static constexpr qint64 kSegment = 102400; // --segment-size 100K

    QTemporaryDir m_config;

    Run run(const QString& program, const QStringList& args)
    {
        return runProgram(program == "kardel" ? KARDEL_PATH : TOVRIN_PATH, args, m_config.path());
    }

    // Splits `bytes`, as the file `name` in `work`, into `folder` at 100K.
    bool split(const QString& work, const QString& name, const QByteArray& bytes,
               const QString& folder, bool digests, int recovery)
    {
        QDir().mkpath(folder);
        const QString source = work + "/" + name;
        if (!testfiles::write(source, bytes))
            return false;
        QStringList args{
            "--split",        source, "--to",    folder,
            "--segment-size", "100K", "--quiet", digests ? "--digests" : "--no-digests"};
        if (recovery > 0)
            args << "--recovery" << QString::number(recovery);
        const Run made = run("kardel", args);
        if (made.status != 0)
            qWarning("%s", qPrintable(made.err));
        return made.status == 0 && QFile::remove(source);
    }

    static bool copyOver(const QString& from, const QString& to)
    {
        QFile::remove(to);
        return QFile::copy(from, to);
    }

    // Each file of a folder: its bytes (of a large one, its size and first
    // bytes) and its inode, so that a file written again shows.
    static QMap<QString, QByteArray> snapshot(const QString& folder)
    {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            const QString path = folder + "/" + name;
            struct stat st = {};
            ::lstat(QFile::encodeName(path).constData(), &st);
            QFile file(path);
            QByteArray bytes;
            if (file.open(QIODevice::ReadOnly))
                bytes = file.size() > 64 * 1024 * 1024 ? file.read(1024 * 1024) : file.readAll();
            files.insert(name,
                         QByteArray::number(qulonglong(st.st_ino)) + " " +
                             QByteArray::number(file.size()) + " " +
                             QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
        }
        return files;
    }

    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden);
    }

    // The recovery files of the set "a" in `folder`.
    static QStringList recoveryFiles(const QString& folder)
    {
        QStringList files;
        for (const QString& name : QDir(folder).entryList({"a.par2", "a.vol*.par2"}, QDir::Files))
            files.append(folder + "/" + name);
        return files;
    }

private slots:
    void init()
    {
        if (!fx::havePar2())
            QSKIP("par2 is not installed");
    }

    // A set of four segments beside the recovery files of a longer version
    // of its file (five segments, the first three the same), and the user's
    // own a.004: the recovery files are another set's. --verify says so and
    // judges the set by itself; --repair writes nothing; the user's a.004
    // and the segments stay as they were, and an intact set joins.
    void longerVersionsRecoveryFiles_data()
    {
        QTest::addColumn<bool>("digests");
        QTest::addColumn<int>("lost"); // the segment deleted, or -1
        QTest::newRow("digests, intact") << true << -1;
        QTest::newRow("no digests, intact") << false << -1;
        QTest::newRow("no digests, a.001 lost") << false << 1;
        QTest::newRow("digests, a.003 lost") << true << 3;
    }
    void longerVersionsRecoveryFiles()
    {
        QFETCH(bool, digests);
        QFETCH(int, lost);
        QTemporaryDir dir;
        const QString set = dir.filePath("set");
        const QString other = dir.filePath("other");
        const QString out = dir.filePath("out");
        QDir().mkpath(out);
        const QByteArray bytes = testfiles::pattern(350000, 1);
        const QByteArray longer = bytes.left(3 * kSegment) + testfiles::pattern(142800, 2);
        QVERIFY(split(dir.path(), "a.bin", bytes, set, digests, 0));
        QVERIFY(split(dir.path(), "a.bin", longer, other, digests, 2));
        for (const char* name : {"a.par2", "a.vol0+1.par2", "a.vol1+1.par2"})
            QVERIFY(copyOver(other + "/" + name, set + "/" + name));
        QVERIFY(testfiles::write(set + "/a.004", "the user's own notes, not a segment\n"));
        if (lost >= 0)
            QVERIFY(QFile::remove(set + QString("/a.00%1").arg(lost)));
        const QMap<QString, QByteArray> before = snapshot(set);

        const Run verify = run("tovrin", {"--verify", set + "/a.kdl"});
        QVERIFY2(verify.out.endsWith("a.par2: the recovery files beside the set belong to another "
                                     "set: they are not used.\n"),
                 qPrintable(verify.out));
        QCOMPARE(verify.status, lost < 0 ? 0 : 1);

        const Run repair = run("tovrin", {"--repair", set + "/a.kdl"});
        QCOMPARE(repair.status, 1);
        QCOMPARE(repair.err, QString("tovrin: a.par2: the recovery files beside the set belong to "
                                     "another set: nothing can be rebuilt.\n\nRepair aborted.\n"));
        QCOMPARE(snapshot(set), before);

        const Run join = run("tovrin", {"--join", set + "/a.kdl", "--to", out, "--quiet"});
        QCOMPARE(snapshot(set), before);
        if (lost >= 0) {
            QCOMPARE(join.status, 1);
            QCOMPARE(entries(out), QStringList());
            return;
        }
        QVERIFY2(join.status == 0, qPrintable(join.err));
        QCOMPARE(join.out, QString());
        QCOMPARE(testfiles::read(out + "/a.bin"), bytes);
    }

    // A file description renamed to another segment's name, its packet
    // signed again (a set without digests): a description whose File ID is
    // not its own counts for nothing, and one name described twice makes
    // the packets another set's. Where another copy of the description is
    // whole the set is still repaired; otherwise the recovery data is not
    // used. Never a wrong file with exit 0, never an intact segment written.
    void renamedFileDescription_data()
    {
        QTest::addColumn<bool>("everyFile"); // or the index alone
        QTest::addColumn<bool>("idForged");  // File ID and main packet made to fit the name
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<int>("joinStatus");
        QTest::addColumn<int>("repairStatus");
        QTest::newRow("index, name: a.001 lost")
            << false << false << QStringList{"", "delete", "", ""} << 0 << 0;
        QTest::newRow("index, name: a.002 damaged")
            << false << false << QStringList{"", "", "flip", ""} << 0 << 0;
        QTest::newRow("index, name and ID: a.000 damaged")
            << false << true << QStringList{"flip", "", "", ""} << 0 << 0;
        QTest::newRow("every file, name: intact")
            << true << false << QStringList{"", "", "", ""} << 0 << 1;
        QTest::newRow("every file, name: a.001 lost")
            << true << false << QStringList{"", "delete", "", ""} << 1 << 1;
        QTest::newRow("every file, name and ID: intact")
            << true << true << QStringList{"", "", "", ""} << 0 << 1;
        QTest::newRow("every file, name and ID: a.003 lost")
            << true << true << QStringList{"", "", "", "delete"} << 1 << 1;
    }
    void renamedFileDescription()
    {
        QFETCH(bool, everyFile);
        QFETCH(bool, idForged);
        QFETCH(QStringList, damage);
        QFETCH(int, joinStatus);
        QFETCH(int, repairStatus);
        QTemporaryDir dir;
        const QString set = dir.filePath("set");
        const QString out = dir.filePath("out");
        QDir().mkpath(out);
        const QByteArray bytes = testfiles::pattern(350000, 3);
        QVERIFY(split(dir.path(), "a.bin", bytes, set, false, 2));
        QMap<QString, QByteArray> whole;
        for (int k = 0; k < 4; ++k)
            whole.insert(QString("a.00%1").arg(k),
                         testfiles::read(set + QString("/a.00%1").arg(k)));

        QByteArray oldId;
        QByteArray newId;
        const QStringList forged = everyFile ? recoveryFiles(set) : QStringList{set + "/a.par2"};
        QVERIFY(forged.size() == (everyFile ? 3 : 1));
        // Descriptions first, then the main packet (which follows them in
        // no file, so the IDs are taken in a first pass).
        QVERIFY(fx::forgePackets(forged, [&](const QByteArray& type, QByteArray& body) {
            if (type != fx::fileDescriptionType() || body.mid(56, 5) != "a.002")
                return;
            body.replace(56, 5, "a.000");
            if (!idForged)
                return;
            oldId = body.left(16);
            newId = QCryptographicHash::hash(body.mid(32, 24) + "a.000", QCryptographicHash::Md5);
            body.replace(0, 16, newId);
        }));
        if (idForged) {
            QVERIFY(!newId.isEmpty());
            QVERIFY(fx::forgePackets(forged, [&](const QByteArray& type, QByteArray& body) {
                if (type == fx::mainType())
                    body.replace(body.indexOf(oldId), 16, newId);
            }));
        }
        for (int k = 0; k < damage.size(); ++k) {
            if (!damage[k].isEmpty())
                QVERIFY(fx::damage(set + QString("/a.00%1").arg(k), damage[k]));
        }
        QMap<QString, QByteArray> intact;
        const QMap<QString, QByteArray> before = snapshot(set);
        for (int k = 0; k < damage.size(); ++k) {
            const QString name = QString("a.00%1").arg(k);
            if (damage[k].isEmpty())
                intact.insert(name, before.value(name));
        }

        const Run join = run("tovrin", {"--join", set + "/a.kdl", "--to", out, "--quiet"});
        QCOMPARE(join.status, joinStatus);
        if (join.status == 0)
            QCOMPARE(testfiles::read(out + "/a.bin"), bytes);
        else
            QCOMPARE(entries(out), QStringList());
        QCOMPARE(snapshot(set), before);

        const Run repair = run("tovrin", {"--repair", set + "/a.kdl"});
        QCOMPARE(repair.status, repairStatus);
        const QMap<QString, QByteArray> after = snapshot(set);
        for (auto it = intact.constBegin(); it != intact.constEnd(); ++it)
            QCOMPARE(after.value(it.key()), it.value());
        if (repair.status != 0) {
            QCOMPARE(after, before);
            return;
        }
        for (auto it = whole.constBegin(); it != whole.constEnd(); ++it)
            QCOMPARE(testfiles::read(set + "/" + it.key()), it.value());
    }

    // Recovery files of another version of the file whose pieces have the
    // same File IDs (the same first 16 KiB, lengths and names, so the same
    // recovery set ID) beside the index of the set's own, in a set without
    // digests: a piece rebuilt from them does not match the MD5 of the
    // set's description, and it is neither written nor joined.
    void rebuildFromAnotherVersionIsRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("repair") << "--repair";
        QTest::newRow("join") << "--join";
    }
    void rebuildFromAnotherVersionIsRefused()
    {
        QFETCH(QString, command);
        QTemporaryDir dir;
        const QString set = dir.filePath("set");
        const QString other = dir.filePath("other");
        const QString out = dir.filePath("out");
        QDir().mkpath(out);
        const QByteArray bytes = testfiles::pattern(350000, 4);
        QByteArray changed = bytes;
        for (qint64 at = 2 * kSegment + 20000; at < 2 * kSegment + 20100; ++at)
            changed[at] = char(changed[at] ^ 0x5a);
        QVERIFY(split(dir.path(), "a.bin", bytes, set, false, 2));
        QVERIFY(split(dir.path(), "a.bin", changed, other, false, 2));
        for (const char* name : {"a.vol0+1.par2", "a.vol1+1.par2"})
            QVERIFY(copyOver(other + "/" + name, set + "/" + name));
        QVERIFY(QFile::remove(set + "/a.001"));
        const QMap<QString, QByteArray> before = snapshot(set);

        QStringList args{command, set + "/a.kdl"};
        if (command == "--join")
            args << "--to" << out << "--quiet";
        const Run r = run("tovrin", args);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("a.001 as rebuilt from the recovery data does not match its "
                                "checksums."),
                 qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QCOMPARE(snapshot(set), before);
        QCOMPARE(entries(out), QStringList());
    }

    // Two sets whose names differ only in letter case, each with its
    // recovery files, in one folder: each set's are its own, so each
    // verifies and joins, and each is repaired from its own.
    void setsOfNamesInAnotherCase_data()
    {
        QTest::addColumn<bool>("digests");
        QTest::addColumn<bool>("lose"); // segment 001 of each
        QTest::newRow("digests") << true << false;
        QTest::newRow("no digests") << false << false;
        QTest::newRow("digests, a segment of each lost") << true << true;
        QTest::newRow("no digests, a segment of each lost") << false << true;
    }
    void setsOfNamesInAnotherCase()
    {
        QFETCH(bool, digests);
        QFETCH(bool, lose);
        QTemporaryDir dir;
        const QString set = dir.filePath("set");
        const QMap<QString, QByteArray> sources{{"report", testfiles::pattern(350000, 5)},
                                                {"REPORT", testfiles::pattern(500000, 6)}};
        for (auto it = sources.constBegin(); it != sources.constEnd(); ++it)
            QVERIFY(split(dir.path(), it.key() + ".bin", it.value(), set, digests, 2));
        QVERIFY(QFileInfo::exists(set + "/report.par2"));
        QVERIFY(QFileInfo::exists(set + "/REPORT.par2"));
        if (lose) {
            QVERIFY(QFile::remove(set + "/report.001"));
            QVERIFY(QFile::remove(set + "/REPORT.001"));
        }
        for (auto it = sources.constBegin(); it != sources.constEnd(); ++it) {
            const QString info = set + "/" + it.key() + ".kdl";
            const Run verify = run("tovrin", {"--verify", info});
            QCOMPARE(verify.err, QString());
            QVERIFY2(verify.status == (lose ? 3 : 0), qPrintable(verify.out));
            QVERIFY2(!verify.out.contains("another set"), qPrintable(verify.out));
            const QString out = dir.filePath("out-" + it.key());
            QDir().mkpath(out);
            const Run join = run("tovrin", {"--join", info, "--to", out, "--quiet"});
            QVERIFY2(join.status == 0, qPrintable(join.err));
            QCOMPARE(testfiles::read(out + "/" + it.key() + ".bin"), it.value());
        }
        if (!lose)
            return;
        for (auto it = sources.constBegin(); it != sources.constEnd(); ++it) {
            const QString info = set + "/" + it.key() + ".kdl";
            const Run repair = run("tovrin", {"--repair", info});
            QVERIFY2(repair.status == 0, qPrintable(repair.err));
            QCOMPARE(repair.out,
                     it.key() + ".001 was missing and has been rebuilt from the recovery data.\n");
            QCOMPARE(testfiles::read(set + "/" + it.key() + ".001"),
                     it.value().mid(kSegment, kSegment));
            QCOMPARE(run("tovrin", {"--verify", info}).status, 0);
        }
    }

    // A set with digests beside another set's index (and volumes) of the
    // same name: the digests judge the segments, and --verify says that the
    // recovery files are another set's, whether the other set's pieces have
    // other sizes or the same (then their first 16 KiB tell). An intact set
    // verifies with exit 0 and joins; a damaged one is not called
    // repairable, and nothing is rebuilt from the other set's files.
    void besideAnotherSetsRecoveryFiles_data()
    {
        QTest::addColumn<int>("otherSize");
        QTest::addColumn<bool>("volumesToo");
        QTest::addColumn<bool>("damaged"); // a.002 flipped
        QTest::newRow("other sizes, the index") << 500000 << false << false;
        QTest::newRow("other sizes, with volumes") << 260000 << true << false;
        QTest::newRow("the same sizes, with volumes") << 350000 << true << false;
        QTest::newRow("other sizes, damaged") << 260000 << true << true;
        QTest::newRow("the same sizes, damaged") << 350000 << true << true;
    }
    void besideAnotherSetsRecoveryFiles()
    {
        QFETCH(int, otherSize);
        QFETCH(bool, volumesToo);
        QFETCH(bool, damaged);
        QTemporaryDir dir;
        const QString set = dir.filePath("set");
        const QString other = dir.filePath("other");
        const QString out = dir.filePath("out");
        QDir().mkpath(out);
        const QByteArray bytes = testfiles::pattern(350000, 7);
        QVERIFY(split(dir.path(), "a.bin", bytes, set, true, 0));
        QVERIFY(split(dir.path(), "a.bin", testfiles::pattern(otherSize, 8), other, true, 2));
        QVERIFY(copyOver(other + "/a.par2", set + "/a.par2"));
        if (volumesToo) {
            for (const char* name : {"a.vol0+1.par2", "a.vol1+1.par2"})
                QVERIFY(copyOver(other + "/" + name, set + "/" + name));
        }
        if (damaged)
            QVERIFY(fx::damage(set + "/a.002", "flip"));
        const QMap<QString, QByteArray> before = snapshot(set);

        const Run verify = run("tovrin", {"--verify", set + "/a.kdl"});
        QCOMPARE(verify.status, damaged ? 1 : 0);
        const QString segments = damaged
                                     ? "a.000: OK\na.001: OK\na.002: damaged\na.003: OK\n"
                                     : "a.000: OK\na.001: OK\na.002: OK\na.003: OK\na.bin: OK\n";
        QVERIFY2(verify.out.startsWith(segments), qPrintable(verify.out));
        QVERIFY2(verify.out.endsWith("a.par2: the recovery files beside the set belong to another "
                                     "set: they are not used.\n"),
                 qPrintable(verify.out));

        const Run join = run("tovrin", {"--join", set + "/a.kdl", "--to", out, "--quiet"});
        QCOMPARE(join.out, QString());
        if (damaged) {
            QCOMPARE(join.status, 1);
            QCOMPARE(entries(out), QStringList());
        } else {
            QVERIFY2(join.status == 0, qPrintable(join.err));
            QCOMPARE(testfiles::read(out + "/a.bin"), bytes);
        }

        const Run repair = run("tovrin", {"--repair", set + "/a.kdl"});
        QCOMPARE(snapshot(set), before);
        if (repair.status == 0) {
            QVERIFY(!damaged);
            QCOMPARE(repair.out, QString("The set is whole: every segment is good.\n"));
        } else {
            QCOMPARE(repair.status, 1);
            QVERIFY2(repair.err.contains("belong to another set: nothing can be rebuilt."),
                     qPrintable(repair.err));
        }
    }

    // Recovery files made to keep a run busy, in a set with one damaged
    // byte: a main packet whose slice size is 2^62 (the set ID signed again
    // to fit), a 40 GB sparse file under a volume's name, and one that
    // starts with a packet header claiming all of it (whose checksum takes
    // reading it all). Every run ends by itself or on SIGTERM or SIGINT well
    // within 5 s, with a non-zero exit status, and writes nothing.
    void busyRecoveryFilesStop_data()
    {
        QTest::addColumn<QString>("forgery");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("signal");
        for (const QString forgery :
             {"slice size 2^62", "40 GB sparse volume", "40 GB packet in a volume"}) {
            for (const QString command : {"--verify", "--join", "--repair"}) {
                for (const int signal : {SIGTERM, SIGINT}) {
                    const QString row =
                        forgery + ", " + command + (signal == SIGTERM ? ", SIGTERM" : ", SIGINT");
                    QTest::newRow(qPrintable(row)) << forgery << command << signal;
                }
            }
        }
    }
    void busyRecoveryFilesStop()
    {
        QFETCH(QString, forgery);
        QFETCH(QString, command);
        QFETCH(int, signal);
        QTemporaryDir dir;
        const QString set = dir.filePath("set");
        const QString out = dir.filePath("out");
        QDir().mkpath(out);
        QVERIFY(split(dir.path(), "a.bin", testfiles::pattern(350000, 9), set, true, 1));
        if (forgery == "slice size 2^62") {
            QVERIFY(
                fx::forgePackets(recoveryFiles(set), [](const QByteArray& type, QByteArray& body) {
                    if (type != fx::mainType())
                        return;
                    const quint64 size = quint64(1) << 62;
                    for (int k = 0; k < 8; ++k)
                        body[k] = char((size >> (8 * k)) & 0xff);
                }));
        } else {
            // Sparse: the zeros cost no disk. The packet's header, when
            // there, claims a recovery slice that fills the whole file.
            const qint64 size = qint64(40) * 1000 * 1000 * 1000;
            const QString volume = set + "/a.vol0+1.par2";
            const QByteArray head = testfiles::read(volume).left(64);
            QVERIFY(QFile::remove(volume));
            QFile sparse(volume);
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            QVERIFY(sparse.resize(size));
            if (forgery == "40 GB packet in a volume") {
                QByteArray header = head;
                for (int k = 0; k < 8; ++k)
                    header[8 + k] = char((quint64(size) >> (8 * k)) & 0xff);
                QVERIFY(sparse.write(header) == 64);
            }
            sparse.close();
        }
        QVERIFY(fx::damage(set + "/a.001", "flip"));
        const QMap<QString, QByteArray> before = snapshot(set);

        QStringList args{command, set + "/a.kdl"};
        if (command == "--join")
            args << "--to" << out << "--quiet";
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", m_config.path());
        p.setProcessEnvironment(env);
        p.start(TOVRIN_PATH, args);
        QVERIFY(p.waitForStarted(10000));
        p.closeWriteChannel();
        // Half a second into the run, if it is still going, it is told to
        // stop; then it has 5 s.
        bool ended = p.waitForFinished(500);
        if (!ended && p.state() == QProcess::Running && p.processId() > 0) {
            ::kill(pid_t(p.processId()), signal);
            ended = p.waitForFinished(5000);
        }
        if (!ended) {
            p.kill();
            p.waitForFinished(10000);
        }
        QVERIFY2(ended, "the run did not stop within 5 s");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY(p.exitCode() != 0);
        QCOMPARE(snapshot(set), before);
        QCOMPARE(entries(out), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestRecoveryOtherSets)
#include "test_recovery_other_sets.moc"
