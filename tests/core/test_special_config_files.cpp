// The settings store and the drive map beside it, when their names hold
// something other than a regular file of a sensible size: a FIFO (which
// blocks whoever opens it for reading), a link to /dev/zero (which never
// ends), a file far larger than either ever is.
//
// Reading a FIFO or /dev/zero could hang or exhaust this process, so those
// cases run in a copy of this test (a child process) that gets a deadline and
// a bound on its memory.

#include "drives/Drives.h"
#include "support/InjectedDrives.h"
#include "support/IsolatedSettings.h"
#include "settings/Registry.h"
#include "settings/SettingsStore.h"

#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

using namespace pellam;

namespace {

const QString kKey = QStringLiteral("Software\\Pellam Software\\Kardel\\General Options");

// Set in the environment of a child: what it reads ("store" or "drives").
const char* const kChildVariable = "PELLAM_TEST_SPECIAL_FILE_CHILD";
// A child that has not finished by then is taken to wait for ever.
constexpr int kChildDeadlineMs = 30000;
// The address space of a child: ample for the program, far too little for
// reading without end.
constexpr rlim_t kChildMemoryBytes = rlim_t(1) << 30;

// The child: one store read and one store write, or one drive table, with
// what it found on standard output.
int runChild(const QByteArray& what)
{
    QTextStream out(stdout);
    if (what == "store") {
        out << "read " << RegReadInteger(kKey, QStringLiteral("Flash"), 42) << '\n';
        out << "write " << (RegWriteInteger(kKey, QStringLiteral("Flash"), 1) ? "ok" : "failed")
            << '\n';
        return 0;
    }
    if (what == "drives") {
        for (const Drive& drive : Drives::all())
            out << "drive " << drive.letterText() << ' ' << drive.root << '\n';
        return 0;
    }
    return 2;
}

struct ChildRun
{
    bool finished = false;
    QString output;
    QString errors;
};

ChildRun runChildWith(const QString& configHome, const char* what)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QString::fromLatin1(kChildVariable), QString::fromLatin1(what));
    child.setProcessEnvironment(env);
    child.setChildProcessModifier([] {
        const rlimit limit{kChildMemoryBytes, kChildMemoryBytes};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    child.start(QCoreApplication::applicationFilePath(), {});
    ChildRun run;
    if (!child.waitForStarted())
        return run;
    if (!child.waitForFinished(kChildDeadlineMs)) {
        child.kill();
        child.waitForFinished();
        run.errors = QStringLiteral("still running after %1 ms").arg(kChildDeadlineMs);
        return run;
    }
    run.finished = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    run.output = QString::fromUtf8(child.readAllStandardOutput());
    run.errors += QString::fromUtf8(child.readAllStandardError());
    return run;
}

// Puts a FIFO or a link to /dev/zero at `path`.
bool plantSpecialFile(const QString& kind, const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    return QFile::link(QStringLiteral("/dev/zero"), path);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A valid store far larger than the programs ever write: comment lines and
// one value of theirs.
QByteArray hugeValidStore(qint64 size)
{
    QByteArray bytes =
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\" + kKey.toUtf8() + "]\n\"Flash\"=dword:00000007\n\n";
    const QByteArray comment = "; " + QByteArray(76, 'x') + '\n';
    while (bytes.size() < size)
        bytes += comment;
    return bytes;
}

QStringList setAsideFiles()
{
    return QDir(SettingsStore::folder())
        .entryList({QStringLiteral("registry.reg.corrupt-*")}, QDir::Files, QDir::Name);
}

} // namespace

