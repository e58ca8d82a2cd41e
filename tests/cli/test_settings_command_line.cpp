#include "support/ProgramRun.h"
#include "support/TestFiles.h"

#include <QtTest>

#include <csignal>
#include <sys/stat.h>

// How often a run of kardel or tovrin writes the settings store, counted by
// the pellam_faults library (loaded with LD_PRELOAD): a rule that fails the
// N-th rename onto registry.reg makes a run that writes the store N times
// say so on standard error and lose a change.
class TestSettingsCommandLine : public QObject
{
    Q_OBJECT

    using Run = ProgramRun;

    // A 250000-byte file split at 100K into set/ with three recovery slices:
    // Report.000 to Report.002, Report.par2 and its volumes. Made
    // with settings of its own, so that the store under test starts as each
    // case wants it.
    struct Set
    {
        QTemporaryDir dir;
        QTemporaryDir madeWith;
        QString source() const { return dir.filePath("Report.doc"); }
        QString info() const { return dir.filePath("set/Report.kdl"); }
        QString segment(int k) const { return dir.filePath(QString("set/Report.00%1").arg(k)); }
    };

    static bool makeSet(Set& set)
    {
        QDir().mkpath(set.dir.filePath("set"));
        if (!testfiles::write(set.source(), testfiles::pattern(250000, 7)))
            return false;
        const Run made = runProgram(KARDEL_PATH,
                                    {"--split", set.source(), "--to", set.dir.filePath("set"),
                                     "--segment-size", "100K", "--recovery", "3", "--quiet"},
                                    set.madeWith.path());
        if (made.status != 0)
            qWarning("%s", qPrintable(made.err));
        return made.status == 0;
    }

    // The arguments of one run of `operation` on the set: a split into a
    // folder of its own, a check, a join, a repair of a damaged segment.
    static QStringList argumentsOf(const QString& operation, const Set& set, int n)
    {
        const QString out = set.dir.filePath(QStringLiteral("out%1").arg(n));
        QDir().mkpath(out);
        if (operation == "split")
            return {"--split", set.source(), "--to", out, "--segment-size", "100K", "--quiet"};
        if (operation == "split with recovery")
            return {"--split", set.source(), "--to",       out, "--segment-size",
                    "100K",    "--quiet",    "--recovery", "2"};
        if (operation == "verify")
            return {"--verify", set.info()};
        if (operation == "join")
            return {"--join", set.info(), "--to", out, "--quiet"};
        // repair: a segment damaged first, as each repair mends it
        QFile segment(set.segment(1));
        if (segment.open(QIODevice::ReadWrite)) {
            segment.seek(500);
            segment.write("damage");
        }
        return {"--repair", set.info(), "--quiet"};
    }

    static QString programOf(const QString& operation)
    {
        return operation.startsWith("split") ? KARDEL_PATH : TOVRIN_PATH;
    }

    static QString storePath(const QString& configHome)
    {
        return configHome + "/Pellam Software/registry.reg";
    }

    // Which file holds the store's name, and since when.
    static QList<qint64> stamp(const QString& path)
    {
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return {};
        return {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_mtim.tv_sec),
                qint64(st.st_mtim.tv_nsec)};
    }

    // A store of someone else's values only: the program's first run, with a
    // store file already there.
    static const QByteArray& othersStore()
    {
        static const QByteArray bytes = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Someone "
                                        "Else]\n\"Kept\"=\"yes\"\n\n";
        return bytes;
    }

