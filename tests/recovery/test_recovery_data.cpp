/*
 * Makes small sets of three pieces with par2, harms the pieces or the recovery files, and checks
 * what is read back and what is rebuilt. makeSet puts pieces, info file and recovery files in one
 * temporary folder, recoveryFilesOfSet lists the recovery files beside the info file,
 * RecoveryData::read parses them, check compares the pieces on disk with them, and rebuildPieces
 * fills OutputFile objects in a second folder. The lists of inputs and findings, and the input
 * numbers in the outputs, are tied by index, and that index is not the piece number. Damage has to
 * come after makeSet and before check, except where a change behind the check's back is the point.
 */
#include "recovery/InputCheck.h"
#include "recovery/Md5.h"
#include "fileio/OutputFile.h"
#include "recovery/RebuildPieces.h"
#include "recovery/RecoveryData.h"
#include "recovery/RecoveryFiles.h"
#include "support/RecoveryFixtures.h"
#include "support/TestFiles.h"

#include <QtTest>

#include <memory>

using namespace pellam;
namespace fx = recoveryfixtures;

// Lets Error::Kind travel through QVariant as a column of test data. The macro has to stand at
// global scope, outside the namespace, hence the full name.
Q_DECLARE_METATYPE(pellam::Error::Kind)

// Reading a set's recovery files back, and rebuilding its pieces from them,
// against files that Debian's par2 made.
class TestRecoveryData : public QObject
{
    Q_OBJECT

    // Three pieces of a set, Report.000 to Report.002, the last one shorter.
    struct Set
    {
        // The folder is deleted with the Set, so the Set must outlive whatever still reads its
        // files. It also makes a Set impossible to copy, which is why the helpers take it by
        // reference.
        QTemporaryDir dir;
        // The bytes as first made. Damage touches only the files, so a rebuilt piece can still be
        // compared with these; the list index is the number in the file name.
        QList<QByteArray> pieces;
        QString path(int k) const
        {
            // Pads the number to three decimal digits, so path(1) ends in Report.001. This has to
            // agree with pieceNames(), from which par2 gets its arguments.
            return dir.filePath(QStringLiteral("Report.%1").arg(k, 3, 10, QLatin1Char('0')));
        }
        QString info() const { return dir.filePath("Report.kdl"); }
    };

    // In the order of the piece numbers, so that indexOf() turns a name into an index of
    // Set::pieces.
    static QStringList pieceNames() { return {"Report.000", "Report.001", "Report.002"}; }

    // par2 create over the pieces: `recovery` slices of `sliceSize` in
    // `volumes` files.
    static bool makeSet(Set& set, qint64 pieceSize, qint64 sliceSize, int recovery, int volumes)
    {
        // The division is in whole numbers: a piece size of 100000 gives 66666 for the last piece
        // and 266666 in all, the total that heldToTheInfoFile works with.
        const QList<qint64> sizes = {pieceSize, pieceSize, pieceSize * 2 / 3};
        for (int k = 0; k < 3; ++k) {
            // Each piece has its own seed. With equal contents, two pieces of one size could be
            // swapped in a rebuild and no comparison would notice.
            set.pieces.append(testfiles::pattern(sizes[k], quint32(40 + k)));
            if (!testfiles::write(set.path(k), set.pieces[k]))
                return false;
        }
        // par2 runs last because it reads the pieces from the folder. Failures come back as false,
        // not through QVERIFY, which can only leave a function that returns void.
        return testfiles::write(set.info(), "File Ext=.doc\r\nTotal Files=3\r\n") &&
               fx::par2Create(set.dir.path(), "Report", pieceNames(), sliceSize, recovery, volumes);
    }

