#include "SettingsStore.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>
#include <QThread>

namespace pellam {

namespace {

using Value = SettingsStore::Value;
using Kind = SettingsStore::Kind;

// Every key the programs use lies below this root; keys of other roots that
// someone wrote into the file are kept but never match.
const QLatin1String kRoot("HKEY_CURRENT_USER");
const QLatin1String kHeader("REGEDIT4");

// A store operation takes milliseconds. A lock older than this is left over
// by a process that hangs or by another machine sharing the home folder.
constexpr int kStaleLockMs = 20000;
// How long an operation waits for another process before it gives up.
constexpr int kLockWaitMs = 30000;
// Long hex data is wrapped like the export format does, below this width.
constexpr int kHexLineWidth = 77;

// One value of a key, with its lines as they stand in the file, so that
// values read from the file are written back exactly as they were.
struct Entry
{
    QString name;
    Value value;
    QStringList lines;
};

struct Key
{
    QString name; // full path with the root, as first written
    QList<Entry> entries;
};

struct Document
{
    QList<Key> keys;
};

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// True when `name` is `ancestor` itself or lies below it.
bool isAtOrBelow(QStringView name, QStringView ancestor)
{
    if (name.size() < ancestor.size() || !sameName(name.left(ancestor.size()), ancestor))
        return false;
    return name.size() == ancestor.size() || name.at(ancestor.size()) == QLatin1Char('\\');
}

bool hasLineBreakOrNul(const QString& text)
{
    for (QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.unicode() == 0)
            return true;
    }
    return false;
}

bool hasControlCharacter(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20)
            return true;
    }
    return false;
}

// The full name of a key path given by a caller, or nothing when the path
// cannot name a key (an empty part, a line break).
std::optional<QString> fullKeyName(const QString& keyPath)
{
    if (keyPath.isEmpty())
        return QString(kRoot);
    if (hasControlCharacter(keyPath))
        return std::nullopt;
    const QStringList parts = keyPath.split(QLatin1Char('\\'));
    for (const QString& part : parts) {
        if (part.isEmpty())
            return std::nullopt;
    }
    return kRoot + QLatin1Char('\\') + keyPath;
}

// --- Reading the file ------------------------------------------------------

// Reads a quoted text starting at `pos` (the opening quote). The export
// format escapes only the backslash and the quote; any other backslash is
// taken as it stands. Returns the position after the closing quote, or -1.
qsizetype parseQuoted(const QString& line, qsizetype pos, QString* text)
{
    text->clear();
    qsizetype i = pos + 1;
    while (i < line.size()) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"'))
            return i + 1;
        if (c == QLatin1Char('\\') && i + 1 < line.size() &&
            (line.at(i + 1) == QLatin1Char('\\') || line.at(i + 1) == QLatin1Char('"'))) {
            text->append(line.at(i + 1));
            i += 2;
            continue;
        }
        text->append(c);
        ++i;
    }
    return -1;
}

bool isHexForm(const QString& data)
{
    if (!data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive) || data.size() < 4)
        return false;
    return data.at(3) == QLatin1Char(':') || data.at(3) == QLatin1Char('(');
}

// The number written with 1 to `maxDigits` hexadecimal digits and nothing else.
std::optional<quint32> parseHexNumber(QStringView digits, int maxDigits)
{
    if (digits.isEmpty() || digits.size() > maxDigits)
        return std::nullopt;
    quint32 number = 0;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        number = number << 4 | quint32(digit);
    }
    return number;
}

std::optional<QByteArray> parseHexBytes(const QString& list)
{
    QByteArray bytes;
    if (list.trimmed().isEmpty())
        return bytes;
    for (const QString& item : list.split(QLatin1Char(','))) {
        const std::optional<quint32> byte = parseHexNumber(item.trimmed(), 2);
        if (!byte)
            return std::nullopt;
        bytes.append(char(*byte));
    }
    return bytes;
}

Value otherValue(const QByteArray& data)
{
    Value value;
    value.kind = Kind::Other;
    value.data = data;
    return value;
}

