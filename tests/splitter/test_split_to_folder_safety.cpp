// What a folder split does to the user's other files: links, special files,
// older sets of the same name, full media and runs that end early.
#include "drives/Drives.h"
#include "support/InjectedDrives.h"
#include "support/IsolatedSettings.h"
#include "support/ScriptedHost.h"
#include "support/SmallDisk.h"
#include "splitter/engine/SplitPlan.h"
#include "splitter/engine/SplitToFolder.h"
#include "support/TestFiles.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pellam;
using namespace kardel;

namespace {

struct Fixture
{
    QTemporaryDir dir;
    InjectedDrives drives{{InjectedDrives::fixedC(dir.path())}};
    QString source;
    QString dest;

    explicit Fixture(const QByteArray& bytes, const QString& name = QStringLiteral("Report.doc"))
    {
        QDir(dir.path()).mkpath(QStringLiteral("src"));
        QDir(dir.path()).mkpath(QStringLiteral("dest"));
        QDir(dir.path()).mkpath(QStringLiteral("elsewhere"));
        source = dir.filePath(QStringLiteral("src/") + name);
        dest = dir.filePath(QStringLiteral("dest"));
        testfiles::write(source, bytes);
    }

    SplitRequest request(qint64 kilobytes) const
    {
        SplitRequest r;
        r.sourcePath = source;
        r.sourceSize = QFileInfo(source).size();
        r.segmentBytes = kilobytes * 1024;
        r.plannedCount = plan::segmentCountAtChoice(r.sourceSize, r.segmentBytes);
        r.destFolder = dest;
        return r;
    }

    QString at(const QString& name) const { return dest + QLatin1Char('/') + name; }
    QString outside(const QString& name) const
    {
        return dir.filePath(QStringLiteral("elsewhere/") + name);
    }
    QStringList destFiles() const
    {
        return QDir(dest).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

// Splits `bytes` as Report.doc into the fixture's folder: the older set.
void writeOlderSet(Fixture& f, const QByteArray& bytes, qint64 kilobytes)
{
    testfiles::write(f.source, bytes);
    ScriptedHost host;
    QCOMPARE(splitToHardDrive(host, f.request(kilobytes)), Outcome::Completed);
}

// The bytes of the set an info file describes, joined: empty when a piece is
// missing.
QByteArray joinedSet(const Fixture& f, int count)
{
    QByteArray all;
    for (int k = 0; k < count; ++k) {
        const QString path = f.at(QStringLiteral("Report.%1").arg(k, 3, 10, QLatin1Char('0')));
        if (!QFileInfo(path).isFile())
            return {};
        all += testfiles::read(path);
    }
    return all;
}

QByteArray infoText(qint64 count, qint64 size)
{
    return "File Ext=.doc\r\nTotal Files=" + QByteArray::number(count)
           + "\r\nTotal Size=" + QByteArray::number(size) + "\r\n";
}

bool isSymLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

} // namespace

class TestSplitToFolderSafety : public QObject
{
    Q_OBJECT

private slots:
    // A source reached through a link, or by a second name, whose file is a
    // piece of the set to be written: refused before anything is touched.
    void sourceUnderAnotherNameIsRefused_data()
    {
        QTest::addColumn<bool>("hardLink");
        QTest::addColumn<QString>("pieceName");
        QTest::newRow("symbolic link to segment 0") << false << "data.000";
        QTest::newRow("symbolic link to segment 2") << false << "data.002";
        QTest::newRow("symbolic link to the info file") << false << "data.kdl";
        QTest::newRow("hard link of segment 0") << true << "data.000";
        QTest::newRow("hard link of the info file") << true << "data.kdl";
    }
    void sourceUnderAnotherNameIsRefused()
    {
        QFETCH(bool, hardLink);
        QFETCH(QString, pieceName);
        IsolatedSettings settings;
        const QByteArray bytes = testfiles::pattern(5000);
        Fixture f(bytes);
        const QString piece = f.at(pieceName);
        testfiles::write(piece, bytes);
        const QString source = f.dir.filePath(QStringLiteral("src/data.bin"));
        QFile::remove(f.source);
        if (hardLink)
            QCOMPARE(::link(QFile::encodeName(piece).constData(),
                            QFile::encodeName(source).constData()),
                     0);
        else
            QVERIFY(QFile::link(piece, source));
        f.source = source;
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, f.request(1)), Outcome::Refused);
        QCOMPARE(host.entries("error"), QStringList("error: " + replacesSourceMessage(source)));
        QCOMPARE(testfiles::read(source), bytes);
        QCOMPARE(testfiles::read(piece), bytes);
        QCOMPARE(f.destFiles(), QStringList(pieceName));
    }

