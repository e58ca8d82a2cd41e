#include "recovery/RecoveryData.h"

#include "recovery/Md5.h"
#include "recovery/PacketScan.h"
#include "setformat/SplitSetNames.h"

#include <QHash>
#include <QSet>

namespace pellam {

namespace {

// PAR 2.0 numbers at most this many input slices.
constexpr qint64 kMostInputSlices = 32768;

// All the packet bodies held, of every set: a bound on memory whatever
// stands in the folder.
constexpr qint64 kMostHeldBytes = 64 * 1024 * 1024;

// What the packets of one recovery set gave, the first whole copy of each.
struct SetPackets
{
    bool hasMain = false;
    qint64 sliceSize = 0;
    QList<QByteArray> ids;
    QHash<QByteArray, par2::FileDescription> descriptions;
    QHash<QByteArray, QList<par2::SliceChecksum>> checksums;
    QMap<quint32, RecoverySliceAt> slices;
};

enum class Agreement { Agrees, Incomplete, Disagrees };

// The segment number that `name` gives in a set of `outline`: "<name>.000"
// and so on, as a split names them; -1 for any other name.
qint64 segmentNumber(const QByteArray& recorded, const SetOutline& outline)
{
    const QString name = QString::fromUtf8(recorded);
    const QString start = outline.name + QLatin1Char('.');
    if (!name.startsWith(start))
        return -1;
    const QString digits = name.mid(start.size());
    if (digits.size() < 3 || digits.size() > 9)
        return -1;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    const qint64 k = digits.toLongLong();
    return name == outline.name + SegmentSuffix(k) ? k : -1;
}

// Whether the packets of `set` describe the set of `outline` (see
// RecoveryData); `score` gets how many of its segments they describe.
Agreement agreement(const SetPackets& set, const SetOutline& outline, int* score)
{
    QSet<QByteArray> names;
    QMap<qint64, qint64> segments; // number -> length
    qint64 largest = 0;
    bool incomplete = false;
    for (const QByteArray& id : set.ids) {
        const auto file = set.descriptions.constFind(id);
        if (file == set.descriptions.constEnd()) {
            incomplete = true;
            continue;
        }
        if (names.contains(file->name))
            return Agreement::Disagrees;
        names.insert(file->name);
        largest = qMax(largest, file->length);
        if (outline.name.isEmpty())
            continue;
        const qint64 k = segmentNumber(file->name, outline);
        if (k >= 0)
            segments.insert(k, file->length);
        else if (QString::fromUtf8(file->name) != outline.infoName)
            return Agreement::Disagrees;
    }
    *score = int(segments.size());
    if (incomplete)
        return Agreement::Incomplete;
    if (set.ids.isEmpty() || set.sliceSize > qMax<qint64>(4, (largest + 3) / 4 * 4))
        return Agreement::Disagrees;
    const qint64 most = outline.count >= 0 ? outline.count : outline.statedCount;
    if (most >= 0 && segments.size() > most)
        return Agreement::Disagrees;
    if (outline.totalSize < 0 || outline.name.isEmpty())
        return Agreement::Agrees;
    // The segments, in order from the first, each of a size the set can
    // have, and all of it.
    qint64 before = 0;
    qint64 expected = 0;
    for (auto it = segments.constBegin(); it != segments.constEnd(); ++it, ++expected) {
        const qint64 left = outline.totalSize - before;
        const qint64 size = it.value();
        bool fits = it.key() == expected && size <= left;
        if (fits && outline.count >= 0) {
            const qint64 later = outline.count - 1 - it.key();
            fits = later == 0 ? size == left : size >= 1 && size <= left - later;
        }
        if (!fits)
            return Agreement::Disagrees;
        before += size;
    }
    return before == outline.totalSize ? Agreement::Agrees : Agreement::Disagrees;
}

class Collector
{
public:
    void take(const QString& path, const par2::ScannedPacket& packet)
    {
        const QByteArray& setId = packet.header.setId;
        SetPackets& set = m_sets[setId];
        switch (packet.type) {
        case par2::PacketType::Main:
            // A main packet is its set's ID: another one under it is damaged.
            if (!set.hasMain && Md5::of(packet.body) == setId &&
                par2::parseMain(packet.body, &set.sliceSize, &set.ids)) {
                set.hasMain = true;
                m_mains.append(setId);
            }
            break;
        case par2::PacketType::FileDesc: {
            // A description whose File ID is not its own (a name or length
            // changed and the packet signed again) describes nothing.
            par2::FileDescription file;
            if (par2::parseFileDescription(packet.body, &file) &&
                file.id == par2::fileId(file.headMd5, file.length, file.name) &&
                !set.descriptions.contains(file.id) && hold(packet.body.size()))
                set.descriptions.insert(file.id, file);
            break;
        }
        case par2::PacketType::SliceChecksums: {
            QByteArray id;
            QList<par2::SliceChecksum> slices;
            if (par2::parseSliceChecksums(packet.body, &id, &slices) &&
                !set.checksums.contains(id) && hold(packet.body.size()))
                set.checksums.insert(id, slices);
            break;
        }
        case par2::PacketType::RecoverySlice:
            if (!set.slices.contains(packet.exponent)) {
                m_sliceLengths[setId].insert(packet.exponent, packet.dataLength);
                set.slices.insert(packet.exponent,
                                  RecoverySliceAt{packet.exponent, path, packet.dataOffset});
            }
            break;
        default:
            break;
        }
    }

