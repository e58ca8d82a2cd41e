#pragma once

#include "settings/SettingsStore.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace pellam {

// Every key the programs use lies below this root; keys of other roots that
// someone wrote into the file are kept but never match.
inline constexpr QLatin1String kStoreRoot{"HKEY_CURRENT_USER"};

// The contents of the settings store's file: keys in the order of the file,
// each with its values in order and their lines as they stand, so that
// values read from the file are written back exactly as they were. Keys and
// values are also indexed by name (letter case ignored), so that a lookup
// costs the same in a store of any size.
class StoreDocument
{
public:
    using Value = SettingsStore::Value;

    // Parses the whole text of the file; nothing when any line cannot be
    // understood.
    static std::optional<StoreDocument> parse(QByteArray bytes);
    QByteArray serialize() const;

    // Key names are full paths with the root, compared without regard to
    // case, as are value names.

    // A key exists when it has a section of its own or when a key below it
    // has one, since importing a key creates every key above it.
    bool keyPresent(const QString& name) const;
    // The value of that name in that key; of kind Missing when there is none.
    Value value(const QString& keyName, const QString& valueName) const;
    // Creates the key and every missing key above it; true when anything was
    // added.
    bool ensureKey(const QString& name);
    // Stores a value, replacing whatever the key held under that name; true
    // when the contents changed.
    bool putValue(const QString& keyName, const QString& valueName, const Value& value);

private:
    // One value of a key, with its lines as they stand in the file. A value
    // read from the file is decoded when asked for.
    struct Entry
    {
        QString name;
        QString lines; // joined by line breaks, without a last one
        mutable std::optional<Value> value;

        const Value& decoded() const;
    };

    struct Key
    {
        QString name; // as first written
        QList<Entry> entries;
        // The key's part of the file as last written (UTF-8); empty until
        // then and after every change, so that a write forms only the keys
        // that changed.
        mutable QByteArray written;
    };

    // A key about to change.
    Key& changing(qsizetype key);

    // The index of the key of that name, or -1.
    qsizetype keyIndex(const QString& name) const;
    // The index of the key of that name, with a section added at the end
    // when missing.
    qsizetype keyNamed(const QString& name);
    // Notes the keys that a section of that name implies.
    void noteImpliedKeys(const QString& name, const QString& foldedName);
    // The name under which a key is found, taking each existing part in the
    // case it was first written in.
    QString existingSpelling(const QString& name) const;
    // Adds a value to a key; a later one of the same name replaces it, in
    // its place.
    void putEntry(qsizetype key, Entry entry);

    QList<Key> m_keys;                    // in the order of the file
    QHash<QString, qsizetype> m_keyIndex; // by case-folded name
    // Every key a section implies (itself and the keys above it), by
    // case-folded name, spelled as the first section below it has it.
    QHash<QString, QString> m_spelling;
    // Where each value is: by key index and case-folded value name.
    QHash<std::pair<qsizetype, QString>, qsizetype> m_entryIndex;
};

} // namespace pellam
