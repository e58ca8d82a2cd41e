/*
 * Makes recovery files for pieces cut from one source and has par2 judge them: it must verify the
 * set and then restore pieces that were removed or harmed. writePieces prepares the source and the
 * pieces. From there one test streams the source once through a RecoveryWriter, while another
 * builds the files from checksumsFromSource, a RecoveryDescription and writeVolumesFromSource,
 * which read the open source again. In both, the output files have to be committed before par2
 * runs, because it finds them by their final names. The remaining tests cover input that ends
 * early and a stop that is asked for.
 */
#include "fileio/OutputFile.h"
#include "support/ProgramRun.h"
#include "recovery/RecoveryFromSource.h"
#include "recovery/RecoveryWriter.h"
#include "setformat/SplitSetNames.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace pellam;

// Needed for the column of Error::Kind values, which the test data keeps in QVariant.
Q_DECLARE_METATYPE(pellam::Error::Kind)

// The recovery files as a PAR 2.0 client reads them: par2 accepts what the
// writer made, and rebuilds lost and damaged pieces from it alone.
class TestRecoveryWriter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;

    // Runs par2 with the given arguments and waits for its result. If par2 is not found, a default
    // ProgramRun comes back, so callers have to look at the status before the output.
    ProgramRun par2(const QStringList& args)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("par2"));
        if (program.isEmpty())
            return {};
        return runProgram(program, args, m_config.path());
    }

    // A source of pieces of `lengths` in `dir`, and those pieces written
    // beside it as a split would ("Report.000", ...).
    struct PiecesOnDisk
    {
        // Pieces laid end to end: contents[k] is the part of source that starts after the lengths
        // before k. The originals stay here when the files are damaged.
        QByteArray source;
        QList<QByteArray> contents;
        QList<RecoveryPiece> pieces;
    };
    // On failure the result comes back without pieces, so callers compare the number of pieces
    // with the number of lengths. sourceFile is handed in because a QFile cannot be copied; it
    // stays open for reading afterwards.
    static PiecesOnDisk writePieces(const QString& dir, const QList<qint64>& lengths, quint32 seed,
                                    QFile& sourceFile)
    {
        PiecesOnDisk made;
        qint64 total = 0;
        for (const qint64 length : lengths)
            total += length;
        made.source = testfiles::pattern(total, seed);
        sourceFile.setFileName(dir + QStringLiteral("/source"));
        if (!testfiles::write(sourceFile.fileName(), made.source) ||
            !sourceFile.open(QIODevice::ReadOnly))
            return made;
        Error error;
        // Needed ahead of the full contents: in PAR 2.0 a file's ID is made from the hash of its
        // first 16 KiB, its length and its name. A RecoveryPiece carries these three.
        const QList<QByteArray> heads = pieceHeadDigests(sourceFile, lengths, &error);
        qint64 at = 0;
        for (qsizetype k = 0; k < lengths.size(); ++k) {
            const QString path = segmentPath(dir, QStringLiteral("Report.doc"), k);
            made.contents.append(made.source.mid(at, lengths[k]));
            testfiles::write(path, made.contents.last());
            // value(k) gives an empty digest if the list came back short, where an index out of
            // range would not be allowed.
            made.pieces.append({fileNameOf(path), lengths[k], heads.value(k)});
            at += lengths[k];
        }
        return made;
    }

