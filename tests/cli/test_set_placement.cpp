// Faults while a split set is put in place, and runs on one set at once:
// real program runs with failures injected at chosen system calls (the
// pellam_faults library, loaded with LD_PRELOAD).
#include "TestFiles.h"

#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

struct Run
{
    int status = -1; // -1: killed or crashed
    QString err;
};

QProcessEnvironment environment(const QString& config, const QString& faults)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config);
    if (!faults.isEmpty()) {
        env.insert("LD_PRELOAD", FAULTS_LIBRARY);
        env.insert("PELLAM_FAULTS", faults);
    }
    return env;
}

Run finish(QProcess& p)
{
    Run r;
    if (!p.waitForFinished(120000))
        return r;
    if (p.exitStatus() == QProcess::NormalExit)
        r.status = p.exitCode();
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

Run run(const QString& program, const QStringList& args, const QString& config,
        const QString& faults = QString())
{
    QProcess p;
    p.setProcessEnvironment(environment(config, faults));
    p.start(program, args);
    p.closeWriteChannel();
    return finish(p);
}

// Whether the process stopped itself (SIGSTOP) within a minute.
bool waitUntilStopped(QProcess& p)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(p.processId()));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        stat.close();
        const qsizetype paren = text.lastIndexOf(')');
        if (paren > 0 && text.mid(paren + 2, 1) == "T")
            return true;
        if (p.waitForFinished(20))
            return false;
    }
    return false;
}

// Names in `folder` that a finished run must not leave behind.
QStringList leftovers(const QString& folder)
{
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (name.contains(".tmp-") || name.contains(".old-") || name.endsWith(".journal") ||
            name.endsWith(".lock"))
            found << name;
    }
    return found;
}

} // namespace

class TestSetPlacement : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;

    QByteArray join(const QString& info, const QString& out)
    {
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        const Run r = run(TOVRIN_PATH, {"--join", info, "--to", out, "--quiet"}, m_config.path());
        if (r.status != 0)
            qWarning() << "join:" << r.status << r.err;
        return r.status == 0 ? testfiles::read(out + "/data.bin") : QByteArray("join failed");
    }

