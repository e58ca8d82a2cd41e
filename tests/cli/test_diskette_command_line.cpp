#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

#include <unistd.h>

namespace {

// Three 64 KiB tmpfs sticks and a slot below `folder`: putIn(n) takes
// out the stick that is in and bind-mounts stick n at slot/STICKn, as a
// desktop mounts a stick at a folder named after its label.
struct Sticks
{
    QList<std::shared_ptr<SmallDisk>> disks;
    QString slot;
    int inSlot = 0;
    bool ready = false; // whether they could be mounted here

    explicit Sticks(const QString& folder) : slot(folder + "/media")
    {
        QDir().mkpath(slot);
        for (int i = 0; i < 3; ++i) {
            disks << std::make_shared<SmallDisk>(64 * 1024);
            if (!disks.last()->mounted())
                return;
        }
        ready = true;
    }
    ~Sticks() { takeOut(); }
    QString mountPoint(int n) const { return slot + "/STICK" + QString::number(n); }
    // The files of stick n, wherever it is.
    QString path(int n) const { return disks[n - 1]->path(); }
    bool takeOut()
    {
        if (inSlot == 0)
            return true;
        const bool done = QProcess::execute("umount", {mountPoint(inSlot)}) == 0;
        QDir().rmdir(mountPoint(inSlot));
        inSlot = 0;
        return done;
    }
    bool putIn(int n)
    {
        if (n == inSlot)
            return true;
        if (n < 1 || n > disks.size() || !takeOut())
            return false;
        QDir().mkpath(mountPoint(n));
        if (QProcess::execute("mount", {"--bind", path(n), mountPoint(n)}) != 0)
            return false;
        inSlot = n;
        return true;
    }
};

} // namespace

// Runs the two programs' diskette modes from outside, as a shell script or a
// user at a terminal would. The diskette drive is a: of the drive map in the
// child's settings folder.
class TestDisketteCommandLine : public QObject
{
    Q_OBJECT

    struct Run
    {
        int status = -1;
        QString out;
        QString err;
    };

    QTemporaryDir m_config;
    // When set, the mount table that the programs read in place of the
    // machine's (see fixMounts()).
    QString m_mountInfo;

