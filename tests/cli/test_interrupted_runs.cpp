// Real processes stopped half-way: a split killed outright, and a split or
// join interrupted by SIGINT or SIGTERM.
#include "support/TestFiles.h"

#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

// A kardel or tovrin process with its own settings folder.
struct Child
{
    QProcess process;

    Child(const QString& program, const QStringList& args, const QString& config)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config);
        process.setProcessEnvironment(env);
        process.start(program, args);
        process.waitForStarted(10000);
        process.closeWriteChannel();
    }
};

// Waits until a file whose name starts with `prefix` shows in `folder`, while
// the process runs. False when the process ended first.
bool waitForFile(Child& child, const QString& folder, const QString& prefix)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            if (name.startsWith(prefix))
                return !child.process.waitForFinished(0);
        }
        if (child.process.waitForFinished(0))
            return false;
    }
    return false;
}

QByteArray readAll(const QString& path)
{
    return testfiles::read(path);
}

} // namespace

class TestInterruptedRuns : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;

    int runToEnd(const QString& program, const QStringList& args)
    {
        Child c(program, args, m_config.path());
        if (!c.process.waitForFinished(120000))
            return -1;
        return c.process.exitStatus() == QProcess::NormalExit ? c.process.exitCode() : -1;
    }

private slots:
    // A re-split killed as it writes segment 003 leaves the older set whole:
    // it still joins to the older file.
    void killedResplitKeepsTheOlderSet()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("data.bin");
        const QString sets = dir.filePath("sets");
        QDir().mkpath(sets);
        const QByteArray older = testfiles::pattern(10 * 1024 * 1024, 1);
        QVERIFY(testfiles::write(source, older));
        QCOMPARE(runToEnd(KARDEL_PATH, {"--split", source, "--to", sets, "--segment-size", "1024"}),
                 0);
        QVERIFY(testfiles::write(source, testfiles::pattern(older.size(), 2)));

        Child split(KARDEL_PATH, {"--split", source, "--to", sets, "--segment-size", "1024"},
                    m_config.path());
        const bool caught = waitForFile(split, sets, "data.003.tmp-");
        ::kill(pid_t(split.process.processId()), SIGKILL);
        split.process.waitForFinished(10000);
        if (!caught)
            QSKIP("the split ended before it could be killed half-way");

        const QString out = dir.filePath("out");
        QDir().mkpath(out);
        QCOMPARE(runToEnd(TOVRIN_PATH, {"--join", sets + "/data.kdl", "--to", out}), 0);
        QVERIFY(readAll(out + "/data.bin") == older);
    }

    // SIGINT or SIGTERM during a split: the command line cleans up as on a
    // failure, leaving an older set as it was and nothing of its own.
    void signalledSplitCleansUp_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
    }
    void signalledSplitCleansUp()
    {
        QFETCH(int, signal);
        QTemporaryDir dir;
        const QString source = dir.filePath("data.bin");
        const QString sets = dir.filePath("sets");
        QDir().mkpath(sets);
        QVERIFY(testfiles::write(source, testfiles::pattern(3000, 1)));
        QCOMPARE(runToEnd(KARDEL_PATH, {"--split", source, "--to", sets, "--segment-size", "1"}),
                 0);
        const QStringList before = QDir(sets).entryList(QDir::Files | QDir::Hidden);
        QVERIFY(testfiles::write(source, testfiles::pattern(20 * 1024 * 1024, 2)));

        Child split(KARDEL_PATH, {"--split", source, "--to", sets, "--segment-size", "1024"},
                    m_config.path());
        const bool caught = waitForFile(split, sets, "data.002.tmp-");
        ::kill(pid_t(split.process.processId()), signal);
        QVERIFY(split.process.waitForFinished(30000));
        if (!caught)
            QSKIP("the split ended before it could be interrupted");
        QCOMPARE(split.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(split.process.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(split.process.readAllStandardError())
                    .contains("Split interrupted."));
        QCOMPARE(QDir(sets).entryList(QDir::Files | QDir::Hidden), before);
    }

    // SIGTERM during a join: the joined file is not left behind.
    void signalledJoinCleansUp()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("data.bin");
        const QString sets = dir.filePath("sets");
        const QString out = dir.filePath("out");
        QDir().mkpath(sets);
        QDir().mkpath(out);
        QVERIFY(testfiles::write(source, testfiles::pattern(20 * 1024 * 1024, 2)));
        QCOMPARE(runToEnd(KARDEL_PATH, {"--split", source, "--to", sets, "--segment-size", "1024"}),
                 0);
        Child join(TOVRIN_PATH, {"--join", sets + "/data.kdl", "--to", out}, m_config.path());
        const bool caught = waitForFile(join, out, "data.bin.tmp-");
        ::kill(pid_t(join.process.processId()), SIGTERM);
        QVERIFY(join.process.waitForFinished(30000));
        if (!caught)
            QSKIP("the join ended before it could be interrupted");
        QCOMPARE(join.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(join.process.exitCode(), 1);
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestInterruptedRuns)
#include "test_interrupted_runs.moc"