    // What a check finds of each input file: good by its MD5, or the slices
    // that are intact.
    static QList<InputOnDisk> check(const RecoveryData& data, const QString& folder)
    {
        // Gets one entry per input in the order of data.inputs(), also for a missing file. Leaving
        // one out would shift the later entries, and the rebuild would pair them with the wrong
        // inputs.
        QList<InputOnDisk> found;
        for (const RecoveryInput& input : data.inputs()) {
            InputOnDisk onDisk;
            const QString path = folder + "/" + QString::fromUtf8(input.file.name);
            // A missing file keeps the entry as constructed, with an empty path and no intact
            // slices, so its slices count among those to rebuild.
            if (QFileInfo(path).isFile()) {
                onDisk.path = path;
                const QByteArray bytes = testfiles::read(path);
                // The length is compared first, so a cut or lengthened piece is not good whatever
                // its bytes are, and no MD5 is computed for it.
                onDisk.good = bytes.size() == input.file.length && Md5::of(bytes) == input.file.md5;
                Error error;
                // Slices are looked at for a bad piece only. A good one has an empty intactSlices,
                // so good has to be asked before that list means anything.
                if (!onDisk.good)
                    onDisk.intactSlices = intactSlices(path, input, data.sliceSize(), {}, &error);
            }
            found.append(onDisk);
        }
        return found;
    }

private slots:
    // Qt Test runs this before each data row, and a skip here passes over that row. The tests
    // below can therefore take par2 for granted.
    void init()
    {
        if (!fx::havePar2())
            QSKIP("par2 is not installed");
    }

    // The index and volumes are found beside the info file, and read back
    // whole: one slice per piece as kardel makes them, and several slices per
    // piece and per volume as par2 makes them by default.
    void readsWhatPar2Wrote_data()
    {
        QTest::addColumn<qint64>("sliceSize");
        QTest::addColumn<int>("recovery");
        QTest::addColumn<int>("volumes");
        QTest::addColumn<int>("slices");
        // A slice as large as the largest piece gives one slice for each of the three pieces; the
        // shorter last piece still takes a slice of its own.
        QTest::newRow("one slice per piece") << qint64(100000) << 2 << 2 << 3;
        // Slices do not run across files: 100000 bytes take 7 slices of 16384, twice, and 66666
        // bytes take 5, which makes 19.
        QTest::newRow("several slices per piece and volume") << qint64(16384) << 6 << 2 << 19;
    }
    void readsWhatPar2Wrote()
    {
        QFETCH(qint64, sliceSize);
        QFETCH(int, recovery);
        QFETCH(int, volumes);
        QFETCH(int, slices);
        Set set;
        QVERIFY(makeSet(set, 100000, sliceSize, recovery, volumes));
        const QStringList files = recoveryFilesOfSet(set.info());
        // One index besides the volumes; the next check holds the index to the first place in the
        // list.
        QCOMPARE(files.size(), 1 + volumes);
        QCOMPARE(files.first(), set.dir.filePath("Report.par2"));
        const RecoveryData data = RecoveryData::read(files);
        QVERIFY2(data.usable(), qPrintable(data.problem()));
        QCOMPARE(data.sliceSize(), sliceSize);
        QCOMPARE(data.sliceCount(), slices);
        QCOMPARE(data.recoverySlices().size(), recovery);
        QStringList names;
        for (const RecoveryInput& input : data.inputs()) {
            names.append(QString::fromUtf8(input.file.name));
            QCOMPARE(input.checksums.size(), input.sliceCount);
        }
        // Inputs come in the order of the recovery data, which PAR 2.0 sets by file ID and not by
        // name, so the names are sorted before they are compared.
        names.sort();
        QCOMPARE(names, pieceNames());
        // Names are the set's in their letter case only.
        QVERIFY(data.inputNamed("Report.001") >= 0);
        QCOMPARE(data.inputNamed("REPORT.001"), -1);
    }

