#pragma once

#include <QByteArray>
#include <QString>

// Small file helpers for tests.
namespace testfiles {

// Bytes of a repeatable pseudo-random pattern (the same seed, the same bytes).
QByteArray pattern(qint64 size, quint32 seed = 1);
bool write(const QString& path, const QByteArray& bytes);
QByteArray read(const QString& path);

} // namespace testfiles
