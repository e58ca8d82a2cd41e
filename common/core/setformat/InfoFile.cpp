/*
 * Turns the values of a split set into the text of its info file, and such text back into values.
 * On the way out, infoFileText builds the bytes and writeInfoText puts them on disk through an
 * OutputFile. On the way in, readInfoFile loads the file once and hands the same bytes to
 * parseInfoLines, which runs a LineScanner, and to parseSetDigests, which takes the text after the
 * third line. LineScanner and textAfterThreeLines each find line ends for themselves and must keep
 * the same rules, or the digest lines would be cut at the wrong place.
 */
#include "setformat/InfoFile.h"

#include "fileio/CappedRead.h"
#include "fileio/FileIo.h"
#include "setformat/SplitSetNames.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace pellam {

namespace {

constexpr char kCR = 0x0D;
constexpr char kLF = 0x0A;
constexpr char kCtrlZ = 0x1A;

struct KeyText
{
    InfoLine::Key key;
    const char* text;
};

// The texts are in upper case because they are sought in an upper-cased copy of the line. A key
// counts wherever it stands in the line, not just at its start.
constexpr KeyText kKeys[] = {
    {InfoLine::FileExt, "FILE EXT="},
    {InfoLine::TotalFiles, "TOTAL FILES="},
    {InfoLine::TotalSize, "TOTAL SIZE="},
    {InfoLine::TotalDisks, "TOTAL DISKS="},
    {InfoLine::OriginalName, "ORIGINAL FILENAME="},
};
// Must stay the length of the longest text in kKeys (8 + 1 + 8 + 1 = 18): the tail kept between
// pieces is sized from it.
constexpr int kLongestKey = 18; // "ORIGINAL FILENAME="

// Upper-cases only the letters a to z, as the key tests require.
char upperAscii(char c)
{
    // Plain ASCII arithmetic keeps the result independent of the locale; bytes above 0x7F pass
    // unchanged.
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Reads lines piece by piece, keeping per line only the key flags, a short
// tail for keys that straddle two pieces, and a bounded prefix of the value.
class LineScanner
{
public:
    // Feeds bytes; returns false once no more input is wanted.
    bool feed(const char* data, qint64 size)
    {
        qint64 i = 0;
        while (i < size && !m_finished) {
            // The flag outlives a call to feed(), so a CR LF pair cut between two pieces still
            // counts as one line end. Any byte other than LF is left to be read as the start of
            // the next line.
            if (m_skipLF) {
                m_skipLF = false;
                if (data[i] == kLF) {
                    ++i;
                    continue;
                }
            }
            const char* start = data + i;
            const qint64 left = size - i;
            const char* cr = static_cast<const char*>(std::memchr(start, kCR, size_t(left)));
            const char* eof = static_cast<const char*>(std::memchr(start, kCtrlZ, size_t(left)));
            // Whichever of CR and Ctrl-Z comes first ends the run: with "abc", Ctrl-Z, "d", CR the
            // run is 3 bytes and the CR is not looked at again.
            const char* stop = cr;
            if (eof && (!stop || eof < stop))
                stop = eof;
            const qint64 run = stop ? stop - start : left;
            append(start, run);
            i += run;
            // Without a stop the rest of the piece belongs to a line that is still open; the next
            // feed() or finish() goes on with it.
            if (!stop)
                break;
            ++i;
            if (*stop == kCtrlZ) {
                finish();
                break;
            }
            endLine();
            m_skipLF = true;
        }
        return !m_finished;
    }

    // Closes the line still open, which may have come without a CR, then refuses further input.
    // Needed after the last feed(), since a line's value is stored only when the line ends.
    // Calling it again does nothing.
    void finish()
    {
        if (m_finished)
            return;
        if (m_index < 3)
            endLine();
        m_finished = true;
    }

    // Complete only after finish(): key flags are set while a line is being read, but its value is
    // still empty until then.
    InfoLines lines() const { return m_lines; }

private:
    // Adds a run without line ends to the current line. Key search and value are handled apart,
    // because a key may be split between runs while the value starts at the first '='.
    void append(const char* data, qint64 size)
    {
        if (size <= 0 || m_index >= 3)
            return;
        InfoLine& line = m_lines[size_t(m_index)];

        // Key flags: search the upper-cased piece together with the tail of
        // the previous piece of this line.
        QByteArray upper = m_tail;
        upper.reserve(m_tail.size() + int(size));
        for (qint64 j = 0; j < size; ++j)
            upper.append(upperAscii(data[j]));
        // Keys already found are skipped. One cut in two, such as "TOTAL SI" then "ZE=", is found
        // because `upper` starts with the tail of the earlier run.
        for (const KeyText& k : kKeys) {
            if (!line.contains(k.key) && upper.contains(k.text))
                line.keys |= k.key;
        }
        // One byte less than the longest key is enough: a key not yet whole can have at most 17 of
        // its 18 bytes here. This has to come before the return for a missing '=' below, or keys
        // split between runs would be missed.
        m_tail = upper.right(kLongestKey - 1);

        // Value: everything after the first '=', bounded.
        qint64 from = 0;
        if (!m_seenEquals) {
            const void* eq = std::memchr(data, '=', size_t(size));
            if (!eq)
                return;
            m_seenEquals = true;
            from = static_cast<const char*>(eq) - data + 1;
        }
        // Never negative, as no more than `room` is ever appended. Once it is 0, further bytes
        // only mark the value as truncated.
        const qint64 room = kMaxValueBytes - m_value.size();
        const qint64 take = qMin(room, size - from);
        if (take > 0)
            m_value.append(data + from, int(take));
        if (size - from > take)
            line.valueTruncated = true;
    }

    // Stores the value of the current line and resets what belongs to one line, so that a key
    // cannot be pieced together across a line end. The third call ends the scan.
    void endLine()
    {
        if (m_index >= 3) {
            m_finished = true;
            return;
        }
        InfoLine& line = m_lines[size_t(m_index)];
        line.value = QString::fromLocal8Bit(m_value);
        // The second bound, in characters: the bytes kept can decode to more than
        // kMaxInfoValueLength of them.
        if (line.value.size() > kMaxInfoValueLength) {
            line.value.truncate(kMaxInfoValueLength);
            line.valueTruncated = true;
        }
        m_value.clear();
        m_tail.clear();
        m_seenEquals = false;
        if (++m_index == 3)
            m_finished = true;
    }

    // Four bytes for each character kept (16384), so that multi-byte text is not cut short before
    // it is decoded.
    static constexpr qint64 kMaxValueBytes = qint64(kMaxInfoValueLength) * 4;

    InfoLines m_lines;
    QByteArray m_tail;
    QByteArray m_value;
    // The line being read, 0 to 2; 3 once all lines are done, when it is no longer a valid index
    // into m_lines.
    int m_index = 0;
    bool m_seenEquals = false;
    bool m_skipLF = false;
    bool m_finished = false;
};

} // namespace

QChar extensionCharNotCarried(const QString& ext)
{
    for (const QChar c : ext) {
        if (c == QLatin1Char(kCR) || c == QLatin1Char(kCtrlZ) || c == QLatin1Char('\\'))
            return c;
    }
    return QChar();
}

QChar digestNameCharNotCarried(const QString& name)
{
    return name.contains(QLatin1Char(kCtrlZ)) ? QChar(QLatin1Char(kCtrlZ)) : QChar();
}

QByteArray digestLineText(const DigestLine& line)
{
    // Escaping works on the encoded bytes, and parseDigestLine undoes it before decoding, so both
    // sides see the same bytes.
    const QByteArray name = QFile::encodeName(line.name);
    QByteArray escaped;
    escaped.reserve(name.size());
    bool escapes = false;
    for (const char c : name) {
        if (c == '\\' || c == '\n' || c == '\r') {
            escapes = true;
            escaped.append('\\').append(c == '\n' ? 'n' : c == '\r' ? 'r' : '\\');
        } else {
            escaped.append(c);
        }
    }
    // The leading backslash can be decided only after the whole name was gone through. A name of
    // a, LF, b becomes a, backslash, n, b on a marked line.
    return (escapes ? QByteArray("\\") : QByteArray()) + line.hex + "  " + escaped + "\r\n";
}

QByteArray infoFileText(const QString& ext, qint64 count, qint64 size,
                        const QList<DigestLine>& digests)
{
    // The extension is encoded with toLocal8Bit because the scanner decodes values with
    // fromLocal8Bit; the digest names use the file name encoding instead.
    QByteArray text = "File Ext=" + ext.toLocal8Bit() + "\r\n"
                      + "Total Files=" + QByteArray::number(count) + "\r\n"
                      + "Total Size=" + QByteArray::number(size) + "\r\n";
    for (const DigestLine& line : digests)
        text += digestLineText(line);
    return text;
}

namespace {

bool writeInfoText(const QString& path, const QByteArray& text, Error* error,
                   OutputFile::Replace replace)
{
    OutputFile file(path, FlushPolicy::Block, replace);
    Error reason;
    // The chain stops at the first step that fails, so `reason` holds the error of that step.
    if (file.open(&reason) && file.write(text.constData(), text.size(), &reason)
        && file.commit(&reason))
        return true;
    // On a medium without room for two copies the file has its name from the
    // start: an info file that could not be written whole goes all the same.
    if (replace == OutputFile::Replace::AtOnce)
        file.withdraw();
    else
        file.discard();
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool writeInfoFile(const QString& path, const QString& ext, qint64 count, qint64 size,
                   Error* error, OutputFile::Replace replace)
{
    return writeInfoText(path, infoFileText(ext, count, size), error, replace);
}

bool writeInfoFile(const QString& path, const QString& ext, qint64 count, qint64 size,
                   const QList<DigestLine>& digests, Error* error, OutputFile::Replace replace)
{
    return writeInfoText(path, infoFileText(ext, count, size, digests), error, replace);
}

InfoLines parseInfoLines(const QByteArray& bytes)
{
    LineScanner scanner;
    scanner.feed(bytes.constData(), bytes.size());
    // The third line may lack its CR; without this call its value would be lost.
    scanner.finish();
    return scanner.lines();
}

bool readInfoLines(const QString& path, InfoLines* lines, Error* error)
{
    const InfoFileRead file = readInfoFile(path);
    *lines = file.lines;
    if (!file.read() && error)
        *error = file.error;
    return file.read();
}

InfoData recogniseInfo(const InfoLines& lines)
{
    InfoData data;
    // Keys count only on their own line: the same three lines in another order are not recognised.
    const bool older = lines[0].contains(InfoLine::TotalDisks)
                       && lines[1].contains(InfoLine::TotalSize)
                       && lines[2].contains(InfoLine::OriginalName);
    const bool current = lines[0].contains(InfoLine::FileExt)
                         && lines[1].contains(InfoLine::TotalFiles)
                         && lines[2].contains(InfoLine::TotalSize);
    if (older) {
        data.layout = InfoLayout::Older;
        data.count = lines[0].value;
        data.size = lines[1].value;
        const QString& name = lines[2].value;
        // The first dot, not the last: "a.tar.gz" gives ".tar.gz".
        const int dot = int(name.indexOf(QLatin1Char('.')));
        data.ext = dot < 0 ? name : name.mid(dot);
    } else if (current) {
        data.layout = InfoLayout::Current;
        data.ext = lines[0].value;
        data.count = lines[1].value;
        data.size = lines[2].value;
    }
    return data;
}

namespace {

// The text after the third line, as the three-line reading finds its end: a
// line ends at CR, an LF right after it belongs to it, Ctrl-Z ends the text.
QByteArray textAfterThreeLines(const QByteArray& text)
{
    int lines = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == kCtrlZ)
            return {};
        if (text[i] != kCR)
            continue;
        if (++lines < 3)
            continue;
        qsizetype from = i + 1;
        if (from < text.size() && text[from] == kLF)
            ++from;
        // Ctrl-Z was looked for only up to the third CR so far; one further on cuts the rest here.
        QByteArray rest = text.mid(from);
        const qsizetype end = rest.indexOf(kCtrlZ);
        if (end >= 0)
            rest.truncate(end);
        return rest;
    }
    return {};
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One line as sha256sum -c reads it: an optional backslash that marks an
// escaped name, 64 hex digits, a blank, a blank or '*' (binary mode), and
// the name.
bool parseDigestLine(QByteArray line, DigestLine* digest)
{
    const bool escaped = line.startsWith('\\');
    if (escaped)
        line.remove(0, 1);
    constexpr int kHexDigits = 64;
    // Two separator characters and at least one byte of name must follow the digits, 67 bytes in
    // all; the indexes below rely on it.
    if (line.size() < kHexDigits + 3)
        return false;
    for (int i = 0; i < kHexDigits; ++i) {
        if (!isHexDigit(line[i]))
            return false;
    }
    if (line[kHexDigits] != ' ' || (line[kHexDigits + 1] != ' ' && line[kHexDigits + 1] != '*'))
        return false;
    QByteArray name = line.mid(kHexDigits + 2);
    if (escaped) {
        QByteArray plain;
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (name[i] != '\\') {
                plain.append(name[i]);
                continue;
            }
            // Steps onto the character after the backslash. A backslash at the very end, or before
            // anything but a backslash, n or r, makes the line no digest line.
            if (++i >= name.size())
                return false;
            const char c = name[i];
            if (c == '\\')
                plain.append('\\');
            else if (c == 'n')
                plain.append('\n');
            else if (c == 'r')
                plain.append('\r');
            else
                return false;
        }
        name = plain;
    }
    digest->hex = line.left(kHexDigits).toLower();
    digest->name = QFile::decodeName(name);
    return true;
}

} // namespace

qint64 plainCount(const QString& text)
{
    // Nine digits always fit a qint64, so the conversion cannot overflow. Signs and blanks are
    // refused; leading zeros pass, so "007" gives 7.
    if (text.isEmpty() || text.size() > 9)
        return -1;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    return text.toLongLong();
}

// Sorts the rows after the third line into digest lines and others, then checks the list against
// the three lines. Without a single digest line the state stays None, whatever other text is
// there.
SetDigests parseSetDigests(const QByteArray& text)
{
    SetDigests digests;
    QList<DigestLine> lines;
    bool other = false;
    const QList<QByteArray> rows = textAfterThreeLines(text).split(kLF);
    for (QByteArray row : rows) {
        if (row.endsWith(kCR))
            row.chop(1);
        if (row.isEmpty())
            continue;
        DigestLine line;
        if (parseDigestLine(row, &line))
            lines.append(line);
        else
            other = true;
    }
    if (lines.isEmpty())
        return digests; // no digest lines: a three-line set

    // Only the current layout is ever written with digests.
    const InfoData info = recogniseInfo(parseInfoLines(text));
    if (info.layout != InfoLayout::Current)
        return digests;
    // Damaged from here on: each return below that finds a mismatch leaves this state, and only
    // the end of the function changes it to Present.
    digests.state = SetDigests::State::Damaged;
    const qint64 count = plainCount(info.count);
    // One line for each segment and one for the whole file: a count of 3 needs exactly 4. This
    // also keeps lines[k] in range in the loop below.
    if (other || count < 1 || lines.size() != count + 1)
        return digests;
    for (qint64 k = 0; k < count; ++k) {
        const QString suffix = SegmentSuffix(k);
        const QString& name = lines[k].name;
        if (!name.endsWith(suffix, Qt::CaseInsensitive))
            return digests;
    }
    // Taken off first, so that `lines` holds just the segments when it is copied. The name on this
    // line is not checked.
    digests.whole = lines.takeLast();
    digests.segments = lines;
    digests.state = SetDigests::State::Present;
    return digests;
}

QString infoFileTooLargeReason()
{
    return QStringLiteral("It is larger than an info file can be (%1 MiB).")
        .arg(kMaxInfoFileBytes / (1024 * 1024));
}

InfoFileRead readInfoFile(const QString& path)
{
    InfoFileRead result;
    const CappedRead file = readCapped(path, kMaxInfoFileBytes);
    result.error = file.error;
    if (file.read()) {
        result.lines = parseInfoLines(file.bytes);
        result.digests = parseSetDigests(file.bytes);
    } else if (file.error.kind == Error::Kind::TooLarge) {
        // Only the text is replaced; the kind stays TooLarge for callers that tell the cases
        // apart.
        result.error.text = infoFileTooLargeReason();
    }
    return result;
}

bool readSetDigests(const QString& path, SetDigests* digests, Error* error)
{
    // After a failed read the digests are in state None, just like a set without any, so the
    // return value has to be checked first.
    const InfoFileRead file = readInfoFile(path);
    *digests = file.digests;
    if (!file.read() && error)
        *error = file.error;
    return file.read();
}

} // namespace pellam
