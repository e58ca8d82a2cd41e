#include "RecoveryData.h"

#include "Md5.h"
#include "PacketScan.h"

#include <QHash>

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
            par2::FileDescription file;
            if (par2::parseFileDescription(packet.body, &file) &&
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

    // The set that describes the most files of the split set, the first
    // found of those; empty when no main packet is whole.
    QByteArray chosen(const QString& setName) const
    {
        QByteArray best;
        int bestScore = -1;
        const QByteArray start = (setName + QLatin1Char('.')).toUtf8().toLower();
        for (const QByteArray& setId : m_mains) {
            int score = 0;
            const SetPackets& set = m_sets[setId];
            for (const QByteArray& id : set.ids) {
                const auto file = set.descriptions.constFind(id);
                if (!setName.isEmpty() && file != set.descriptions.constEnd() &&
                    file->name.toLower().startsWith(start))
                    ++score;
            }
            if (score > bestScore) {
                best = setId;
                bestScore = score;
            }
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
    RecoveryData data;
    data.m_files = files;
    Collector collector;
    for (const QString& path : files) {
        const Error error = par2::scanPackets(
            path, [&](const par2::ScannedPacket& packet) { collector.take(path, packet); }, stop);
        if (error.kind == Error::Kind::Interrupted) {
            data.m_error = error;
            return data;
        }
        // An unreadable volume is as good as a missing one: the others may
        // still hold enough.
    }
    if (files.isEmpty())
        return data;
    const QByteArray setId = collector.chosen(setName);
    if (setId.isEmpty()) {
        data.m_problem = QStringLiteral("no main packet is whole");
        return data;
    }
    SetPackets& set = collector.packets(setId);
    data.m_sliceSize = set.sliceSize;
    int next = 0;
    for (const QByteArray& id : std::as_const(set.ids)) {
        if (!set.descriptions.contains(id)) {
            data.m_problem = QStringLiteral("a file description is missing");
            data.m_inputs.clear();
            return data;
        }
        RecoveryInput input;
        input.file = set.descriptions.value(id);
        const qint64 slices = (input.file.length + set.sliceSize - 1) / set.sliceSize;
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
        if (QString::fromUtf8(m_inputs[k].file.name).compare(name, Qt::CaseInsensitive) == 0)
            return k;
    }
    return -1;
}

} // namespace pellam
