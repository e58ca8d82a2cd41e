#include "settings/StoreDocument.h"

#include <QStringDecoder>

namespace pellam {

namespace {

using Value = SettingsStore::Value;
using Kind = SettingsStore::Kind;

const QLatin1String kHeader("REGEDIT4");

// Long hex data is wrapped like the export format does, below this width.
constexpr int kHexLineWidth = 77;

// Names are compared without regard to case; indexes hold this form.
QString folded(const QString& name)
{
    return name.toCaseFolded();
}

bool hasControlCharacter(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20)
            return true;
    }
    return false;
}

// --- Reading values ---------------------------------------------------------

// Reads a quoted text starting at `pos` (the opening quote); `text` may be
// null when only the end is wanted. The export format escapes only the
// backslash and the quote; any other backslash is taken as it stands.
// Returns the position after the closing quote, or -1.
qsizetype parseQuoted(QStringView line, qsizetype pos, QString* text)
{
    if (text)
        text->clear();
    qsizetype i = pos + 1;
    while (i < line.size()) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"'))
            return i + 1;
        if (c == QLatin1Char('\\') && i + 1 < line.size() &&
            (line.at(i + 1) == QLatin1Char('\\') || line.at(i + 1) == QLatin1Char('"'))) {
            if (text)
                text->append(line.at(i + 1));
            i += 2;
            continue;
        }
        if (text)
            text->append(c);
        ++i;
    }
    return -1;
}

bool isHexForm(QStringView data)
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

// Whether what follows the '=' of a value line can be read at all: data
// must be there, and a quoted text must end with its quote.
bool isWellFormed(QStringView data)
{
    if (data.isEmpty())
        return false;
    if (!data.startsWith(QLatin1Char('"')))
        return true;
    const qsizetype end = parseQuoted(data, 0, nullptr);
    return end >= 0 && data.mid(end).trimmed().isEmpty();
}

// Decodes what follows the '=' of a well-formed value line. Values of kinds
// the programs do not use come back as Other.
Value decodeData(const QString& data)
{
    Value value;
    if (data.startsWith(QLatin1Char('"'))) {
        parseQuoted(data, 0, &value.text);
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

// --- Writing values ---------------------------------------------------------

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

// The lines that store a value under a name, joined by line breaks.
QString valueLines(const QString& name, const Value& value)
{
    const QString start = (name.isEmpty() ? QStringLiteral("@") : quoted(name)) + QLatin1Char('=');
    if (value.kind == Kind::Integer)
        return start +
               QStringLiteral("dword:%1").arg(quint32(value.integer), 8, 16, QLatin1Char('0'));
    // A text that would break the line structure is kept as text data in
    // hex form, with its terminating NUL.
    if (hasControlCharacter(value.text))
        return hexLines(start + QStringLiteral("hex(1):"), value.text.toUtf8() + '\0')
            .join(QLatin1Char('\n'));
    return start + quoted(value.text);
}

// Where the data of a value line starts: after the name, blanks and the
// '='; -1 when the line has no such form.
qsizetype dataStart(QStringView trimmed)
{
    qsizetype pos = 0;
    if (trimmed.startsWith(QLatin1Char('@')))
        pos = 1; // the key's unnamed value
    else if (trimmed.startsWith(QLatin1Char('"')))
        pos = parseQuoted(trimmed, 0, nullptr);
    else
        return -1;
    if (pos < 0)
        return -1;
    while (pos < trimmed.size() && trimmed.at(pos).isSpace())
        ++pos;
    if (pos >= trimmed.size() || trimmed.at(pos) != QLatin1Char('='))
        return -1;
    return pos + 1;
}

// The data of a value's lines: what follows the '=', with hex data that
// goes on over lines ending in a backslash joined.
QString dataOf(QStringView lines)
{
    const QList<QStringView> parts = lines.split(QLatin1Char('\n'));
    const QStringView first = parts.first().trimmed();
    QString data = first.mid(dataStart(first)).trimmed().toString();
    if (isHexForm(data)) {
        for (qsizetype i = 1; data.endsWith(QLatin1Char('\\')) && i < parts.size(); ++i) {
            data.chop(1);
            data += parts.at(i).trimmed();
        }
    }
    return data;
}

// The lines of the text, each without its line break (and a CR before it).
QList<QStringView> splitLines(const QString& text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        QStringView line = QStringView(text).mid(start, (end < 0 ? text.size() : end) - start);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines.append(line);
        if (end < 0)
            return lines;
        start = end + 1;
    }
}

// The last of the lines that the value on line `first` takes: hex data may
// go on over lines that end in a backslash. Nothing when the value is not
// well formed or its lines run out.
std::optional<qsizetype> lastLineOfValue(const QList<QStringView>& lines, qsizetype first)
{
    const QStringView trimmed = lines.at(first).trimmed();
    const qsizetype start = dataStart(trimmed);
    if (start < 0)
        return std::nullopt;
    const QStringView data = trimmed.mid(start).trimmed();
    if (!isWellFormed(data))
        return std::nullopt;
    qsizetype last = first;
    if (isHexForm(data) && data.endsWith(QLatin1Char('\\'))) {
        QString joined = data.toString();
        while (joined.endsWith(QLatin1Char('\\'))) {
            if (++last >= lines.size())
                return std::nullopt;
            joined.chop(1);
            joined += lines.at(last).trimmed();
        }
    }
    return last;
}

// The lines from `first` to `last` as they stand, joined by line breaks.
QString linesAsTheyStand(const QList<QStringView>& lines, qsizetype first, qsizetype last)
{
    QString text = lines.at(first).toString();
    for (qsizetype j = first + 1; j <= last; ++j) {
        text += QLatin1Char('\n');
        text += lines.at(j);
    }
    return text;
}

} // namespace

