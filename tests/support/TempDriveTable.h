#pragma once

#include "ui/CurrentFolders.h"
#include "drives/Drives.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A drive table of temporary folders, installed for as long as it lives.
class TempDriveTable
{
public:
    TempDriveTable() = default;
    ~TempDriveTable()
    {
        pellam::Drives::inject(std::nullopt);
        pellam::CurrentFolders::forgetAll();
    }
    TempDriveTable(const TempDriveTable&) = delete;
    TempDriveTable& operator=(const TempDriveTable&) = delete;

    // A drive whose root is a fresh folder; returns the root.
    QString add(QChar letter, int type, const QString& label = QStringLiteral("disk"))
    {
        const QString root = m_dir.path() + QLatin1Char('/') + letter;
        QDir().mkpath(root);
        m_table.append(drive(letter, type, root, label));
        install();
        return root;
    }
    // A drive whose root does not exist (a medium taken out, a share gone).
    QString addMissing(QChar letter, int type)
    {
        const QString root = m_dir.path() + QStringLiteral("/gone-") + letter;
        m_table.append(drive(letter, type, root, QStringLiteral("gone")));
        install();
        return root;
    }

    // A removable drive whose folder holds a medium only while a volume is
    // mounted on it, and nothing is (a folder on the disk of its parent).
    QString addUnmounted(QChar letter)
    {
        const QString root = m_dir.path() + QStringLiteral("/unmounted-") + letter;
        QDir().mkpath(root);
        pellam::Drive unmounted = drive(letter, pellam::DriveRemovable, root, QStringLiteral("floppy"));
        unmounted.needsMount = true;
        m_table.append(unmounted);
        install();
        return root;
    }

    static void makeFolder(const QString& path) { QDir().mkpath(path); }
    static void makeFile(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("x");
    }

private:
    static pellam::Drive drive(QChar letter, int type, const QString& root, const QString& label)
    {
        pellam::Drive d;
        d.letter = letter;
        d.type = type;
        d.root = root;
        d.label = label;
        return d;
    }
    void install() { pellam::Drives::inject(m_table); }

    QTemporaryDir m_dir;
    QList<pellam::Drive> m_table;
};
