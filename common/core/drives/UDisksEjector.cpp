/*
 * Ejects a mounted medium through UDisks2 on the system bus. desktopEjector() gives out an ejector
 * when the service is running; eject() then finds the volume by its mount point, unmounts it and
 * tries to power its drive off. The calls block the calling thread, and a failed reply is turned
 * into an Error by failureOf().
 */
#include "drives/MediumEjector.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QMap>
#include <QVariantMap>

namespace pellam {

namespace {

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kDrive = QStringLiteral("org.freedesktop.UDisks2.Drive");

// The volume mounted at a folder and the drive it lies on, as UDisks2
// names them.
struct Volume
{
    // A D-Bus object path, as the later calls need it, not a device name.
    QString filesystem;
    // Also an object path; when it is empty or "/" there is no drive to address, and the power-off
    // is left out.
    QString drive;
};

// UDisks2 over D-Bus: Filesystem.Unmount, then Drive.PowerOff.
class UDisksEjector : public MediumEjector
{
public:
    explicit UDisksEjector(const QDBusConnection& bus) : m_bus(bus)
    {
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<ManagedObjects>();
    }

    bool eject(const QString& mountPoint, Error* error) override
    {
        Volume volume;
        if (!find(mountPoint, &volume, error))
            return false;
        // Unmounting comes first because it writes out what is still pending; if it fails, the
        // drive keeps its power.
        if (!call(volume.filesystem, kFilesystem, QStringLiteral("Unmount"), error))
            return false;
        // A drive that cannot be powered off (a card reader's slot) is still
        // unmounted, which is what makes the medium safe to pull.
        if (!volume.drive.isEmpty() && volume.drive != QLatin1String("/"))
            (void)call(volume.drive, kDrive, QStringLiteral("PowerOff"), nullptr);
        return true;
    }

private:
    bool find(const QString& mountPoint, Volume* volume, Error* error)
    {
        QDBusMessage request =
            QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/UDisks2"),
                                           QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                           QStringLiteral("GetManagedObjects"));
        const QDBusMessage reply = m_bus.call(request);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            *error = failureOf(reply);
            return false;
        }
        // The reply is a nested map: object path, then interface name, then property name and
        // value.
        const ManagedObjects objects =
            qdbus_cast<ManagedObjects>(reply.arguments().first().value<QDBusArgument>());
        // The service gives mount points as bytes, not text, so the folder is encoded once and
        // compared byte for byte. A trailing slash would prevent a match.
        const QByteArray wanted = QFile::encodeName(mountPoint);
        for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
            const QVariantMap filesystem = it.value().value(kFilesystem);
            const QVariant points = filesystem.value(QStringLiteral("MountPoints"));
            // Objects without a file system, such as drives, have no such property and are passed
            // over.
            if (!points.isValid())
                continue;
            QList<QByteArray> mounts;
            points.value<QDBusArgument>() >> mounts;
            for (QByteArray point : std::as_const(mounts)) {
                // The service ends its paths with a zero byte, which has to go before the
                // comparison.
                while (point.endsWith('\0'))
                    point.chop(1);
                if (point != wanted)
                    continue;
                volume->filesystem = it.key().path();
                // The same object carries the block interface, whose property names the drive; if
                // it is absent the path stays empty.
                volume->drive = it.value()
                                    .value(kBlock)
                                    .value(QStringLiteral("Drive"))
                                    .value<QDBusObjectPath>()
                                    .path();
                return true;
            }
        }
        *error =
            Error::of(Error::Kind::NotFound,
                      QStringLiteral("The disk service does not know the volume at ") + mountPoint);
        return false;
    }

    bool call(const QString& path, const QString& interface, const QString& method, Error* error)
    {
        QDBusMessage request = QDBusMessage::createMethodCall(kService, path, interface, method);
        // Both methods take a map of options; an empty one asks for the defaults.
        request << QVariantMap();
        // Waits up to 60 seconds, since unmounting a slow stick can take long while its data is
        // written.
        const QDBusMessage reply = m_bus.call(request, QDBus::Block, 60000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        // The power-off passes null here, as its failure is not reported.
        if (error)
            *error = failureOf(reply);
        return false;
    }

    // The service's answer as the user reads it; a refusal by the system's
    // policy is a matter of permission.
    static Error failureOf(const QDBusMessage& reply)
    {
        // Two spellings of a refusal, the service's own and the bus's; everything else, a timeout
        // included, counts as an I/O error.
        const bool refused =
            reply.errorName().endsWith(QLatin1String(".NotAuthorized")) ||
            reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.AccessDenied");
        return Error::of(refused ? Error::Kind::Permission : Error::Kind::Io, reply.errorMessage());
    }

    QDBusConnection m_bus;
};

} // namespace

std::unique_ptr<MediumEjector> desktopEjector()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface())
        return nullptr;
    // This asks whether the service is running now and does not start it. Callers must be ready
    // for a null result.
    const QDBusReply<bool> running = bus.interface()->isServiceRegistered(kService);
    if (!running.isValid() || !running.value())
        return nullptr;
    return std::make_unique<UDisksEjector>(bus);
}

} // namespace pellam