private slots:
    // Each run reads the store once and writes what it changed once, as it
    // ends: a first run its first-run values in one write (with no store
    // yet, one store file made; with a store holding other values, one
    // rename onto it, the other values kept), a later run nothing at all
    // (the store's file not even replaced).
    void runWritesTheStoreAtMostOnce_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("store");
        const QStringList operations{"split", "split with recovery", "verify", "join", "repair"};
        const QStringList stores{"none", "others'", "its own"};
        for (const QString& operation : operations) {
            for (const QString& store : stores)
                QTest::addRow("%s, store: %s", qPrintable(operation), qPrintable(store))
                    << operation << store;
        }
    }

    void runWritesTheStoreAtMostOnce()
    {
        QFETCH(QString, operation);
        QFETCH(QString, store);
        Set set;
        QVERIFY(makeSet(set));
        QTemporaryDir config;
        const QString path = storePath(config.path());
        const QString program = programOf(operation);
        if (store == "others'") {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QVERIFY(testfiles::write(path, othersStore()));
        } else if (store == "its own") {
            const Run first = runProgram(program, argumentsOf(operation, set, 0), config.path());
            QCOMPARE(first.status, 0);
        }
        const QByteArray before = testfiles::read(path);
        const QList<qint64> stampBefore = stamp(path);

        // Over a store, every write renames a new file onto it, so the
        // second write fails. Without a store, the first write makes the file,
        // by a rename or, where the file system makes it from an unnamed
        // file, by a link: a second write fails then, or a third.
        const QString rule =
            store == "its own" ? "rename:registry.reg#1=EIO" : "rename:registry.reg#2=EIO";
        const Run r = runProgram(program, argumentsOf(operation, set, 1), config.path(), {},
                                 {"LD_PRELOAD=" FAULTS_LIBRARY, "PELLAM_FAULTS=" + rule});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(!r.err.contains("settings could not be saved"), qPrintable(r.err));

        const QByteArray after = testfiles::read(path);
        if (store == "its own") {
            QCOMPARE(after, before);
            QCOMPARE(stamp(path), stampBefore);
            return;
        }
        const QByteArray programKey = program == KARDEL_PATH
                                          ? "[HKEY_CURRENT_USER\\Software\\Pellam Software\\Kardel"
                                          : "[HKEY_CURRENT_USER\\Software\\Pellam Software\\Tovrin";
        QVERIFY(after.contains(programKey + "\\Program Info]\n\"Version\"=\"2.00\"\n"));
        QVERIFY(after.contains(programKey + "\\General Options]\n"));
        if (store == "others'")
            QVERIFY(after.startsWith(othersStore()));
    }

    // A first run killed as it writes the store leaves the store as it was.
    void killedRunLeavesTheStoreWhole_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("split") << "split";
        QTest::newRow("join") << "join";
    }

    void killedRunLeavesTheStoreWhole()
    {
        QFETCH(QString, operation);
        Set set;
        QVERIFY(makeSet(set));
        QTemporaryDir config;
        const QString path = storePath(config.path());
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(testfiles::write(path, othersStore()));
        const Run r =
            runProgram(programOf(operation), argumentsOf(operation, set, 1), config.path(), {},
                       {"LD_PRELOAD=" FAULTS_LIBRARY, "PELLAM_FAULTS=rename:registry.reg=kill"});
        QCOMPARE(r.status, -1);
        QCOMPARE(testfiles::read(path), othersStore());
    }

    // Two runs at once: a split that read the store before a join's first
    // run saved its values, and writes its own after that, keeps the
    // join's values (its changes are made to the store as it stands then).
    void runsAtOnceKeepEachOthersValues()
    {
        Set set;
        QVERIFY(makeSet(set));
        QTemporaryDir config;
        QProcess split;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config.path());
        env.insert("LD_PRELOAD", FAULTS_LIBRARY);
        // Stopped as its info file takes its name, long after it read the
        // store (there was none) and before it writes it.
        env.insert("PELLAM_FAULTS", "rename:/Report.kdl=stop");
        split.setProcessEnvironment(env);
        split.start(KARDEL_PATH, argumentsOf("split", set, 1));
        split.closeWriteChannel();
        QVERIFY(waitUntilStopped(split));

        const Run join = runProgram(TOVRIN_PATH, argumentsOf("join", set, 2), config.path());
        QCOMPARE(join.status, 0);
        const QByteArray tovrinKey =
            "[HKEY_CURRENT_USER\\Software\\Pellam Software\\Tovrin\\Program Info]\n";
        QVERIFY(testfiles::read(storePath(config.path())).contains(tovrinKey));

        ::kill(pid_t(split.processId()), SIGCONT);
        QVERIFY(split.waitForFinished(60000));
        QCOMPARE(split.exitStatus(), QProcess::NormalExit);
        QVERIFY2(split.exitCode() == 0, split.readAllStandardError().constData());
        const QByteArray after = testfiles::read(storePath(config.path()));
        QVERIFY(after.contains(tovrinKey));
        QVERIFY(after.contains(
            "[HKEY_CURRENT_USER\\Software\\Pellam Software\\Kardel\\Program Info]\n"));
        QVERIFY(after.contains("\"Filter Count\"=dword:00000003\n"));
        QVERIFY(after.contains("\"Join Finished Sound\"=\"\"\n"));
    }

    // The command line shows the finished message as the program's settings
    // ask for it, on standard output before the summary line; minimising and
    // the finished sound are the window's and change nothing on a terminal.
    void finishedMessageFollowsTheSettings_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("message");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("split, message on") << "split" << true << "Split complete!";
        QTest::newRow("split, message off") << "split" << false << "Report.doc: 3 segments, ";
        QTest::newRow("join, message on") << "join" << true << "Join complete!";
        QTest::newRow("join, message off") << "join" << false << "Report.doc: 244.14 KiB joined";
    }
    void finishedMessageFollowsTheSettings()
    {
        QFETCH(QString, operation);
        QFETCH(bool, message);
        QFETCH(QString, firstLine);
        Set set;
        QVERIFY(makeSet(set));
        QTemporaryDir config;
        const QString program = programOf(operation);
        // A first run writes the first-run values; the options are then set
        // in the store as the options dialog would.
        QCOMPARE(runProgram(program, argumentsOf(operation, set, 1), config.path()).status, 0);
        QByteArray store = testfiles::read(storePath(config.path()));
        const QList<QByteArray> names =
            operation == "split"
                ? QList<QByteArray>{"Split Finished Notify By", "Split Finished Play Sound",
                                    "Minimize While Splitting"}
                : QList<QByteArray>{"Join Finished Notify By", "Join Finished Play Sound",
                                    "Minimize While Joining"};
        for (const QByteArray& name : names) {
            const QByteArray off = "\"" + name + "\"=dword:00000000\n";
            QVERIFY2(store.contains(off), name.constData());
            store.replace(off, "\"" + name + "\"=dword:0000000" + (message ? "1" : "0") + "\n");
        }
        QVERIFY(testfiles::write(storePath(config.path()), store));

        QStringList args = argumentsOf(operation, set, 2);
        args.removeAll("--quiet");
        const Run run = runProgram(program, args, config.path());
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.startsWith(firstLine), qPrintable(run.out));
        QCOMPARE(run.out.count('\n'), message ? 2 : 1);
    }
};

QTEST_GUILESS_MAIN(TestSettingsCommandLine)

#include "test_settings_command_line.moc"