// Decodes what follows the '=' of a value line. Nothing when the line is
// malformed; values of kinds the programs do not use come back as Other.
std::optional<Value> decodeData(const QString& data)
{
    Value value;
    if (data.isEmpty())
        return std::nullopt;

    if (data.startsWith(QLatin1Char('"'))) {
        const qsizetype end = parseQuoted(data, 0, &value.text);
        if (end < 0 || !data.mid(end).trimmed().isEmpty())
            return std::nullopt;
        value.kind = Kind::Text;
        return value;
    }

    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const std::optional<quint32> number = parseHexNumber(QStringView(data).mid(6), 8);
        if (!number)
            return otherValue(data.toUtf8());
        value.kind = Kind::Integer;
        value.integer = qint32(*number);
        return value;
    }

    if (isHexForm(data)) {
        const qsizetype colon = data.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return otherValue(data.toUtf8());
        uint type = 3; // "hex:" is raw byte data
        if (data.at(3) == QLatin1Char('(')) {
            if (colon < 6 || data.at(colon - 1) != QLatin1Char(')'))
                return otherValue(data.toUtf8());
            const std::optional<quint32> number =
                parseHexNumber(QStringView(data).mid(4, colon - 5), 8);
            if (!number)
                return otherValue(data.toUtf8());
            type = *number;
        }
        const std::optional<QByteArray> bytes = parseHexBytes(data.mid(colon + 1));
        if (!bytes)
            return otherValue(data.toUtf8());
        if (type == 1 || type == 2) { // a text, or a text with variables left unexpanded
            value.kind = Kind::Text;
            value.text = QString::fromUtf8(*bytes);
            if (value.text.endsWith(QChar(0)))
                value.text.chop(1); // the terminating NUL
            return value;
        }
        if (type == 4 && bytes->size() == 4) { // a double word, low byte first
            const auto* b = reinterpret_cast<const uchar*>(bytes->constData());
            value.kind = Kind::Integer;
            value.integer = qint32(quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 |
                                   quint32(b[3]) << 24);
            return value;
        }
        return otherValue(*bytes);
    }

    return otherValue(data.toUtf8());
}

// The index of the key of that name, added when missing.
qsizetype keyIndex(Document& doc, const QString& name)
{
    for (qsizetype i = 0; i < doc.keys.size(); ++i) {
        if (sameName(doc.keys.at(i).name, name))
            return i;
    }
    doc.keys.append(Key{name, {}});
    return doc.keys.size() - 1;
}

Entry* findEntry(Key& key, const QString& name)
{
    for (Entry& entry : key.entries) {
        if (sameName(entry.name, name))
            return &entry;
    }
    return nullptr;
}

// Parses the whole file; nothing when any line cannot be understood.
std::optional<Document> parse(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.trimmed().isEmpty())
        return Document{};

    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;

    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (lines.first().trimmed() != kHeader)
        return std::nullopt;

    Document doc;
    qsizetype current = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString trimmed = lines.at(i).trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;

        if (trimmed.startsWith(QLatin1Char('['))) {
            if (!trimmed.endsWith(QLatin1Char(']')) || trimmed.size() < 3)
                return std::nullopt;
            const QString name = trimmed.mid(1, trimmed.size() - 2);
            current = keyIndex(doc, name);
            continue;
        }

        if (current < 0)
            return std::nullopt; // a value outside any key

        Entry entry;
        entry.lines.append(lines.at(i));
        qsizetype pos = 0;
        if (trimmed.startsWith(QLatin1Char('@'))) {
            pos = 1; // the key's unnamed value
        } else if (trimmed.startsWith(QLatin1Char('"'))) {
            pos = parseQuoted(trimmed, 0, &entry.name);
            if (pos < 0)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
        while (pos < trimmed.size() && trimmed.at(pos).isSpace())
            ++pos;
        if (pos >= trimmed.size() || trimmed.at(pos) != QLatin1Char('='))
            return std::nullopt;

        QString data = trimmed.mid(pos + 1).trimmed();
        if (isHexForm(data)) {
            // Hex data may go on over lines that end in a backslash.
            while (data.endsWith(QLatin1Char('\\'))) {
                if (++i >= lines.size())
                    return std::nullopt;
                entry.lines.append(lines.at(i));
                data.chop(1);
                data += lines.at(i).trimmed();
            }
        }
        const std::optional<Value> value = decodeData(data);
        if (!value)
            return std::nullopt;
        entry.value = *value;

        Key& key = doc.keys[current];
        if (Entry* earlier = findEntry(key, entry.name)) {
            // A later line for the same name wins, as on import.
            earlier->value = entry.value;
            earlier->lines = entry.lines;
        } else {
            key.entries.append(entry);
        }
    }
    return doc;
}

// --- Writing the file ------------------------------------------------------

QString quoted(const QString& text)
{
    QString result;
    result.reserve(text.size() + 2);
    result += QLatin1Char('"');
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            result += QLatin1Char('\\');
        result += c;
    }
    result += QLatin1Char('"');
    return result;
}

