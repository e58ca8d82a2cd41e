/*
 * Writes the three-line info text and reads it back in either of two layouts. Reading passes file
 * blocks or a byte array through LineScanner, which carries its state from one feed to the next
 * and needs finish before its lines are taken. recogniseInfo then picks the layout from the key
 * flags alone and takes the values by line position.
 */
#include "InfoFile.h"

#include <QFile>
#include <QSaveFile>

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

constexpr KeyText kKeys[] = {
    {InfoLine::FileExt, "FILE EXT="},
    {InfoLine::TotalFiles, "TOTAL FILES="},
    {InfoLine::TotalSize, "TOTAL SIZE="},
    {InfoLine::TotalDisks, "TOTAL DISKS="},
    {InfoLine::OriginalName, "ORIGINAL FILENAME="},
};
// Must stay the length of the longest text in kKeys, since append sizes its tail from it.
constexpr int kLongestKey = 18; // "ORIGINAL FILENAME="

// Upper-cases only the letters a to z, as the key tests require.
char upperAscii(char c)
{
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
            // The flag outlives the call, so a CR at the end of one block and an LF at the start
            // of the next still make one line end.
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
            const char* stop = cr;
            // The nearer of CR and Ctrl-Z ends the run, so a CR behind a Ctrl-Z is never treated
            // as a line end. For "ab", CR, "cd" the run is 2 and scanning goes on at index 3.
            if (eof && (!stop || eof < stop))
                stop = eof;
            const qint64 run = stop ? stop - start : left;
            append(start, run);
            i += run;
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

    void finish()
    {
        if (m_finished)
            return;
        // Closes a last line that has no CR: "A=1" at the end of the input still stores the value
        // "1". An unfinished third line is closed the same way.
        if (m_index < 3)
            endLine();
        m_finished = true;
    }

    InfoLines lines() const { return m_lines; }

private:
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
        for (const KeyText& k : kKeys) {
            if (!line.contains(k.key) && upper.contains(k.text))
                line.keys |= k.key;
        }
        // Keeps 17 bytes, one less than the longest key, so a key cut at any point is whole in the
        // next search. The pieces "File E" and "xt=.zip" are searched together as "FILE EXT=.ZIP".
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
        // Once the value is full, room is 0, nothing more is copied, and each further byte only
        // marks the line as truncated.
        const qint64 room = kMaxValueBytes - m_value.size();
        const qint64 take = qMin(room, size - from);
        if (take > 0)
            m_value.append(data + from, int(take));
        if (size - from > take)
            line.valueTruncated = true;
    }

    void endLine()
    {
        if (m_index >= 3) {
            m_finished = true;
            return;
        }
        InfoLine& line = m_lines[size_t(m_index)];
        // Decoding waits for the end of the line, so a multi-byte character split between two
        // pieces is converted whole.
        line.value = QString::fromLocal8Bit(m_value);
        if (line.value.size() > kMaxInfoValueLength) {
            line.value.truncate(kMaxInfoValueLength);
            line.valueTruncated = true;
        }
        // The per-line state must be reset here, or the next line would inherit this one's value
        // and key tail.
        m_value.clear();
        m_tail.clear();
        m_seenEquals = false;
        if (++m_index == 3)
            m_finished = true;
    }

    // Four bytes for each kept character, 16384 in all, so that multi-byte text can still fill the
    // 4096 characters.
    static constexpr qint64 kMaxValueBytes = qint64(kMaxInfoValueLength) * 4;

    InfoLines m_lines;
    QByteArray m_tail;
    QByteArray m_value;
    int m_index = 0;
    bool m_seenEquals = false;
    bool m_skipLF = false;
    bool m_finished = false;
};

} // namespace

bool writeInfoFile(const QString& path, const QString& ext, qint64 count, qint64 size,
                   QString* error)
{
    // With ".zip", 3 and 3000 the lines are "File Ext=.zip", "Total Files=3" and "Total
    // Size=3000".
    const QByteArray text = "File Ext=" + ext.toLocal8Bit() + "\r\n"
                            + "Total Files=" + QByteArray::number(count) + "\r\n"
                            + "Total Size=" + QByteArray::number(size) + "\r\n";
    QSaveFile file(path);
    // A removable medium or a folder shared with others may not allow the
    // rename that a save file needs; fall back to writing in place then.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(text) != text.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

InfoLines parseInfoLines(const QByteArray& bytes)
{
    LineScanner scanner;
    // The result can be ignored: all the bytes go in at once, and finish does nothing if the
    // scanner has already stopped.
    scanner.feed(bytes.constData(), bytes.size());
    scanner.finish();
    return scanner.lines();
}

bool readInfoLines(const QString& path, InfoLines* lines, QString* error)
{
    *lines = InfoLines();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    LineScanner scanner;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(buffer.data(), buffer.size());
        if (got < 0) {
            if (error)
                *error = file.errorString();
            return false;
        }
        // Stops at the end of the file or once the scanner has its three lines or a Ctrl-Z, so the
        // rest of a large file is not read.
        if (got == 0 || !scanner.feed(buffer.constData(), got))
            break;
    }
    scanner.finish();
    *lines = scanner.lines();
    return true;
}

InfoData recogniseInfo(const InfoLines& lines)
{
    InfoData data;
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
        // The first dot counts, not the last: "data.tar.gz" gives ".tar.gz".
        const int dot = int(name.indexOf(QLatin1Char('.')));
        data.ext = dot < 0 ? name : name.mid(dot);
    } else if (current) {
        data.layout = InfoLayout::Current;
        data.ext = lines[0].value;
        data.count = lines[1].value;
        data.size = lines[2].value;
    }
    // If neither layout matched, the strings are empty and valid() is false.
    return data;
}

} // namespace pellam
