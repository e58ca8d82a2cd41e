// The copier's sources and sinks where the system fails them: each way a copy
// ends is its own outcome with its own error kind, and the sink holds exactly
// the bytes the consumers saw. Runs with the fault library preloaded (see
// CMakeLists.txt): its rules fail reads and writes of the files named
// "faulty-..." below at chosen bytes.
#include "fileio/Copier.h"
#include "fileio/OutputFile.h"
#include "support/TestFiles.h"

#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace pellam;
using Kind = CopyOutcome::Kind;

Q_DECLARE_METATYPE(CopyOutcome::Kind)
Q_DECLARE_METATYPE(Error::Kind)

namespace {

constexpr qint64 kBlock = 1000;

// Keeps every byte it is given.
struct Collector : ByteConsumer
{
    QByteArray bytes;
    void consume(const char* data, qint64 size) override { bytes.append(data, size); }
};

// Both ends of a pipe, closed when it goes unless taken.
struct Pipe
{
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    void closeRead()
    {
        if (read >= 0)
            ::close(read);
        read = -1;
    }
    void closeWrite()
    {
        if (write >= 0)
            ::close(write);
        write = -1;
    }
};

bool sigpipePending()
{
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
}

} // namespace

class TestCopierFaults : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_files = 0;

    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        testfiles::write(path, bytes);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariable("LD_PRELOAD").contains(QStringLiteral("faults")),
                 "the fault library is not preloaded");
        QCOMPARE(qEnvironmentVariable("PELLAM_FAULTS").count(QLatin1Char(';')), 2);
    }

    // Copies that the system ends early. The rules (CMakeLists.txt):
    //   pread:/faulty-range.bin$@3500=EIO   a range's third block fails
    //   read:/faulty-stream.bin$@1500=EIO   a forward read fails in its second block
    //   write:faulty-full.out@2500=ENOSPC   the output's medium is full in its third block
    void endsWith_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Error::Kind>("errorKind");
        QTest::addColumn<qint64>("copied");
        QTest::newRow("a read failure at block 2 of a range from 1000")
            << "range" << Kind::ReadFailed << Error::Kind::Io << qint64(2000);
        // A stream's short read is data as any: the bytes before the failure count.
        QTest::newRow("a read failure inside block 1 of a stream")
            << "stream" << Kind::ReadFailed << Error::Kind::Io << qint64(1500);
        QTest::newRow("a stream source that ends early")
            << "pipe" << Kind::SourceShort << Error::Kind::Io << qint64(2500);
        QTest::newRow("a full medium under the output")
            << "full" << Kind::WriteFailed << Error::Kind::NoSpace << qint64(2000);
        QTest::newRow("a standard-output sink whose reader closed it")
            << "closed" << Kind::WriteFailed << Error::Kind::Closed << qint64(0);
    }

    void endsWith()
    {
        QFETCH(QString, how);
        QFETCH(Kind, kind);
        QFETCH(Error::Kind, errorKind);
        QFETCH(qint64, copied);
        const QByteArray data = testfiles::pattern(6000);
        Copier copier(kBlock);
        Collector consumer;
        copier.addConsumer(&consumer);
        OutputFile out(m_dir.filePath(how == "full" ? QStringLiteral("faulty-full.out")
                                                    : QStringLiteral("out-%1").arg(++m_files)));
        Error error;
        QVERIFY(out.open(&error));
        QByteArray expected = data.left(copied);
        CopyOutcome outcome;
        if (how == "range") {
            QFile in(file(QStringLiteral("faulty-range.bin"), data));
            QVERIFY(in.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
            outcome = copier.copy(CopySource::range(in, 1000, 5000), CopySink::file(out));
            expected = data.mid(1000, copied);
        } else if (how == "stream") {
            QFile in(file(QStringLiteral("faulty-stream.bin"), data));
            QVERIFY(in.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
            outcome = copier.copy(CopySource::stream(in, 6000), CopySink::file(out));
        } else if (how == "pipe") {
            Pipe pipe;
            QCOMPARE(::write(pipe.write, data.constData(), 2500), ssize_t(2500));
            pipe.closeWrite();
            outcome = copier.copy(CopySource::stream(pipe.read, 6000), CopySink::file(out));
        } else if (how == "full") {
            QFile in(file(QStringLiteral("full-source.bin"), data));
            QVERIFY(in.open(QIODevice::ReadOnly));
            outcome = copier.copy(CopySource::wholeFile(in), CopySink::file(out));
        } else {
            QFile in(file(QStringLiteral("closed-source.bin"), data));
            QVERIFY(in.open(QIODevice::ReadOnly));
            Pipe pipe;
            pipe.closeRead();
            outcome = copier.copy(CopySource::wholeFile(in), CopySink::stream(pipe.write));
            // The program is alive, and no SIGPIPE waits to end it later.
            QVERIFY(!sigpipePending());
            expected.clear();
        }
        QCOMPARE(outcome.kind, kind);
        QCOMPARE(outcome.error.kind, errorKind);
        QVERIFY(!outcome.error.text.isEmpty());
        QCOMPARE(copier.copied(), copied);
        QCOMPARE(consumer.bytes, expected);
        if (how != "closed" && how != "full") {
            QVERIFY(out.commit(&error));
            QCOMPARE(testfiles::read(out.path()), expected);
        }
    }

    // A stream read to its end, however long, is done; to standard output
    // (a pipe here) it arrives whole.
    void streamToItsEnd()
    {
        const QByteArray data = testfiles::pattern(3210);
        Pipe in;
        QCOMPARE(::write(in.write, data.constData(), data.size()), ssize_t(data.size()));
        in.closeWrite();
        const QString path = m_dir.filePath(QStringLiteral("streamed"));
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        Copier copier(kBlock);
        const CopyOutcome outcome = copier.copy(CopySource::stream(in.read, CopySource::kToEnd),
                                                CopySink::stream(fd));
        ::close(fd);
        QCOMPARE(outcome.kind, Kind::Done);
        QCOMPARE(copier.copied(), qint64(data.size()));
        QCOMPARE(testfiles::read(path), data);
    }

    // A copy started at an offset (a job taken up again) writes exactly the
    // bytes from there: of a whole file, of a range, into a file at an offset.
    void startsAtOffset_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<qint64>("offset");
        QTest::newRow("a whole file from inside a block") << "whole" << qint64(1234);
        QTest::newRow("a whole file from a block's end") << "whole" << qint64(2000);
        QTest::newRow("a whole file from its end") << "whole" << qint64(4321);
        QTest::newRow("a range from an offset") << "range" << qint64(777);
        QTest::newRow("into a file from an offset") << "in place" << qint64(1500);
    }

    void startsAtOffset()
    {
        QFETCH(QString, how);
        QFETCH(qint64, offset);
        const QByteArray data = testfiles::pattern(4321);
        QFile in(file(QStringLiteral("offset-source-%1").arg(++m_files), data));
        QVERIFY(in.open(QIODevice::ReadOnly));
        Copier copier(kBlock);
        Collector consumer;
        copier.addConsumer(&consumer);
        OutputFile out(m_dir.filePath(QStringLiteral("offset-out-%1").arg(m_files)));
        Error error;
        QVERIFY(out.open(&error));
        QByteArray expected;
        CopyOutcome outcome;
        if (how == "whole") {
            outcome = copier.copy(CopySource::wholeFile(in, offset), CopySink::file(out));
            expected = data.mid(offset);
        } else if (how == "range") {
            outcome = copier.copy(CopySource::range(in, offset, 2500), CopySink::file(out));
            expected = data.mid(offset, 2500);
        } else {
            // The first part was written before; the copy goes on after it.
            QVERIFY(out.write(data.constData(), offset, &error));
            outcome = copier.copy(CopySource::range(in, offset, data.size() - offset),
                                  CopySink::fileAt(out, offset));
            expected = data.mid(offset);
        }
        QCOMPARE(outcome.kind, Kind::Done);
        QCOMPARE(consumer.bytes, expected);
        QCOMPARE(copier.copied(), qint64(expected.size()));
        QCOMPARE(in.pos(), qint64(0)); // positioned reads leave the file where it was
        QVERIFY(out.commit(&error));
        QCOMPARE(testfiles::read(out.path()), how == "in place" ? data : expected);
    }
};

QTEST_GUILESS_MAIN(TestCopierFaults)
#include "test_copier_faults.moc"