QStringList hexLines(const QString& start, const QByteArray& bytes)
{
    QStringList lines;
    QString line = start;
    bool itemOnLine = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        QString item = QStringLiteral("%1").arg(uint(uchar(bytes.at(i))), 2, 16, QLatin1Char('0'));
        if (i + 1 < bytes.size())
            item += QLatin1Char(',');
        if (itemOnLine && line.size() + item.size() > kHexLineWidth) {
            lines.append(line + QLatin1Char('\\'));
            line = QStringLiteral("  ");
        }
        line += item;
        itemOnLine = true;
    }
    lines.append(line);
    return lines;
}

QStringList entryLines(const QString& name, const Value& value)
{
    const QString start = (name.isEmpty() ? QStringLiteral("@") : quoted(name)) + QLatin1Char('=');
    if (value.kind == Kind::Integer) {
        return {start +
                QStringLiteral("dword:%1").arg(quint32(value.integer), 8, 16, QLatin1Char('0'))};
    }
    // A text that would break the line structure is kept as text data in
    // hex form, with its terminating NUL.
    if (hasControlCharacter(value.text))
        return hexLines(start + QStringLiteral("hex(1):"), value.text.toUtf8() + '\0');
    return {start + quoted(value.text)};
}

QByteArray serialize(const Document& doc)
{
    QString text = kHeader + QLatin1String("\n\n");
    for (const Key& key : doc.keys) {
        text += QLatin1Char('[') + key.name + QLatin1String("]\n");
        for (const Entry& entry : key.entries) {
            for (const QString& line : entry.lines)
                text += line + QLatin1Char('\n');
        }
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

// --- Acting on the contents ------------------------------------------------

// A key exists when it has a section of its own or when a key below it has
// one, since importing a key creates every key above it.
bool keyPresent(const Document& doc, const QString& name)
{
    if (sameName(name, QString(kRoot)))
        return true;
    for (const Key& key : doc.keys) {
        if (isAtOrBelow(key.name, name))
            return true;
    }
    return false;
}

// The name under which a key is found, taking each existing part in the case
// it was first written in.
QString existingSpelling(const Document& doc, const QString& name)
{
    for (const Key& key : doc.keys) {
        if (isAtOrBelow(key.name, name))
            return key.name.left(name.size());
    }
    return name;
}

// Creates the key and every missing key above it; true when anything was added.
bool ensureKey(Document& doc, const QString& name)
{
    if (keyPresent(doc, name))
        return false;
    const QStringList parts = name.split(QLatin1Char('\\'));
    QString path = parts.first();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        path += QLatin1Char('\\') + parts.at(i);
        if (keyPresent(doc, path))
            path = existingSpelling(doc, path);
        else
            doc.keys.append(Key{path, {}});
    }
    return true;
}

Key* findKey(Document& doc, const QString& name)
{
    for (Key& key : doc.keys) {
        if (sameName(key.name, name))
            return &key;
    }
    return nullptr;
}

// Stores a value, replacing whatever the key held under that name; true when
// the contents changed.
bool putValue(Document& doc, const QString& keyName, const QString& valueName, const Value& value)
{
    bool changed = ensureKey(doc, keyName);
    if (!findKey(doc, keyName)) {
        // The key existed only through keys below it: give it a section.
        doc.keys.append(Key{existingSpelling(doc, keyName), {}});
        changed = true;
    }
    Key& key = *findKey(doc, keyName);
    if (Entry* entry = findEntry(key, valueName)) {
        const QStringList lines = entryLines(entry->name, value);
        if (entry->lines == lines)
            return changed;
        entry->value = value;
        entry->lines = lines;
        return true;
    }
    key.entries.append(Entry{valueName, value, entryLines(valueName, value)});
    return true;
}

// --- The file, its lock and its replacement --------------------------------

void warnOnce(const QString& path, const QString& message)
{
    static QSet<QString> warned;
    if (warned.contains(path))
        return;
    warned.insert(path);
    qWarning().noquote() << message;
}

// Moves a file that cannot be read aside under a name not yet taken, so that
// nothing of it is lost. False when it could not be moved.
bool setAside(const QString& path)
{
    const QString base = path + QStringLiteral(".corrupt-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    for (int n = 1; n <= 1000; ++n) {
        if (!QFileInfo::exists(target)) {
            if (QFile::rename(path, target)) {
                qWarning().noquote()
                    << QStringLiteral("The settings file %1 could not be read. It was kept as %2 "
                                      "and the settings start afresh.")
                           .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(target));
                return true;
            }
            break;
        }
        target = base + QLatin1Char('-') + QString::number(n);
    }
    warnOnce(path, QStringLiteral("The settings file %1 could not be read, nor moved aside. It is "
                                  "left as it is and no setting is saved.")
                       .arg(QDir::toNativeSeparators(path)));
    return false;
}

