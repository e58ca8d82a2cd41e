// Placeholder: being written.
#include "Drives.h"
namespace pellam {
// Adds the colon, so the letter C gives "C:", with no trailing separator; entryText hands out the
// same text, so the two agree as long as it goes through letterText.
QString Drive::letterText() const { return QString(letter) + QLatin1Char(':'); }
QString Drive::entryText() const { return letterText(); }
QList<Drive> Drives::all() { return {}; }
std::optional<Drive> Drives::byLetter(QChar) { return {}; }
std::optional<Drive> Drives::ofPath(const QString&) { return {}; }
int Drives::typeOf(QChar) { return DriveNoRoot; }
qint64 Drives::freeBytes(const Drive&) { return -1; }
qint64 Drives::freeBytes(QChar) { return -1; }
void Drives::inject(std::optional<QList<Drive>>) {}
void Drives::injectFreeBytes(std::function<qint64(const Drive&)>) {}
QString Drives::mapFilePath() { return {}; }
}
