#include "fileio/Error.h"
#include "recovery/RecoveryDescription.h"
#include "splitter/engine/SplitRequest.h"
#include "splitter/engine/recovery/DisketteRecoveryWriter.h"
#include "support/ScriptedHost.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace pellam;
using namespace kardel;

// The recovery data of a split across diskettes: how it is described from
// the source read again, and how much of it a disk takes.
class TestDisketteRecoveryWriter : public QObject
{
    Q_OBJECT

private slots:
    // How many recovery volumes a diskette takes beside the index: whole
    // file-system blocks for each, none larger than the file system allows.
    void volumesOnADisk_data()
    {
        QTest::addColumn<qint64>("block");
        QTest::addColumn<int>("volumesOfRoom"); // the room: index and these volumes
        QTest::addColumn<qint64>("extra");      // and these bytes more
        QTest::addColumn<int>("limit");         // -1 none; else the volume's size plus this
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("fits");
        QTest::newRow("room for two") << qint64(0) << 2 << qint64(0) << -1 << 5 << 2;
        QTest::newRow("a byte short of two") << qint64(0) << 2 << qint64(-1) << -1 << 5 << 1;
        QTest::newRow("a byte short of one") << qint64(0) << 1 << qint64(-1) << -1 << 5 << 0;
        QTest::newRow("no more than are left") << qint64(0) << 4 << qint64(0) << -1 << 3 << 3;
        QTest::newRow("in whole blocks") << qint64(4096) << 2 << qint64(0) << -1 << 5 << 2;
        QTest::newRow("a byte short in blocks") << qint64(4096) << 2 << qint64(-1) << -1 << 5 << 1;
        QTest::newRow("volume at the size limit") << qint64(0) << 2 << qint64(0) << 0 << 5 << 2;
        QTest::newRow("volume past the size limit") << qint64(0) << 2 << qint64(0) << 1 << 5 << 0;
    }
    void volumesOnADisk()
    {
        QFETCH(qint64, block);
        QFETCH(int, volumesOfRoom);
        QFETCH(qint64, extra);
        QFETCH(int, limit);
        QFETCH(int, left);
        QFETCH(int, fits);
        QTemporaryDir dir;
        const QByteArray bytes = testfiles::pattern(100000, 3);
        SplitRequest request;
        request.sourcePath = dir.filePath("Report.doc");
        request.sourceSize = bytes.size();
        request.recovery = 1;
        QVERIFY(testfiles::write(request.sourcePath, bytes));
        QFile source(request.sourcePath);
        QVERIFY(source.open(QIODevice::ReadOnly));
        // Two pieces as a copy across two disks took them.
        const QList<qint64> lengths{60000, 40000};
        PieceDigests digests;
        digests.consume(bytes.constData(), lengths[0]);
        digests.endPiece();
        digests.consume(bytes.constData() + lengths[0], lengths[1]);
        digests.endPiece();
        ScriptedHost host;
        DisketteRecoveryWriter recovery(host, request, source);
        QVERIFY(!recovery.describe(digests.lengths(), digests.digests()).failed());
        QVERIFY(recovery.volumeBytes() > 0);
        const qint64 room = roundedToBlocks(recovery.index().size(), block) +
                            volumesOfRoom * roundedToBlocks(recovery.volumeBytes(), block) + extra;
        const qint64 sizeLimit = limit < 0 ? -1 : recovery.volumeBytes() - limit;
        QCOMPARE(recovery.volumesFitting(room, block, sizeLimit, left), fits);
    }

    // A source that no longer holds what went into the pieces gives no
    // recovery data for them.
    void changedSourceIsRefused()
    {
        QTemporaryDir dir;
        QByteArray bytes = testfiles::pattern(5000, 4);
        SplitRequest request;
        request.sourcePath = dir.filePath("Report.doc");
        request.sourceSize = bytes.size();
        request.recovery = 1;
        PieceDigests digests;
        digests.consume(bytes.constData(), bytes.size());
        digests.endPiece();
        bytes[4000] = char(bytes[4000] ^ 1);
        QVERIFY(testfiles::write(request.sourcePath, bytes));
        QFile source(request.sourcePath);
        QVERIFY(source.open(QIODevice::ReadOnly));
        ScriptedHost host;
        DisketteRecoveryWriter recovery(host, request, source);
        const Error error = recovery.describe(digests.lengths(), digests.digests());
        QCOMPARE(error.kind, Error::Kind::Io);
        QCOMPARE(error.text, QStringLiteral("Error reading source file\n") + request.sourcePath +
                                 QStringLiteral("\n\nThe file changed while it was split.\n\n"
                                                "Split aborted."));
    }
};

QTEST_GUILESS_MAIN(TestDisketteRecoveryWriter)
#include "test_diskette_recovery_writer.moc"