// Waits for the inter-process lock; false when it cannot be had.
bool acquire(QLockFile& lock)
{
    lock.setStaleLockTime(kStaleLockMs);
    QDeadlineTimer deadline(kLockWaitMs);
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        // Short, varied waits let concurrent processes take turns.
        QThread::msleep(2 + QRandomGenerator::global()->bounded(10));
    }
}

bool save(const QString& path, const Document& doc)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = serialize(doc);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Runs `act` on the store's contents under the lock. `act` returns true when
// it changed them, and they are then written back. The result is nothing when
// the store could not be read, false when a change could not be saved, and
// true otherwise. `mayChange` allows creating the store's folder.
std::optional<bool> transact(bool mayChange, const std::function<bool(Document&)>& act)
{
    const QString folder = SettingsStore::folder();
    const QString path = SettingsStore::filePath();
    Document doc;

    if (!QFileInfo(folder).isDir()) {
        // Nothing is stored yet; there is no need to lock only to read.
        if (!mayChange || !QDir().mkpath(folder))
            return !act(doc);
    }

    QLockFile lock(path + QStringLiteral(".lock"));
    // Without the lock (a read-only folder, a process that never lets go),
    // reading is still safe, as the file is only ever replaced whole.
    bool writable = acquire(lock);

    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        file.close();

        std::optional<Document> parsed = parse(bytes);
        if (parsed) {
            doc = std::move(*parsed);
        } else if (!writable) {
            warnOnce(path, QStringLiteral("The settings file %1 could not be read. It is left as "
                                          "it is and no setting is saved.")
                               .arg(QDir::toNativeSeparators(path)));
        } else if (!setAside(path)) {
            writable = false; // never write over what could not be read
        }
    }

    if (!act(doc))
        return true;
    return writable && save(path, doc);
}

} // namespace

QString SettingsStore::folder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Pellam Software");
}

QString SettingsStore::filePath()
{
    return folder() + QStringLiteral("/registry.reg");
}

bool SettingsStore::keyExists(const QString& keyPath)
{
    const std::optional<QString> name = fullKeyName(keyPath);
    if (!name)
        return false;
    bool found = false;
    const std::optional<bool> done = transact(false, [&](Document& doc) {
        found = keyPresent(doc, *name);
        return false;
    });
    return done && found;
}

bool SettingsStore::createKey(const QString& keyPath)
{
    const std::optional<QString> name = fullKeyName(keyPath);
    if (!name)
        return false;
    return transact(true, [&](Document& doc) { return ensureKey(doc, *name); }).value_or(false);
}

std::optional<SettingsStore::Value> SettingsStore::read(const QString& keyPath,
                                                        const QString& valueName, bool createKey)
{
    const std::optional<QString> name = fullKeyName(keyPath);
    if (!name)
        return std::nullopt;
    Value value;
    const std::optional<bool> done = transact(createKey, [&](Document& doc) {
        const bool changed = createKey && ensureKey(doc, *name);
        if (Key* key = findKey(doc, *name)) {
            if (const Entry* entry = findEntry(*key, valueName))
                value = entry->value;
        }
        return changed;
    });
    if (!done)
        return std::nullopt;
    // A key that could not be created has no values either.
    return value;
}

namespace {

bool write(const QString& keyPath, const QString& valueName, const Value& value)
{
    const std::optional<QString> name = fullKeyName(keyPath);
    // A name that would break its line cannot be stored.
    if (!name || hasLineBreakOrNul(valueName))
        return false;
    return transact(true, [&](Document& doc) { return putValue(doc, *name, valueName, value); })
        .value_or(false);
}

} // namespace

bool SettingsStore::writeText(const QString& keyPath, const QString& valueName, const QString& text)
{
    Value value;
    value.kind = Kind::Text;
    value.text = text;
    return write(keyPath, valueName, value);
}

bool SettingsStore::writeInteger(const QString& keyPath, const QString& valueName, qint32 integer)
{
    Value value;
    value.kind = Kind::Integer;
    value.integer = integer;
    return write(keyPath, valueName, value);
}

} // namespace pellam
