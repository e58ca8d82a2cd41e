/*
 * Maps the settings calls onto SettingsStore, which does the locking, parsing and saving; no state
 * is held here, and each call makes one store call. The two readers fall back differently: with
 * nothing stored, text reads as empty and an integer as the caller's default.
 */
#include "settings/Registry.h"

#include "settings/SettingsStore.h"

namespace pellam {

bool RegKeyExists(const QString& keyPath, bool create)
{
    return create ? SettingsStore::createKey(keyPath) : SettingsStore::keyExists(keyPath);
}

QString RegReadString(const QString& keyPath, const QString& valueName, const QString& defaultText)
{
    const std::optional<SettingsStore::Value> value = SettingsStore::read(keyPath, valueName, true);
    // A malformed key path or an unusable store also gives the empty text, not `defaultText`.
    if (!value)
        return QString();
    switch (value->kind) {
    case SettingsStore::Kind::Missing:
        return QString();
    case SettingsStore::Kind::Text: {
        // A text ends at its first NUL character.
        const qsizetype nul = value->text.indexOf(QChar(0));
        // Writing keeps the whole text, so "ab", NUL, "cd" is stored in full but reads back as
        // "ab".
        return nul < 0 ? value->text : value->text.left(nul);
    }
    case SettingsStore::Kind::Integer:
        return defaultText;
    case SettingsStore::Kind::Other:
        // A value without data reads as empty, whatever its kind.
        return value->data.isEmpty() ? QString() : defaultText;
    }
    return defaultText;
}

qint32 RegReadInteger(const QString& keyPath, const QString& valueName, qint32 defaultValue)
{
    const std::optional<SettingsStore::Value> value = SettingsStore::read(keyPath, valueName, true);
    // Text is not converted: a stored "5" gives the default, while dword:ffffffff gives -1.
    if (value && value->kind == SettingsStore::Kind::Integer)
        return value->integer;
    return defaultValue;
}

bool RegWriteString(const QString& keyPath, const QString& valueName, const QString& text)
{
    return SettingsStore::writeText(keyPath, valueName, text);
}

bool RegWriteInteger(const QString& keyPath, const QString& valueName, qint32 value)
{
    return SettingsStore::writeInteger(keyPath, valueName, value);
}

} // namespace pellam
