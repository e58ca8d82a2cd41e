// The bash completion of both programs, loaded into bash with
// bash-completion as an interactive shell loads it: it registers itself
// (complete -p) and completes options, files for --split, info files of any
// case for --join, folders for --to, and for --to-diskettes the letters of
// the diskette drives that the program lists with --list-drives.

#include "HelpOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestShellCompletion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void completes_data();
    void completes();
    void offersEveryLongOptionOfHelp_data();
    void offersEveryLongOptionOfHelp();
    void offersTheDiskettesDrivesThatTheProgramLists();

private:
    struct Completion
    {
        QString registration; // what complete -p prints
        QStringList replies;  // sorted
        QString errors;
    };
    // Completes the last of `words` (as bash splits the command line) of
    // PROGRAM's command line, in the fixture folder.
    // `environment` adds to or replaces variables of the shell's.
    Completion complete(const QString& program, const QStringList& words,
                        const QProcessEnvironment& environment = {}) const;
    // The programs' environment in which their mount table is the fixed one
    // of the fixture, not the machine's (whose mounts come and go with
    // whatever else runs on it).
    QProcessEnvironment fixedMounts() const;

    QTemporaryDir m_dir;
};

namespace {

const char* const BashCompletion = "/usr/share/bash-completion/bash_completion";

const char* const Script = R"(
source "$BASH_COMPLETION" || exit 3
source "$COMPLETION_SCRIPT" || exit 4
complete -p "$PROGRAM" || exit 5
cd "$FIXTURE" || exit 6
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
COMPREPLY=()
function=$(complete -p "$PROGRAM" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
"$function" "$PROGRAM" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
)";

QString programPath(const QString& program)
{
    return program == QLatin1String("kardel") ? QStringLiteral(KARDEL_PATH)
                                              : QStringLiteral(TOVRIN_PATH);
}

} // namespace

void TestShellCompletion::initTestCase()
{
    if (!QFileInfo::exists(QLatin1String(BashCompletion)))
        QSKIP("bash-completion is not installed (package bash-completion)");
    QVERIFY(m_dir.isValid());
    const QDir fixture(m_dir.filePath(QStringLiteral("work")));
    QVERIFY(QDir().mkpath(fixture.filePath(QStringLiteral("out"))));
    QVERIFY(QDir().mkpath(fixture.filePath(QStringLiteral("sets"))));
    for (const char* name : {"data.bin", "notes.txt", "set.kdl", "OLD.KDL", "mixed.Kdl"}) {
        QFile file(fixture.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString settings = m_dir.filePath(QStringLiteral("config/Pellam Software"));
    QVERIFY(QDir().mkpath(settings));
    // A kardel on the path that lists a drive table of each kind, as
    // --list-drives does: a header line, then "letter type folder label free"
    // (folders and labels may hold blanks).
    const QString bin = m_dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QFile stub(bin + QStringLiteral("/kardel"));
    QVERIFY(stub.open(QIODevice::WriteOnly));
    stub.write("#!/bin/sh\n"
               "[ \"$1\" = --list-drives ] || exit 2\n"
               "cat <<'EOF'\n"
               "Drive  Type       Folder                                   Label       Free\n"
               "a:     removable  /media/floppy                            floppy   1.3 MiB\n"
               "c:     fixed      /srv/c                                   c       70.9 GiB\n"
               "d:     cdrom      /media/cdrom                             cdrom          -\n"
               "n:     network    /mnt/share                               share    1.0 TiB\n"
               "r:     ramdisk    /tmp/sets                                sets     7.8 GiB\n"
               "u:     removable  /media/ann/* (/media/ann/MY STICK)       MY STICK 3.5 GiB\n"
               "v:     removable  /media/bob/* (empty)                     -              -\n"
               "EOF\n");
    stub.close();
    QVERIFY(stub.setPermissions(stub.permissions() | QFileDevice::ExeOwner));
    QFile map(settings + QStringLiteral("/drives.conf"));
    QVERIFY(map.open(QIODevice::WriteOnly));
    map.write("# letter type folder\n"
              "a: removable /media/floppy\n"
              "C: fixed /srv/c\n"
              "n: network /mnt/share\n"
              "R: ramdisk /tmp/sets\n"
              "d: cdrom /media/cdrom\n"
              "bad line\n");
    // The mount table of the programs run with fixedMounts(): the volume
    // holding "/" alone.
    QFile mounts(m_dir.filePath(QStringLiteral("mountinfo")));
    QVERIFY(mounts.open(QIODevice::WriteOnly));
    mounts.write("27 1 259:99 / / rw,relatime - ext4 /dev/pellam-test-root rw\n");
}

QProcessEnvironment TestShellCompletion::fixedMounts() const
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(MOUNT_TABLE_LIBRARY));
    env.insert(QStringLiteral("PELLAM_MOUNTINFO"), m_dir.filePath(QStringLiteral("mountinfo")));
    return env;
}

