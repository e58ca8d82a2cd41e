#pragma once

#include "settings/Registry.h"

#include <QString>

namespace pellam {

// On/off values are stored as the integers 1 and 0. Only 1 reads as on; a
// missing value, one of another kind or any other number reads as off.
inline bool RegReadFlag(const QString& keyPath, const QString& valueName)
{
    return RegReadInteger(keyPath, valueName, 0) == 1;
}

inline bool RegWriteFlag(const QString& keyPath, const QString& valueName, bool on)
{
    return RegWriteInteger(keyPath, valueName, on ? 1 : 0);
}

// An opt-in number, 0 for off, is stored once used: 0 writes nothing while
// the store holds no value of that name (or 0), so that a store that never
// had it keeps exactly the values it always had.
inline void RegWriteOptInInteger(const QString& keyPath, const QString& valueName, qint32 value)
{
    if (value != 0 || RegReadInteger(keyPath, valueName, 0) != 0)
        RegWriteInteger(keyPath, valueName, value);
}

// An opt-in flag likewise: turning it off writes nothing while the store
// holds no value of that name (or 0).
inline void RegWriteOptInFlag(const QString& keyPath, const QString& valueName, bool on)
{
    RegWriteOptInInteger(keyPath, valueName, on ? 1 : 0);
}

} // namespace pellam
