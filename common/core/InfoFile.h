#pragma once

#include <QString>

#include <array>

namespace pellam {

// Writes the info file of a split set: exactly the three lines
// "File Ext=<ext>", "Total Files=<count>", "Total Size=<size>", each ended by
// CR LF. An existing file is replaced. The file appears only once written
// completely, so a failed write never leaves a truncated file behind.
// Returns false and fills `error` when the file could not be written.
bool writeInfoFile(const QString& path, const QString& ext, qint64 count, qint64 size,
                   QString* error = nullptr);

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

// Reads the first three lines of an info file. A line ends at CR, an LF right
// after a CR is skipped, an LF alone does not end a line, and Ctrl-Z ends the
// text. Missing lines read as empty. Returns false (lines empty) and fills
// `error` when the file cannot be opened or read.
bool readInfoLines(const QString& path, InfoLines* lines, QString* error = nullptr);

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

} // namespace pellam