TestShellCompletion::Completion
TestShellCompletion::complete(const QString& program, const QStringList& words,
                              const QProcessEnvironment& environment) const
{
    QProcess bash;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(environment);
    env.insert(QStringLiteral("BASH_COMPLETION"), QLatin1String(BashCompletion));
    env.insert(QStringLiteral("COMPLETION_SCRIPT"),
               QStringLiteral(COMPLETION_DIR "/") + program + QStringLiteral(".bash"));
    env.insert(QStringLiteral("PROGRAM"), program);
    env.insert(QStringLiteral("FIXTURE"), m_dir.filePath(QStringLiteral("work")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("PATH"),
               m_dir.filePath(QStringLiteral("bin")) + QLatin1Char(':') + env.value("PATH"));
    bash.setProcessEnvironment(env);
    bash.start(QStringLiteral("bash"),
               QStringList{QStringLiteral("-c"), QLatin1String(Script), QStringLiteral("bash")} +
                   words);
    Completion result;
    if (!bash.waitForFinished(60000) || bash.exitCode() != 0) {
        result.errors = QStringLiteral("bash failed: ") + bash.readAllStandardError();
        return result;
    }
    QStringList lines = QString::fromUtf8(bash.readAllStandardOutput())
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    result.registration = lines.isEmpty() ? QString() : lines.takeFirst();
    lines.sort();
    result.replies = lines;
    result.errors = QString::fromUtf8(bash.readAllStandardError());
    return result;
}

void TestShellCompletion::completes_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("expected");
    const QStringList files{"OLD.KDL", "data.bin", "mixed.Kdl", "notes.txt",
                            "out",     "set.kdl",  "sets"};
    const QStringList infoFiles{"OLD.KDL", "mixed.Kdl", "out", "set.kdl", "sets"};
    QTest::newRow("kardel options")
        << "kardel" << QStringList{"kardel", "--s"} << QStringList{"--segment-size", "--split"};
    QTest::newRow("kardel --split takes any file")
        << "kardel" << QStringList{"kardel", "--split", ""} << files;
    QTest::newRow("kardel --to takes folders")
        << "kardel" << QStringList{"kardel", "--split", "data.bin", "--to", ""}
        << QStringList{"out", "sets"};
    QTest::newRow("kardel --to-diskettes takes diskette drives")
        << "kardel" << QStringList{"kardel", "--split", "data.bin", "--to-diskettes", ""}
        << QStringList{"a:", "n:", "r:", "u:", "v:"};
    QTest::newRow("kardel --to-diskettes takes folders once a word is a path")
        << "kardel" << QStringList{"kardel", "--split", "data.bin", "--to-diskettes", "./s"}
        << QStringList{"./sets"};
    QTest::newRow("kardel --to-diskettes after a letter")
        << "kardel" << QStringList{"kardel", "--split", "data.bin", "--to-diskettes", "R"}
        << QStringList{"r:"};
    QTest::newRow("kardel --recovery takes a number")
        << "kardel" << QStringList{"kardel", "--split", "data.bin", "--recovery", ""}
        << QStringList{};
    QTest::newRow("kardel --r") << "kardel" << QStringList{"kardel", "--split", "data.bin", "--r"}
                                << QStringList{"--recovery"};
    QTest::newRow("kardel window file") << "kardel" << QStringList{"kardel", ""} << files;
    QTest::newRow("tovrin options")
        << "tovrin" << QStringList{"tovrin", "--f"} << QStringList{"--flush", "--from-diskettes"};
    QTest::newRow("tovrin --join takes info files of any case")
        << "tovrin" << QStringList{"tovrin", "--join", ""} << infoFiles;
    QTest::newRow("tovrin --to takes folders")
        << "tovrin" << QStringList{"tovrin", "--join", "set.kdl", "--to", "s"}
        << QStringList{"sets"};
    QTest::newRow("tovrin window info file") << "tovrin" << QStringList{"tovrin", ""} << infoFiles;
}

