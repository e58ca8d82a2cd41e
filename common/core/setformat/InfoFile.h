#pragma once

#include "fileio/Error.h"
#include "fileio/OutputFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace pellam {

// Writes the info file of a split set: exactly the three lines
// "File Ext=<ext>", "Total Files=<count>", "Total Size=<size>", each ended by
// CR LF (infoFileText below). It is written to `path` as an OutputFile: an existing file (or a link)
// is replaced, never written through. With Replace::WhenComplete the file
// appears only once written completely and on the device, so a failed write
// never leaves a truncated file behind; Replace::AtOnce removes the older
// file first (media without room for both). Returns false and fills `error`
// when the file could not be written whole; nothing of it is left then.
bool writeInfoFile(const QString& path, const QString& ext, qint64 count, qint64 size,
                   Error* error = nullptr,
                   OutputFile::Replace replace = OutputFile::Replace::WhenComplete);

// One digest line: exactly what sha256sum prints for a file, and reads back
// with -c. `hex` is the digest as 64 lower-case hex digits.
struct DigestLine
{
    QByteArray hex;
    QString name;
};

// What the info file cannot carry back to the joiner unchanged, so that a
// splitter refuses such names before it writes anything. The extension (with
// its '.') goes into the first line, whose reader ends a line at CR and the
// text at Ctrl-Z, and whose joiner refuses a backslash (a folder separator
// where info files come from); every other character, LF and the other
// control characters included, is read back as written. Returns the first
// such character of `ext`, or a null QChar.
QChar extensionCharNotCarried(const QString& ext);

// The same for a name written into a digest line: a Ctrl-Z ends the text
// there too, while backslashes, CR and LF are escaped and read back.
QChar digestNameCharNotCarried(const QString& name);

// The text of a digest line, "<hex>  <name>" and CR LF. A name holding a
// backslash, CR or LF is escaped as sha256sum does it: the line starts with
// a backslash and those characters are written as \\, \r and \n.
QByteArray digestLineText(const DigestLine& line);

// The whole text of an info file: the three lines, then one digest line per
// entry of `digests` (the segments in order, then the whole file). The three
// lines are the same with or without digests.
QByteArray infoFileText(const QString& ext, qint64 count, qint64 size,
                        const QList<DigestLine>& digests = {});

// Writes the three lines followed by the digest lines; as writeInfoFile.
bool writeInfoFile(const QString& path, const QString& ext, qint64 count, qint64 size,
                   const QList<DigestLine>& digests, Error* error = nullptr,
                   OutputFile::Replace replace = OutputFile::Replace::WhenComplete);

// What recognising a line needs: which keys it contains (after upper-casing
// a to z) and its value, the text after its first '='. Only a bounded prefix
// of a line is kept, so a huge file without line breaks costs little memory.
struct InfoLine
{
    enum Key : unsigned {
        FileExt = 1u << 0,       // "FILE EXT="
        TotalFiles = 1u << 1,    // "TOTAL FILES="
        TotalSize = 1u << 2,     // "TOTAL SIZE="
        TotalDisks = 1u << 3,    // "TOTAL DISKS="
        OriginalName = 1u << 4,  // "ORIGINAL FILENAME="
    };
    unsigned keys = 0;
    QString value;               // after the first '=', as read; empty without '='
    bool valueTruncated = false; // the value was longer than what is kept

    bool contains(Key key) const { return (keys & key) != 0; }
};

using InfoLines = std::array<InfoLine, 3>;

// The longest value kept of a line; longer values are marked truncated.
inline constexpr int kMaxInfoValueLength = 4096;

// Reads the first three lines of an info file (through readInfoFile below).
// A line ends at CR, an LF right after a CR is skipped, an LF alone does not
// end a line, and Ctrl-Z ends the text. Missing lines read as empty. Returns
// false (lines empty) and fills `error` when the file cannot be opened or
// read, or is larger than an info file can be.
bool readInfoLines(const QString& path, InfoLines* lines, Error* error = nullptr);

// The same reading rules applied to bytes in memory.
InfoLines parseInfoLines(const QByteArray& bytes);

enum class InfoLayout { None, Current, Older };

struct InfoData
{
    InfoLayout layout = InfoLayout::None;
    QString ext;   // extension of the joined file, with its leading '.'
    QString count; // the segment count as written, only shown
    QString size;  // the size as written; converted by the caller
    bool valid() const { return layout != InfoLayout::None; }
};

// Recognises the layout of the three lines. The older layout wins when both
// hold. Its extension is its file name's value from the first '.' on.
InfoData recogniseInfo(const InfoLines& lines);

// A "Total Files" value as the splitter writes it, decimal digits only (at
// most nine): the count, or -1 for any other text.
qint64 plainCount(const QString& text);

// The digests that an info file carries after its three lines.
//  - None: nothing there that looks like a digest line; the set is joined
//    and checked as a three-line set.
//  - Present: one line per segment, in order, each under a name ending in its
//    segment suffix, then one for the whole file; as many segment lines as
//    the "Total Files" value says.
//  - Damaged: digest lines are there but do not make up such a list.
struct SetDigests
{
    enum class State { None, Present, Damaged };
    State state = State::None;
    QList<DigestLine> segments; // Present: segment k's line
    DigestLine whole;           // Present: the whole file's line

    bool present() const { return state == State::Present; }
    bool damaged() const { return state == State::Damaged; }
};

// The largest info file there is: the three lines and the digest lines of
// 999 segments and the whole file, with names of up to 255 bytes escaped
// (each byte at most twice), come to under 570 KiB; the rest is margin.
// A larger file is no info file, and is refused before any of it is read.
inline constexpr qint64 kMaxInfoFileBytes = 1024 * 1024;

// Recognises the digest lines of an info file's whole text. Lines after the
// third may end in CR LF or LF alone; empty lines are skipped; a Ctrl-Z ends
// the text.
SetDigests parseSetDigests(const QByteArray& text);

// An info file as read from its path: all of it, its three lines and its
// digest lines, from one reading.
// The error's kind: None (lines and digests hold what the file says),
// NotFound, TooLarge (more than kMaxInfoFileBytes: no info file, and not
// read), or NotRegular, Permission, Io (it could not be opened or read).
struct InfoFileRead
{
    InfoLines lines;
    SetDigests digests;
    Error error;

    bool read() const { return !error.failed(); }
};

// Reads the info file at `path`. Only a regular file is opened (a FIFO or a
// device under the name is never waited on); its size is taken from the open
// file before anything is read, so a larger file than kMaxInfoFileBytes costs
// no reading at all, and a file that grows while it is read is never read
// beyond one byte past that size.
InfoFileRead readInfoFile(const QString& path);

// The reason given for a file larger than an info file can be.
QString infoFileTooLargeReason();

// Reads an info file and recognises its digest lines (through readInfoFile).
// Returns false and fills `error` when it cannot be opened or read, or is
// larger than an info file can be.
bool readSetDigests(const QString& path, SetDigests* digests, Error* error = nullptr);

} // namespace pellam
