#include "TestFiles.h"

#include <QtTest>

// Runs the two programs from outside, as a shell script would.
class TestCommandLine : public QObject
{
    Q_OBJECT

    struct Run
    {
        int status = -1;
        QString out;
        QString err;
    };

    Run run(const QString& program, const QStringList& args, const QByteArray& input = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", m_config.path());
        p.setProcessEnvironment(env);
        p.start(program, args);
        p.write(input);
        p.closeWriteChannel();
        Run r;
        if (!p.waitForFinished(60000))
            return r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    QTemporaryDir m_config;

private slots:
    void helpAndVersion_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        QTest::newRow("kardel") << KARDEL_PATH << "Kardel";
        QTest::newRow("tovrin") << TOVRIN_PATH << "Tovrin";
    }
    void helpAndVersion()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        const Run help = run(program, {"--help"});
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.contains("Usage:"));
        const Run version = run(program, {"--version"});
        QCOMPARE(version.status, 0);
        QCOMPARE(version.out.trimmed(), name + " " + PROJECT_VERSION);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("kardel unknown option") << KARDEL_PATH << QStringList{"--frobnicate"};
        QTest::newRow("kardel without --to") << KARDEL_PATH << QStringList{"--split", "x"};
        QTest::newRow("kardel size zero")
            << KARDEL_PATH << QStringList{"--split", "x", "--to", "/tmp", "--segment-size", "0"};
        QTest::newRow("kardel size not a number")
            << KARDEL_PATH << QStringList{"--split", "x", "--to", "/tmp", "--segment-size", "1.5"};
        QTest::newRow("tovrin without --join") << TOVRIN_PATH << QStringList{"--to", "/tmp"};
    }
    void usageErrors()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        const Run r = run(program, args);
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.contains("Usage:"));
    }

    void splitThenJoin()
    {
        QTemporaryDir dir;
        const QByteArray bytes = testfiles::pattern(3 * 1024 * 1024 + 123, 3);
        QVERIFY(testfiles::write(dir.filePath("movie.mkv"), bytes));
        QDir(dir.path()).mkdir("set");
        QDir(dir.path()).mkdir("out");

        const Run split = run(KARDEL_PATH, {"--split", dir.filePath("movie.mkv"), "--to",
                                            dir.filePath("set"), "--segment-size", "1420"});
        QCOMPARE(split.status, 0);
        QCOMPARE(QDir(dir.filePath("set")).entryList(QDir::Files),
                 QStringList({"movie.000", "movie.001", "movie.002", "movie.kdl"}));

        const Run join =
            run(TOVRIN_PATH, {"--join", dir.filePath("set/movie.kdl"), "--to", dir.filePath("out")});
        QCOMPARE(join.status, 0);
        QCOMPARE(testfiles::read(dir.filePath("out/movie.mkv")), bytes);
    }

    void refusalsExitWithOne_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("what");
        QTest::newRow("missing source") << KARDEL_PATH << "missing";
        QTest::newRow("not an info file") << TOVRIN_PATH << "notinfo";
        QTest::newRow("missing destination") << TOVRIN_PATH << "nodest";
    }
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
        QCOMPARE(r.status, 1);
        QVERIFY(!r.err.trimmed().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
