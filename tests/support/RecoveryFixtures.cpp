/*
 * Makes recovery sets with the par2 program and alters them on disk. par2Create() runs the program
 * through par2(), while damage() spoils a file as raw bytes. forgePackets() works on whole
 * packets: packetsOf() takes each file apart, the caller's function changes the bodies, and
 * signedPacket() builds each packet again with a fresh length and MD5.
 */
#include "support/RecoveryFixtures.h"

#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace recoveryfixtures {

bool havePar2()
{
    return !QStandardPaths::findExecutable(QStringLiteral("par2")).isEmpty();
}

int par2(const QString& folder, const QStringList& args, QString* output)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("par2"), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitCode();
}

bool par2Create(const QString& folder, const QString& name, const QStringList& files,
                qint64 sliceSize, int recoverySlices, int volumes)
{
    QString output;
    const int status =
        par2(folder,
             QStringList{QStringLiteral("create"), QStringLiteral("-q"),
                         QStringLiteral("-s%1").arg(sliceSize),
                         QStringLiteral("-c%1").arg(recoverySlices),
                         QStringLiteral("-n%1").arg(volumes), name + QStringLiteral(".par2")} +
                 files,
             &output);
    if (status != 0)
        qWarning("par2 create: %s", qPrintable(output));
    return status == 0;
}

bool damage(const QString& path, const QString& how)
{
    if (how == QLatin1String("delete"))
        return QFile::remove(path);
    QByteArray bytes = testfiles::read(path);
    // An empty or unreadable file has no byte to change; deleting is settled above and works on
    // empty files too.
    if (bytes.isEmpty())
        return false;
    // With 5 bytes, truncate keeps 2 and flip changes the byte at index 2.
    if (how == QLatin1String("truncate"))
        bytes.truncate(bytes.size() / 2);
    else if (how == QLatin1String("flip"))
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10);
    else if (how == QLatin1String("grow"))
        bytes.append("more");
    else
        return false;
    return testfiles::write(path, bytes);
}

QByteArray mainType()
{
    // The length is passed because the field holds zero bytes; read as a C string it would end
    // after PAR 2.0.
    return QByteArray("PAR 2.0\0Main\0\0\0\0", 16);
}

QByteArray fileDescriptionType()
{
    return QByteArray("PAR 2.0\0FileDesc", 16);
}

namespace {

// What has to be carried over from a packet; its magic, length and MD5 are made anew by
// signedPacket().
struct Packet
{
    QByteArray setId;
    QByteArray type;
    QByteArray body;
};

quint64 lengthAt(const QByteArray& bytes, qsizetype at)
{
    quint64 value = 0;
    // Little-endian, so the highest byte goes in first: hex 64 followed by seven zero bytes gives
    // 100. The quint8 cast keeps bytes from 0x80 up from being sign-extended.
    for (int k = 7; k >= 0; --k)
        value = (value << 8) | quint8(bytes[at + k]);
    return value;
}

// The packets of a recovery file, in order; bytes between them (none in
// files that par2 or kardel wrote) are dropped.
QList<Packet> packetsOf(const QByteArray& bytes)
{
    const QByteArray magic("PAR2\0PKT", 8);
    QList<Packet> packets;
    qsizetype at = bytes.indexOf(magic);
    while (at >= 0 && at + 64 <= bytes.size()) {
        // The length counts the 64-byte header, so 100 means a 36-byte body. One that is too short
        // or runs past the end of the file ends the scan with the packets found so far.
        const qint64 length = qint64(lengthAt(bytes, at + 8));
        if (length < 64 || at + length > bytes.size())
            break;
        packets.append(
            {bytes.mid(at + 32, 16), bytes.mid(at + 48, 16), bytes.mid(at + 64, length - 64)});
        at = bytes.indexOf(magic, at + length);
    }
    return packets;
}

QByteArray signedPacket(const Packet& packet)
{
    // The MD5 covers set ID, type and body in this order, so a new set ID alone calls for a new
    // MD5 as well.
    QByteArray rest = packet.setId + packet.type + packet.body;
    QByteArray out("PAR2\0PKT", 8);
    const quint64 length = quint64(64 + packet.body.size());
    for (int k = 0; k < 8; ++k)
        out.append(char((length >> (8 * k)) & 0xff));
    return out + QCryptographicHash::hash(rest, QCryptographicHash::Md5) + rest;
}

} // namespace

bool forgePackets(const QStringList& files,
                  const std::function<void(const QByteArray& type, QByteArray& body)>& change)
{
    // All files are read and changed before the first is written, since a main packet in the last
    // file can give a new ID to the packets of the first. A failed read leaves the files
    // untouched.
    QList<QList<Packet>> all;
    QByteArray newSetId;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QList<Packet> packets = packetsOf(file.readAll());
        for (Packet& packet : packets) {
            const QByteArray before = packet.body;
            change(packet.type, packet.body);
            if (packet.type == mainType() && packet.body != before)
                newSetId = QCryptographicHash::hash(packet.body, QCryptographicHash::Md5);
        }
        all.append(packets);
    }
    for (qsizetype f = 0; f < files.size(); ++f) {
        QByteArray bytes;
        for (Packet& packet : all[f]) {
            if (!newSetId.isEmpty())
                packet.setId = newSetId;
            bytes += signedPacket(packet);
        }
        if (!testfiles::write(files[f], bytes))
            return false;
    }
    return true;
}

} // namespace recoveryfixtures
