// Faults while a split set is put in place, and runs on one set at once:
// real program runs with failures injected at chosen system calls (the
// pellam_faults library, loaded with LD_PRELOAD).
#include "support/ProgramRun.h"
#include "support/TestFiles.h"

#include <QtTest>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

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

// Every entry under `folder`, its path below it with what it holds: a file's
// bytes, a link's target, "<folder>" for a folder.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo entry(path);
        const QString name = QDir(folder).relativeFilePath(path);
        if (entry.isSymLink())
            found.insert(name, "-> " + QFile::encodeName(entry.symLinkTarget()));
        else if (entry.isDir())
            found.insert(name, "<folder>");
        else
            found.insert(name, testfiles::read(path));
    }
    return found;
}

// "<device> <inode>" of the entry at `path`, as a placement record writes it.
QByteArray identityText(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "0 0";
    return QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino));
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

    // A record beside a set that its placement did not write: names of
    // another set, of the user's files, of another letter case, leading out
    // of the folder, or no record at all. A check, a join and a split of the
    // set each refuse it, naming it, and nothing in the folder or beside it
    // changes. (A genuine record of a killed run is acted on: see
    // faultWhilePlacing.)
    void plantedRecordIsRefused_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("record"); // "{x}": the device and inode of sets/x
        QTest::addColumn<QString>("why");
        const struct
        {
            const char* name;
            QByteArray record;
            const char* why;
        } records[] = {
            {"another set's segment", "segment b.000 b.000.tmp-abcdef {b.000}\n",
             "does not belong"},
            {"a temporary name that is another set's segment", "segment a.000 b.000 {b.000}\n",
             "does not belong"},
            {"an aside entry over a user's file",
             "aside notes.txt planted.old-abcdef {planted.old-abcdef}\n", "does not belong"},
            {"an aside entry from a user's file", "aside a.001 notes.txt {notes.txt}\n",
             "does not belong"},
            {"the info files of two sets",
             "segment a.kdl a.kdl.tmp-abcdef {a.kdl}\nsegment b.kdl b.kdl.tmp-abcdef {b.kdl}\n",
             "does not belong"},
            {"another set's info file as this set's", "info b.kdl b.kdl.tmp-abcdef {b.kdl}\n",
             "does not belong"},
            {"a name ..", "segment .. a.000.tmp-abcdef {a.000}\n", "does not belong"},
            {"a name out of the folder",
             "segment %2E%2E%2Fvictim.bin victim.bin.tmp-abcdef {../victim.bin}\n",
             "does not belong"},
            {"a name of another letter case", "segment A.000 A.000.tmp-abcdef {A.000}\n",
             "does not belong"},
            {"the set's own segment, under another info file",
             "segment a.000 a.000.tmp-abcdef {a.000}\ninfo a.kdl a.kdl.tmp-abcdef "
             "{planted.old-abcdef}\n",
             "does not belong"},
            {"the set's own segment, without a new info file",
             "segment a.001 a.001.tmp-abcdef {a.001}\n", "does not belong"},
            {"not a record", "segment a.000\x01\x02 junk\n", "cannot be read"},
            {"a folder under the record's name", "<folder>", "cannot be read"},
        };
        for (const auto& r : records)
            for (const char* program : {"verify", "join", "split"})
                QTest::addRow("%s, then %s", r.name, program) << program << r.record << r.why;
    }
    void plantedRecordIsRefused()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, record);
        QFETCH(QString, why);
        QTemporaryDir dir;
        QTemporaryDir out;
        const QString sets = dir.filePath("sets");
        QDir().mkpath(sets);
        const QByteArray a = testfiles::pattern(250 * 1024, 11);
        QVERIFY(testfiles::write(dir.filePath("a.bin"), a));
        QVERIFY(testfiles::write(dir.filePath("b.bin"), testfiles::pattern(150 * 1024, 12)));
        for (const char* name : {"a.bin", "b.bin"})
            QCOMPARE(run(KARDEL_PATH,
                         {"--split", dir.filePath(name), "--to", sets, "--segment-size", "100",
                          "--quiet"},
                         m_config.path())
                         .status,
                     0);
        QVERIFY(testfiles::write(sets + "/notes.txt", "the user's notes\n"));
        QVERIFY(testfiles::write(sets + "/A.000", "the user's file of another case\n"));
        QVERIFY(testfiles::write(sets + "/planted.old-abcdef", "planted\n"));
        QVERIFY(testfiles::write(dir.filePath("victim.bin"), "beside the folder\n"));

        const QString journal = sets + "/a.kdl.journal";
        if (record == "<folder>") {
            QVERIFY(QDir().mkdir(journal));
        } else {
            QByteArray text = "pellam set placement 1\n" + record;
            static const QRegularExpression id(QStringLiteral("\\{([^}]+)\\}"));
            for (const QRegularExpressionMatch& m : id.globalMatch(QString::fromLatin1(text)))
                text.replace(m.captured(0).toLatin1(), identityText(sets + "/" + m.captured(1)));
            QVERIFY(testfiles::write(journal, text));
        }
        const QMap<QString, QByteArray> before = snapshot(dir.path());

        Run r;
        if (program == "verify")
            r = run(TOVRIN_PATH, {"--verify", sets + "/a.kdl"}, m_config.path());
        else if (program == "join")
            r = run(TOVRIN_PATH, {"--join", sets + "/a.kdl", "--to", out.path(), "--quiet"},
                    m_config.path());
        else
            r = run(
                KARDEL_PATH,
                {"--split", dir.filePath("a.bin"), "--to", sets, "--segment-size", "50", "--quiet"},
                m_config.path());
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("The record " + journal + " of an earlier run " + why),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains("Remove it, or move it away, to go on."), qPrintable(r.err));
        QCOMPARE(snapshot(dir.path()), before);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        // Moved away, the set is the user's again.
        QVERIFY(record == "<folder>" ? QDir().rmdir(journal) : QFile::remove(journal));
        QCOMPARE(run(TOVRIN_PATH, {"--join", sets + "/a.kdl", "--to", out.path(), "--quiet"},
                     m_config.path())
                     .status,
                 0);
        QCOMPARE(testfiles::read(out.filePath("a.bin")), a);
        QCOMPARE(testfiles::read(sets + "/b.000").size(), 100 * 1024);
    }

    // Where the folder's file system keeps no locks (flock() answers
    // ENOLCK), a killed split's record is still dealt with by the next
    // check, join or split of the set, which warns that the folder cannot be
    // locked; nothing is left aside.
    void noLockFolder_data()
    {
        QTest::addColumn<QString>("killedAt");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("newSet"); // the killed split's set is the one in place
        QTest::newRow("killed as a new segment takes its name, then a join")
            << "rename:/data.002=kill"
            << "join" << false;
        QTest::newRow("killed as a new segment takes its name, then a check")
            << "rename:/data.002=kill"
            << "verify" << false;
        QTest::newRow("killed as a new segment takes its name, then a split")
            << "rename:/data.002=kill"
            << "split" << false;
        QTest::newRow("killed while the older files are cleared away, then a join")
            << "fsync:@dir#3=kill"
            << "join" << true;
    }
    void noLockFolder()
    {
        QFETCH(QString, killedAt);
        QFETCH(QString, next);
        QFETCH(bool, newSet);
        const QString noLocks = QStringLiteral("flock:data.kdl.lock=ENOLCK");
        QTemporaryDir dir;
        const QString source = dir.filePath("data.bin");
        const QString sets = dir.filePath("sets");
        const QString info = sets + "/data.kdl";
        QDir().mkpath(sets);
        const QByteArray older = testfiles::pattern(300 * 1024 + 17, 21);
        const QByteArray newer = testfiles::pattern(800 * 1024 + 5, 22);
        const QByteArray third = testfiles::pattern(120 * 1024, 23);
        const QStringList split = {"--split",        source, "--to",      sets,
                                   "--segment-size", "100",  "--digests", "--quiet"};
        QVERIFY(testfiles::write(source, older));
        QCOMPARE(run(KARDEL_PATH, split, m_config.path(), noLocks).status, 0);
        QVERIFY(testfiles::write(source, newer));
        QCOMPARE(run(KARDEL_PATH, split, m_config.path(), noLocks + ";" + killedAt).status, -1);
        QVERIFY(QFileInfo::exists(info + ".journal"));
        // Without a lock, a temporary file changed after the run began may
        // be another run's, under way: it stays. An older one goes.
        const auto plant = [&](const QString& name, qint64 secs) {
            QFile file(sets + "/" + name);
            return file.open(QIODevice::WriteOnly) && file.write("x") == 1 && file.flush() &&
                   file.setFileTime(QDateTime::currentDateTime().addSecs(secs),
                                    QFileDevice::FileModificationTime);
        };
        QVERIFY(plant("data.000.tmp-recent", 3600));
        QVERIFY(plant("data.000.tmp-oldone", -3600));

        Run r;
        QByteArray expected = newSet ? newer : older;
        if (next == "join") {
            QDir().mkpath(dir.filePath("out"));
            r = run(TOVRIN_PATH, {"--join", info, "--to", dir.filePath("out"), "--quiet"},
                    m_config.path(), noLocks);
            QCOMPARE(testfiles::read(dir.filePath("out/data.bin")), expected);
        } else if (next == "verify") {
            r = run(TOVRIN_PATH, {"--verify", info}, m_config.path(), noLocks);
        } else {
            QVERIFY(testfiles::write(source, third));
            r = run(KARDEL_PATH, split, m_config.path(), noLocks);
            expected = third;
        }
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.contains("cannot be locked"), qPrintable(r.err));
        QVERIFY2(r.err.trimmed().count('\n') == 0, qPrintable(r.err));
        // A check clears nothing away; a join or a split that ended well does.
        QStringList left = leftovers(sets);
        left.sort();
        const QStringList stay = next == "verify"
                                     ? QStringList{"data.000.tmp-oldone", "data.000.tmp-recent"}
                                     : QStringList{"data.000.tmp-recent"};
        QCOMPARE(left, stay);
        QCOMPARE(join(info, dir.filePath("check")), expected);
    }

    // A lock file that this user may not write (another user's): the run
    // locks it read-only, so a run of one user keeps out a run of another,
    // whichever made the lock file; one that this user may not even read
    // makes the run refuse. Needs root, to run a program as nobody.
    void anotherUsersLock_data()
    {
        QTest::addColumn<QString>("holder"); // whose split holds the set: root, nobody, none
        QTest::addColumn<int>("lockMode");   // of the lock file a run of root's left; -1: none
        QTest::newRow("root's split holds it, nobody's split waits") << "root" << -1;
        QTest::newRow("nobody's split holds root's lock file, root's split waits")
            << "nobody" << 0444;
        QTest::newRow("nobody may not even read root's lock file") << "none" << 0;
    }
    void anotherUsersLock()
    {
        QFETCH(QString, holder);
        QFETCH(int, lockMode);
        if (::geteuid() != 0)
            QSKIP("runs a program as another user, which needs root");
        const struct passwd* nobody = ::getpwnam("nobody");
        if (!nobody)
            QSKIP("no user nobody");
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        QTemporaryDir dir;
        const QString sets = dir.filePath("sets");
        const QString config = dir.filePath("config");
        const QString info = sets + "/data.kdl";
        for (const QString& folder : {sets, config, dir.filePath("a"), dir.filePath("b")})
            QVERIFY(QDir().mkpath(folder));
        for (const QString& folder : {dir.path(), sets, config})
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        const QByteArray first = testfiles::pattern(300 * 1024, 31);
        QVERIFY(testfiles::write(dir.filePath("a/data.bin"), first));
        QVERIFY(testfiles::write(dir.filePath("b/data.bin"), testfiles::pattern(200 * 1024, 32)));
        for (const QString& path : {dir.filePath("a/data.bin"), dir.filePath("b/data.bin")})
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        if (lockMode >= 0) {
            QVERIFY(testfiles::write(info + ".lock", ""));
            QCOMPARE(::chmod(QFile::encodeName(info + ".lock").constData(), mode_t(lockMode)), 0);
        }
        const auto asNobody = [uid, gid] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(127);
        };
        {
            // A build folder that only its owner may enter cannot be run from.
            QProcess probe;
            probe.setProcessEnvironment(environment(config, "rename:/none=EIO"));
            probe.setChildProcessModifier(asNobody);
            probe.start(KARDEL_PATH, {"--version"});
            const Run r = finish(probe);
            if (r.status != 0 || r.err.contains("preload"))
                QSKIP("nobody cannot run the programs of this build");
        }

        QProcess holding;
        if (holder != "none") {
            holding.setProcessEnvironment(environment(config, "rename:/data.kdl=stop"));
            if (holder == "nobody")
                holding.setChildProcessModifier(asNobody);
            holding.start(KARDEL_PATH, {"--split", dir.filePath("a/data.bin"), "--to", sets,
                                        "--segment-size", "100", "--quiet"});
            holding.closeWriteChannel();
            QVERIFY(waitUntilStopped(holding));
        }

        QProcess contender;
        contender.setProcessEnvironment(environment(config, QString()));
        if (holder != "nobody")
            contender.setChildProcessModifier(asNobody);
        contender.start(KARDEL_PATH, {"--split", dir.filePath("b/data.bin"), "--to", sets,
                                      "--segment-size", "100", "--quiet"});
        contender.closeWriteChannel();
        const Run refused = finish(contender);
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains("Another split, join or check is using the set"),
                 qPrintable(refused.err));
        if (holder == "none") {
            QVERIFY(!QFileInfo::exists(info));
            return;
        }

        ::kill(pid_t(holding.processId()), SIGCONT);
        QCOMPARE(finish(holding).status, 0);
        QCOMPARE(join(info, dir.filePath("out")), first);
    }

    // Killed splits leave temporary files (and, killed as the record was
    // written, that record's own): the next split or join of the set that
    // succeeds clears them away, after its own work is done. Names that are
    // not the set's temporary or aside forms stay.
    void leftoversOfKilledSplitsCleared_data()
    {
        QTest::addColumn<QString>("killedAt");
        QTest::addColumn<int>("recovery");
        QTest::addColumn<QString>("next");
        const struct
        {
            const char* name;
            const char* faults;
            int recovery;
        } kills[] = {
            {"killed while writing the segments", "fsync:data.002.tmp#1=kill", 0},
            {"killed while writing a set with recovery data", "fsync:data.002.tmp#1=kill", 2},
            {"killed as its record is written", "fsync:data.kdl.journal.tmp=kill", 0},
            {"killed as its record with recovery data is written",
             "fsync:data.kdl.journal.tmp=kill", 2},
            {"killed as a new segment takes its name", "rename:/data.003=kill", 2},
        };
        for (const auto& k : kills)
            for (const char* next : {"split", "join"})
                QTest::addRow("%s, then a %s", k.name, next) << k.faults << k.recovery << next;
    }
    void leftoversOfKilledSplitsCleared()
    {
        QFETCH(QString, killedAt);
        QFETCH(int, recovery);
        QFETCH(QString, next);
        QTemporaryDir dir;
        const QString source = dir.filePath("data.bin");
        const QString sets = dir.filePath("sets");
        const QString info = sets + "/data.kdl";
        QDir().mkpath(sets);
        const QByteArray older = testfiles::pattern(300 * 1024 + 17, 41);
        QStringList split = {"--split", source, "--to", sets, "--segment-size", "100", "--quiet"};
        if (recovery > 0)
            split << "--recovery" << QString::number(recovery);
        QVERIFY(testfiles::write(source, older));
        QCOMPARE(run(KARDEL_PATH, split, m_config.path()).status, 0);
        // Near the set's temporary names, but not of them.
        const QStringList others = {"data.000.tmp-abc",     "data.000.tmp-ABCDEF",
                                    "Data.000.tmp-abcdef",  "other.000.tmp-abcdef",
                                    "notes.txt.old-abcdef", "data.bin.tmp-abcdef",
                                    "data.0001.tmp-abcdef", "data.kdlx.old-abcdef"};
        for (const QString& name : others)
            QVERIFY(testfiles::write(sets + "/" + name, name.toUtf8()));
        QVERIFY(QFile::link("data.000", sets + "/data.001.tmp-linked"));
        QStringList kept = others + QStringList{"data.001.tmp-linked"};
        kept.sort();

        for (int seed = 42; seed < 44; ++seed) {
            QVERIFY(testfiles::write(source, testfiles::pattern(700 * 1024 + seed, quint32(seed))));
            QCOMPARE(run(KARDEL_PATH, split, m_config.path(), killedAt).status, -1);
        }
        QVERIFY(leftovers(sets).size() > kept.size());

        QByteArray expected = older;
        if (next == "split") {
            expected = testfiles::pattern(500 * 1024, 45);
            QVERIFY(testfiles::write(source, expected));
            const Run r = run(KARDEL_PATH, split, m_config.path());
            QCOMPARE(r.status, 0);
        } else {
            QCOMPARE(join(info, dir.filePath("out")), older);
        }
        QStringList left = leftovers(sets);
        left.sort();
        QCOMPARE(left, kept);
        for (const QString& name : others)
            QCOMPARE(testfiles::read(sets + "/" + name), name.toUtf8());
        QCOMPARE(join(info, dir.filePath("check")), expected);
        if (recovery > 0)
            QCOMPARE(run(TOVRIN_PATH, {"--verify", info}, m_config.path()).status, 0);
    }

    // A leftover of an earlier run that cannot be removed: the split or join
    // says so and ends with status 1; its set, or its joined file, stays
    // whole under its name.
    void leftoverNotRemovable_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("a split") << "split";
        QTest::newRow("a join") << "join";
    }
    void leftoverNotRemovable()
    {
        QFETCH(QString, program);
        QTemporaryDir dir;
        const QString source = dir.filePath("data.bin");
        const QString sets = dir.filePath("sets");
        const QString out = dir.filePath("out");
        QDir().mkpath(sets);
        QDir().mkpath(out);
        const QStringList split = {"--split",        source, "--to",   sets,
                                   "--segment-size", "100",  "--quiet"};
        QByteArray bytes = testfiles::pattern(250 * 1024, 71);
        QVERIFY(testfiles::write(source, bytes));
        QCOMPARE(run(KARDEL_PATH, split, m_config.path()).status, 0);
        QVERIFY(testfiles::write(sets + "/data.001.tmp-abcdef", "left by a killed run"));

        const QString faults = "unlink:/data.001.tmp-abcdef=EIO";
        Run r;
        if (program == "split") {
            bytes = testfiles::pattern(350 * 1024, 72);
            QVERIFY(testfiles::write(source, bytes));
            r = run(KARDEL_PATH, split, m_config.path(), faults);
        } else {
            r = run(TOVRIN_PATH, {"--join", sets + "/data.kdl", "--to", out, "--quiet"},
                    m_config.path(), faults);
            QCOMPARE(testfiles::read(out + "/data.bin"), bytes);
        }
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("A file that an earlier run left could not be removed"),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains(sets + "/data.001.tmp-abcdef"), qPrintable(r.err));
        QVERIFY(QFileInfo::exists(sets + "/data.001.tmp-abcdef"));
        QCOMPARE(join(sets + "/data.kdl", dir.filePath("check")), bytes);
    }

    // A join that rebuilt a lost segment and cannot remove the rebuilt
    // temporary file says so and ends with status 1; the joined file is
    // whole and keeps its name.
    void rebuiltTemporaryNotRemoved()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("data.bin");
        const QString sets = dir.filePath("sets");
        const QString out = dir.filePath("out");
        QDir().mkpath(sets);
        QDir().mkpath(out);
        const QByteArray bytes = testfiles::pattern(300 * 1024 + 3, 51);
        QVERIFY(testfiles::write(source, bytes));
        QCOMPARE(run(KARDEL_PATH,
                     {"--split", source, "--to", sets, "--segment-size", "100", "--recovery", "1",
                      "--quiet"},
                     m_config.path())
                     .status,
                 0);
        QVERIFY(QFile::remove(sets + "/data.001"));
        const Run r = run(TOVRIN_PATH, {"--join", sets + "/data.kdl", "--to", out, "--quiet"},
                          m_config.path(), "unlink:/data.001.tmp-=EIO");
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("The temporary file of a rebuilt segment could not be removed"),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains("The joined file is complete and has its name"), qPrintable(r.err));
        QCOMPARE(testfiles::read(out + "/data.bin"), bytes);
    }

    // Killed at each step of putting a new set in place over an older one,
    // the folder never shows the older info file over new segments: the
    // older info file is moved aside before any new segment takes its name.
    void olderInfoFileMovedAsideFirst_data()
    {
        QTest::addColumn<QString>("killedAt");
        QTest::newRow("as the first new segment takes its name") << "rename:/data.000=kill";
        QTest::newRow("as a later new segment takes its name") << "rename:/data.003=kill";
        QTest::newRow("as the folder is synced") << "fsync:@dir#2=kill";
        QTest::newRow("as the new info file takes its name") << "rename:/data.kdl=kill";
    }
    void olderInfoFileMovedAsideFirst()
    {
        QFETCH(QString, killedAt);
        QTemporaryDir dir;
        const QString source = dir.filePath("data.bin");
        const QString sets = dir.filePath("sets");
        QDir().mkpath(sets);
        const QStringList split = {"--split",        source, "--to",   sets,
                                   "--segment-size", "100",  "--quiet"};
        QVERIFY(testfiles::write(source, testfiles::pattern(300 * 1024 + 17, 61)));
        QCOMPARE(run(KARDEL_PATH, split, m_config.path()).status, 0);
        const QMap<QString, QByteArray> older = snapshot(sets);
        QVERIFY(testfiles::write(source, testfiles::pattern(800 * 1024 + 5, 62)));
        QCOMPARE(run(KARDEL_PATH, split, m_config.path(), killedAt).status, -1);

        const QMap<QString, QByteArray> now = snapshot(sets);
        if (now.contains("data.kdl")) {
            // Only the older set, whole, may show under its info file.
            QCOMPARE(now.value("data.kdl"), older.value("data.kdl"));
            for (auto it = older.cbegin(); it != older.cend(); ++it)
                QVERIFY2(now.value(it.key()) == it.value(), qPrintable(it.key()));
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