class TestSpecialConfigFiles : public QObject
{
    Q_OBJECT

private slots:
    void specialStoreIsNeitherWaitedForNorRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
    }
    void specialStoreIsNeitherWaitedForNorRead()
    {
        QFETCH(QString, kind);
        IsolatedSettings settings;
        QVERIFY(plantSpecialFile(kind, SettingsStore::filePath()));

        const ChildRun run = runChildWith(settings.configHome(), "store");
        QVERIFY2(run.finished, qPrintable(run.errors));
        // The store cannot be used: the default is read, nothing is written,
        // and what stands under the store's name is left as it is.
        QCOMPARE(run.output, QStringLiteral("read 42\nwrite failed\n"));
        QVERIFY2(run.errors.contains(QStringLiteral("not a regular file"), Qt::CaseInsensitive),
                 qPrintable(run.errors));
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(SettingsStore::filePath()).constData(), &st), 0);
        QVERIFY(kind == QLatin1String("fifo") ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
        QVERIFY(setAsideFiles().isEmpty());
    }

    // QLockFile reads what it finds at the lock's path: a FIFO there would
    // block every run. It is left alone, and the store is not written.
    void specialLockIsNeitherWaitedForNorUsed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
    }
    void specialLockIsNeitherWaitedForNorUsed()
    {
        QFETCH(QString, kind);
        IsolatedSettings settings;
        const QString lockPath = SettingsStore::filePath() + QStringLiteral(".lock");
        QVERIFY(plantSpecialFile(kind, lockPath));

        const ChildRun run = runChildWith(settings.configHome(), "store");
        QVERIFY2(run.finished, qPrintable(run.errors));
        QCOMPARE(run.output, QStringLiteral("read 42\nwrite failed\n"));
        QVERIFY2(run.errors.contains(QStringLiteral("registry.reg.lock was not used (not a "
                                                    "regular file)")),
                 qPrintable(run.errors));
        // Told once, however many operations met it.
        QCOMPARE(run.errors.count(QStringLiteral("registry.reg.lock")), 1);
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(lockPath).constData(), &st), 0);
        QVERIFY(kind == QLatin1String("fifo") ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
        QVERIFY(!QFileInfo::exists(SettingsStore::filePath()));
    }

    void specialDriveMapIsNeitherWaitedForNorRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
    }
    void specialDriveMapIsNeitherWaitedForNorRead()
    {
        QFETCH(QString, kind);
        IsolatedSettings settings;
        QVERIFY(plantSpecialFile(kind, Drives::mapFilePath()));

        const ChildRun run = runChildWith(settings.configHome(), "drives");
        QVERIFY2(run.finished, qPrintable(run.errors));
        // The drives of the system are there all the same.
        QVERIFY2(run.output.contains(QStringLiteral("drive c: /\n")), qPrintable(run.output));
        QVERIFY2(run.errors.contains(QStringLiteral("was not read (not a regular file)"),
                                     Qt::CaseInsensitive),
                 qPrintable(run.errors));
    }

    // A store larger than any the programs write is set aside like one that
    // cannot be parsed, and the settings start afresh.
    void hugeStoreIsSetAside()
    {
        IsolatedSettings settings;
        const QByteArray huge = hugeValidStore(9 * 1024 * 1024);
        writeFile(SettingsStore::filePath(), huge);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "could not be read \\(it holds more than")));
        QCOMPARE(RegReadInteger(kKey, QStringLiteral("Flash"), 42), 42);
        const QStringList aside = setAsideFiles();
        QCOMPARE(aside.size(), 1);
        QCOMPARE(QFileInfo(QDir(SettingsStore::folder()).filePath(aside.first())).size(),
                 huge.size());
        QVERIFY(RegWriteInteger(kKey, QStringLiteral("Flash"), 1));
        QCOMPARE(RegReadInteger(kKey, QStringLiteral("Flash"), 42), 1);
        QVERIFY(QFileInfo(SettingsStore::filePath()).size() < 1024);
    }

    void largeStoreBelowTheCapIsRead()
    {
        IsolatedSettings settings;
        writeFile(SettingsStore::filePath(), hugeValidStore(1024 * 1024));
        QCOMPARE(RegReadInteger(kKey, QStringLiteral("Flash"), 42), 7);
        QVERIFY(setAsideFiles().isEmpty());
    }

    // A drive map larger than any sensible one is not used at all, with a
    // warning; the system's drives are still there.
    void hugeDriveMapIsNotUsed()
    {
        IsolatedSettings settings;
        // Only the root volume besides the map: the machine's own mounts
        // could take the letter q as any volume's.
        const InjectedMountTable mounts;
        const QByteArray comment = "# " + QByteArray(76, 'x') + '\n';
        QByteArray map = "q: fixed /srv/mapped\n";
        while (map.size() <= 64 * 1024)
            map += comment;
        writeFile(Drives::mapFilePath(), map);

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("drives.conf was not read \\(it "
                                                               "holds more than 65536 bytes\\)")));
        const QList<Drive> drives = Drives::all();
        QVERIFY(std::none_of(drives.cbegin(), drives.cend(),
                             [](const Drive& d) { return d.letter == QLatin1Char('q'); }));
        QVERIFY(std::any_of(drives.cbegin(), drives.cend(),
                            [](const Drive& d) { return d.root == QLatin1String("/"); }));

        // The same map cut down to size is used again.
        writeFile(Drives::mapFilePath(), "q: fixed /srv/mapped\n");
        const std::optional<Drive> q = Drives::byLetter(QLatin1Char('q'));
        QVERIFY(q);
        QCOMPARE(q->root, QStringLiteral("/srv/mapped"));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kChildVariable))
        return runChild(qgetenv(kChildVariable));
    TestSpecialConfigFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_special_config_files.moc"
