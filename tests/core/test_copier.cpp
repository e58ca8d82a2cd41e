// The copier's promises: the range and nothing else reaches the output,
// the consumers see exactly the bytes the output took, and each way a copy
// can end is told apart.
#include "fileio/Copier.h"
#include "fileio/OutputFile.h"
#include "support/TestFiles.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace pellam;
using Kind = CopyOutcome::Kind;

Q_DECLARE_METATYPE(CopyOutcome::Kind)
Q_DECLARE_METATYPE(Error::Kind)

namespace {

// Keeps every byte it is given.
struct Collector : ByteConsumer
{
    QByteArray bytes;
    void consume(const char* data, qint64 size) override { bytes.append(data, size); }
};

// Files may grow to at most `limit` bytes while it lives; a write past that
// fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_before;
        lowered.rlim_cur = limit;
        m_set = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    bool set() const { return m_set; }

private:
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
    bool m_set = false;
};

} // namespace

class TestCopier : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString source(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("source-%1").arg(++m_files));
        testfiles::write(path, bytes);
        return path;
    }
    int m_files = 0;

private slots:
    // Range after range through one copier: each output holds its range,
    // the consumers the same bytes, and the progress the running total after
    // every block.
    void copiesRanges_data()
    {
        QTest::addColumn<qint64>("block");
        QTest::addColumn<QList<qint64>>("ranges");
        QTest::addColumn<bool>("withOutput");
        QTest::newRow("ranges of whole blocks") << qint64(512) << QList<qint64>{1024, 2048} << true;
        QTest::newRow("ranges cut inside a block")
            << qint64(1000) << QList<qint64>{2500, 1, 999} << true;
        QTest::newRow("an empty range") << qint64(64) << QList<qint64>{0, 100} << true;
        QTest::newRow("no output: a check") << qint64(300) << QList<qint64>{1000, 10} << false;
    }

    void copiesRanges()
    {
        QFETCH(qint64, block);
        QFETCH(QList<qint64>, ranges);
        QFETCH(bool, withOutput);
        qint64 total = 0;
        for (const qint64 range : ranges)
            total += range;
        const QByteArray data = testfiles::pattern(total + 777);
        QFile in(source(data));
        QVERIFY(in.open(QIODevice::ReadOnly));

        QList<qint64> progress;
        CopyHooks hooks;
        hooks.progress = [&progress](qint64 copied) { progress.append(copied); };
        Copier copier(block, hooks);
        Collector first;
        Collector second;
        copier.addConsumer(&first);
        copier.addConsumer(&second);

        QList<qint64> expectedProgress;
        qint64 at = 0;
        for (int i = 0; i < ranges.size(); ++i) {
            const qint64 range = ranges.at(i);
            OutputFile out(m_dir.filePath(QStringLiteral("out-%1-%2").arg(m_files).arg(i)));
            Error error;
            QVERIFY(out.open(&error));
            const CopyOutcome outcome = copier.copy(in, range, withOutput ? &out : nullptr);
            QCOMPARE(outcome.kind, Kind::Done);
            QVERIFY(out.commit(&error));
            QCOMPARE(testfiles::read(out.path()), withOutput ? data.mid(at, range) : QByteArray());
            for (qint64 done = 0; done < range; done += qMin(block, range - done))
                expectedProgress.append(at + qMin(done + block, range));
            at += range;
            QCOMPARE(copier.copied(), at);
            QCOMPARE(in.pos(), at);
        }
        QCOMPARE(first.bytes, data.left(total));
        QCOMPARE(second.bytes, first.bytes);
        QCOMPARE(progress, expectedProgress);
    }

    // The hooks in their order around each block: before, the stop question,
    // after, the progress.
    void callsHooksInOrder()
    {
        QFile in(source(testfiles::pattern(250)));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QStringList calls;
        CopyHooks hooks;
        hooks.beforeBlock = [&calls] { calls << "before"; };
        hooks.stopRequested = [&calls] {
            calls << "stop?";
            return false;
        };
        hooks.afterBlock = [&calls] { calls << "after"; };
        hooks.progress = [&calls](qint64 copied) { calls << QString::number(copied); };
        Copier copier(200, hooks);
        QCOMPARE(copier.copy(in, 250, nullptr).kind, Kind::Done);
        QCOMPARE(calls, QStringList({"before", "stop?", "after", "200", "before", "stop?", "after",
                                     "250"}));
    }

    // A copy that ends early says why, and the consumers and the output hold
    // the same bytes: those of the blocks written before the end.
    void endsEarly_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("copied");
        QTest::addColumn<Error::Kind>("errorKind");
        QTest::newRow("the source is shorter than the range")
            << "short" << Kind::SourceShort << qint64(1000) << Error::Kind::Io;
        QTest::newRow("a stop before the first block")
            << "stop0" << Kind::Interrupted << qint64(0) << Error::Kind::Interrupted;
        QTest::newRow("a stop before the third block")
            << "stop2" << Kind::Interrupted << qint64(800) << Error::Kind::Interrupted;
        QTest::newRow("the source cannot be read")
            << "unreadable" << Kind::ReadFailed << qint64(0) << Error::Kind::Io;
        QTest::newRow("the output cannot be written")
            << "unwritable" << Kind::WriteFailed << qint64(0) << Error::Kind::Io;
    }

    void endsEarly()
    {
        QFETCH(QString, how);
        QFETCH(Kind, kind);
        QFETCH(qint64, copied);
        QFETCH(Error::Kind, errorKind);
        const QByteArray data = testfiles::pattern(1000);
        QFile in(source(data));
        QVERIFY(in.open(how == "unreadable" ? QIODevice::WriteOnly | QIODevice::Append
                                            : QIODevice::ReadOnly));
        int asked = 0;
        CopyHooks hooks;
        hooks.stopRequested = [&] {
            return (how == "stop0" && asked++ == 0) || (how == "stop2" && asked++ == 2);
        };
        Copier copier(400, hooks);
        Collector consumer;
        copier.addConsumer(&consumer);
        OutputFile out(m_dir.filePath(QStringLiteral("out-%1").arg(m_files)));
        Error error;
        if (how != "unwritable")
            QVERIFY(out.open(&error));

        const CopyOutcome outcome = copier.copy(in, 1500, &out);
        QCOMPARE(outcome.kind, kind);
        QCOMPARE(outcome.error.kind, errorKind);
        QVERIFY(!outcome.error.text.isEmpty());
        QCOMPARE(copier.copied(), copied);
        QCOMPARE(consumer.bytes, data.left(copied));
        if (how != "unwritable") {
            QVERIFY(out.commit(&error));
            QCOMPARE(testfiles::read(out.path()), consumer.bytes);
        }
    }

    // A file system that holds no larger file (EFBIG): with the range ending
    // at the limit, the part of the block the file took counts, and the
    // source goes on right after it; without, the copy ends with only the
    // whole blocks counted. Either way the consumers hold what the file
    // holds of the counted bytes.
    void fileTooLarge_data()
    {
        QTest::addColumn<bool>("endsRange");
        QTest::addColumn<qint64>("limit");
        QTest::newRow("ending the range, inside a block") << true << qint64(1000);
        QTest::newRow("ending the range, at a block's end") << true << qint64(800);
        QTest::newRow("ending the copy") << false << qint64(1000);
    }

    void fileTooLarge()
    {
        QFETCH(bool, endsRange);
        QFETCH(qint64, limit);
        constexpr qint64 kBlock = 400;
        const QByteArray data = testfiles::pattern(3000);
        QFile in(source(data));
        QVERIFY(in.open(QIODevice::ReadOnly));
        Copier copier(kBlock);
        copier.setSizeLimitEndsRange(endsRange);
        Collector consumer;
        copier.addConsumer(&consumer);
        OutputFile out(m_dir.filePath(QStringLiteral("big-%1").arg(m_files)));
        Error error;
        QVERIFY(out.open(&error));
        CopyOutcome outcome;
        {
            const FileSizeLimit lowered{rlim_t(limit)};
            QVERIFY(lowered.set());
            outcome = copier.copy(in, 3000, &out);
        }
        QCOMPARE(outcome.kind, Kind::TooLarge);
        QCOMPARE(outcome.error.kind, Error::Kind::TooLarge);
        QVERIFY(!outcome.error.text.isEmpty());
        QCOMPARE(outcome.keptOfBlock, limit % kBlock);
        QCOMPARE(out.size(), limit);
        const qint64 counted = endsRange ? limit : limit - limit % kBlock;
        QCOMPARE(copier.copied(), counted);
        QCOMPARE(consumer.bytes, data.left(counted));
        if (endsRange)
            QCOMPARE(in.pos(), limit);
        QVERIFY(out.commit(&error));
        QCOMPARE(testfiles::read(out.path()), data.left(limit));
    }
};

QTEST_GUILESS_MAIN(TestCopier)
#include "test_copier.moc"
