/*
 * Checks how the digests of a split file are computed, written into the info file and read back.
 * Sha256 is first held against known values and then serves as the reference for BlockHasher,
 * which takes a file block by block and gives one digest per segment and one for the whole. The
 * text tests append one digest line per segment and one for the whole file to three header lines,
 * and compare what parseSetDigests and readSetDigests make of them. The last test gives such lines
 * to the sha256sum tool, so the format is also checked by an outside reader.
 */
#include "fileio/BlockHasher.h"
#include "setformat/InfoFile.h"
#include "fileio/Sha256.h"
#include "support/TestFiles.h"

#include <QtTest>

using namespace pellam;

namespace {

// The header shared by the parser tests, 44 bytes with its CR LF ends. Its count of 2 makes a
// complete set of digest lines three, two segments and the whole file, which is why rows that
// append two or four well-formed lines expect Damaged.
const QByteArray kThreeLines = "File Ext=.doc\r\nTotal Files=2\r\nTotal Size=5\r\n";
// Three digests of the right length, 64 hex digits, that belong to no real data: the parser tests
// look at form and position, not at file contents. Different letters show which line ended up in
// which field.
const QByteArray kHexA = QByteArray(64, 'a');
const QByteArray kHexB = QByteArray(64, 'b');
const QByteArray kHexC = QByteArray(64, 'c');

QByteArray line(const QByteArray& hex, const QByteArray& name, const QByteArray& end = "\r\n")
{
    return hex + "  " + name + end;
}

// Runs a shell command in `folder`; its exit status, or -1 when it did not run.
int shell(const QString& folder, const QString& command, QByteArray* output = nullptr)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // Error messages of the command land in the same output as its results, so a failed check can
    // show both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    // A failed start, a run of more than 30 seconds and an end by a signal all give -1. The tests
    // expect 0 or 1, so none of these can pass for a result.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = process.readAll();
    return process.exitCode();
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills a table, and the slot of the same name without that ending then runs once for each row,
// fetching the columns by name.
class TestDigests : public QObject
{
    Q_OBJECT

private slots:
    void knownDigests_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("empty") << QByteArray()
                               << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca4959"
                                             "91b7852b855");
        QTest::newRow("abc") << QByteArray("abc")
                             << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff"
                                           "61f20015ad");
    }
    void knownDigests()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, hex);
        QCOMPARE(Sha256::hexOf(bytes), hex);
        // Piece by piece, and the running state kept after a look.
        Sha256 sha;
        // The digest is asked for after each byte and dropped. If hex() closed the running state,
        // "abc" would come out wrong at the final compare. For the empty row the loop does not
        // run, so hex() is asked of a fresh object.
        for (const char c : bytes) {
            sha.add(&c, 1);
            sha.hex();
        }
        QCOMPARE(sha.hex(), hex);
    }

    void hasherGivesSegmentAndWholeDigests_data()
    {
        QTest::addColumn<int>("block");
        QTest::addColumn<QList<int>>("segments");
        QTest::addColumn<bool>("endsMarked"); // segment ends that do not wait
        // Each layout runs twice, giving eight rows: once with endSegment, which returns the
        // digest there and then, and once with markSegmentEnd, whose digests are collected after
        // the last segment.
        for (const bool marked : {false, true}) {
            const char* const how = marked ? ", ends marked" : "";
            QTest::addRow("one small segment%s", how) << 7 << QList<int>{5} << marked;
            // With blocks of 1000 bytes the first segment makes 100 blocks, the second 34, the
            // last of them 333 bytes long, and the third a single block of one byte.
            QTest::addRow("blocks across the queue%s", how)
                << 1000 << QList<int>{100000, 33333, 1} << marked;
            // An empty segment hands over no block, yet its end still has to yield a digest, that
            // of no bytes, and must not be merged with its neighbour.
            QTest::addRow("empty last segment%s", how) << 4096 << QList<int>{8192, 0} << marked;
            QTest::addRow("empty first segments%s", how) << 100 << QList<int>{0, 0, 950} << marked;
        }
    }
    // The blocks are handed over as a copy hands them: each stays in place
    // until the hasher lets it go, and the copy goes on meanwhile.
    void hasherGivesSegmentAndWholeDigests()
    {
        QFETCH(int, block);
        QFETCH(QList<int>, segments);
        QFETCH(bool, endsMarked);
        // The hasher gets pointers into this buffer, not copies. It is declared before the hasher
        // and so destroyed after it, and it is not changed while blocks are pending.
        const QByteArray all =
            testfiles::pattern(std::accumulate(segments.begin(), segments.end(), 0));
        BlockHasher hasher;
        QList<QByteArray> expected;
        QList<QByteArray> got;
        int at = 0;
        for (const int size : segments) {
            for (int done = 0; done < size; done += block) {
                // Makes room first: with at most kMostPending - 1 blocks outstanding, the one
                // handed over next brings the number to kMostPending at the most.
                hasher.waitUntilPending(BlockHasher::kMostPending - 1);
                hasher.consume(all.constData() + at + done, qMin(block, size - done));
            }
            expected << Sha256::hexOf(all.mid(at, size));
            if (endsMarked)
                hasher.markSegmentEnd();
            else
                got << hasher.endSegment();
            at += size;
        }
        // The lists are compared item by item, so endedSegments has to return the marked digests
        // in the order in which the segments ended.
        if (endsMarked)
            got = hasher.endedSegments();
        QCOMPARE(got, expected);
        // Ending a segment must not restart the digest of the whole, which runs over the blocks of
        // all segments as one stream.
        QCOMPARE(hasher.wholeHex(), Sha256::hexOf(all));
    }

    // A join hashes the segments alone.
    void hasherCanSkipTheWholeFile()
    {
        const QByteArray bytes = testfiles::pattern(70000, 4);
        BlockHasher hasher(BlockHasher::Whole::Skip);
        hasher.add(bytes.constData(), bytes.size());
        QCOMPARE(hasher.endSegment(), Sha256::hexOf(bytes));
        // A digest that was not computed reads as empty text. The digest of no data would be 64
        // digits and could be taken for a result.
        QVERIFY(hasher.wholeHex().isEmpty());
        QVERIFY(!hasher.hashesWhole());
    }

    void hasherDropsASegmentReadAgain()
    {
        const QByteArray first = testfiles::pattern(50000, 1);
        const QByteArray wrong = testfiles::pattern(40000, 2);
        const QByteArray second = testfiles::pattern(30000, 3);
        BlockHasher hasher;
        hasher.add(first.constData(), first.size());
        hasher.endSegment();
        // Forty blocks of 1000 bytes. The size is a multiple of 1000, so the fixed length stays
        // inside the buffer.
        for (int i = 0; i < wrong.size(); i += 1000)
            hasher.add(wrong.constData() + i, 1000);
        // segmentHex looks at the open segment without ending it, so the segment can still be
        // dropped afterwards.
        QCOMPARE(hasher.segmentHex(), Sha256::hexOf(wrong));
        // Dropping has to take the 40000 bytes out of the whole digest as well: the last compare
        // expects first and second alone, 80000 bytes in a row.
        hasher.dropSegment();
        hasher.add(second.constData(), second.size());
        QCOMPARE(hasher.endSegment(), Sha256::hexOf(second));
        QCOMPARE(hasher.wholeHex(), Sha256::hexOf(first + second));
    }

    void digestLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("plain") << "Report.000" << QByteArray("aaaa  Report.000\r\n");
        QTest::newRow("blanks") << "My Report.doc" << QByteArray("aaaa  My Report.doc\r\n");
        // The escaping of sha256sum: a backslash before the hex says that the name is escaped. The
        // name a\b.000 is then written with its backslash doubled, and a line feed or carriage
        // return becomes \n or \r, so a digest stays on one line.
        QTest::newRow("backslash") << "a\\b.000" << QByteArray("\\aaaa  a\\\\b.000\r\n");
        QTest::newRow("line feed") << "a\nb.000" << QByteArray("\\aaaa  a\\nb.000\r\n");
        QTest::newRow("carriage return") << "a\rb.000" << QByteArray("\\aaaa  a\\rb.000\r\n");
    }
    void digestLine()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QCOMPARE(digestLineText({"aaaa", name}), text);
    }

    void threeLinesUnchangedByDigests()
    {
        const QByteArray plain = infoFileText(".doc", 2, 5);
        QCOMPARE(plain, kThreeLines);
        // The digest lines go after the three header lines and leave those byte for byte as they
        // were, so a reader that stops at the third line sees no difference.
        const QByteArray withDigests =
            infoFileText(".doc", 2, 5, {{kHexA, "R.000"}, {kHexB, "R.001"}, {kHexC, "R.doc"}});
        QCOMPARE(withDigests,
                 kThreeLines + line(kHexA, "R.000") + line(kHexB, "R.001") + line(kHexC, "R.doc"));
        QCOMPARE(parseInfoLines(withDigests)[2].value, QStringLiteral("5"));
    }

    void recogniseDigests_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("state");
        // The complete set for a count of 2: segments 000 and 001 in order, then the whole file.
        // The rows below vary this text in one respect at a time.
        const QByteArray digests =
            line(kHexA, "R.000") + line(kHexB, "R.001") + line(kHexC, "R.doc");
        using S = SetDigests::State;
        QTest::newRow("three lines") << kThreeLines << int(S::None);
        QTest::newRow("three lines, trailing empty lines") << kThreeLines + "\r\n\r\n"
                                                           << int(S::None);
        QTest::newRow("foreign line") << kThreeLines + "Comment=x\r\n" << int(S::None);
        QTest::newRow("digests") << kThreeLines + digests << int(S::Present);
        QTest::newRow("LF ends") << kThreeLines + QByteArray(digests).replace("\r\n", "\n")
                                 << int(S::Present);
        // Taking off the last two bytes removes the final CR LF, and the last line still has to
        // count.
        QTest::newRow("no final line end") << kThreeLines + digests.chopped(2) << int(S::Present);
        QTest::newRow("binary marker")
            << kThreeLines + kHexA + " *R.000\r\n" + line(kHexB, "R.001") + line(kHexC, "R.doc")
            << int(S::Present);
        // The base name differs from the one used elsewhere and the set is still Present, since
        // the text alone does not say what the files are called now.
        QTest::newRow("renamed set") << kThreeLines + line(kHexA, "Old.000") +
                                            line(kHexB, "Old.001") + line(kHexC, "Old.doc")
                                     << int(S::Present);
        // The test compares with the lower-case constant, so the parser has to lower the digits
        // and not merely accept them.
        QTest::newRow("upper-case hex") << kThreeLines + line(kHexA.toUpper(), "R.000") +
                                               line(kHexB, "R.001") + line(kHexC, "R.doc")
                                        << int(S::Present);
        // Ctrl-Z ends the text here, so intact digest lines behind it are not seen and the answer
        // is None, not Damaged.
        QTest::newRow("after Ctrl-Z") << kThreeLines + "\x1a" + digests << int(S::None);
        QTest::newRow("whole-file line missing")
            << kThreeLines + line(kHexA, "R.000") + line(kHexB, "R.001") << int(S::Damaged);
        QTest::newRow("one line too many")
            << kThreeLines + digests + line(kHexA, "R.x") << int(S::Damaged);
        // Each line is well formed; the order alone is wrong. Reading them by position would give
        // segment 000 the digest of segment 001.
        QTest::newRow("segments out of order")
            << kThreeLines + line(kHexB, "R.001") + line(kHexA, "R.000") + line(kHexC, "R.doc")
            << int(S::Damaged);
        // The length is still 64 but g is no hex digit. Such a line has to count as a damaged
        // digest line, not as a foreign one, which would give None.
        QTest::newRow("a damaged digit") << kThreeLines + line(QByteArray(63, 'a') + "g", "R.000") +
                                                line(kHexB, "R.001") + line(kHexC, "R.doc")
                                         << int(S::Damaged);
        QTest::newRow("count not a number")
            << "File Ext=.doc\r\nTotal Files=two\r\nTotal Size=5\r\n" + digests << int(S::Damaged);
        QTest::newRow("older layout")
            << "Total Disks=2\r\nTotal Size=5\r\nOriginal Filename=R.doc\r\n" + digests
            << int(S::None);
    }
    void recogniseDigests()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, state);
        const SetDigests digests = parseSetDigests(text);
        QCOMPARE(int(digests.state), state);
        // The lists are looked at in the Present rows alone; the other states have no digests to
        // compare.
        if (digests.present()) {
            QCOMPARE(digests.segments.size(), 2);
            QCOMPARE(digests.segments[0].hex, kHexA);
            QCOMPARE(digests.segments[1].hex, kHexB);
            QCOMPARE(digests.whole.hex, kHexC);
        }
    }

    // "Total Files" counts only as written by the splitter: digits only.
    void plainCountOfTotalFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("count");
        QTest::newRow("digits") << "12" << qint64(12);
        QTest::newRow("leading zero") << "012" << qint64(12);
        QTest::newRow("nine digits") << "123456789" << qint64(123456789);
        // Nine digits are the limit: 123456789 is accepted and 1234567890 gives -1, although it
        // would fit a qint64. Within nine digits a count also fits a 32-bit int.
        QTest::newRow("ten digits") << "1234567890" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("sign") << "+3" << qint64(-1);
        QTest::newRow("negative") << "-1" << qint64(-1);
        QTest::newRow("space") << " 3" << qint64(-1);
        QTest::newRow("letter") << "1a" << qint64(-1);
    }
    void plainCountOfTotalFiles()
    {
        QFETCH(QString, text);
        QFETCH(qint64, count);
        QCOMPARE(plainCount(text), count);
    }

    void escapedNamesReadBack()
    {
        // The name holds a backslash, a line feed and a carriage return. It comes back whole if
        // the text is cut into lines before the names are unescaped; the other way round the name
        // itself would be cut.
        const QString odd = QStringLiteral("a\\b\nc\rd.000");
        const SetDigests digests =
            parseSetDigests("File Ext=.doc\r\nTotal Files=1\r\nTotal Size=5\r\n" +
                            digestLineText({kHexA, odd}) + digestLineText({kHexB, "w.doc"}));
        QVERIFY(digests.present());
        QCOMPARE(digests.segments[0].name, odd);
        QCOMPARE(digests.whole.name, QStringLiteral("w.doc"));
    }

    // Digest lines that lie past what is read of an info file are damage,
    // never absence: a file too large to read whole is refused outright.
    void readingIsCapped_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("read");
        // Compared in rows that can be read. Where reading is refused the 0 is a filler.
        QTest::addColumn<int>("state");
        const QByteArray digests =
            line(kHexA, "R.000") + line(kHexB, "R.001") + line(kHexC, "R.doc");
        QTest::newRow("digest lines, then too much")
            << digests + QByteArray(kMaxInfoFileBytes, 'x') << false << 0;
        QTest::newRow("no digest lines, too much")
            << QByteArray(kMaxInfoFileBytes, 'x') << false << 0;
        // The digest lines are intact but lie far in: 44 + 1200000 + 219 = 1200263 bytes in all.
        // The row rests on the cap being below that.
        QTest::newRow("1.2 MB of blank lines, then the digest lines")
            << QByteArray(1200000, '\n') + digests << false << 0;
        QTest::newRow("1.2 MB of CR LF, then the digest lines")
            << QByteArray(600000, '\r').replace("\r", "\r\n") + digests << false << 0;
        // The reserve of 3 * 78 = 234 bytes is more than the three lines of 73 bytes take, 219, so
        // the file ends 15 bytes below the cap.
        QTest::newRow("just within the cap")
            << digests + QByteArray(kMaxInfoFileBytes - kThreeLines.size() - 3 * 78, '\n')
            << true << int(SetDigests::State::Present);
        QTest::newRow("blank lines within the cap, then the digest lines")
            << QByteArray(kMaxInfoFileBytes - kThreeLines.size() - 3 * 78, '\n') + digests
            << true << int(SetDigests::State::Present);
    }
    void readingIsCapped()
    {
        QFETCH(QByteArray, tail);
        QFETCH(bool, read);
        QFETCH(int, state);
        QTemporaryDir dir;
        const QString path = dir.filePath("R.kdl");
        QVERIFY(testfiles::write(path, kThreeLines + tail));
        SetDigests digests;
        Error error;
        QCOMPARE(readSetDigests(path, &digests, &error), read);
        if (read) {
            QCOMPARE(int(digests.state), state);
            return;
        }
        // A refusal has to carry its own kind and reason and leave the digests not present, so the
        // caller can tell it from a set without digests. readInfoFile must refuse the same file.
        QCOMPARE(error.kind, Error::Kind::TooLarge);
        QCOMPARE(error.text, infoFileTooLargeReason());
        QVERIFY(!digests.present());
        QCOMPARE(readInfoFile(path).error.kind, Error::Kind::TooLarge);
    }

    // What the info file carries back unchanged, character by character: an
    // extension in the first line and, with digests, names in the digest
    // lines. The characters that the rule names are exactly those that do
    // not come back (or that the joiner refuses, as the backslash).
    void namesCarriedByTheInfoFile_data()
    {
        QTest::addColumn<QString>("c");
        // From 1 to 0x7f without the slash: 126 rows. Zero is left out because it cannot stand in
        // a file name either.
        for (ushort u = 1; u < 0x80; ++u) {
            if (u == '/')
                continue; // never part of a file name
            QTest::addRow("0x%02x", u) << QString(QChar(u));
        }
        QTest::newRow("e acute") << QString::fromUtf8("\u00e9");
        QTest::newRow("C1 control") << QString(QChar(0x85));
        QTest::newRow("CJK") << QString::fromUtf8("\u6587");
        // One character outside the 16-bit range, so two QChars in the string: code that looks at
        // single QChars meets both halves.
        QTest::newRow("emoji") << QString::fromUtf8("\U0001F600");
    }
    void namesCarriedByTheInfoFile()
    {
        QFETCH(QString, c);
        const QString ext = ".d" + c + "c";
        const QString base = "a" + c + "b";
        const QByteArray text = infoFileText(ext, 1, 5,
                                             {{kHexA, base + ".000"}, {kHexB, base + ext}});

        // Does the round trip for real and notes whether the extension came back. An extension
        // with a backslash counts as not carried even if it reads back unchanged.
        const InfoData info = recogniseInfo(parseInfoLines(text));
        const bool extBack = info.valid() && info.ext == ext && info.count == "1"
                             && info.size == "5" && !info.ext.contains('\\');
        // The rule and the round trip must agree both ways: a character named without need fails
        // here just as one that is missed.
        QCOMPARE(extensionCharNotCarried(ext).isNull(), extBack);

        // The digest lines, with an extension that is carried.
        const QByteArray plain = infoFileText(".doc", 1, 5,
                                              {{kHexA, base + ".000"}, {kHexB, base + ".doc"}});
        // With the plain extension .doc the header is intact for every character, so a failure
        // here is due to the names in the digest lines.
        const SetDigests digests = parseSetDigests(plain);
        const bool nameBack = digests.present() && digests.segments[0].name == base + ".000"
                              && digests.whole.name == base + ".doc";
        QCOMPARE(digestNameCharNotCarried(base).isNull(), nameBack);
    }

    void sha256sumChecksTheLines()
    {
        if (QStandardPaths::findExecutable("sha256sum").isEmpty())
            QSKIP("sha256sum is not installed");
        QTemporaryDir dir;
        const QString odd = QStringLiteral("odd \\ name\n.000");
        const QByteArray a = testfiles::pattern(1000, 4);
        const QByteArray b = testfiles::pattern(10, 5);
        QVERIFY(testfiles::write(dir.filePath(odd), a));
        QVERIFY(testfiles::write(dir.filePath("odd.001"), b));
        // 1000 + 10 bytes give the total of 1010. The whole file odd.bin is listed but not
        // written, which is why the check below needs --ignore-missing.
        QVERIFY(writeInfoFile(dir.filePath("odd.kdl"), ".bin", 2, 1010,
                              {{Sha256::hexOf(a), odd},
                               {Sha256::hexOf(b), "odd.001"},
                               {Sha256::hexOf(a + b), "odd.bin"}}));
        QByteArray output;
        // tail -n +4 passes over the three header lines. The exit code of a pipe is that of its
        // last command, here sha256sum.
        QCOMPARE(shell(dir.path(), "tail -n +4 odd.kdl | sha256sum -c --ignore-missing", &output),
                 0);
        // With --ignore-missing a segment that was not found would be passed over in silence, so
        // its name is looked for in the output.
        QVERIFY2(output.contains("odd.001: OK"), output.constData());
        // Ten bytes again, so the size still fits and the digest alone gives the change away.
        QVERIFY(testfiles::write(dir.filePath("odd.001"), "0123456789"));
        QCOMPARE(shell(dir.path(), "tail -n +4 odd.kdl | sha256sum -c --ignore-missing"), 1);
    }
};

// The class is defined in a .cpp file, so the code that moc makes for it has to be included after
// it; without that the slots would not be found.
QTEST_GUILESS_MAIN(TestDigests)
#include "test_digests.moc"