// --- Keys and values -----------------------------------------------------------

const Value& StoreDocument::Entry::decoded() const
{
    if (!value)
        value = decodeData(dataOf(lines));
    return *value;
}

qsizetype StoreDocument::keyIndex(const QString& name) const
{
    return m_keyIndex.value(folded(name), -1);
}

qsizetype StoreDocument::keyNamed(const QString& name)
{
    const QString foldedName = folded(name);
    const qsizetype existing = m_keyIndex.value(foldedName, -1);
    if (existing >= 0)
        return existing;
    m_keyIndex.insert(foldedName, m_keys.size());
    m_keys.append(Key{name, {}, {}});
    noteImpliedKeys(name, foldedName);
    return m_keys.size() - 1;
}

void StoreDocument::noteImpliedKeys(const QString& name, const QString& foldedName)
{
    // From the key itself upwards. A key already noted has its keys above
    // it noted too, spelled as the earlier section has them.
    qsizetype length = name.size();
    for (;;) {
        const QString implied = foldedName.left(length);
        if (m_spelling.contains(implied))
            return;
        m_spelling.insert(implied, name.left(length));
        if (length == 0)
            return;
        length = name.lastIndexOf(QLatin1Char('\\'), length - 1);
        if (length < 0)
            return;
    }
}

QString StoreDocument::existingSpelling(const QString& name) const
{
    return m_spelling.value(folded(name), name);
}

void StoreDocument::putEntry(qsizetype key, Entry entry)
{
    std::pair<qsizetype, QString> where{key, folded(entry.name)};
    const auto it = m_entryIndex.constFind(where);
    if (it != m_entryIndex.cend()) {
        Entry& earlier = changing(key).entries[it.value()];
        earlier.lines = std::move(entry.lines);
        earlier.value = std::move(entry.value);
        return;
    }
    m_entryIndex.insert(std::move(where), m_keys.at(key).entries.size());
    changing(key).entries.append(std::move(entry));
}

StoreDocument::Key& StoreDocument::changing(qsizetype key)
{
    Key& changed = m_keys[key];
    changed.written.clear();
    return changed;
}

bool StoreDocument::keyPresent(const QString& name) const
{
    return name.compare(kStoreRoot, Qt::CaseInsensitive) == 0 || m_spelling.contains(folded(name));
}

StoreDocument::Value StoreDocument::value(const QString& keyName, const QString& valueName) const
{
    const qsizetype key = keyIndex(keyName);
    if (key < 0)
        return Value();
    const auto it = m_entryIndex.constFind({key, folded(valueName)});
    if (it == m_entryIndex.cend())
        return Value();
    return m_keys.at(key).entries.at(it.value()).decoded();
}

bool StoreDocument::ensureKey(const QString& name)
{
    if (keyPresent(name))
        return false;
    const QStringList parts = name.split(QLatin1Char('\\'));
    QString path = parts.first();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        path += QLatin1Char('\\') + parts.at(i);
        if (keyPresent(path))
            path = existingSpelling(path);
        else
            keyNamed(path);
    }
    return true;
}

bool StoreDocument::putValue(const QString& keyName, const QString& valueName, const Value& value)
{
    bool changed = ensureKey(keyName);
    qsizetype key = keyIndex(keyName);
    if (key < 0) {
        // The key existed only through keys below it: give it a section.
        key = keyNamed(existingSpelling(keyName));
        changed = true;
    }
    const auto it = m_entryIndex.constFind({key, folded(valueName)});
    if (it != m_entryIndex.cend()) {
        Entry& entry = changing(key).entries[it.value()];
        QString lines = valueLines(entry.name, value);
        if (entry.lines == lines)
            return changed;
        entry.lines = std::move(lines);
        entry.value = value;
        return true;
    }
    putEntry(key, Entry{valueName, valueLines(valueName, value), value});
    return true;
}

// --- The whole file -------------------------------------------------------------

std::optional<StoreDocument> StoreDocument::parse(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.trimmed().isEmpty())
        return StoreDocument{};

    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;

    const QList<QStringView> lines = splitLines(text);
    if (lines.first().trimmed() != kHeader)
        return std::nullopt;

    StoreDocument doc;
    qsizetype current = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringView trimmed = lines.at(i).trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;

        if (trimmed.startsWith(QLatin1Char('['))) {
            if (!trimmed.endsWith(QLatin1Char(']')) || trimmed.size() < 3)
                return std::nullopt;
            current = doc.keyNamed(trimmed.mid(1, trimmed.size() - 2).toString());
            continue;
        }

        if (current < 0)
            return std::nullopt; // a value outside any key

        const std::optional<qsizetype> last = lastLineOfValue(lines, i);
        if (!last)
            return std::nullopt;
        Entry entry;
        if (trimmed.startsWith(QLatin1Char('"')))
            parseQuoted(trimmed, 0, &entry.name);
        entry.lines = linesAsTheyStand(lines, i, *last);
        i = *last;
        // A later line for the same name wins, as on import.
        doc.putEntry(current, std::move(entry));
    }
    return doc;
}

QByteArray StoreDocument::serialize() const
{
    const QByteArray header("REGEDIT4\n\n");
    qsizetype size = header.size();
    for (const Key& key : m_keys) {
        if (key.written.isEmpty()) {
            QString text = QLatin1Char('[') + key.name + QLatin1String("]\n");
            for (const Entry& entry : key.entries) {
                text += entry.lines;
                text += QLatin1Char('\n');
            }
            text += QLatin1Char('\n');
            key.written = text.toUtf8();
        }
        size += key.written.size();
    }
    QByteArray bytes;
    bytes.reserve(size);
    bytes += header;
    for (const Key& key : m_keys)
        bytes += key.written;
    return bytes;
}

} // namespace pellam