void TestShellCompletion::completes()
{
    QFETCH(QString, program);
    QFETCH(QStringList, words);
    QFETCH(QStringList, expected);
    const Completion completion = complete(program, words);
    QVERIFY2(completion.errors.isEmpty(), qPrintable(completion.errors));
    QCOMPARE(completion.registration,
             QStringLiteral("complete -F _") + program + QLatin1Char(' ') + program);
    QCOMPARE(completion.replies, expected);
}

void TestShellCompletion::offersEveryLongOptionOfHelp_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("kardel") << "kardel";
    QTest::newRow("tovrin") << "tovrin";
}

void TestShellCompletion::offersEveryLongOptionOfHelp()
{
    QFETCH(QString, program);
    const QStringList help = longOptions(optionsOfHelp(programPath(program)));
    QVERIFY(help.contains(QStringLiteral("--help")));
    const Completion completion = complete(program, {program, QStringLiteral("--")});
    QVERIFY2(completion.errors.isEmpty(), qPrintable(completion.errors));
    for (const QString& option : help)
        QVERIFY2(completion.replies.contains(option), qPrintable(option));
}

// With the program itself (not on the path: the completion runs the one
// being completed), the letters offered are those of the drives that it lists
// and that can take a split across diskettes.
void TestShellCompletion::offersTheDiskettesDrivesThatTheProgramLists()
{
    // The letters of the diskette drives that `kardel --list-drives` lists, and
    // the whole listing.
    const auto listed = [this](QStringList* lines) {
        QProcess kardel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(fixedMounts());
        kardel.setProcessEnvironment(env);
        kardel.start(QStringLiteral(KARDEL_PATH), {QStringLiteral("--list-drives")});
        QStringList letters;
        if (!kardel.waitForFinished(60000) || kardel.exitCode() != 0)
            return letters;
        *lines = QString::fromLocal8Bit(kardel.readAllStandardOutput())
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines->mid(1)) {
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() >= 2 &&
                QStringList{"removable", "network", "ramdisk"}.contains(fields.at(1)))
                letters.append(fields.at(0));
        }
        letters.sort();
        return letters;
    };
    // The table is the fixture's (the drive map and a mount table of "/"
    // alone), not the machine's: another test that mounts a medium while
    // this one runs leaves it as it is.
    QStringList lines;
    const QStringList expected = listed(&lines);
    const Completion completion =
        complete(QStringLiteral("kardel"),
                 {QStringLiteral(KARDEL_PATH), QStringLiteral("--split"),
                  QStringLiteral("data.bin"), QStringLiteral("--to-diskettes"), QString()},
                 fixedMounts());
    // The header, the map's five drives and the volume of "/".
    QVERIFY2(lines.size() == 7, qPrintable(lines.join('\n')));
    // The drive map's removable, network and RAM drives are the ones.
    QCOMPARE(expected, (QStringList{"a:", "n:", "r:"}));
    QVERIFY2(completion.errors.isEmpty(), qPrintable(completion.errors));
    QCOMPARE(completion.replies, expected);
}

QTEST_MAIN(TestShellCompletion)
#include "test_shell_completion.moc"
