#include "SplitIntoFolder.h"
#include "joiner/engine/InfoFileSelection.h"
#include "joiner/engine/SetPieces.h"
#include "recovery/RecoveryData.h"
#include "support/InjectedDrives.h"
#include "support/IsolatedSettings.h"
#include "support/RecoveryFixtures.h"
#include "support/ScriptedHost.h"
#include "support/TestFiles.h"

#include <QtTest>

#include <memory>

using namespace pellam;
using namespace tovrin;
namespace fx = recoveryfixtures;

namespace {

// One letter a segment: Good, Damaged, Wrong size, Missing, Unreadable,
// Present (unchecked).
QString statesOf(const SetPieces& pieces)
{
    QString states;
    for (const SegmentFound& segment : pieces.segments) {
        switch (segment.state) {
        case SegmentFound::State::Good:
            states += QLatin1Char('G');
            break;
        case SegmentFound::State::Damaged:
            states += QLatin1Char('D');
            break;
        case SegmentFound::State::WrongSize:
            states += QLatin1Char('W');
            break;
        case SegmentFound::State::Missing:
            states += QLatin1Char('M');
            break;
        case SegmentFound::State::Unreadable:
            states += QLatin1Char('U');
            break;
        case SegmentFound::State::Unchecked:
            states += QLatin1Char('P');
            break;
        }
    }
    return states;
}

} // namespace

// The one check of a set's segments (checkPieces) as --verify, --repair and
// the joins walk it: in the folder by the digests alone or against the
// recovery data, on diskettes past lost disks, and without a count up to
// the set's size.
class TestSetPieces : public QObject
{
    Q_OBJECT

private:
    static constexpr qint64 kTotal = 250000; // three segments of 100 KiB, the last shorter

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_info;