    // Links at the names of a segment and of the info file are replaced, the
    // links themselves; their targets stay as they were.
    void linksInTheDestinationAreReplaced()
    {
        IsolatedSettings settings;
        const QByteArray bytes = testfiles::pattern(3000);
        Fixture f(bytes);
        testfiles::write(f.outside("keep.001"), "outside 1");
        testfiles::write(f.outside("keep.kdl"), "outside info");
        QVERIFY(QFile::link(f.outside("keep.001"), f.at("Report.001")));
        QVERIFY(QFile::link(f.outside("keep.kdl"), f.at("Report.kdl")));
        QVERIFY(QFile::link(f.outside("missing.002"), f.at("Report.002"))); // dangling
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, f.request(1)), Outcome::Completed);
        QCOMPARE(testfiles::read(f.outside("keep.001")), QByteArray("outside 1"));
        QCOMPARE(testfiles::read(f.outside("keep.kdl")), QByteArray("outside info"));
        QVERIFY(!QFileInfo::exists(f.outside("missing.002")));
        for (const char* name : {"Report.001", "Report.002", "Report.kdl"})
            QVERIFY2(!isSymLink(f.at(QString::fromLatin1(name))), name);
        QCOMPARE(joinedSet(f, 3), bytes);
        QCOMPARE(testfiles::read(f.at("Report.kdl")), infoText(3, 3000));
    }

    // A FIFO at a segment's name is replaced; it is never opened, so the
    // split neither waits for a reader nor writes into the pipe.
    void fifoAtASegmentNameIsReplaced()
    {
        IsolatedSettings settings;
        const QByteArray bytes = testfiles::pattern(3000);
        Fixture f(bytes);
        const QByteArray fifo = QFile::encodeName(f.at("Report.001"));
        QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
        // A reader keeps the pipe open, so that writing through it would not
        // hang this test but show.
        const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        ScriptedHost host;
        const Outcome outcome = splitToHardDrive(host, f.request(1));
        char c;
        const ssize_t leaked = ::read(reader, &c, 1);
        ::close(reader);
        QCOMPARE(outcome, Outcome::Completed);
        QVERIFY(leaked <= 0); // nothing was written into the pipe
        QVERIFY(QFileInfo(f.at("Report.001")).isFile());
        QCOMPARE(joinedSet(f, 3), bytes);
    }

    // A run that cannot even open its source leaves an older set whole.
    void earlyFailureKeepsTheOlderSet()
    {
        IsolatedSettings settings;
        const QByteArray older = testfiles::pattern(5000, 7);
        Fixture f(older);
        writeOlderSet(f, older, 1);
        const QStringList before = f.destFiles();
        SplitRequest r = f.request(1);
        QFile::remove(f.source);
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, r), Outcome::Failed);
        QCOMPARE(host.entries("error").size(), 1);
        QCOMPARE(f.destFiles(), before);
        QCOMPARE(testfiles::read(f.at("Report.kdl")), infoText(5, 5000));
        QCOMPARE(joinedSet(f, 5), older);
    }

    // A re-split that fails half-way (here the source is shorter than when
    // it was chosen, at segment 3) leaves the older set whole and nothing of
    // its own.
    void failureHalfWayKeepsTheOlderSet()
    {
        IsolatedSettings settings;
        const QByteArray older = testfiles::pattern(10 * 1024, 7);
        Fixture f(older);
        writeOlderSet(f, older, 1);
        const QStringList before = f.destFiles();
        testfiles::write(f.source, testfiles::pattern(3 * 1024 + 10, 8));
        SplitRequest r = f.request(1);
        r.sourceSize = 10 * 1024;
        r.plannedCount = 11;
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, r), Outcome::Failed);
        QCOMPARE(f.destFiles(), before);
        QCOMPARE(testfiles::read(f.at("Report.kdl")), infoText(10, 10 * 1024));
        QCOMPARE(joinedSet(f, 10), older);
    }

    // A stop asked for between blocks (the terminal's interrupt) cleans up as
    // a failure does.
    void stopRequestCleansUp()
    {
        struct StoppingHost : ScriptedHost
        {
            int blocks = 0;
            bool stopRequested() override { return ++blocks > 4; }
        };
        IsolatedSettings settings;
        const QByteArray older = testfiles::pattern(10 * 1024, 7);
        Fixture f(older);
        writeOlderSet(f, older, 1);
        const QStringList before = f.destFiles();
        testfiles::write(f.source, testfiles::pattern(10 * 1024, 8));
        StoppingHost host;
        QCOMPARE(splitToHardDrive(host, f.request(1)), Outcome::Failed);
        QCOMPARE(host.entries("error"), QStringList("error: Split interrupted.\n\nSplit aborted."));
        QCOMPARE(host.busy(), 0);
        QCOMPARE(f.destFiles(), before);
        QCOMPARE(joinedSet(f, 10), older);
    }

    // A new set with fewer pieces removes the older set's pieces that the
    // older info file counted; files no info file counts stay.
    void fewerPiecesRemoveTheOlderExtraPieces()
    {
        IsolatedSettings settings;
        const QByteArray older = testfiles::pattern(35 * 1024, 7);
        Fixture f(older);
        writeOlderSet(f, older, 1);
        QCOMPARE(f.destFiles().size(), 36);
        testfiles::write(f.at("Report.040"), "not counted");
        testfiles::write(f.at("Other.001"), "another set");
        const QByteArray newer = testfiles::pattern(7 * 1024, 8);
        testfiles::write(f.source, newer);
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, f.request(1)), Outcome::Completed);
        QStringList expected;
        for (int k = 0; k < 7; ++k)
            expected << QStringLiteral("Report.%1").arg(k, 3, 10, QLatin1Char('0'));
        expected << "Other.001" << "Report.040" << "Report.kdl";
        expected.sort();
        QStringList seen = f.destFiles();
        seen.sort();
        QCOMPARE(seen, expected);
        QCOMPARE(joinedSet(f, 7), newer);
        QCOMPARE(testfiles::read(f.at("Report.kdl")), infoText(7, 7 * 1024));
    }

    // An info file that cannot be written whole (the medium is full) fails
    // the split; nothing of the run and no info file is left.
    void infoFileOnAFullMediumFails()
    {
        SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP("a size-limited tmpfs cannot be mounted here");
        IsolatedSettings settings;
        Fixture f(testfiles::pattern(63000));
        SplitRequest r = f.request(32);
        r.destFolder = disk.path();
        Drives::injectFreeBytes([](const Drive&) { return qint64(-1); });
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, r), Outcome::Failed);
        const QStringList errors = host.entries("error");
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith("error: Error writing the info file"),
                 qPrintable(errors.first()));
        QVERIFY(host.entries("info").isEmpty());
        QCOMPARE(host.busy(), 0);
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The free-space rule reads the volume the destination leads to: a link
    // to a small drive is refused with the drive's letter.
    void freeSpaceOfTheResolvedDestination()
    {
        SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP("a size-limited tmpfs cannot be mounted here");
        IsolatedSettings settings;
        Fixture f(testfiles::pattern(200 * 1024));
        Drive d;
        d.letter = QLatin1Char('d');
        d.type = DriveRamDisk;
        d.root = disk.path();
        Drives::inject(QList<Drive>{InjectedDrives::fixedC(f.dir.path()), d});
        const QString link = f.dir.filePath(QStringLiteral("small"));
        QVERIFY(QFile::link(disk.path(), link));
        SplitRequest r = f.request(64);
        r.destFolder = link;
        ScriptedHost host;
        QCOMPARE(splitToHardDrive(host, r), Outcome::Refused);
        QCOMPARE(host.entries("error"),
                 QStringList("error: Insufficient space on drive d: to perform split."));
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSplitToFolderSafety)
#include "test_split_to_folder_safety.moc"