private slots:
    void par2RebuildsLostPieces_data()
    {
        QTest::addColumn<QList<qint64>>("lengths");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("memoryBytes");
        QTest::addColumn<qint64>("blockBytes");
        const qint64 inMemory = RecoveryWriter::kMemoryBytes;
        QTest::newRow("pieces of one size")
            << QList<qint64>{4096, 4096, 4096} << 2 << inMemory << qint64(1024);
        QTest::newRow("short odd last piece")
            << QList<qint64>{10000, 10000, 3333} << 2 << inMemory << qint64(4096);
        QTest::newRow("one piece") << QList<qint64>{5000} << 1 << inMemory << qint64(4096);
        // Recovery works on 16-bit words, so blocks of 7 bytes split words as well as pieces. The
        // first piece ends on a block's edge (143 * 7 = 1001), but the block at 1995 gives 5 bytes
        // to the second piece and 2 to the third.
        QTest::newRow("blocks across pieces at odd offsets")
            << QList<qint64>{1001, 999, 1003, 1003} << 3 << inMemory << qint64(7);
        // A memory allowance of one byte holds no sums at all, so this row and the others with it
        // take the path that keeps them in the files.
        QTest::newRow("sums in the files")
            << QList<qint64>{3 * 65536 + 2, 3 * 65536 + 2, 70001} << 3 << qint64(1) << qint64(8192);
        QTest::newRow("sums in the files, odd offsets")
            << QList<qint64>{1001, 999, 1003} << 2 << qint64(1) << qint64(7);
        // The first block of 1572864 bytes covers the whole first piece, 1048582 bytes, and 524282
        // bytes of the second.
        QTest::newRow("sums in the files, past one chunk")
            << QList<qint64>{(1 << 20) + 6, 1 << 20} << 1 << qint64(1) << qint64(3 << 19);
        // Input slices past the 128th take constants that only a table
        // longer than the first few gets right; par2 rebuilds with its own.
        QList<qint64> many(150, 64);
        // The 151st piece is shorter than the others, so its slice ends in padding.
        many.append(37);
        QTest::newRow("151 pieces") << many << 3 << inMemory << qint64(1000);
        QTest::newRow("151 pieces, sums in the files") << many << 2 << qint64(1) << qint64(96);
    }
    void par2RebuildsLostPieces()
    {
        QFETCH(QList<qint64>, lengths);
        QFETCH(int, count);
        QFETCH(qint64, memoryBytes);
        QFETCH(qint64, blockBytes);
        // Asked first, so that a missing par2 is reported as such and not as recovery files that
        // fail to verify.
        QVERIFY2(par2({QStringLiteral("--version")}).status == 0, "par2 is not installed");

        QTemporaryDir dir;
        const QString info = dir.filePath(QStringLiteral("Report.kdl"));
        QFile sourceFile;
        const PiecesOnDisk made = writePieces(dir.path(), lengths, 7, sourceFile);
        QCOMPARE(made.pieces.size(), lengths.size());
        const QByteArray& source = made.source;
        const QList<QByteArray>& contents = made.contents;
        const qint64 total = source.size();
        Error error;

        // The pieces' names, lengths and head digests go in before any contents. open() comes
        // before the first consume(), and finish() after the last.
        RecoveryWriter writer(info, made.pieces, count, memoryBytes);
        QVERIFY2(writer.open(&error), qPrintable(error.text));
        // Blocks are cut without regard to the pieces, so the writer has to find the piece borders
        // itself. The last block may be shorter: 4006 bytes in blocks of 7 end with one of 2.
        for (qint64 done = 0; done < total; done += blockBytes)
            writer.consume(source.constData() + done, qMin(blockBytes, total - done));
        QVERIFY2(writer.finish(&error), qPrintable(error.text));
        for (OutputFile* file : writer.files())
            QVERIFY2(file->commit(&error), qPrintable(error.text));
        // One volume for each recovery slice, and the index.
        QCOMPARE(writer.files().size(), size_t(count + 1));

        const QString index = recoveryIndexPath(info);
        const ProgramRun verified = par2({QStringLiteral("verify"), index});
        QVERIFY2(verified.status == 0, qPrintable(verified.out + verified.err));

        // Lose `count` pieces: gone, cut short, a byte changed, in turn.
        for (int k = 0; k < count; ++k) {
            // The first `count` pieces are harmed, one slice each, so the repair needs every
            // recovery slice that was made. With one piece in all, nothing but the recovery data
            // is left to restore it from.
            const QString path = segmentPath(dir.path(), QStringLiteral("Report.doc"), k);
            if (k % 3 == 0) {
                QVERIFY(QFile::remove(path));
            } else if (k % 3 == 1) {
                QVERIFY(QFile::resize(path, lengths[k] / 2));
            } else {
                QByteArray bytes = contents[k];
                bytes[int(bytes.size() / 2)] = char(bytes[int(bytes.size() / 2)] ^ 0x20);
                QVERIFY(testfiles::write(path, bytes));
            }
        }
        // Names only the index; par2 finds the volumes beside it by their names.
        const ProgramRun repaired = par2({QStringLiteral("repair"), index});
        QVERIFY2(repaired.status == 0, qPrintable(repaired.out + repaired.err));
        for (qsizetype k = 0; k < lengths.size(); ++k)
            QCOMPARE(testfiles::read(segmentPath(dir.path(), QStringLiteral("Report.doc"), k)),
                     contents[k]);
    }

    // The same from the source read again, as a split across disks makes
    // it: slices smaller than the pieces, volumes made in two passes.
    void volumesFromTheSource_data()
    {
        QTest::addColumn<QList<qint64>>("lengths");
        QTest::addColumn<qint64>("sliceSize");
        QTest::addColumn<int>("lost");
        QTest::newRow("one slice a piece") << QList<qint64>{9000, 9000, 4001} << qint64(9000) << 2;
        QTest::newRow("four slices a piece")
            << QList<qint64>{8000, 7999, 3001} << qint64(2000) << 1;
        // Pieces of 5001 and 4999 bytes take 4 slices of 1252 and the one of 17 bytes takes 1. Two
        // lost pieces thus need 4 * 2 = 8 recovery slices.
        QTest::newRow("odd pieces, two lost")
            << QList<qint64>{5001, 4999, 5001, 17} << qint64(1252) << 2;
        // 4000 bytes take 63 slices of 64, twice, and 1001 bytes take 16, which makes 142.
        QTest::newRow("142 slices") << QList<qint64>{4000, 4000, 1001} << qint64(64) << 1;
    }
    void volumesFromTheSource()
    {
        QFETCH(QList<qint64>, lengths);
        QFETCH(qint64, sliceSize);
        QFETCH(int, lost);
        QTemporaryDir dir;
        const QString info = dir.filePath(QStringLiteral("Report.kdl"));
        QFile source;
        const PiecesOnDisk made = writePieces(dir.path(), lengths, 11, source);
        QCOMPARE(made.pieces.size(), lengths.size());
        const QList<QByteArray>& contents = made.contents;
        Error error;
        RecoveryDescription description(made.pieces, sliceSize);
        const QList<PieceChecksums> checksums =
            checksumsFromSource(source, lengths, sliceSize, &error);
        QCOMPARE(checksums.size(), lengths.size());
        // Set before the volumes and the index are made, as the packets that describe the pieces
        // carry these checksums.
        description.setChecksums(checksums);

        // Enough recovery slices for `lost` pieces of the most slices.
        const int count = int(description.mostSlices()) * lost;
        // Keeps the files of both passes alive until they are committed together at the end;
        // volumes only borrows pointers to them.
        std::vector<std::unique_ptr<OutputFile>> files;
        // The first pass makes exponent 0 alone. The empty list stands for the rest, 1 to count -
        // 1, so the second pass has to continue the same set from the same source.
        for (const QList<int>& pass : {QList<int>{0}, QList<int>{}}) {
            QList<int> exponents = pass;
            if (exponents.isEmpty())
                for (int e = 1; e < count; ++e)
                    exponents.append(e);
            std::vector<OutputFile*> volumes;
            for (const int e : exponents) {
                // One volume per exponent, added in the order of exponents, so that both lists
                // passed to writeVolumesFromSource match by index.
                files.push_back(
                    std::make_unique<OutputFile>(recoveryVolumePath(info, e, count - 1)));
                QVERIFY(files.back()->open(&error));
                volumes.push_back(files.back().get());
            }
            QVERIFY2(writeVolumesFromSource(source, description, exponents, volumes, &error),
                     qPrintable(error.text));
        }
        files.push_back(std::make_unique<OutputFile>(recoveryIndexPath(info)));
        const QByteArray packets = description.packets();
        QVERIFY(files.back()->open(&error));
        QVERIFY(files.back()->write(packets.constData(), packets.size(), &error));
        for (const std::unique_ptr<OutputFile>& file : files)
            QVERIFY2(file->commit(&error), qPrintable(error.text));

        const ProgramRun verified = par2({QStringLiteral("verify"), recoveryIndexPath(info)});
        QVERIFY2(verified.status == 0, qPrintable(verified.out + verified.err));
        // Removes pieces 0 and, for two, 2. In the row with the 17-byte piece both have 4 slices,
        // so all 8 recovery slices are needed.
        for (int k = 0; k < lost; ++k)
            QVERIFY(QFile::remove(segmentPath(dir.path(), QStringLiteral("Report.doc"), k * 2)));
        const ProgramRun repaired = par2({QStringLiteral("repair"), recoveryIndexPath(info)});
        QVERIFY2(repaired.status == 0, qPrintable(repaired.out + repaired.err));
        for (qsizetype k = 0; k < lengths.size(); ++k)
            QCOMPARE(testfiles::read(segmentPath(dir.path(), QStringLiteral("Report.doc"), k)),
                     contents[k]);
    }

    // The checksums read from the source end with the error of what ended
    // them: a source that shrank, a stop asked for at a block.
    void checksumsFromSourceEndWith_data()
    {
        QTest::addColumn<qint64>("sourceSize");
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<Error::Kind>("kind");
        QTest::addColumn<QString>("text");
        // Two pieces of 3000 bytes are asked for, so a source of 5000 ends 1000 bytes before the
        // second one does.
        QTest::newRow("a source shorter than its pieces")
            << qint64(5000) << 0 << Error::Kind::Io << "The file is shorter than it was";
        QTest::newRow("a stop before the first block")
            << qint64(6000) << 1 << Error::Kind::Interrupted << "Stopped";
        // The second question already falls between the pieces, as a piece of 3000 bytes is read
        // as a single block.
        QTest::newRow("a stop before the second piece")
            << qint64(6000) << 2 << Error::Kind::Interrupted << "Stopped";
    }
    void checksumsFromSourceEndWith()
    {
        QFETCH(qint64, sourceSize);
        QFETCH(int, stopAt);
        QFETCH(Error::Kind, kind);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("source"));
        QVERIFY(testfiles::write(path, testfiles::pattern(sourceSize)));
        QFile source(path);
        QVERIFY(source.open(QIODevice::ReadOnly));
        int asked = 0;
        Error error;
        // The counter is raised before the comparison, so a stopAt of 0 never stops. A true answer
        // is given once and has to be heeded at once.
        const QList<PieceChecksums> checksums = checksumsFromSource(
            source, {3000, 3000}, 1000, &error, [&] { return ++asked == stopAt; });
        // All or nothing: the first piece may have been read in full, yet no partial list comes
        // back.
        QVERIFY(checksums.isEmpty());
        QCOMPARE(error.kind, kind);
        QCOMPARE(error.text, text);
    }

    // A piece shorter than planned (the source shrank) is an error, not
    // recovery data for pieces that never were.
    void shortInputIsRefused()
    {
        QTemporaryDir dir;
        RecoveryWriter writer(dir.filePath(QStringLiteral("Report.kdl")),
                              {{QStringLiteral("Report.000"), 100, QByteArray(16, 'a')},
                               {QStringLiteral("Report.001"), 100, QByteArray(16, 'b')}},
                              1);
        Error error;
        QVERIFY(writer.open(&error));
        // 150 bytes fill the first piece of 100 and half of the second. consume() returns nothing
        // that is looked at here; the shortfall is reported by finish().
        const QByteArray bytes(150, 'x');
        writer.consume(bytes.constData(), bytes.size());
        QVERIFY(!writer.finish(&error));
        QVERIFY(!error.text.isEmpty());
        // After a failed finish() the caller discards the files, and the folder has to be as empty
        // as before open().
        writer.discard();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
};

// Needs no display, as in the other test program; the include after it brings in the moc output
// for the class above.
QTEST_GUILESS_MAIN(TestRecoveryWriter)
#include "test_recovery_writer.moc"
