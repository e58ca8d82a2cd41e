#pragma once

#include "drives/Drives.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

// Drive a: as a slot for tests of the diskette engines with sticks: a folder
// below which each stick appears at a folder named after its label, as a
// desktop mounts them. No mounting takes place: the mount table the drive
// table reads is injected, naming the sticks' folders as mounted volumes.
//
// The test plays the user: mount(n) puts stick n in (its files appear at
// slot/STICKn), unmount(n) takes it out again. Each stick holds `capacity`
// bytes. Drive c: is a fixed drive beside it.
class StickSlot
{
public:
    explicit StickSlot(qint64 capacity, const QString& fsType = QStringLiteral("ext4"));
    ~StickSlot();

    QString slot() const { return m_slot; }
    QString cRoot() const { return m_dir.filePath(QStringLiteral("c")); }
    // The folder stick n is mounted at while it is in.
    QString mountPoint(int number) const;
    bool isIn(int number) const { return m_in.contains(number); }

    void mount(int number);
    void unmount(int number);
    void unmountAll();

    // The names on stick n, sorted; its file's bytes.
    QStringList files(int number) const;
    QByteArray read(int number, const QString& name) const;
    QString pathOf(int number, const QString& name) const;

private:
    QString shelf(int number) const;
    void injectMounts();

    QTemporaryDir m_dir;
    QString m_slot;
    QString m_fsType;
    qint64 m_capacity;
    QMap<int, bool> m_in;
};
