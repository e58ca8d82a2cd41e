#include "fileio/Error.h"
#include "recovery/InputCheck.h"
#include "recovery/Md5.h"
#include "recovery/PacketScan.h"
#include "recovery/Par2Format.h"
#include "support/TestFiles.h"

#include <QtTest>

using namespace pellam;

// How far the reading of a recovery file goes in a file that holds no
// packets, and that it can be stopped wherever it is: recovery files come
// with a set and may be anything under a volume's name.
class TestPacketScan : public QObject
{
    Q_OBJECT

    // A file of `zeros` zero bytes (sparse: they cost no disk) and then one
    // whole packet.
    static bool zerosThenPacket(const QString& path, qint64 zeros)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(zeros) || !file.seek(zeros))
            return false;
        const QByteArray packet = par2::packet(par2::PacketType::Creator, QByteArray(16, 'i'),
                                               par2::creatorBody("a creator"));
        return file.write(packet) == packet.size() && file.flush();
    }

private slots:
    // Past `maxGap` bytes without a packet the rest of the file is given up:
    // a packet beyond that is not found, one within it is.
    void searchForTheNextPacketIsCapped_data()
    {
        QTest::addColumn<qint64>("zeros");
        QTest::addColumn<qint64>("maxGap");
        QTest::addColumn<int>("found");
        QTest::newRow("at the start") << qint64(0) << par2::kScanGap << 1;
        QTest::newRow("after junk within the gap") << qint64(4096) << par2::kScanGap << 1;
        QTest::newRow("past the gap") << 2 * par2::kScanGap << par2::kScanGap << 0;
        QTest::newRow("past the gap, a wider gap") << 2 * par2::kScanGap << 3 * par2::kScanGap << 1;
        QTest::newRow("after 40 GB of zeros")
            << qint64(40) * 1000 * 1000 * 1000 << par2::kScanGap << 0;
    }
    void searchForTheNextPacketIsCapped()
    {
        QFETCH(qint64, zeros);
        QFETCH(qint64, maxGap);
        QFETCH(int, found);
        QTemporaryDir dir;
        const QString path = dir.filePath("Report.vol0+1.par2");
        QVERIFY(zerosThenPacket(path, zeros));
        int packets = 0;
        int asked = 0;
        const Error error = par2::scanPackets(
            path, [&](const par2::ScannedPacket&) { ++packets; },
            [&] {
                ++asked;
                return false;
            },
            maxGap);
        QVERIFY2(!error.failed(), qPrintable(error.text));
        QCOMPARE(packets, found);
        // Asked at each block read, and no more blocks than the gap holds.
        QVERIFY(asked <= maxGap / (1024 * 1024) + 4);
    }

    // The search is asked whether to stop before every block it reads.
    void searchStopsAtAnyBlock()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Report.vol0+1.par2");
        QVERIFY(zerosThenPacket(path, qint64(1) << 30));
        int asked = 0;
        const Error error = par2::scanPackets(
            path, [](const par2::ScannedPacket&) {}, [&] { return ++asked == 3; }, qint64(2) << 30);
        QCOMPARE(error.kind, Error::Kind::Interrupted);
        QCOMPARE(asked, 3);
    }

    // A slice far longer than the file's piece of it is padded a block at a
    // time, each asked whether to stop.
    void paddingOfAHugeSliceStops()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Report.000");
        QVERIFY(testfiles::write(path, testfiles::pattern(1000, 1)));
        RecoveryInput input;
        input.file.length = 1000;
        input.file.name = "Report.000";
        input.sliceCount = 1;
        input.checksums = {{QByteArray(16, 'x'), 0}};
        int asked = 0;
        Error error;
        const QList<bool> intact = intactSlices(
            path, input, qint64(1) << 40, [&] { return ++asked == 5; }, &error);
        QCOMPARE(error.kind, Error::Kind::Interrupted);
        QCOMPARE(asked, 5);
        QCOMPARE(intact, QList<bool>{false});
    }
};

QTEST_GUILESS_MAIN(TestPacketScan)
#include "test_packet_scan.moc"
