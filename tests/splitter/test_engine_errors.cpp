/*
 * Checks the errors that the split engine, the join engine and the recovery writer return, each as
 * a pair of kind and full message text. The data function calls the failure builders directly with
 * made-up causes and stores result and expectation side by side; one test then compares them row
 * by row. No file is read or written, so the paths serve only as text to be found again in the
 * messages. A single changed word or line break in a message fails its row.
 */
#include "fileio/Copier.h"
#include "fileio/Error.h"
#include "joiner/engine/JoinRules.h"
#include "splitter/engine/SplitRules.h"
#include "splitter/engine/recovery/DisketteRecoveryWriter.h"

#include <QtTest>

using namespace pellam;
using namespace kardel;
using namespace tovrin;

namespace {

// Two causes with different kinds show whether a builder passes the kind on or settles on one of
// its own. Their texts come back as the detail paragraph of the message.
const Error kFull = Error::of(Error::Kind::NoSpace, QStringLiteral("No space left on device"));
const Error kBroken = Error::of(Error::Kind::Io, QStringLiteral("Input/output error"));

// The error is left out for Interrupted and SourceShort, whose expected messages take nothing from
// a cause.
CopyOutcome copyOutcome(CopyOutcome::Kind kind, const Error& error = Error())
{
    CopyOutcome outcome;
    outcome.kind = kind;
    outcome.error = error;
    return outcome;
}

} // namespace

// The failures both engines return: the kind the code acts on, the user's
// text exactly as it always read.
class TestEngineErrors : public QObject
{
    Q_OBJECT

private slots:
    void failures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expectedKind");
        QTest::addColumn<QString>("expectedText");
        // Kinds are stored as int, a type QTest can hold and print without a meta-type
        // declaration. Both sides are cast alike, so equal numbers mean equal kinds.
        const auto row = [](const char* name, const Error& error, Error::Kind kind,
                            const QString& text) {
            QTest::newRow(name) << int(error.kind) << error.text << int(kind) << text;
        };
        using K = CopyOutcome::Kind;
        const QString segment = QStringLiteral("/d/R.000");
        const QString source = QStringLiteral("/c/R.doc");
        row("split step, full disk", splitFailure("Error writing to segment file", segment, kFull),
            Error::Kind::NoSpace,
            "Error writing to segment file\n/d/R.000\n\nNo space left on device\n\nSplit aborted.");
        row("split step, device error",
            splitFailure("Error writing the info file", "/d/R.kdl", kBroken), Error::Kind::Io,
            "Error writing the info file\n/d/R.kdl\n\nInput/output error\n\nSplit aborted.");
        // A default Error has an empty text, so the detail paragraph shrinks to nothing and four
        // line breaks follow the path. The kind comes out as Io.
        row("split step, cause without a kind",
            splitFailure("Error reading source file", source, Error()), Error::Kind::Io,
            "Error reading source file\n/c/R.doc\n\n\n\nSplit aborted.");
        row("split stopped", splitInterrupted(), Error::Kind::Interrupted,
            "Split interrupted.\n\nSplit aborted.");
        // Must give the same result as splitInterrupted() above: neither path shows up in the
        // text.
        row("split copy stopped", splitCopyFailed(copyOutcome(K::Interrupted), source, segment),
            Error::Kind::Interrupted, "Split interrupted.\n\nSplit aborted.");
        row("split copy, source short",
            splitCopyFailed(copyOutcome(K::SourceShort), source, segment), Error::Kind::Io,
            "Error reading from source file\n/c/R.doc\n\nThe file is shorter than when it was "
            "chosen.\n\nSplit aborted.");
        row("split copy, read failed",
            splitCopyFailed(copyOutcome(K::ReadFailed, kBroken), source, segment), Error::Kind::Io,
            "Error reading from source file\n/c/R.doc\n\nInput/output error\n\nSplit aborted.");
        // The outcome decides which path is named: a short or failed read names the source, a
        // failed write names the segment.
        row("split copy, write failed",
            splitCopyFailed(copyOutcome(K::WriteFailed, kBroken), source, segment), Error::Kind::Io,
            "Error writing to segment file\n/d/R.000\n\nInput/output error\n\nSplit aborted.");
        row("split copy, disk full",
            splitCopyFailed(copyOutcome(K::WriteFailed, kFull), source, segment),
            Error::Kind::NoSpace,
            "Error writing to segment file\n/d/R.000\n\nNo space left on device\n\nSplit "
            "aborted.");
        row("split copy, file too large",
            splitCopyFailed(copyOutcome(K::TooLarge, Error::of(Error::Kind::TooLarge,
                                                               QStringLiteral("File too large"))),
                            source, segment),
            Error::Kind::TooLarge,
            "Error writing to segment file\n/d/R.000\n\nFile too large\n\nSplit aborted.");
        // Ends differently from the split failures, because losing a recovery volume does not
        // spoil the segments.
        row("recovery volume, full disk", DisketteRecoveryWriter::failed("/d/R.vol0+1.par2", kFull),
            Error::Kind::NoSpace,
            "Error writing the recovery data\n/d/R.vol0+1.par2\n\nNo space left on device\n\nThe "
            "split set is complete without it.");
        row("join write, full disk", joinWriteFailed("/out/R.doc", kFull), Error::Kind::NoSpace,
            "Error writing to destination file\n/out/R.doc\n\nNo space left on device\n\nJoin "
            "aborted.");
        row("join write, device error", joinWriteFailed("/out/R.doc", kBroken), Error::Kind::Io,
            "Error writing to destination file\n/out/R.doc\n\nInput/output error\n\nJoin aborted.");
        row("join read", joinReadFailed(), Error::Kind::Io,
            "Error reading from source file(s).\n\nJoin aborted");
        row("join stopped", joinInterrupted(), Error::Kind::Interrupted,
            "Join interrupted.\n\nJoin aborted.");
        // The given text is passed on whole, without a closing line, and the kind is Io.
        row("join refused", joinStopped("The split set changed."), Error::Kind::Io,
            "The split set changed.");
    }
    void failures()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, expectedKind);
        QFETCH(QString, expectedText);
        // The kind is compared first; QCOMPARE leaves the function on a mismatch, so the text is
        // then not looked at.
        QCOMPARE(kind, expectedKind);
        QCOMPARE(text, expectedText);
    }
};

QTEST_GUILESS_MAIN(TestEngineErrors)
#include "test_engine_errors.moc"