    // Damaged and foreign packets are passed over: what is whole elsewhere
    // still serves.
    void damagedAndForeignPacketsArePassedOver_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("recoverySlices");
        // The volumes repeat the packets that describe the set, so with the index damaged or gone
        // the set is still readable and both recovery slices count.
        QTest::newRow("index damaged") << "index damaged" << 2;
        QTest::newRow("index missing") << "index missing" << 2;
        // Two slices in two volumes is one in each, so spoiling one volume's slice leaves one.
        QTest::newRow("a volume's slice damaged") << "slice damaged" << 1;
        QTest::newRow("junk before the packets") << "junk" << 2;
        QTest::newRow("another set's packets in the index") << "foreign" << 2;
    }
    void damagedAndForeignPacketsArePassedOver()
    {
        QFETCH(QString, change);
        QFETCH(int, recoverySlices);
        Set set;
        QVERIFY(makeSet(set, 50000, 50000, 2, 2));
        const QString index = set.dir.filePath("Report.par2");
        QByteArray bytes = testfiles::read(index);
        if (change == "index damaged") {
            // Changes one byte in every 200, from offset 100 on; the XOR with a nonzero value
            // makes sure that each of these bytes really differs.
            for (qsizetype at = 100; at < bytes.size(); at += 200)
                bytes[at] = char(bytes[at] ^ 0x55);
        } else if (change == "junk") {
            // The first packet now starts at offset 1000, so the reader has to search for packets
            // and cannot expect one at the start of the file.
            bytes.prepend(QByteArray(1000, 'x'));
        } else if (change == "foreign") {
            // The second set has slices of 1024 bytes, and its packets go both before and after
            // those of Report. Settling on the first or the last set met would give the wrong
            // slice size, and mixing the two would count a recovery slice too many. Its folder may
            // go at the end of the branch, as the bytes are in memory by then.
            QTemporaryDir other;
            QVERIFY(testfiles::write(other.filePath("Other.000"), testfiles::pattern(3000, 9)));
            QVERIFY(fx::par2Create(other.path(), "Other", {"Other.000"}, 1024, 1, 1));
            bytes = testfiles::read(other.filePath("Other.par2")) + bytes +
                    testfiles::read(other.filePath("Other.vol0+1.par2"));
        } else if (change == "slice damaged") {
            const QString volume = set.dir.filePath("Report.vol1+1.par2");
            QByteArray slice = testfiles::read(volume);
            // The 50000-byte slice makes up most of the volume, so the middle byte lies in its
            // data and not in the small packets around it. One changed bit has to be enough to
            // drop the slice.
            slice[slice.size() / 2] = char(slice[slice.size() / 2] ^ 1);
            QVERIFY(testfiles::write(volume, slice));
        }
        // For a damaged slice the index is written back as it was read, since only the volume was
        // changed.
        if (change == "index missing")
            QVERIFY(QFile::remove(index));
        else
            QVERIFY(testfiles::write(index, bytes));
        const RecoveryData data = RecoveryData::read(recoveryFilesOfSet(set.info()), "Report");
        QVERIFY2(data.usable(), qPrintable(data.problem()));
        QCOMPARE(data.sliceSize(), qint64(50000));
        QCOMPARE(data.inputs().size(), 3);
        QCOMPARE(data.recoverySlices().size(), recoverySlices);
    }

    // Recovery data is the set's only where it agrees with the info file:
    // its segments' names in their letter case, lengths that add up to
    // "Total Size" and fit its count, and a slice size no larger than the
    // largest file. Otherwise the packets are another set's.
    void heldToTheInfoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("totalSize");
        QTest::addColumn<qint64>("count");           // of the digest lines
        QTest::addColumn<qint64>("stated");          // by "Total Files"
        QTest::addColumn<qint64>("forgedSliceSize"); // 0: as par2 made it
        QTest::addColumn<bool>("usable");
        // The total is exact: 100000 + 100000 + 66666 = 266666.
        QTest::newRow("agrees") << "Report" << qint64(266666) << qint64(3) << qint64(3) << qint64(0)
                                << true;
        // A count of -1 stands for one that is not given. The names and the total size are then
        // what the recovery data is held to.
        QTest::newRow("agrees, no count")
            << "Report" << qint64(266666) << qint64(-1) << qint64(-1) << qint64(0) << true;
        QTest::newRow("another total size")
            << "Report" << qint64(266667) << qint64(3) << qint64(3) << qint64(0) << false;
        // 200000 is exactly the length of the first two pieces, so a total that fits only part of
        // the recovery data's files is refused too.
        QTest::newRow("a smaller total size")
            << "Report" << qint64(200000) << qint64(-1) << qint64(-1) << qint64(0) << false;
        QTest::newRow("fewer segments counted")
            << "Report" << qint64(266666) << qint64(2) << qint64(2) << qint64(0) << false;
        QTest::newRow("more segments counted")
            << "Report" << qint64(266666) << qint64(4) << qint64(4) << qint64(0) << false;
        // Without digest lines the stated count is held to one side only: 99 for three files
        // passes, while 2 in the row after this is refused.
        QTest::newRow("no digests, Total Files larger")
            << "Report" << qint64(266666) << qint64(-1) << qint64(99) << qint64(0) << true;
        QTest::newRow("no digests, Total Files smaller")
            << "Report" << qint64(266666) << qint64(-1) << qint64(2) << qint64(0) << false;
        QTest::newRow("names in another letter case")
            << "REPORT" << qint64(266666) << qint64(3) << qint64(3) << qint64(0) << false;
        QTest::newRow("another set's name")
            << "Other" << qint64(266666) << qint64(3) << qint64(3) << qint64(0) << false;
        // The limit is inclusive: a slice may be just as long as the largest file.
        QTest::newRow("slice size the largest file")
            << "Report" << qint64(266666) << qint64(3) << qint64(3) << qint64(100000) << true;
        // 100004 is the next multiple of four after 100000. PAR 2.0 asks for such multiples, so
        // the size is well formed and only the largest file rules it out.
        QTest::newRow("slice size beyond the largest file")
            << "Report" << qint64(266666) << qint64(3) << qint64(3) << qint64(100004) << false;
        // Still positive as a qint64, but twice this value no longer fits, so it tries the limit
        // with a size that cannot be multiplied by a slice count.
        QTest::newRow("slice size 2^62")
            << "Report" << qint64(266666) << qint64(3) << qint64(3) << (qint64(1) << 62) << false;
    }
    void heldToTheInfoFile()
    {
        QFETCH(QString, name);
        QFETCH(qint64, totalSize);
        QFETCH(qint64, count);
        QFETCH(qint64, stated);
        QFETCH(qint64, forgedSliceSize);
        QFETCH(bool, usable);
        Set set;
        QVERIFY(makeSet(set, 100000, 50000, 2, 2));
        const QStringList files = recoveryFilesOfSet(set.info());
        if (forgedSliceSize > 0) {
            // The change is made in the files before they are read. Packets of other types go
            // through the callback untouched.
            QVERIFY(fx::forgePackets(files, [&](const QByteArray& type, QByteArray& body) {
                if (type != fx::mainType())
                    return;
                // The main packet's body begins with the slice size as eight bytes, lowest first.
                // 100000 is 0x186a0, so the bytes become a0, 86, 01 and five zeros.
                for (int k = 0; k < 8; ++k)
                    body[k] = char((quint64(forgedSliceSize) >> (8 * k)) & 0xff);
            }));
        }
        // The files were found by Report.kdl, while the outline carries the row's name. A wrong
        // name is therefore met by read() and not by the search for files.
        SetOutline outline;
        outline.name = name;
        outline.infoName = name + ".kdl";
        outline.totalSize = totalSize;
        outline.count = count;
        outline.statedCount = stated;
        const RecoveryData data = RecoveryData::read(files, outline);
        QCOMPARE(data.usable(), usable);
        // Each refusal in the table has to be told apart as another set's data, not merely as
        // unusable.
        QCOMPARE(data.foreign(), !usable);
        if (usable) {
            QCOMPARE(data.inputs().size(), 3);
            QCOMPARE(data.sliceSize(), forgedSliceSize > 0 ? forgedSliceSize : qint64(50000));
        } else {
            QCOMPARE(data.problem(), QString("they belong to another set"));
            // A refused set leaves no inputs behind, so a caller that walks them finds nothing to
            // act on.
            QVERIFY(data.inputs().isEmpty());
        }
    }

    void noRecoveryFiles()
    {
        QTemporaryDir dir;
        QVERIFY(testfiles::write(dir.filePath("Report.kdl"), "File Ext=.doc\r\n"));
        // Two near misses: the set's own name with something after ".par2", and the right
        // extension under another set's name. Neither may be taken for a recovery file of Report.
        QVERIFY(testfiles::write(dir.filePath("Report.par2.txt"), "x"));
        QVERIFY(testfiles::write(dir.filePath("Other.par2"), "x"));
        QVERIFY(recoveryFilesOfSet(dir.filePath("Report.kdl")).isEmpty());
        // An empty list of files is a state of its own, "nothing found", and not the same as files
        // that cannot be used.
        QVERIFY(!RecoveryData::read({}).found());
    }

    // Missing, cut and changed pieces are rebuilt byte for byte, as far as
    // the recovery slices go: 2 of them rebuild any 2 pieces of one slice,
    // and as many slices of pieces of several as they hold.
    void rebuildsPieces_data()
    {
        QTest::addColumn<qint64>("pieceSize");
        QTest::addColumn<qint64>("sliceSize");
        QTest::addColumn<int>("recovery");
        QTest::addColumn<QStringList>("damage"); // per piece: "", or how
        QTest::addColumn<int>("toRebuild");      // slices
        // No piece is bad, so rebuildPieces gets an empty list of outputs and has to succeed
        // without writing anything.
        QTest::newRow("whole") << qint64(100000) << qint64(100000) << 2 << QStringList{"", "", ""}
                               << 0;
        QTest::newRow("one missing")
            << qint64(100000) << qint64(100000) << 2 << QStringList{"", "delete", ""} << 1;
        QTest::newRow("one cut short")
            << qint64(100000) << qint64(100000) << 2 << QStringList{"truncate", "", ""} << 1;
        QTest::newRow("one with a flipped bit")
            << qint64(100000) << qint64(100000) << 2 << QStringList{"", "", "flip"} << 1;
        // Every slice is intact, so none has to be rebuilt, yet the length keeps the piece from
        // being good. It is written anew from its own slices, without the extra bytes.
        QTest::newRow("one too long")
            << qint64(100000) << qint64(100000) << 2 << QStringList{"", "grow", ""} << 0;
        QTest::newRow("missing and flipped")
            << qint64(100000) << qint64(100000) << 2 << QStringList{"delete", "", "flip"} << 2;
        QTest::newRow("cut and missing, the last")
            << qint64(100000) << qint64(100000) << 2 << QStringList{"", "truncate", "delete"} << 2;
        // A flip spoils one slice of its piece, so two recovery slices are enough for two bad
        // pieces of several slices each.
        QTest::newRow("several slices a piece: two flipped")
            << qint64(100000) << qint64(16384) << 2 << QStringList{"flip", "", "flip"} << 2;
        // The missing piece had 7 slices, so 7 of the 8 recovery slices are needed.
        QTest::newRow("several slices a piece: one missing")
            << qint64(100000) << qint64(16384) << 8 << QStringList{"", "delete", ""} << 7;
        // The cut leaves 3 of 7 slices whole and loses 4; the flip adds 1, which makes 5.
        QTest::newRow("several slices a piece: cut and flipped")
            << qint64(100000) << qint64(16384) << 8 << QStringList{"truncate", "flip", ""} << 5;
        QTest::newRow("slices larger than a chunk")
            << qint64(2500000) << qint64(2500000) << 2 << QStringList{"flip", "", "delete"} << 2;
    }
    void rebuildsPieces()
    {
        QFETCH(qint64, pieceSize);
        QFETCH(qint64, sliceSize);
        QFETCH(int, recovery);
        QFETCH(QStringList, damage);
        QFETCH(int, toRebuild);
        Set set;
        QVERIFY(makeSet(set, pieceSize, sliceSize, recovery, 1));
        for (int k = 0; k < 3; ++k) {
            // Only now, after par2 has run: damage done earlier would be described in the recovery
            // data as the right contents.
            if (!damage[k].isEmpty())
                QVERIFY(fx::damage(set.path(k), damage[k]));
        }
        rebuildAndCompare(set, toRebuild);
    }

    // Recovery slices whose exponents are not their places among those at
    // hand: the first volumes gone, a rebuild takes the later exponents
    // alone, and every piece still comes out byte for byte.
    void rebuildsFromLaterExponentsAlone_data()
    {
        QTest::addColumn<qint64>("sliceSize");
        QTest::addColumn<int>("recovery");
        QTest::addColumn<int>("volumes");
        QTest::addColumn<int>("firstKept"); // volumes of lower exponents are removed
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<int>("toRebuild");
        // par2 spreads 4 slices over Report.vol0+1, vol1+2, vol3+1.
        QTest::newRow("exponent 0 gone, one piece lost")
            << qint64(100000) << 4 << 4 << 1 << QStringList{"", "delete", ""} << 1;
        // Exponents 1, 2 and 3 are left, and two of them have to serve. Numbering them from 0 by
        // their place would give wrong bytes.
        QTest::newRow("exponent 0 gone, two pieces bad")
            << qint64(100000) << 4 << 4 << 1 << QStringList{"flip", "", "truncate"} << 2;
        // Removing vol0+1 and vol1+2 leaves a single recovery slice, just enough for the one
        // flipped piece.
        QTest::newRow("exponent 3 alone")
            << qint64(100000) << 4 << 4 << 3 << QStringList{"", "", "flip"} << 1;
        // 16 slices over vol00+8 and vol08+8; 12 over vol00+2, vol02+4, vol06+6.
        QTest::newRow("several slices a piece, exponents 8 to 15")
            << qint64(16384) << 16 << 2 << 8 << QStringList{"", "delete", ""} << 7;
        // Of 12 slices 10 are left, and the two flips need 2 of them.
        QTest::newRow("several slices a piece, flipped, exponents 2 on")
            << qint64(16384) << 12 << 3 << 2 << QStringList{"flip", "", "flip"} << 2;
    }
    void rebuildsFromLaterExponentsAlone()
    {
        QFETCH(qint64, sliceSize);
        QFETCH(int, recovery);
        QFETCH(int, volumes);
        QFETCH(int, firstKept);
        QFETCH(QStringList, damage);
        QFETCH(int, toRebuild);
        Set set;
        QVERIFY(makeSet(set, 100000, sliceSize, recovery, volumes));
        // Captures the first exponent of a volume; "08" is read as 8, in base ten. The index does
        // not match, so it stays.
        static const QRegularExpression volume("^Report\\.vol([0-9]+)\\+[0-9]+\\.par2$");
        int removed = 0;
        for (const QString& name : QDir(set.dir.path()).entryList(QDir::Files)) {
            const QRegularExpressionMatch m = volume.match(name);
            if (m.hasMatch() && m.captured(1).toInt() < firstKept) {
                QVERIFY(QFile::remove(set.dir.filePath(name)));
                ++removed;
            }
        }
        // If par2 named its volumes otherwise, nothing would be removed and the test would run
        // with exponent 0 still at hand. This catches that.
        QVERIFY(removed > 0);
        for (int k = 0; k < 3; ++k) {
            if (!damage[k].isEmpty())
                QVERIFY(fx::damage(set.path(k), damage[k]));
        }
        const RecoveryData data = RecoveryData::read(recoveryFilesOfSet(set.info()));
        QVERIFY(data.usable());
        QVERIFY(!data.recoverySlices().isEmpty());
        // The map's keys are the exponents. The two counts hold only if firstKept is the exponent
        // at which a volume begins: 4 slices kept from 1 on leave 3, with 1 as the first key.
        QCOMPARE(data.recoverySlices().firstKey(), quint32(firstKept));
        QCOMPARE(data.recoverySlices().size(), recovery - firstKept);
        rebuildAndCompare(set, toRebuild);
    }

    // More damage than recovery slices: nothing is written.
    void tooMuchDamageWritesNothing()
    {
        Set set;
        QVERIFY(makeSet(set, 30000, 30000, 2, 1));
        // With one slice a piece, three flips make three bad slices against two recovery slices.
        for (int k = 0; k < 3; ++k)
            QVERIFY(fx::damage(set.path(k), "flip"));
        const RecoveryData data = RecoveryData::read(recoveryFilesOfSet(set.info()));
        const QList<InputOnDisk> found = check(data, set.dir.path());
        QCOMPARE(slicesToRebuild(data, found).size(), 3);
        QTemporaryDir out;
        OutputFile file(out.filePath("Report.000"));
        const Error error = rebuildPieces(data, found, {{0, &file, QByteArray()}});
        QVERIFY(error.failed());
        // Hidden files are listed as well, so that a temporary file left behind would show up.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A rebuild that cannot go through says why, with the file that failed:
    // a stop asked for, an intact slice that is shorter or other than when
    // it was checked (the copy of it in place, the read-back check).
    void rebuildEndsWith_data()
    {
        // 0 means no stop: the counter is raised before it is compared, so it is 1 at the first
        // question and never 0.
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<QString>("change");
        QTest::addColumn<Error::Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("a stop before the first block")
            << 1 << QString() << Error::Kind::Interrupted << "Stopped";
        QTest::newRow("a stop inside the rebuild")
            << 3 << QString() << Error::Kind::Interrupted << "Stopped";
        // The placeholder is filled with the damaged piece's path, which is known only once the
        // temporary folder exists.
        QTest::newRow("an intact slice shorter than when checked")
            << 0 << "truncate" << Error::Kind::Io << "%1: shorter than it was";
        QTest::newRow("an intact slice other than when checked")
            << 0 << "change" << Error::Kind::Io
            << "Report.001 as rebuilt from the recovery data does not match its checksums.";
    }

    void rebuildEndsWith()
    {
        QFETCH(int, stopAt);
        QFETCH(QString, change);
        QFETCH(Error::Kind, kind);
        QFETCH(QString, text);
        // Three slices a piece; the middle one of Report.001 damaged, its
        // first and last intact.
        Set set;
        QVERIFY(makeSet(set, 30000, 10000, 3, 1));
        QVERIFY(fx::damage(set.path(1), "flip"));
        const RecoveryData data = RecoveryData::read(recoveryFilesOfSet(set.info()));
        const QList<InputOnDisk> found = check(data, set.dir.path());
        QCOMPARE(slicesToRebuild(data, found).size(), 1);
        // The place of Report.001 among the inputs is not known beforehand, so it is looked up by
        // path. The output needs this index and not the piece number 1.
        int input = 0;
        while (input < found.size() && found[input].path != set.path(1))
            ++input;
        QVERIFY(input < found.size());
        QCOMPARE(found[input].intactSlices, QList<bool>({true, false, true}));
        // Changed after the check, so that found describes a file that is no longer there. A cut
        // at 25000 leaves half of the last slice, which began at 20000; byte 500 lies in the first
        // slice. Both slices are still marked intact.
        QByteArray bytes = testfiles::read(set.path(1));
        if (change == "truncate")
            bytes.truncate(25000);
        else if (change == "change")
            bytes[500] = char(bytes[500] ^ 0x01);
        QVERIFY(testfiles::write(set.path(1), bytes));

        QTemporaryDir out;
        OutputFile file(out.filePath("Report.001"));
        RebuildHooks hooks;
        int asked = 0;
        // True for one call only, so the rebuild has to end at the first true answer; asking again
        // would get false.
        hooks.stop = [&] { return ++asked == stopAt; };
        const Error error = rebuildPieces(data, found, {{input, &file, QByteArray()}}, hooks);
        QCOMPARE(error.kind, kind);
        QCOMPARE(error.text, text.contains("%1") ? text.arg(set.path(1)) : text);
    }

private:
    // Rebuilds the pieces of `set` that are not good into a folder of their
    // own from the recovery files beside it (`toRebuild` slices of them),
    // and compares each with the piece as it was made.
    void rebuildAndCompare(const Set& set, int toRebuild)
    {
        // A failed check in here leaves this function only and not the test that called it, so the
        // callers make this their last step.
        const RecoveryData data = RecoveryData::read(recoveryFilesOfSet(set.info()));
        QVERIFY(data.usable());
        const QList<InputOnDisk> found = check(data, set.dir.path());
        QCOMPARE(slicesToRebuild(data, found).size(), toRebuild);

        QTemporaryDir out;
        // Owns the files while outputs holds plain pointers to them. When the vector grows, the
        // unique_ptrs move but the OutputFile objects stay where they are, so the pointers remain
        // valid.
        std::vector<std::unique_ptr<OutputFile>> files;
        QList<PieceOutput> outputs;
        // Runs in step with files and outputs and gives the piece number of each, as inputs and
        // pieces may be in different orders.
        QList<int> pieceOf;
        for (int i = 0; i < found.size(); ++i) {
            if (found[i].good)
                continue;
            const QString name = QString::fromUtf8(data.inputs()[i].file.name);
            files.push_back(std::make_unique<OutputFile>(out.filePath(name)));
            outputs.append({i, files.back().get(), QByteArray()});
            pieceOf.append(pieceNames().indexOf(name));
        }
        const Error error = rebuildPieces(data, found, outputs);
        QVERIFY2(!error.failed(), qPrintable(error.text));
        for (int p = 0; p < outputs.size(); ++p) {
            Error committed;
            // The rebuilt file has to be committed before it is read back from its final path.
            QVERIFY(files[size_t(p)]->commit(&committed));
            QCOMPARE(testfiles::read(files[size_t(p)]->path()), set.pieces[pieceOf[p]]);
        }
        // Nothing else was left: no scratch file, no temporary name.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), outputs.size());
    }
};

QTEST_GUILESS_MAIN(TestRecoveryData)
#include "test_recovery_data.moc"