    // The slice size of the largest slices that a set of `outline` can
    // have, of the main packets found so far: the farthest apart that the
    // packets of its volumes lie.
    qint64 largestSlice(const SetOutline& outline) const
    {
        const qint64 most = outline.totalSize >= 0 ? (outline.totalSize + 3) / 4 * 4 : 0;
        qint64 largest = 0;
        for (const QByteArray& setId : m_mains) {
            const qint64 size = m_sets[setId].sliceSize;
            if (size <= most)
                largest = qMax(largest, size);
        }
        return largest;
    }

    // The set that agrees with the outline and describes the most of its
    // segments, the first found of those; empty when none agrees.
    // `problem` gets why none does.
    QByteArray chosen(const SetOutline& outline, QString* problem, bool* foreign) const
    {
        QByteArray best;
        int bestScore = -1;
        bool incomplete = false;
        for (const QByteArray& setId : m_mains) {
            const SetPackets& set = m_sets[setId];
            int score = 0;
            switch (agreement(set, outline, &score)) {
            case Agreement::Agrees:
                if (score > bestScore) {
                    best = setId;
                    bestScore = score;
                }
                break;
            case Agreement::Incomplete:
                incomplete = true;
                break;
            case Agreement::Disagrees:
                break;
            }
        }
        if (best.isEmpty()) {
            *foreign = !m_mains.isEmpty() && !incomplete;
            *problem = m_mains.isEmpty() ? QStringLiteral("no main packet is whole")
                       : incomplete      ? QStringLiteral("a file description is missing")
                                         : QStringLiteral("they belong to another set");
        }
        return best;
    }
    SetPackets& packets(const QByteArray& setId) { return m_sets[setId]; }
    qint64 sliceLength(const QByteArray& setId, quint32 exponent) const
    {
        return m_sliceLengths.value(setId).value(exponent, -1);
    }

private:
    bool hold(qint64 bytes)
    {
        if (m_held + bytes > kMostHeldBytes)
            return false;
        m_held += bytes;
        return true;
    }

    QHash<QByteArray, SetPackets> m_sets;
    QHash<QByteArray, QMap<quint32, qint64>> m_sliceLengths;
    QList<QByteArray> m_mains; // sets with a whole main packet, in the order found
    qint64 m_held = 0;
};

} // namespace

RecoveryData RecoveryData::read(const QStringList& files, const QString& setName,
                                const std::function<bool()>& stop)
{
    SetOutline outline;
    outline.name = setName;
    return read(files, outline, stop);
}

RecoveryData RecoveryData::read(const QStringList& files, const SetOutline& outline,
                                const std::function<bool()>& stop)
{
    RecoveryData data;
    data.m_files = files;
    Collector collector;
    for (const QString& path : files) {
        // A volume's packets lie at most a slice apart: past that (and a
        // margin), a file that shows no packet holds none of this set's.
        const qint64 gap = par2::kScanGap + collector.largestSlice(outline);
        const Error error = par2::scanPackets(
            path, [&](const par2::ScannedPacket& packet) { collector.take(path, packet); }, stop,
            gap);
        if (error.kind == Error::Kind::Interrupted) {
            data.m_error = error;
            return data;
        }
        // An unreadable volume is as good as a missing one: the others may
        // still hold enough.
    }
    if (files.isEmpty())
        return data;
    const QByteArray setId = collector.chosen(outline, &data.m_problem, &data.m_foreign);
    if (setId.isEmpty())
        return data;
    SetPackets& set = collector.packets(setId);
    data.m_sliceSize = set.sliceSize;
    int next = 0;
    for (const QByteArray& id : std::as_const(set.ids)) {
        RecoveryInput input;
        input.file = set.descriptions.value(id); // chosen(): every one is there
        const qint64 slices =
            input.file.length / set.sliceSize + (input.file.length % set.sliceSize != 0 ? 1 : 0);
        if (next + slices > kMostInputSlices) {
            data.m_problem = QStringLiteral("it counts more slices than PAR 2.0 allows");
            data.m_inputs.clear();
            return data;
        }
        input.firstSlice = next;
        input.sliceCount = int(slices);
        const QList<par2::SliceChecksum> checksums = set.checksums.value(id);
        if (checksums.size() == input.sliceCount)
            input.checksums = checksums;
        next += input.sliceCount;
        data.m_inputs.append(input);
    }
    data.m_sliceCount = next;
    for (const RecoverySliceAt& slice : std::as_const(set.slices)) {
        if (collector.sliceLength(setId, slice.exponent) == set.sliceSize)
            data.m_slices.insert(slice.exponent, slice);
    }
    return data;
}

int RecoveryData::inputNamed(const QString& name) const
{
    for (int k = 0; k < m_inputs.size(); ++k) {
        if (QString::fromUtf8(m_inputs[k].file.name) == name)
            return k;
    }
    return -1;
}

} // namespace pellam
