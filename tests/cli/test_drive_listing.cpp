// What --list-drives prints (common/cli/DriveListing), in process: the drive
// table comes from an injected mount table and a drive map with a slot, and
// the free space of each drive from an injected figure.

#include "cli/DriveListing.h"

#include "support/IsolatedSettings.h"
#include "support/TestFiles.h"

#include <QtTest>

using namespace pellam;

namespace {

constexpr qint64 KiB = 1024;
constexpr qint64 MiB = KiB * 1024;
constexpr qint64 GiB = MiB * 1024;
constexpr qint64 TiB = GiB * 1024;

// The volumes that stay: "/", /home, /srv/data and a volume whose mount point
// holds a line break.
const QByteArray kStaying = "27 1 259:99 / / rw - ext4 /dev/pellam-test-root rw\n"
                            "54 27 0:54 / /home rw - ext4 /dev/pellam-home rw\n"
                            "55 27 0:55 / /srv/data rw - ext4 /dev/pellam-data rw\n"
                            "56 27 0:56 / /srv/odd\\012name rw - ext4 /dev/pellam-odd rw\n";

// Writes the drive map of the isolated settings.
bool writeMap(const QByteArray& lines)
{
    return QDir().mkpath(QFileInfo(Drives::mapFilePath()).path()) &&
           testfiles::write(Drives::mapFilePath(), lines);
}

// The cells of a listing, column by column, cut where the header's columns
// begin; fails when a line does not keep to the header's columns.
QList<QStringList> cellsOf(const QString& listing)
{
    QStringList lines = listing.split(QLatin1Char('\n'));
    if (lines.isEmpty() || !lines.takeLast().isEmpty())
        return {}; // every line ends in a line break
    const QString header = lines.first();
    QList<qsizetype> starts{0};
    for (const char* column : {"Type", "Folder", "Label"})
        starts.append(header.indexOf(QLatin1String(column)));
    QList<QStringList> rows;
    for (const QString& line : std::as_const(lines)) {
        // The free space is aligned to the right: every line is as long.
        if (line.size() != header.size())
            return {};
        QStringList cells;
        for (int i = 0; i < starts.size(); ++i) {
            const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : line.size();
            if (i > 0 && line.at(starts[i] - 1) != QLatin1Char(' '))
                return {};
            const QString cell = line.mid(starts[i], end - starts[i]);
            if (i + 1 < starts.size()) {
                cells.append(cell.trimmed());
                continue;
            }
            // The label, then the free space at the end of the line.
            const qsizetype gap = cell.trimmed().lastIndexOf(QLatin1String("  "));
            const QString rest = cell.trimmed();
            cells.append(gap < 0 ? rest : rest.left(gap).trimmed());
            cells.append(gap < 0 ? QString() : rest.mid(gap).trimmed());
        }
        rows.append(cells);
    }
    return rows;
}

} // namespace

class TestDriveListing : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        Drives::injectMountTable(std::nullopt);
        Drives::injectFreeBytes({});
    }

    void binarySizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "0 B";
        QTest::newRow("bytes") << qint64(1023) << "1023 B";
        QTest::newRow("one KiB") << KiB << "1.0 KiB";
        QTest::newRow("rounded down") << qint64(1535) << "1.4 KiB";
        QTest::newRow("a half") << qint64(1536) << "1.5 KiB";
        QTest::newRow("just below 100") << 100 * KiB - 1 << "99.9 KiB";
        QTest::newRow("100 and more: whole units") << 100 * KiB << "100 KiB";
        QTest::newRow("just below the next unit") << MiB - 1 << "1023 KiB";
        QTest::newRow("MiB") << 10 * MiB << "10.0 MiB";
        QTest::newRow("FAT's largest file") << 4 * GiB - 1 << "3.9 GiB";
        QTest::newRow("TiB") << 2 * TiB + TiB / 2 << "2.5 TiB";
        QTest::newRow("the largest count") << std::numeric_limits<qint64>::max() << "7.9 EiB";
    }
    void binarySizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(cli::binarySizeText(bytes), text);
    }

    // The table with a slot of the map that is empty and a RAM folder, then
    // with a stick in the desktop's slot: the stick's drive comes after the
    // volumes that stay, whose lines say what they said.
    void listsTheTableAsAStickComesAndGoes()
    {
        IsolatedSettings settings;
        const QString user = Drives::defaultSlots().first();
        QVERIFY(writeMap("a: removable /srv/sticks/*\n"
                         "r: ramdisk /srv/ram\n"));
        const QHash<QString, qint64> free{
            {"/", 70 * GiB + GiB * 9 / 10 + 5},
            {"/home", TiB * 14 / 10 + 1},
            {"/srv/data", 931 * GiB + 7},
            {"/srv/ram", 512},
            {user + "/HOLIDAY", 14 * GiB + GiB / 5 + 3},
        };
        Drives::injectFreeBytes(
            [free](const Drive& drive) { return free.value(drive.root, qint64(-1)); });

        const QList<QStringList> staying = {
            {"c:", "fixed", "/", "ext4", "70.9 GiB"},
            {"d:", "fixed", "/home", "home", "1.4 TiB"},
            {"e:", "fixed", "/srv/data", "data", "931 GiB"},
            {"f:", "fixed", "/srv/odd?name", "odd?name", "-"},
        };
        const QStringList header{"Drive", "Type", "Folder", "Label", "Free"};
        const QStringList emptySlot{"a:", "removable", "/srv/sticks/* (empty)", "-", "-"};
        const QStringList ram{"r:", "ramdisk", "/srv/ram", "ram", "512 B"};

        Drives::injectMountTable(kStaying);
        QCOMPARE(cellsOf(cli::driveListing(Drives::all())),
                 (QList<QStringList>{header, emptySlot} + staying + QList<QStringList>{ram}));

        Drives::injectMountTable(kStaying + "60 27 8:60 / " + user.toUtf8() +
                                 "/HOLIDAY rw - vfat /dev/pellam-stick rw\n");
        const QStringList stick{"g:", "removable", user + "/* (" + user + "/HOLIDAY)", "HOLIDAY",
                                "14.2 GiB"};
        QCOMPARE(
            cellsOf(cli::driveListing(Drives::all())),
            (QList<QStringList>{header, emptySlot} + staying + QList<QStringList>{stick, ram}));
    }

    // A slot with two media names both; the label and free space are the
    // first one's, the one a split writes to first.
    void slotWithTwoMedia()
    {
        IsolatedSettings settings;
        QVERIFY(writeMap("a: removable /srv/sticks/*\n"));
        Drives::injectFreeBytes([](const Drive& drive) {
            return drive.root.endsWith(QLatin1String("ONE")) ? 3 * MiB : qint64(-1);
        });
        Drives::injectMountTable("27 1 259:99 / / rw - ext4 /dev/pellam-test-root rw\n"
                                 "61 27 8:61 / /srv/sticks/TWO rw - vfat /dev/pellam-two rw\n"
                                 "60 27 8:60 / /srv/sticks/ONE rw - vfat /dev/pellam-one rw\n");
        const QList<QStringList> cells = cellsOf(cli::driveListing(Drives::all()));
        QCOMPARE(cells.size(), 3);
        QCOMPARE(cells.at(1),
                 (QStringList{"a:", "removable", "/srv/sticks/* (/srv/sticks/ONE, /srv/sticks/TWO)",
                              "ONE", "3.0 MiB"}));
    }
};

QTEST_GUILESS_MAIN(TestDriveListing)
#include "test_drive_listing.moc"
