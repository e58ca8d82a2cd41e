#pragma once

#include "fileio/ByteConsumer.h"
#include "fileio/Error.h"
#include "recovery/RecoveryDescription.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QFileDevice;

namespace pellam {

class OutputFile;

// The MD5s of the first 16 KiB of each piece of `source` when it is cut
// into pieces of `lengths` in turn, read without moving its position: the
// recovery data names each piece by them before the copy starts.
QList<QByteArray> pieceHeadDigests(QFileDevice& source, const QList<qint64>& lengths, Error* error);

// Writes PAR 2.0 recovery data for a split set from the bytes of the split
// as they pass (a consumer of the copier): an index file "<name>.par2" and
// one volume "<name>.volE+1.par2" for each of `count` recovery slices, so
// that any `count` missing or damaged pieces can be rebuilt, by tovrin or by
// any PAR 2.0 client.
//
// Each piece is one slice; the slice size is the largest piece (rounded up
// to a multiple of 4) and shorter pieces count as padded with zeros. The
// recovery slices are sums over all pieces, built up block by block while
// the copy goes on, on two threads of the writer's own that read the blocks
// where the copy put them: one for the checksums (MD5 and CRC-32, the most
// work), one for the sums. The sums are held in memory
// while they fit in kMemoryBytes, else worked out in place in the volume
// files, so memory stays flat whatever the piece size.
//
// The files are written under temporary names (OutputFile); the caller
// places them with the set (files()) or discards them.
class RecoveryWriter : public ByteConsumer
{
public:
    // The most the recovery slices may take in memory.
    static constexpr qint64 kMemoryBytes = qint64(128) << 20;

    // `pieces` in the set's order; `infoPath` names the set (the files go
    // beside it). The sums stay in memory while they fit in `memoryBytes`.
    RecoveryWriter(const QString& infoPath, const QList<RecoveryPiece>& pieces, int count,
                   qint64 memoryBytes = kMemoryBytes);
    ~RecoveryWriter() override;
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // Creates the files (still empty) and the sums.
    bool open(Error* error);

    void consume(const char* data, qint64 size) override;
    bool readsLater() const override { return true; }
    void waitUntilPending(int blocks) override;

    // Once every byte of every piece went through consume(): writes the
    // files out and finishes them (their data on the device, or on its way
    // there). A piece that came shorter than planned is an error.
    bool finish(Error* error);

    // The index, then the volumes.
    std::vector<OutputFile*> files() const;
    // The file that a failure of open() or finish() came from: the index or
    // a volume (the index for a failure of no one file).
    const QString& failedPath() const { return m_failedPath; }
    // Removes the files (none committed).
    void discard();

    qint64 sliceSize() const { return m_description.sliceSize(); }

private:
    struct Block
    {
        const char* data = nullptr;
        qint64 size = 0;
    };
    // What each thread works out.
    enum Lane { Checksums, Sums, kLanes };
    // Where a lane is in the set: its piece and the offset in it.
    struct Cursor
    {
        qsizetype piece = 0;
        qint64 offset = 0;
    };

    void work(Lane lane);
    bool take(Lane lane, const char* data, qint64 size);
    bool addToSums(qsizetype piece, qint64 offset, const char* data, qint64 size);
    void fail(const Error& error, const QString& path);
    void endPiece();
    qint64 leastDone() const;
    bool writeVolume(int exponent, const QByteArray& packets, Error* error);
    QByteArray sliceMd5(int exponent, Error* error);

    QString m_infoPath;
    RecoveryDescription m_description;
    int m_count;
    qint64 m_memoryBytes;
    std::vector<std::unique_ptr<char[], void (*)(void*)>> m_sums; // in memory, per exponent
    std::unique_ptr<char[]> m_scratch; // for sums in the files
    std::unique_ptr<OutputFile> m_index;
    std::vector<std::unique_ptr<OutputFile>> m_volumes;
    Cursor m_cursors[kLanes];
    PieceSums m_pieceSums; // the Checksums lane's piece
    QList<PieceChecksums> m_checksums;

    std::mutex m_mutex;
    std::condition_variable m_handed;
    std::condition_variable m_done;
    static constexpr int kRing = 16;
    Block m_ring[kRing];
    qint64 m_handedCount = 0;
    qint64 m_doneCount[kLanes] = {};
    bool m_stop = false;
    Error m_failure; // of the workers, read once they are idle
    QString m_failedPath;
    std::thread m_threads[kLanes];
};

} // namespace pellam
