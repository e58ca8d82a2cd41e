/*
 * Reads and writes the next-diskette options as registry values under the key the caller passes.
 * Each getter shares its value name with its setter, and nothing is cached here, so every call
 * goes through the registry functions.
 */
#include "settings/NextDisketteOptions.h"

#include "settings/RegFlag.h"
#include "settings/Registry.h"

namespace pellam {

namespace {

const QString kPlaySound = QStringLiteral("Next Diskette Play Sound");
const QString kSound = QStringLiteral("Next Diskette Sound");
const QString kNotifyBy = QStringLiteral("Next Diskette Notify By");

} // namespace

bool nextDiskettePlaySound(const QString& optionsKey)
{
    return RegReadFlag(optionsKey, kPlaySound);
}

void setNextDiskettePlaySound(const QString& optionsKey, bool on)
{
    RegWriteFlag(optionsKey, kPlaySound, on);
}

QString nextDisketteSound(const QString& optionsKey)
{
    return RegReadString(optionsKey, kSound, QString());
}

void setNextDisketteSound(const QString& optionsKey, const QString& path)
{
    RegWriteString(optionsKey, kSound, path);
}

bool nextDisketteFlash(const QString& optionsKey)
{
    // The flash choice is kept as a flag under the "Notify By" name; changing that text would
    // orphan settings already saved.
    return RegReadFlag(optionsKey, kNotifyBy);
}

void setNextDisketteFlash(const QString& optionsKey, bool on)
{
    RegWriteFlag(optionsKey, kNotifyBy, on);
}

} // namespace pellam