    // From now on the programs read the machine's mount table without the
    // media that other tests mount and unmount in the temporary folder
    // meanwhile (whose letters would come and go between two listings),
    // but with those below `own` (this test's): taken afresh at each call.
    void fixMounts(const QStringList& own)
    {
        QFile live("/proc/self/mountinfo");
        QVERIFY(live.open(QIODevice::ReadOnly));
        const QString temp = QDir::tempPath() + "/";
        QByteArray kept;
        for (const QByteArray& line : live.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() < 5)
                continue;
            const QString folder = QString::fromUtf8(fields[4]).replace("\\040", " ");
            const bool ours = std::any_of(own.cbegin(), own.cend(), [&](const QString& o) {
                return folder == o || folder.startsWith(o + "/");
            });
            if (ours || !folder.startsWith(temp))
                kept += line + '\n';
        }
        m_mountInfo = m_config.filePath("mountinfo");
        QVERIFY(testfiles::write(m_mountInfo, kept));
    }

    void mapDrives(const QString& lines)
    {
        QDir().mkpath(m_config.filePath("Pellam Software"));
        QVERIFY(testfiles::write(m_config.filePath("Pellam Software/drives.conf"), lines.toUtf8()));
    }

    void start(QProcess& p, const QString& program, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", m_config.path());
        if (!m_mountInfo.isEmpty()) {
            env.insert("LD_PRELOAD", MOUNT_TABLE_LIBRARY);
            env.insert("PELLAM_MOUNTINFO", m_mountInfo);
        }
        p.setProcessEnvironment(env);
        p.start(program, args);
    }

    static Run finish(QProcess& p, QByteArray out)
    {
        Run r;
        if (p.state() != QProcess::NotRunning && !p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        out += p.readAllStandardOutput();
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(out);
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    // Answers piped in all at once.
    Run run(const QString& program, const QStringList& args, const QByteArray& input)
    {
        QProcess p;
        start(p, program, args);
        p.write(input);
        p.closeWriteChannel();
        return finish(p, {});
    }

    // Plays the user at a terminal: at each diskette prompt `atPrompt` is
    // called with the number asked for, then OK is answered.
    Run converse(const QString& program, const QStringList& args,
                 const std::function<void(int)>& atPrompt)
    {
        static const QRegularExpression prompt("Please insert diskette #([0-9]+) into drive");
        QProcess p;
        start(p, program, args);
        QByteArray out;
        int answered = 0;
        while (p.waitForReadyRead(30000)) {
            out += p.readAllStandardOutput();
            QList<int> asked;
            for (const QRegularExpressionMatch& m : prompt.globalMatch(QString::fromLocal8Bit(out)))
                asked << m.captured(1).toInt();
            const int waiting = int(out.count("[OK/cancel] "));
            while (answered < waiting && answered < asked.size()) {
                atPrompt(asked[answered++]);
                p.write("\n");
            }
        }
        return finish(p, out);
    }

    // Plays the user at a terminal who answers every question: `answer`
    // gets the text of each one as it comes (the prompts for diskettes and
    // the yes/no questions alike) and gives the line typed.
    Run talk(const QString& program, const QStringList& args,
             const std::function<QByteArray(const QString&)>& answer)
    {
        static const QRegularExpression asked("\\[(OK/cancel|Yes/no)\\] ");
        QProcess p;
        start(p, program, args);
        QByteArray out;
        int answered = 0;
        while (p.waitForReadyRead(30000)) {
            out += p.readAllStandardOutput();
            const QString text = QString::fromLocal8Bit(out);
            qsizetype end = 0;
            int seen = 0;
            for (const QRegularExpressionMatch& m : asked.globalMatch(text)) {
                if (seen++ >= answered) {
                    p.write(answer(text.mid(end, m.capturedStart() - end)));
                    ++answered;
                }
                end = m.capturedEnd();
            }
        }
        return finish(p, out);
    }

    // A set split with recovery data across 64 KiB diskettes, swapped by
    // moving files between the drive's folder and shelves/<n>. Each disk
    // holds one piece; the volumes follow on the disks after the info disk.
    struct ShelvedSet
    {
        QString root;
        QString shelves;
        int inDrive = 1;
        int disks = 0;    // all of them, the recovery disks included
        int infoDisk = 0; // the last data disk

        QString shelf(int n) const { return shelves + "/" + QString::number(n); }
        // Takes out the disk in the drive (none: 0) and puts in disk n.
        void insert(int n)
        {
            if (n == inDrive)
                return;
            if (inDrive > 0)
                moveFiles(root, shelf(inDrive));
            if (n > 0)
                moveFiles(shelf(n), root);
            inDrive = n;
        }
    };

    void splitWithRecovery(const QByteArray& bytes, const QString& dir, ShelvedSet& set,
                           const QStringList& extra = {})
    {
        QVERIFY(testfiles::write(dir + "/movie.mkv", bytes));
        QList<int> asked;
        const Run split = converse(
            KARDEL_PATH,
            QStringList{"--split", dir + "/movie.mkv", "--to-diskettes", "a:", "--recovery", "1"} +
                extra,
            [&](int n) {
                asked << n;
                set.insert(n);
            });
        QVERIFY2(split.status == 0, qPrintable(split.err));
        set.disks = int(asked.size());
        set.insert(0);
        for (int n = 1; n <= set.disks; ++n) {
            if (QFileInfo::exists(set.shelf(n) + "/movie.kdl"))
                set.infoDisk = n;
        }
        QVERIFY(set.infoDisk > 0 && set.infoDisk < set.disks);
        // The join starts from the info file on the last data disk.
        set.insert(set.infoDisk);
    }

    // The user of a run from diskettes who has lost the disks `lost`: the
    // prompt for one of them is cancelled (or, `wrongDisk`, answered with
    // an empty drive and no wish to try again), the loss accepted, and the
    // prompts past the last disk cancelled.
    static std::function<QByteArray(const QString&)> userWhoLost(ShelvedSet& set, QList<int> lost,
                                                                 bool wrongDisk)
    {
        return [&set, lost, wrongDisk](const QString& question) -> QByteArray {
            static const QRegularExpression prompt("Please insert diskette #([0-9]+) into drive");
            const QRegularExpressionMatch m = prompt.match(question);
            if (question.contains("is missing. Rebuild its pieces from the recovery data?"))
                return "y\n";
            if (!m.hasMatch())
                return "n\n";
            const int n = m.captured(1).toInt();
            if (lost.contains(n) && wrongDisk) {
                set.insert(0);
                return "\n";
            }
            if (lost.contains(n) || n > set.disks)
                return "c\n";
            set.insert(n);
            return "\n";
        };
    }

    static QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Moves the files of one folder into another.
    static void moveFiles(const QString& from, const QString& to)
    {
        QDir().mkpath(to);
        for (const QString& name : filesIn(from))
            QFile::rename(from + "/" + name, to + "/" + name);
    }

private slots:
    void splitThenJoinOnOneDiskette_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("plain") << QStringList() << QStringList{"notes.txt"}
                               << QStringList{"movie.000", "movie.kdl", "notes.txt"};
        QTest::newRow("erase") << QStringList{"--erase"} << QStringList{"notes.txt"}
                               << QStringList{"movie.000", "movie.kdl"};
    }
    void splitThenJoinOnOneDiskette()
    {
        QFETCH(QStringList, extra);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        // The diskette is a volume of its own mounted on the mapped folder.
        SmallDisk medium(256 * 1024);
        if (!medium.mounted())
            QSKIP("a tmpfs cannot be mounted here (needs root): no diskette to write on");
        QTemporaryDir dir;
        const QString disk = medium.path();
        QDir().mkpath(dir.filePath("out"));
        for (const QString& name : before)
            QVERIFY(testfiles::write(disk + "/" + name, "old"));
        mapDrives("a: removable " + disk + "\n");
        const QByteArray bytes = testfiles::pattern(70000, 8);
        QVERIFY(testfiles::write(dir.filePath("movie.mkv"), bytes));

        const Run split =
            run(KARDEL_PATH,
                QStringList{"--split", dir.filePath("movie.mkv"), "--to-diskettes", "a:"} + extra,
                "\n");
        QCOMPARE(split.status, 0);
        QVERIFY(split.out.contains("Please insert diskette #1 into drive \nA: and select OK when "
                                   "ready to\ncontinue. [OK/cancel]"));
        QCOMPARE(filesIn(disk), after);

        const Run join =
            run(TOVRIN_PATH,
                {"--join", disk + "/movie.kdl", "--to", dir.filePath("out"), "--from-diskettes"},
                "y\n");
        QCOMPARE(join.status, 0);
        QVERIFY(join.out.contains("Please insert diskette #1 into drive \nA: "));
        QCOMPARE(testfiles::read(dir.filePath("out/movie.mkv")), bytes);
    }

    void stoppedAtThePromptExitsOne_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("kardel, end of input") << KARDEL_PATH << QByteArray();
        QTest::newRow("kardel, cancel") << KARDEL_PATH << QByteArray("cancel\n");
        QTest::newRow("tovrin, end of input") << TOVRIN_PATH << QByteArray();
        QTest::newRow("tovrin, c") << TOVRIN_PATH << QByteArray("c\n");
    }
    void stoppedAtThePromptExitsOne()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, input);
        QTemporaryDir dir;
        const QString disk = dir.filePath("floppy");
        QDir().mkpath(disk);
        QDir().mkpath(dir.filePath("out"));
        mapDrives("a: removable " + disk + "\n");
        QStringList args;
        if (program == KARDEL_PATH) {
            QVERIFY(testfiles::write(dir.filePath("movie.mkv"), testfiles::pattern(5000)));
            args = {"--split", dir.filePath("movie.mkv"), "--to-diskettes", "a:"};
        } else {
            QVERIFY(testfiles::write(disk + "/movie.000", testfiles::pattern(5000)));
            QVERIFY(testfiles::write(disk + "/movie.kdl",
                                     "File Ext=.mkv\r\nTotal Files=1\r\nTotal Size=5000\r\n"));
            args = {"--join", disk + "/movie.kdl", "--to", dir.filePath("out"), "--from-diskettes"};
        }
        const QStringList onDisk = filesIn(disk);
        const Run r = run(program, args, input);
        QCOMPARE(r.status, 1);
        QVERIFY(r.out.contains("Please insert diskette #1"));
        QCOMPARE(filesIn(disk), onDisk);
        QCOMPARE(filesIn(dir.filePath("out")), QStringList());
    }

    // A removable folder with nothing mounted on it lies on the system disk:
    // it holds no diskette, and neither program writes or reads there.
    void removableFolderWithNothingMountedHasNoDiskette_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("question");
        QTest::newRow("kardel") << KARDEL_PATH
                                << "Either there is no diskette in drive A:, or there\nis a problem";
        QTest::newRow("tovrin") << TOVRIN_PATH << "Could not open source file on diskette.";
    }
    void removableFolderWithNothingMountedHasNoDiskette()
    {
        QFETCH(QString, program);
        QFETCH(QString, question);
        QTemporaryDir dir;
        const QString disk = dir.filePath("floppy");
        QDir().mkpath(disk);
        QDir().mkpath(dir.filePath("out"));
        mapDrives("a: removable " + disk + "\n");
        QStringList args;
        if (program == KARDEL_PATH) {
            QVERIFY(testfiles::write(dir.filePath("movie.mkv"), testfiles::pattern(5000)));
            args = {"--split", dir.filePath("movie.mkv"), "--to-diskettes", "a:", "--erase"};
            QVERIFY(testfiles::write(disk + "/notes.txt", "keep"));
        } else {
            QVERIFY(testfiles::write(disk + "/movie.000", testfiles::pattern(5000)));
            QVERIFY(testfiles::write(disk + "/movie.kdl",
                                     "File Ext=.mkv\r\nTotal Files=1\r\nTotal Size=5000\r\n"));
            args = {"--join", disk + "/movie.kdl", "--to", dir.filePath("out"), "--from-diskettes"};
        }
        const QStringList onDisk = filesIn(disk);
        // OK at the prompt, Yes once at the question (still no diskette), then No.
        const Run r = run(program, args, "\ny\nn\n");
        QCOMPARE(r.status, 1);
        QCOMPARE(int(r.out.count(question)), 2);
        QCOMPARE(filesIn(disk), onDisk);
        QCOMPARE(filesIn(dir.filePath("out")), QStringList());
    }

    void driveErrors_data()
    {
        const QString usage = "Try 'kardel --help'";
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("drive not in the table") << QStringList{"--to-diskettes", "b:", "--erase"}
                                                << 1 << "There is no drive B: in the drive table";
        QTest::newRow("fixed drive") << QStringList{"--to-diskettes", "F:", "--erase"} << 1
                                     << "Drive F: is not a diskette drive";
        // Erasing is refused up front on a drive that is a plain folder.
        QTest::newRow("erase on a RAM drive")
            << QStringList{"--to-diskettes", "r:", "--erase"} << 1
            << "kardel: Drive R: (%1/ram) is not a removable disk: it is a RAM drive.\n\n"
               "Nothing was erased.\n";
        QTest::newRow("erase on a network drive")
            << QStringList{"--to-diskettes", "n:", "--erase"} << 1
            << "kardel: Drive N: (%1/net) is not a removable disk: it is a network drive.\n\n"
               "Nothing was erased.\n";
        QTest::newRow("letter without colon")
            << QStringList{"--to-diskettes", "a"} << 2
            << "kardel: --to-diskettes: 'a' is neither a drive letter with its colon (such as a:) "
               "nor the folder of a drive in the drive table; kardel --list-drives lists them.\n"
               "Try 'kardel --help'";
        // A folder stands for the drive whose folder it is, and for nothing else.
        const QString noDrive = "kardel: --to-diskettes: '%2' is neither a drive letter with its "
                                "colon (such as a:) nor the folder of a drive in the drive table";
        QTest::newRow("folder of no drive") << QStringList{"--to-diskettes", "%1/elsewhere"} << 2
                                            << QString(noDrive).replace("%2", "%1/elsewhere");
        QTest::newRow("folder below a drive's folder")
            << QStringList{"--to-diskettes", "%1/ram/sub"} << 2
            << QString(noDrive).replace("%2", "%1/ram/sub");
        QTest::newRow("no such folder") << QStringList{"--to-diskettes", "%1/missing"} << 2
                                        << QString(noDrive).replace("%2", "%1/missing");
        QTest::newRow("folder of a fixed drive") << QStringList{"--to-diskettes", "%1/fixed/"} << 1
                                                 << "Drive F: is not a diskette drive";
        QTest::newRow("folder of a RAM drive, to erase")
            << QStringList{"--to-diskettes", "%1/sub/../ram", "--erase"} << 1
            << "kardel: Drive R: (%1/ram) is not a removable disk: it is a RAM drive.\n\n"
               "Nothing was erased.\n";
        QTest::newRow("drives listed with a split")
            << QStringList{"--to-diskettes", "a:", "--list-drives"} << 2
            << "kardel: --list-drives goes alone.\nTry 'kardel --help'";
        QTest::newRow("folder and diskettes")
            << QStringList{"--to-diskettes", "a:", "--to", "/tmp"} << 2 << usage;
        QTest::newRow("segment size on diskettes")
            << QStringList{"--to-diskettes", "a:", "--segment-size", "10"} << 2 << usage;
        QTest::newRow("erase to a folder")
            << QStringList{"--to", "/tmp", "--erase"} << 2 << usage;
    }
    void driveErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir dir;
        for (QString& arg : args)
            arg.replace("%1", dir.path());
        QDir().mkpath(dir.filePath("floppy"));
        QDir().mkpath(dir.filePath("elsewhere"));
        QDir().mkpath(dir.filePath("sub"));
        QDir().mkpath(dir.filePath("ram/sub"));
        for (const char* folder : {"fixed", "ram", "net"}) {
            QDir().mkpath(dir.filePath(folder));
            QVERIFY(testfiles::write(dir.filePath(folder) + "/keep.txt", "keep"));
        }
        mapDrives("a: removable " + dir.filePath("floppy") + "\nf: fixed " + dir.filePath("fixed") +
                  "\nr: ramdisk " + dir.filePath("ram") + "\nn: network " + dir.filePath("net") +
                  "\n");
        QVERIFY(testfiles::write(dir.filePath("movie.mkv"), testfiles::pattern(5000)));
        const Run r =
            run(KARDEL_PATH, QStringList{"--split", dir.filePath("movie.mkv")} + args, "\n\n");
        QCOMPARE(r.status, status);
        const QString expected = QString(message).replace("%1", dir.path());
        QVERIFY2(r.err.contains(expected), qPrintable(r.err));
        QVERIFY2(!r.out.contains("Please insert"), qPrintable(r.out));
        QCOMPARE(filesIn(dir.filePath("floppy")), QStringList());
        for (const char* folder : {"fixed", "ram", "net"})
            QCOMPARE(filesIn(dir.filePath(folder)), QStringList("keep.txt"));
    }

    // A drive's folder in place of its letter: the split goes onto that
    // drive as with its letter, and the join takes it back.
    void splitOntoADriveFolderThenJoin_data()
    {
        QTest::addColumn<QString>("folder"); // %1: the test's folder
        QTest::newRow("the folder") << "%1/sets";
        QTest::newRow("with a trailing slash") << "%1/sets/";
        QTest::newRow("through ..") << "%1/out/../sets";
        QTest::newRow("through a link") << "%1/link";
    }
    void splitOntoADriveFolderThenJoin()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        const QString sets = dir.filePath("sets");
        QDir().mkpath(sets);
        QDir().mkpath(dir.filePath("out"));
        QVERIFY(QFile::link(sets, dir.filePath("link")));
        mapDrives("r: ramdisk " + sets + "\n");
        const QByteArray bytes = testfiles::pattern(70000, 9);
        QVERIFY(testfiles::write(dir.filePath("movie.mkv"), bytes));

        const Run split = run(KARDEL_PATH,
                              {"--split", dir.filePath("movie.mkv"), "--to-diskettes",
                               QString(folder).replace("%1", dir.path())},
                              "\n");
        QCOMPARE(split.status, 0);
        QVERIFY2(split.err.startsWith("kardel: warning: Drive R: (" + sets + ")"),
                 qPrintable(split.err));
        QVERIFY(split.out.contains("Please insert diskette #1 into drive \nR: "));
        QVERIFY2(split.out.endsWith("movie.mkv: 1 segment, 68.36 KiB, on diskettes in r:\n"),
                 qPrintable(split.out));
        QCOMPARE(filesIn(sets), QStringList({"movie.000", "movie.kdl"}));

        const Run join =
            run(TOVRIN_PATH,
                {"--join", sets + "/movie.kdl", "--to", dir.filePath("out"), "--from-diskettes"},
                "y\n");
        QCOMPARE(join.status, 0);
        QCOMPARE(testfiles::read(dir.filePath("out/movie.mkv")), bytes);
    }

    // A slot as the drive map writes it, given where a letter would be: the
    // split asks for a stick and writes on the one put in.
    void splitOntoASlotFolderThenJoin()
    {
        if (::geteuid() != 0)
            QSKIP("mounting the sticks below the slot needs root");
        QTemporaryDir dir;
        Sticks sticks(dir.path());
        if (!sticks.ready)
            QSKIP("a size-limited tmpfs cannot be mounted here");
        QDir().mkpath(dir.filePath("out"));
        mapDrives("s: removable " + sticks.slot + "/*\n");
        const QByteArray bytes = testfiles::pattern(40000, 15);
        QVERIFY(testfiles::write(dir.filePath("movie.mkv"), bytes));
        const auto user = [&](int n) { QVERIFY(sticks.putIn(n)); };

        const Run split = converse(
            KARDEL_PATH,
            {"--split", dir.filePath("movie.mkv"), "--to-diskettes", sticks.slot + "/*"}, user);
        QCOMPARE(split.status, 0);
        QVERIFY2(split.out.endsWith("movie.mkv: 1 segment, 39.06 KiB, on diskettes in s:\n"),
                 qPrintable(split.out));
        QCOMPARE(filesIn(sticks.path(1)), QStringList({"movie.000", "movie.kdl"}));

        const Run join = converse(TOVRIN_PATH,
                                  {"--join", sticks.mountPoint(1) + "/movie.kdl", "--to",
                                   dir.filePath("out"), "--from-diskettes"},
                                  user);
        QVERIFY(sticks.takeOut());
        QCOMPARE(join.status, 0);
        QCOMPARE(testfiles::read(dir.filePath("out/movie.mkv")), bytes);
    }

    // Both programs list the drive table alike: the drives of the map among
    // the system's volumes, a slot with the stick in it, the free space in
    // binary units. A stick put in changes the slot's line and no other.
    void listDrives()
    {
        QTemporaryDir dir;
        const QString slot = dir.filePath("media");
        QDir().mkpath(slot);
        QDir().mkpath(dir.filePath("ram"));
        mapDrives("a: removable " + slot + "/*\nr: ramdisk " + dir.filePath("ram") + "\n");

        // Letter, type and folder of each line but the slot's; labels and
        // free space are left out, as other tests write meanwhile.
        const auto others = [](QStringList lines) {
            lines.removeFirst();
            lines.removeIf([](const QString& line) { return line.startsWith("a:"); });
            for (QString& line : lines)
                line = line.simplified().section(' ', 0, 2);
            return lines;
        };
        // Other tests mount and unmount media in the temporary folder while
        // this one runs: the programs see the machine's table without them.
        std::unique_ptr<Sticks> sticks;
        const auto listing = [&]() {
            QStringList own{dir.path()};
            for (int n = 1; sticks && n <= sticks->disks.size(); ++n)
                own << sticks->path(n);
            fixMounts(own);
            const Run kardel = run(KARDEL_PATH, {"--list-drives"}, {});
            const Run tovrin = run(TOVRIN_PATH, {"--list-drives"}, {});
            m_mountInfo.clear();
            [&] {
                QCOMPARE(kardel.status, 0);
                QCOMPARE(kardel.err, QString());
                QCOMPARE(tovrin.status, 0);
                QCOMPARE(others(tovrin.out.split('\n', Qt::SkipEmptyParts)),
                         others(kardel.out.split('\n', Qt::SkipEmptyParts)));
            }();
            return kardel.out.split('\n', Qt::SkipEmptyParts);
        };
        // The volumes of `after` that `before` lists too, by folder: each
        // keeps its letter and type.
        const auto keptVolumes = [&](const QStringList& before, const QStringList& after) {
            const QStringList old = others(before);
            QStringList kept;
            for (const QString& line : others(after)) {
                const QString folder = line.section(' ', 2);
                for (const QString& was : old)
                    if (was.section(' ', 2) == folder)
                        kept << line;
            }
            return kept;
        };

        // The sticks are volumes of their own before one is put in the slot.
        if (::geteuid() == 0)
            sticks = std::make_unique<Sticks>(dir.path());
        const QStringList before = listing();
        QVERIFY(!before.isEmpty());
        QVERIFY2(QRegularExpression("^Drive +Type +Folder +Label +Free$")
                     .match(before.first())
                     .hasMatch(),
                 qPrintable(before.first()));
        QVERIFY2(
            before.contains(QRegularExpression(
                "^a: +removable +" + QRegularExpression::escape(slot + "/* (empty)") + " +- +-$")),
            qPrintable(before.join('\n')));
        QVERIFY2(before.contains(QRegularExpression(
                     "^r: +ramdisk +" + QRegularExpression::escape(dir.filePath("ram")) +
                     " +ram +[0-9.]+ (B|KiB|MiB|GiB|TiB)$")),
                 qPrintable(before.join('\n')));
        // Every line as long as the header: the free space to the right.
        for (const QString& line : before)
            QCOMPARE(line.size(), before.first().size());

        if (!sticks)
            QSKIP("mounting a stick in the slot needs root");
        if (!sticks->ready || !sticks->putIn(2))
            QSKIP("a size-limited tmpfs cannot be mounted here");
        const QStringList with = listing();
        QVERIFY2(with.contains(QRegularExpression(
                     "^a: +removable +" +
                     QRegularExpression::escape(slot + "/* (" + sticks->mountPoint(2) + ")") +
                     " +STICK2 +64.0 KiB$")),
                 qPrintable(with.join('\n')));
        // Not one volume of the system changed its letter for the stick.
        const QStringList kept = keptVolumes(before, with);
        QVERIFY2(kept.contains(QRegularExpression("^c: fixed /$")), qPrintable(kept.join('\n')));
        for (const QString& line : kept)
            QVERIFY2(others(before).contains(line), qPrintable(line));
    }

    // A RAM or network drive is a plain folder: the split goes into it as
    // it is, after a warning that it is no removable disk.
    void folderDriveWithoutEraseIsWarnedAbout_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("what");
        QTest::newRow("RAM drive") << "ramdisk" << "a RAM drive";
        QTest::newRow("network drive") << "network" << "a network drive";
    }
    void folderDriveWithoutEraseIsWarnedAbout()
    {
        QFETCH(QString, type);
        QFETCH(QString, what);
        QTemporaryDir dir;
        const QString folder = dir.filePath("sets");
        QDir().mkpath(folder);
        QVERIFY(testfiles::write(folder + "/notes.txt", "keep"));
        mapDrives("r: " + type + " " + folder + "\n");
        QVERIFY(testfiles::write(dir.filePath("movie.mkv"), testfiles::pattern(5000)));
        const Run r =
            run(KARDEL_PATH, {"--split", dir.filePath("movie.mkv"), "--to-diskettes", "r:"}, "\n");
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.startsWith("kardel: warning: Drive R: (" + folder +
                                  ") is not a removable disk: it is " + what + "."),
                 qPrintable(r.err));
        QVERIFY(r.out.contains("Please insert diskette #1 into drive"));
        QVERIFY2(r.out.endsWith("movie.mkv: 1 segment, 4.88 KiB, on diskettes in r:\n"),
                 qPrintable(r.out));
        QCOMPARE(filesIn(folder), QStringList({"movie.000", "movie.kdl", "notes.txt"}));
    }

    // Three sticks, each a 64 KiB tmpfs of its own. The desktop mounts the
    // stick put in at a folder named after it below the slot, so each stick
    // appears at another folder; the programs follow it there.
    void splitAndJoinAcrossThreeSticksInASlot()
    {
        if (::geteuid() != 0)
            QSKIP("mounting the sticks below the slot needs root");
        QTemporaryDir dir;
        Sticks sticks(dir.path());
        if (!sticks.ready)
            QSKIP("a size-limited tmpfs cannot be mounted here");
        const QString slot = sticks.slot;
        QDir().mkpath(dir.filePath("out"));
        mapDrives("a: removable " + slot + "/*\n");
        const QByteArray bytes = testfiles::pattern(150000, 13);
        QVERIFY(testfiles::write(dir.filePath("movie.mkv"), bytes));

        QList<int> asked;
        const auto user = [&](int n) {
            asked << n;
            QVERIFY(sticks.putIn(n));
        };

        const Run split = converse(
            KARDEL_PATH, {"--split", dir.filePath("movie.mkv"), "--to-diskettes", "a:"}, user);
        QCOMPARE(split.status, 0);
        QCOMPARE(asked, QList<int>({1, 2, 3}));
        // The summary counts the segments, as after a split into a folder.
        QVERIFY2(split.out.endsWith("movie.mkv: 3 segments, 146.48 KiB, on diskettes in a:\n"),
                 qPrintable(split.out));
        QCOMPARE(filesIn(sticks.path(1)), QStringList("movie.000"));
        QCOMPARE(filesIn(sticks.path(2)), QStringList("movie.001"));
        QCOMPARE(filesIn(sticks.path(3)), QStringList({"movie.002", "movie.kdl"}));
        for (int n = 1; n <= 3; ++n) {
            QVERIFY2(split.out.contains(QString("Diskette #%1 is complete and may be taken out "
                                                "of drive A:.")
                                            .arg(n)),
                     qPrintable(split.out));
        }
        // Nothing went into the slot's own folder.
        QCOMPARE(QDir(slot).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList("STICK3"));

        asked.clear();
        const Run join = converse(TOVRIN_PATH,
                                  {"--join", sticks.mountPoint(3) + "/movie.kdl", "--to",
                                   dir.filePath("out"), "--from-diskettes"},
                                  user);
        QVERIFY(sticks.takeOut());
        QCOMPARE(join.status, 0);
        QCOMPARE(asked, QList<int>({1, 2, 3}));
        QCOMPARE(testfiles::read(dir.filePath("out/movie.mkv")), bytes);
    }

    void digestsAcrossSticksThatRefuseLargeFiles()
    {
        // Each stick's file system refuses files past a size (EFBIG, here
        // through the shell's ulimit): each stick takes several pieces, each
        // recorded with its digest, and tovrin checks and joins them.
        if (::geteuid() != 0)
            QSKIP("mounting the sticks below the slot needs root");
        if (QStandardPaths::findExecutable("sha256sum").isEmpty())
            QSKIP("sha256sum is not installed");
        QTemporaryDir dir;
        Sticks sticks(dir.path());
        if (!sticks.ready)
            QSKIP("a size-limited tmpfs cannot be mounted here");
        QDir().mkpath(dir.filePath("out"));
        mapDrives("a: removable " + sticks.slot + "/*\n");
        const QByteArray bytes = testfiles::pattern(150000, 14);
        QVERIFY(testfiles::write(dir.filePath("movie.mkv"), bytes));

        QList<int> asked;
        const Run split =
            converse("/bin/sh",
                     {"-c", "trap '' XFSZ; ulimit -f 40 && exec \"$0\" \"$@\"", KARDEL_PATH,
                      "--split", dir.filePath("movie.mkv"), "--to-diskettes", "a:", "--digests"},
                     [&](int n) {
                         asked << n;
                         QVERIFY(sticks.putIn(n));
                     });
        QCOMPARE(split.status, 0);
        QCOMPARE(asked, QList<int>({1, 2, 3}));
        QStringList pieces;
        QByteArray joined;
        qsizetype most = 0; // pieces on one stick
        for (int n = 1; n <= 3; ++n) {
            QStringList names = filesIn(sticks.path(n));
            names.removeAll("movie.kdl");
            most = qMax(most, names.size());
            for (const QString& name : std::as_const(names))
                joined += testfiles::read(sticks.path(n) + "/" + name);
            pieces += names;
        }
        QVERIFY(most > 1);
        QCOMPARE(joined, bytes);
        QVERIFY(QFileInfo::exists(sticks.path(3) + "/movie.kdl"));
        const QString info = sticks.mountPoint(3) + "/movie.kdl";

        // The mount table shows no limit, so the reader asks for each piece;
        // the user puts in the stick that holds it.
        const auto holder = [&](int n) {
            const QString name = QString("movie.%1").arg(n - 1, 3, 10, QChar('0'));
            for (int s = 1; s <= 3; ++s) {
                if (QFileInfo::exists(sticks.path(s) + "/" + name))
                    return s;
            }
            return 0;
        };
        const auto reader = [&](int n) { QVERIFY(sticks.putIn(holder(n))); };
        const Run verify = converse(TOVRIN_PATH, {"--verify", info, "--from-diskettes"}, reader);
        QCOMPARE(verify.status, 0);
        for (const QString& name : std::as_const(pieces))
            QVERIFY2(verify.out.contains(name + ": OK\n"), qPrintable(verify.out));
        QVERIFY2(verify.out.contains("movie.mkv: OK\n"), qPrintable(verify.out));

        QVERIFY(sticks.putIn(3));
        const Run join = converse(
            TOVRIN_PATH, {"--join", info, "--to", dir.filePath("out"), "--from-diskettes"}, reader);
        QVERIFY(sticks.takeOut());
        QCOMPARE(join.status, 0);
        QCOMPARE(testfiles::read(dir.filePath("out/movie.mkv")), bytes);

        // sha256sum checks every line of the info file, with the pieces
        // beside the joined file.
        for (int n = 1; n <= 3; ++n) {
            for (const QString& name : filesIn(sticks.path(n)))
                QVERIFY(QFile::copy(sticks.path(n) + "/" + name, dir.filePath("out/" + name)));
        }
        QProcess check;
        check.setWorkingDirectory(dir.filePath("out"));
        check.start("/bin/sh", {"-c", "tail -n +4 movie.kdl | sha256sum -c"});
        QVERIFY(check.waitForFinished(30000));
        QCOMPARE(check.exitCode(), 0);
        QCOMPARE(int(check.readAllStandardOutput().count(": OK\n")), int(pieces.size()) + 1);
    }

    void splitAndJoinAcrossTwoDiskettes()
    {
        // A 64 KiB medium: the user swaps diskettes at each prompt.
        SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP("a size-limited tmpfs cannot be mounted here");
        QTemporaryDir dir;
        const QString root = disk.path();
        const QString shelves = dir.filePath("shelves");
        QDir().mkpath(dir.filePath("out"));
        mapDrives("a: removable " + root + "\n");
        const QByteArray bytes = testfiles::pattern(100000, 12);
        QVERIFY(testfiles::write(dir.filePath("movie.mkv"), bytes));

        int inDrive = 1;
        const auto insert = [&](int n) {
            if (n == inDrive)
                return;
            moveFiles(root, shelves + "/" + QString::number(inDrive));
            moveFiles(shelves + "/" + QString::number(n), root);
            inDrive = n;
        };
        QList<int> asked;
        const auto user = [&](int n) {
            asked << n;
            insert(n);
        };

        const Run split = converse(
            KARDEL_PATH, {"--split", dir.filePath("movie.mkv"), "--to-diskettes", "a:"}, user);
        QCOMPARE(split.status, 0);
        QCOMPARE(asked, QList<int>({1, 2}));
        QCOMPARE(filesIn(root), QStringList({"movie.001", "movie.kdl"}));
        QCOMPARE(filesIn(shelves + "/1"), QStringList("movie.000"));
        QCOMPARE(QFileInfo(shelves + "/1/movie.000").size(), 65536);

        asked.clear();
        const Run join = converse(
            TOVRIN_PATH,
            {"--join", root + "/movie.kdl", "--to", dir.filePath("out"), "--from-diskettes"}, user);
        QCOMPARE(join.status, 0);
        QCOMPARE(asked, QList<int>({1, 2}));
        QCOMPARE(testfiles::read(dir.filePath("out/movie.mkv")), bytes);
    }

    // With recovery data the volumes follow on diskettes of their own, as
    // many on each as it holds; gathered in one folder, par2 checks the set
    // and rebuilds a lost diskette's piece.
    void recoveryDataOnDiskettesOfItsOwn()
    {
        SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP("a size-limited tmpfs cannot be mounted here");
        QTemporaryDir dir;
        mapDrives("a: removable " + disk.path() + "\n");
        ShelvedSet set{disk.path(), dir.filePath("shelves")};
        const QByteArray bytes = testfiles::pattern(100000, 13);
        splitWithRecovery(bytes, dir.path(), set);
        if (QTest::currentTestFailed())
            return;
        set.insert(0);
        // Two disks of the set, then the recovery disks: 16 volumes of a
        // sixteenth of the 64 KiB piece each, 7 to a disk, with the index on
        // every disk.
        QCOMPARE(set.infoDisk, 2);
        QCOMPARE(set.disks, 5);
        QCOMPARE(filesIn(set.shelf(1)), QStringList("movie.000"));
        QCOMPARE(filesIn(set.shelf(2)), QStringList({"movie.001", "movie.kdl", "movie.par2"}));
        const QString all = dir.filePath("all");
        int volumes = 0;
        for (int n = 1; n <= set.disks; ++n) {
            const QStringList files = filesIn(set.shelf(n));
            if (n > set.infoDisk) {
                QVERIFY2(files.contains("movie.par2"), qPrintable(files.join(' ')));
                volumes += int(
                    files.filter(QRegularExpression("^movie\\.vol[0-9]{2}\\+1\\.par2$")).size());
            }
            moveFiles(set.shelf(n), all);
        }
        QCOMPARE(volumes, 16);
        const Run verified = run("par2", {"verify", all + "/movie.par2"}, {});
        QVERIFY2(verified.status == 0, qPrintable(verified.out));
        QVERIFY(QFile::remove(all + "/movie.000"));
        const Run repaired = run("par2", {"repair", all + "/movie.par2"}, {});
        QVERIFY2(repaired.status == 0, qPrintable(repaired.out));
        QCOMPARE(testfiles::read(all + "/movie.000"), bytes.left(65536));
    }

    // A lost data disk of a set with recovery data: the join goes on
    // without it, rebuilds its piece from the volumes on the recovery disks
    // into its place, and the file comes out whole; with more lost than
    // they cover, the join is refused with the counts and leaves nothing.
    void joinRebuildsALostDisk_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("lost");
        QTest::addColumn<bool>("wrongDisk");
        QTest::addColumn<QStringList>("rebuilt");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("extra");
        QTest::newRow("first of two, cancelled")
            << 100000 << QList<int>{1} << false << QStringList{"movie.000"} << QString()
            << QStringList();
        QTest::newRow("first of two, not in the drive")
            << 100000 << QList<int>{1} << true << QStringList{"movie.000"} << QString()
            << QStringList();
        QTest::newRow("middle of three") << 150000 << QList<int>{2} << false
                                         << QStringList{"movie.001"} << QString() << QStringList();
        QTest::newRow("middle of three, no digests")
            << 150000 << QList<int>{2} << false << QStringList{"movie.001"} << QString()
            << QStringList{"--no-digests"};
        QTest::newRow("two of three")
            << 150000 << QList<int>{1, 2} << false << QStringList()
            << "2 segments are missing or damaged, needing 32 recovery slices, and the recovery "
               "data holds 16: the set cannot be repaired."
            << QStringList();
    }
    void joinRebuildsALostDisk()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, lost);
        QFETCH(bool, wrongDisk);
        QFETCH(QStringList, rebuilt);
        QFETCH(QString, refusal);
        QFETCH(QStringList, extra);
        SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP("a size-limited tmpfs cannot be mounted here");
        QTemporaryDir dir;
        ShelvedSet set{disk.path(), dir.filePath("shelves")};
        mapDrives("a: removable " + set.root + "\n");
        const QByteArray bytes = testfiles::pattern(size, 14);
        splitWithRecovery(bytes, dir.path(), set, extra);
        if (QTest::currentTestFailed())
            return;
        const QString out = dir.filePath("out");
        QDir().mkpath(out);

        const Run join =
            talk(TOVRIN_PATH, {"--join", set.root + "/movie.kdl", "--to", out, "--from-diskettes"},
                 userWhoLost(set, lost, wrongDisk));
        for (const int n : lost)
            QVERIFY(join.out.contains(QString("Diskette #%1 is missing. Rebuild its pieces from "
                                              "the recovery data? [Yes/no]")
                                          .arg(n)));
        if (!refusal.isEmpty()) {
            QCOMPARE(join.status, 1);
            QVERIFY2(join.err.contains(refusal), qPrintable(join.err));
            QCOMPARE(filesIn(out), QStringList());
            return;
        }
        QVERIFY2(join.status == 0, qPrintable(join.err));
        QVERIFY(join.out.contains("1 segment is missing: now the recovery disks"));
        for (const QString& name : rebuilt) {
            const qsizetype note = join.out.indexOf(
                name + " was missing and has been rebuilt from the recovery data.");
            QVERIFY2(note >= 0, qPrintable(join.out));
            // Before the line that ends a join at a terminal.
            QVERIFY2(note < join.out.indexOf("movie.mkv: "), qPrintable(join.out));
        }
        QCOMPARE(testfiles::read(out + "/movie.mkv"), bytes);
        QCOMPARE(filesIn(out), QStringList("movie.mkv"));
    }

    // The check of such a set skips a lost disk the same way: its pieces
    // are "missing", and the last line counts the volumes on the recovery
    // disks against them.
    void verifyCountsALostDisk_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("lost");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("lines");
        QTest::newRow("one lost") << 100000 << QList<int>{1} << 3
                                  << "movie.000: missing\nmovie.001: OK\n"
                                     "movie.mkv: not checked, a segment is missing or unusable\n"
                                     "movie.par2: 1 segment is missing or damaged, needing 16 "
                                     "recovery slices, and the recovery data holds 16: the set "
                                     "can be repaired.\n";
        QTest::newRow("two lost") << 150000 << QList<int>{1, 2} << 1
                                  << "movie.000: missing\nmovie.001: missing\nmovie.002: OK\n"
                                     "movie.mkv: not checked, a segment is missing or unusable\n"
                                     "movie.par2: 2 segments are missing or damaged, needing 32 "
                                     "recovery slices, and the recovery data holds 16: the set "
                                     "cannot be repaired.\n";
    }
    void verifyCountsALostDisk()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, lost);
        QFETCH(int, status);
        QFETCH(QString, lines);
        SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP("a size-limited tmpfs cannot be mounted here");
        QTemporaryDir dir;
        ShelvedSet set{disk.path(), dir.filePath("shelves")};
        mapDrives("a: removable " + set.root + "\n");
        splitWithRecovery(testfiles::pattern(size, 15), dir.path(), set);
        if (QTest::currentTestFailed())
            return;

        const Run check =
            talk(TOVRIN_PATH, {"--verify", set.root + "/movie.kdl", "--from-diskettes"},
                 userWhoLost(set, lost, false));
        QVERIFY2(check.status == status, qPrintable(check.out + check.err));
        // The report's lines, without the questions between them (an answer
        // is not echoed: a line may follow a question's end).
        QStringList reported;
        for (QString line : check.out.split('\n')) {
            line = line.mid(line.lastIndexOf("] ") + 1).trimmed();
            if (line.startsWith("movie."))
                reported << line;
        }
        QCOMPARE(reported.join('\n') + '\n', lines);
    }

    // The recovery disks of another split (another file of the same name
    // and size: the same disk names, the same volume names) are not the
    // set's: the join refuses to rebuild from them and writes nothing; the
    // check counts none of their slices, and the set cannot be repaired.
    void recoveryDisksOfAnotherSplit_data()
    {
        QTest::addColumn<bool>("join");
        QTest::addColumn<QStringList>("extra");
        QTest::newRow("join") << true << QStringList();
        QTest::newRow("join, no digests") << true << QStringList{"--no-digests"};
        QTest::newRow("check") << false << QStringList();
        QTest::newRow("check, no digests") << false << QStringList{"--no-digests"};
    }
    void recoveryDisksOfAnotherSplit()
    {
        QFETCH(bool, join);
        QFETCH(QStringList, extra);
        SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP("a size-limited tmpfs cannot be mounted here");
        QTemporaryDir dir;
        mapDrives("a: removable " + disk.path() + "\n");
        ShelvedSet other{disk.path(), dir.filePath("other")};
        QDir().mkpath(dir.filePath("b"));
        splitWithRecovery(testfiles::pattern(100000, 17), dir.filePath("b"), other, extra);
        if (QTest::currentTestFailed())
            return;
        other.insert(0);
        ShelvedSet set{disk.path(), dir.filePath("shelves")};
        splitWithRecovery(testfiles::pattern(100000, 16), dir.path(), set, extra);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(other.disks, set.disks);
        QCOMPARE(filesIn(other.shelf(set.infoDisk + 1)), filesIn(set.shelf(set.infoDisk + 1)));

        // Disk 1 is lost; for the recovery disks, the other split's are put in.
        QStringList asked;
        const auto user = [&](const QString& question) -> QByteArray {
            static const QRegularExpression prompt("Please insert diskette #([0-9]+) into drive");
            const QRegularExpressionMatch m = prompt.match(question);
            if (question.contains("is missing. Rebuild its pieces from the recovery data?"))
                return "y\n";
            if (!m.hasMatch())
                return "n\n";
            const int n = m.captured(1).toInt();
            asked << QString::number(n);
            if (n == 1 || n > set.disks)
                return "c\n";
            if (n <= set.infoDisk) {
                set.insert(n);
            } else {
                set.insert(0);
                other.insert(n);
            }
            return "\n";
        };
        const QString out = dir.filePath("out");
        QDir().mkpath(out);
        const Run r =
            join ? talk(TOVRIN_PATH,
                        {"--join", set.root + "/movie.kdl", "--to", out, "--from-diskettes"}, user)
                 : talk(TOVRIN_PATH, {"--verify", set.root + "/movie.kdl", "--from-diskettes"},
                        user);
        // The other split's recovery disks were offered.
        QVERIFY2(asked.contains(QString::number(set.infoDisk + 1)), qPrintable(r.out));
        QCOMPARE(filesIn(out), QStringList());
        if (join) {
            QCOMPARE(r.status, 1);
            QVERIFY2(r.err.contains("The recovery files on the diskettes do not belong to this "
                                    "info file: the missing pieces cannot be rebuilt."),
                     qPrintable(r.err));
            QVERIFY2(!r.out.contains("has been rebuilt"), qPrintable(r.out));
            return;
        }
        QVERIFY2(r.status == 1, qPrintable(r.out + r.err));
        QVERIFY2(r.out.contains("movie.par2: 1 segment is missing or damaged, needing 16 recovery "
                                "slices, and the recovery data holds 0: the set cannot be "
                                "repaired.\n"),
                 qPrintable(r.out));
    }
};

QTEST_GUILESS_MAIN(TestDisketteCommandLine)
#include "test_diskette_command_line.moc"
