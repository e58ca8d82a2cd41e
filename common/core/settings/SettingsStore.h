#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace pellam {

// The per-user settings store: one text file in the registry export format
// ("REGEDIT4"), at $XDG_CONFIG_HOME/Pellam Software/registry.reg. It keeps
// keys (empty ones too), text values, 32-bit integer values and values of any
// other kind, which survive a rewrite unchanged.
//
// Every operation takes an inter-process lock, reads the file once, acts, and
// when something changed writes the file back atomically. A file that cannot
// be parsed, or that is larger than any store the programs write (8 MiB), is
// moved aside under a new name and the store starts empty. Anything but a
// regular file under the store's name (a FIFO, a link to a device) is never
// read: the store cannot be used then, reads give their defaults and writes
// fail. Anything but a regular file at the lock's path (registry.reg.lock) is
// left alone: the store is then read without the lock and never written.
// Such troubles are told through warnBeside(); a change that cannot be saved
// is told once in a run.
//
// While a Batch is open, the store is read once and its changes are written
// once, at the end (see Batch).
class SettingsStore
{
public:
    enum class Kind { Missing, Text, Integer, Other };

    struct Value
    {
        Kind kind = Kind::Missing;
        QString text;       // Kind::Text
        qint32 integer = 0; // Kind::Integer
        QByteArray data;    // Kind::Other: its bytes (its text as stored when not in hex form)
    };

    // The folder holding the store and the drive map, and the store's path.
    static QString folder();
    static QString filePath();

    // Key paths are compared without regard to case, as the registry does.
    static bool keyExists(const QString& keyPath);
    static bool createKey(const QString& keyPath); // with every missing parent
    // Reads a value; with `createKey`, a missing key is created first.
    // Returns std::nullopt when the store cannot be used at all.
    static std::optional<Value> read(const QString& keyPath, const QString& valueName,
                                     bool createKey);
    static bool writeText(const QString& keyPath, const QString& valueName, const QString& text);
    static bool writeInteger(const QString& keyPath, const QString& valueName, qint32 value);

    // The operations of one run, read once and written once. While a batch
    // is open in the process, the first operation reads the store (under
    // the lock, as every operation does) and every later one acts on what it
    // read, without the file; the changes are gathered, and when the batch
    // ends they are made, in their order, to the file as it stands then, in
    // one locked read-modify-write, and written back atomically. So what
    // another process changed meanwhile under other names is kept, a value
    // this run did not change is not written, and when nothing changed the
    // file is not written at all. A run that is killed before the end leaves
    // the store as it was. Batches nest: one opened inside another joins it,
    // and the outermost writes. Within a batch a write reports whether the
    // store can be used; whether the change was saved is known at the end.
    class Batch
    {
    public:
        Batch();
        ~Batch(); // ends the batch when end() was not called
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // Ends the batch: the outermost one writes the changes. False when
        // they could not be saved (the user is told once in the run, as for
        // any change that cannot be saved).
        bool end();

    private:
        bool m_open = true;
    };
};

} // namespace pellam