    // A set of three segments in set/ (with digests or not), damaged as
    // `damage` says segment by segment (fx::damage), with recovery files
    // made before the damage when `recovery`.
    bool makeSet(bool digests, bool recovery, const QStringList& damage)
    {
        const QString set = m_dir->filePath(QStringLiteral("set"));
        m_info = splitIntoFolder(set, QStringLiteral("Report.doc"), testfiles::pattern(kTotal, 7),
                                 100, digests);
        if (m_info.isEmpty())
            return false;
        if (recovery && !fx::par2Create(set, QStringLiteral("Report"),
                                        {QStringLiteral("Report.000"), QStringLiteral("Report.001"),
                                         QStringLiteral("Report.002")},
                                        102400, 2, 1))
            return false;
        for (int k = 0; k < damage.size(); ++k) {
            if (!damage[k].isEmpty() &&
                !fx::damage(set + QStringLiteral("/Report.00%1").arg(k), damage[k]))
                return false;
        }
        return true;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // Each segment judged once, in order, the same way with the recovery
    // data as without it where the digests decide: a segment that matches
    // its digest is good, whatever came before it.
    void judgesEachSegment_data()
    {
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<bool>("recovery");
        QTest::addColumn<QString>("states");
        QTest::addColumn<bool>("wholeKnown");
        QTest::newRow("whole") << QStringList{} << false << "GGG" << true;
        QTest::newRow("whole, recovery") << QStringList{} << true << "GGG" << true;
        QTest::newRow("middle missing") << QStringList{"", "delete"} << false << "GMG" << false;
        QTest::newRow("middle missing, recovery")
            << QStringList{"", "delete"} << true << "GMG" << false;
        QTest::newRow("middle flipped") << QStringList{"", "flip"} << false << "GDG" << true;
        QTest::newRow("middle flipped, recovery")
            << QStringList{"", "flip"} << true << "GDG" << true;
        QTest::newRow("last cut short")
            << QStringList{"", "", "truncate"} << false << "GGW" << false;
        QTest::newRow("last cut short, recovery")
            << QStringList{"", "", "truncate"} << true << "GGW" << false;
        // The recovery data's length names what is wrong, and the sizes after
        // it are no longer known: the next segments go by their digests.
        QTest::newRow("first grown, recovery") << QStringList{"grow"} << true << "WGG" << false;
    }

    void judgesEachSegment()
    {
        QFETCH(QStringList, damage);
        QFETCH(bool, recovery);
        QFETCH(QString, states);
        QFETCH(bool, wholeKnown);
        if (recovery && !fx::havePar2())
            QSKIP("par2 is not installed");
        IsolatedSettings settings;
        InjectedDrives drives{{InjectedDrives::fixedC(m_dir->path())}};
        QVERIFY(makeSet(true, recovery, damage));
        ScriptedHost host;
        const SetSelection set = selectInfoFile(host, m_info);
        const RecoveryData data = readSetRecovery(host, set.infoPath, set.totalSize, set.check);
        QCOMPARE(recoveryCoversSet(data, set.infoPath), recovery);

        PieceWalk walk;
        walk.recovery = recovery ? &data : nullptr;
        QStringList told;
        walk.judged = [&told](const SegmentFound& segment) { told << segment.name; };
        const SetPieces pieces = checkPieces(host, set.infoPath, set.totalSize, set.check, walk);
        QVERIFY(!pieces.interrupted);
        QVERIFY(!pieces.cancelled);
        QCOMPARE(statesOf(pieces), states);
        QCOMPARE(told, (QStringList{"Report.000", "Report.001", "Report.002"}));
        QCOMPARE(pieces.wholeKnown, wholeKnown);
        // The whole file's digest only of a set whose segments are all there.
        QCOMPARE(pieces.wholeHex.isEmpty(), !wholeKnown);
        QCOMPARE(pieces.recoveryDisagrees, false);
        // With recovery data: what a rebuild works from, one per input file.
        QCOMPARE(pieces.inputs.size(), recovery ? 3 : 0);
        const QList<qint64> numbers = segmentNumbersOf(data, set.infoPath);
        for (int i = 0; i < pieces.inputs.size(); ++i)
            QCOMPARE(pieces.inputs[i].good, states[numbers[i]] == QLatin1Char('G'));
    }

    // Pieces on lost disks are missing, told in order before the one found
    // after them; a user who gives up ends the check as cancelled.
    void walksPastLostDisks()
    {
        IsolatedSettings settings;
        InjectedDrives drives{{InjectedDrives::fixedC(m_dir->path())}};
        QVERIFY(makeSet(true, false, {}));
        ScriptedHost host;
        const SetSelection set = selectInfoFile(host, m_info);
        const QString folder = QFileInfo(m_info).absolutePath();
        PieceWalk walk;
        QList<qint64> asked;
        walk.locate = [&](qint64 k) -> std::optional<SegmentPlace> {
            asked << k;
            // Segment 1 was on a lost disk: the next disk holds segment 2.
            const qint64 found = k == 1 ? 2 : k;
            return SegmentPlace{found, folder + QStringLiteral("/Report.00%1").arg(found)};
        };
        QStringList told;
        walk.judged = [&told](const SegmentFound& segment) {
            told << segment.name + segmentStateText(segment);
        };
        SetPieces pieces = checkPieces(host, set.infoPath, set.totalSize, set.check, walk);
        QCOMPARE(asked, (QList<qint64>{0, 1}));
        QCOMPARE(statesOf(pieces), QString("GMG"));
        QCOMPARE(told, (QStringList{"Report.000: OK", "Report.001: missing", "Report.002: OK"}));
        QVERIFY(!pieces.wholeKnown);

        walk.locate = [&](qint64 k) -> std::optional<SegmentPlace> {
            if (k == 1)
                return std::nullopt;
            return SegmentPlace{k, folder + QStringLiteral("/Report.00%1").arg(k)};
        };
        told.clear();
        pieces = checkPieces(host, set.infoPath, set.totalSize, set.check, walk);
        QVERIFY(pieces.cancelled);
        QCOMPARE(told, QStringList{"Report.000: OK"});
    }

    // Without digests or recovery data there is no count: the segments are
    // followed up to the set's size, a missing one ending them, and only
    // their presence and sizes are judged.
    void followsTheSizeWithoutACount_data()
    {
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<QString>("states");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("whole") << QStringList{} << "PPP" << kTotal;
        QTest::newRow("flipped, unseen") << QStringList{"flip"} << "PPP" << kTotal;
        QTest::newRow("middle missing") << QStringList{"", "delete"} << "PM" << qint64(102400);
        QTest::newRow("last grown") << QStringList{"", "", "grow"} << "PPW" << qint64(-1);
    }

    void followsTheSizeWithoutACount()
    {
        QFETCH(QStringList, damage);
        QFETCH(QString, states);
        QFETCH(qint64, bytes);
        IsolatedSettings settings;
        InjectedDrives drives{{InjectedDrives::fixedC(m_dir->path())}};
        QVERIFY(makeSet(false, false, damage));
        ScriptedHost host;
        const SetSelection set = selectInfoFile(host, m_info);
        QCOMPARE(set.check.count(), qint64(-1));
        const SetPieces pieces = checkPieces(host, set.infoPath, set.totalSize, set.check, {});
        QCOMPARE(statesOf(pieces), states);
        if (bytes >= 0)
            QCOMPARE(pieces.bytes, bytes);
        QCOMPARE(pieces.wholeKnown,
                 !states.contains(QLatin1Char('M')) && !states.contains(QLatin1Char('W')));
    }

    // A stop asked for ends the check before the next segment, and before
    // anything is judged when asked at once.
    void stopsWhenAsked()
    {
        IsolatedSettings settings;
        InjectedDrives drives{{InjectedDrives::fixedC(m_dir->path())}};
        QVERIFY(makeSet(true, false, {}));
        ScriptedHost host;
        const SetSelection set = selectInfoFile(host, m_info);
        host.onStopRequested = [] { return true; };
        int judged = 0;
        PieceWalk walk;
        walk.judged = [&judged](const SegmentFound&) { ++judged; };
        const SetPieces pieces = checkPieces(host, set.infoPath, set.totalSize, set.check, walk);
        QVERIFY(pieces.interrupted);
        QCOMPARE(judged, 0);
    }
};

QTEST_GUILESS_MAIN(TestSetPieces)
#include "test_set_pieces.moc"