private slots:
    // A second split of the same name fails, or is killed, at each step of
    // putting its set in place: afterwards the older set joins byte for
    // byte, or the new set does, and nothing of the runs is left over. A
    // killed run's remains are dealt with by the next run on the set (here
    // the join).
    void faultWhilePlacing_data()
    {
        QTest::addColumn<QString>("faults");
        QTest::addColumn<QString>("flush");
        QTest::addColumn<QString>("folderAt");
        QTest::addColumn<QString>("message");     // empty: the run is killed
        QTest::addColumn<bool>("newSet");         // which set joins afterwards
        QTest::addColumn<bool>("leftForNextRun"); // the older set is put back by the join

        QTest::newRow("a folder at a new segment's name")
            << ""
            << "block"
            << "data.006"
            << "a folder has the name" << false << false;
        QTest::newRow("a new segment's rename fails")
            << "rename:/data.001#1=EIO"
            << "block"
            << ""
            << "Could not give the segment file its name" << false << false;
        QTest::newRow("the info file's rename fails")
            << "rename:/data.kdl#1=EIO"
            << "block"
            << ""
            << "Could not give the info file its name" << false << false;
        QTest::newRow("the older segment cannot be put back either")
            << "rename:/data.001=EIO"
            << "block"
            << ""
            << "could not be put back yet" << false << true;
        QTest::newRow("the folder sync fails") << "fsync:@dir#2=EIO"
                                               << "block"
                                               << ""
                                               << "Could not sync the folder" << false << false;
        QTest::newRow("a block's sync fails")
            << "fsync:data.001.tmp#2=EIO"
            << "block"
            << ""
            << "Error writing to segment file" << false << false;
        QTest::newRow("a background sync fails")
            << "fsync:data.002.tmp=EIO"
            << "segment"
            << ""
            << "Error writing to segment file" << false << false;
        QTest::newRow("killed once its record is written") << "fsync:@dir#1=kill"
                                                           << "block"
                                                           << ""
                                                           << "" << false << true;
        QTest::newRow("killed as a new segment takes its name") << "rename:/data.004=kill"
                                                                << "block"
                                                                << ""
                                                                << "" << false << true;
        QTest::newRow("killed as the info file takes its name") << "rename:/data.kdl=kill"
                                                                << "segment"
                                                                << ""
                                                                << "" << false << true;
        QTest::newRow("killed while the older files are cleared away") << "fsync:@dir#3=kill"
                                                                       << "block"
                                                                       << ""
                                                                       << "" << true << true;
    }
    void faultWhilePlacing()
    {
        QFETCH(QString, faults);
        QFETCH(QString, flush);
        QFETCH(QString, folderAt);
        QFETCH(QString, message);
        QFETCH(bool, newSet);
        QFETCH(bool, leftForNextRun);

        QTemporaryDir dir;
        const QString source = dir.filePath("data.bin");
        const QString sets = dir.filePath("sets");
        const QString info = sets + "/data.kdl";
        QDir().mkpath(sets);
        const QByteArray older = testfiles::pattern(300 * 1024 + 17, 1);
        const QByteArray newer = testfiles::pattern(800 * 1024 + 5, 2);
        QVERIFY(testfiles::write(source, older));
        QCOMPARE(
            run(KARDEL_PATH,
                {"--split", source, "--to", sets, "--segment-size", "100", "--digests", "--quiet"},
                m_config.path())
                .status,
            0);
        if (!folderAt.isEmpty())
            QVERIFY(QDir(sets).mkdir(folderAt));

        QVERIFY(testfiles::write(source, newer));
        const Run second = run(KARDEL_PATH,
                               {"--split", source, "--to", sets, "--segment-size", "100",
                                "--digests", "--flush", flush, "--quiet"},
                               m_config.path(), faults);
        if (message.isEmpty()) {
            QCOMPARE(second.status, -1);
        } else {
            QCOMPARE(second.status, 1);
            QVERIFY2(second.err.contains(message), qPrintable(second.err));
        }
        QCOMPARE(leftovers(sets).isEmpty(), !leftForNextRun);

        QCOMPARE(join(info, dir.filePath("out")), newSet ? newer : older);
        QCOMPARE(leftovers(sets), QStringList());
        // The set that joins is whole: its check passes too.
        QCOMPARE(run(TOVRIN_PATH, {"--verify", info}, m_config.path()).status, 0);
    }

    // A termination signal while the split waits for its last segments to
    // reach a slow medium: the split stops there, the older set stays.
    void signalWhileWaitingForTheMedium()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("data.bin");
        const QString sets = dir.filePath("sets");
        QDir().mkpath(sets);
        const QByteArray older = testfiles::pattern(150 * 1024, 9);
        QVERIFY(testfiles::write(source, older));
        QCOMPARE(run(KARDEL_PATH, {"--split", source, "--to", sets, "--segment-size", "100"},
                     m_config.path())
                     .status,
                 0);
        QVERIFY(testfiles::write(source, testfiles::pattern(250 * 1024, 10)));

        QProcess split;
        split.setProcessEnvironment(environment(m_config.path(), "fsync:data.001.tmp=slow"));
        split.start(KARDEL_PATH, {"--split", source, "--to", sets, "--segment-size", "100",
                                  "--flush", "segment", "--quiet"});
        split.closeWriteChannel();
        // The copy is done in a moment; the sync of segment 001 takes seconds.
        QElapsedTimer timer;
        timer.start();
        const auto lastWritten = [&] {
            return !QDir(sets).entryList({"data.002.tmp-*"}, QDir::Files).isEmpty();
        };
        while (!lastWritten() && timer.elapsed() < 30000 && !split.waitForFinished(10)) {
        }
        QVERIFY(lastWritten());
        QTest::qWait(500);
        ::kill(pid_t(split.processId()), SIGTERM);
        const Run r = finish(split);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("Split interrupted."), qPrintable(r.err));
        QCOMPARE(join(sets + "/data.kdl", dir.filePath("out")), older);
        QCOMPARE(leftovers(sets), QStringList());
    }

    // A joined file whose data cannot be put on the device never gets its
    // name: with block flushes, each block is synced before the next is read
    // (the second sync is a block's, not the file's end); with segment
    // flushes, the background sync is waited for before the rename.
    void joinSyncFails_data()
    {
        QTest::addColumn<QString>("flush");
        QTest::addColumn<QString>("faults");
        QTest::newRow("a block's sync") << "block" << "fsync:data.bin.tmp#2=EIO";
        QTest::newRow("the background sync") << "segment" << "fsync:data.bin.tmp=EIO";
    }

    void joinSyncFails()
    {
        QFETCH(QString, flush);
        QFETCH(QString, faults);
        QTemporaryDir dir;
        const QString source = dir.filePath("data.bin");
        const QString sets = dir.filePath("sets");
        const QString out = dir.filePath("out");
        QDir().mkpath(sets);
        QDir().mkpath(out);
        QVERIFY(testfiles::write(source, testfiles::pattern(300 * 1024 + 17, 3)));
        QCOMPARE(run(KARDEL_PATH, {"--split", source, "--to", sets, "--segment-size", "100"},
                     m_config.path())
                     .status,
                 0);
        const Run joined =
            run(TOVRIN_PATH,
                {"--join", sets + "/data.kdl", "--to", out, "--flush", flush, "--quiet"},
                m_config.path(), faults);
        QCOMPARE(joined.status, 1);
        QVERIFY2(joined.err.contains("Error writing to destination file"), qPrintable(joined.err));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    }

    // The join's file has its name when the folder sync after the rename
    // fails: the failure is told, and the file stays.
    void joinKeepsItsFileWhenTheFolderSyncFails()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("data.bin");
        const QString sets = dir.filePath("sets");
        const QString out = dir.filePath("out");
        QDir().mkpath(sets);
        QDir().mkpath(out);
        const QByteArray bytes = testfiles::pattern(250 * 1024, 3);
        QVERIFY(testfiles::write(source, bytes));
        QCOMPARE(run(KARDEL_PATH, {"--split", source, "--to", sets, "--segment-size", "100"},
                     m_config.path())
                     .status,
                 0);
        const Run r = run(TOVRIN_PATH, {"--join", sets + "/data.kdl", "--to", out, "--quiet"},
                          m_config.path(), "fsync:@dir=EIO");
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("complete and has its name"), qPrintable(r.err));
        QCOMPARE(testfiles::read(out + "/data.bin"), bytes);
        QCOMPARE(leftovers(out), QStringList());
    }

    // While a split puts its set in place, a second split of another file of
    // the same name into the same folder, and a join of that set, are
    // refused; the first split then ends well and its set joins.
    void oneRunAtATimeOnASet()
    {
        QTemporaryDir dir;
        const QString sets = dir.filePath("sets");
        const QString info = sets + "/data.kdl";
        QDir().mkpath(sets);
        QDir().mkpath(dir.filePath("a"));
        QDir().mkpath(dir.filePath("b"));
        const QByteArray first = testfiles::pattern(300 * 1024, 4);
        QVERIFY(testfiles::write(dir.filePath("a/data.bin"), first));
        QVERIFY(testfiles::write(dir.filePath("b/data.bin"), testfiles::pattern(200 * 1024, 5)));

        QProcess a;
        a.setProcessEnvironment(environment(m_config.path(), "rename:/data.kdl=stop"));
        a.start(KARDEL_PATH, {"--split", dir.filePath("a/data.bin"), "--to", sets, "--segment-size",
                              "100", "--quiet"});
        a.closeWriteChannel();
        QVERIFY(waitUntilStopped(a));

        const Run b = run(KARDEL_PATH,
                          {"--split", dir.filePath("b/data.bin"), "--to", sets, "--segment-size",
                           "100", "--quiet"},
                          m_config.path());
        QCOMPARE(b.status, 1);
        QVERIFY2(b.err.contains("is using the set"), qPrintable(b.err));
        QDir().mkpath(dir.filePath("out"));
        const Run joining =
            run(TOVRIN_PATH, {"--join", info, "--to", dir.filePath("out")}, m_config.path());
        QCOMPARE(joining.status, 1);
        QVERIFY2(joining.err.contains("is using the set"), qPrintable(joining.err));

        ::kill(pid_t(a.processId()), SIGCONT);
        QCOMPARE(finish(a).status, 0);
        QCOMPARE(join(info, dir.filePath("out")), first);
        QCOMPARE(leftovers(sets), QStringList());
    }

    // What stands under the lock file's name: a lock file that a killed run
    // left is taken over; a FIFO or a link is never opened, and the split is
    // refused with it left as it was.
    void whatStandsAtTheLockName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::newRow("a lock file left by a killed run") << "file" << 0;
        QTest::newRow("a FIFO") << "fifo" << 1;
        QTest::newRow("a link to a device") << "link" << 1;
    }
    void whatStandsAtTheLockName()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QTemporaryDir dir;
        const QString source = dir.filePath("data.bin");
        const QString sets = dir.filePath("sets");
        const QString lock = sets + "/data.kdl.lock";
        QDir().mkpath(sets);
        const QByteArray bytes = testfiles::pattern(150 * 1024, 8);
        QVERIFY(testfiles::write(source, bytes));
        if (kind == "file")
            QVERIFY(testfiles::write(lock, "4242\n"));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0644), 0);
        else
            QVERIFY(QFile::link("/dev/zero", lock));

        const Run r = run(KARDEL_PATH, {"--split", source, "--to", sets, "--segment-size", "100"},
                          m_config.path());
        QCOMPARE(r.status, status);
        if (status == 0) {
            QVERIFY(!QFileInfo::exists(lock));
            QCOMPARE(join(sets + "/data.kdl", dir.filePath("out")), bytes);
        } else {
            QVERIFY2(r.err.contains("Something other than a lock file"), qPrintable(r.err));
            QCOMPARE(QFileInfo(lock).isSymLink(), kind == "link");
            QVERIFY(!QFileInfo::exists(sets + "/data.kdl"));
        }
    }

    // While a join runs, a re-split of its set is refused; a segment
    // replaced behind the join's back (not through the programs) after it
    // was read makes the join give no file.
    void joinRefusesASetThatChanged()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("data.bin");
        const QString sets = dir.filePath("sets");
        const QString out = dir.filePath("out");
        QDir().mkpath(sets);
        QDir().mkpath(out);
        QVERIFY(testfiles::write(source, testfiles::pattern(300 * 1024, 6)));
        QCOMPARE(run(KARDEL_PATH, {"--split", source, "--to", sets, "--segment-size", "100"},
                     m_config.path())
                     .status,
                 0);

        QProcess joining;
        joining.setProcessEnvironment(environment(m_config.path(), "fsync:data.bin.tmp#1=stop"));
        joining.start(TOVRIN_PATH, {"--join", sets + "/data.kdl", "--to", out, "--quiet"});
        joining.closeWriteChannel();
        QVERIFY(waitUntilStopped(joining));
        // A re-split of the set is refused while the join runs.
        const Run resplit =
            run(KARDEL_PATH, {"--split", source, "--to", sets, "--segment-size", "50", "--quiet"},
                m_config.path());
        QCOMPARE(resplit.status, 1);
        QVERIFY2(resplit.err.contains("is using the set"), qPrintable(resplit.err));
        // Segment 000 is being read: another file of the same size takes its name.
        QVERIFY(testfiles::write(sets + "/other", testfiles::pattern(100 * 1024, 7)));
        QVERIFY(QFile::remove(sets + "/data.000"));
        QVERIFY(QFile::rename(sets + "/other", sets + "/data.000"));
        ::kill(pid_t(joining.processId()), SIGCONT);

        const Run r = finish(joining);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("changed while it was being joined"), qPrintable(r.err));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSetPlacement)
#include "test_set_placement.moc"
