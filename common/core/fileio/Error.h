#pragma once

#include <QString>

namespace pellam {

// A failure as the code acts on it, its kind, and as the user reads it, its
// text. Callers decide by the kind, never by the text.
struct Error
{
    enum class Kind {
        None,        // no failure
        NoSpace,     // the medium is full
        TooLarge,    // larger than the file system or a cap allows
        NotFound,    // nothing under the name, or a folder on its way missing
        NotRegular,  // a folder, FIFO, device or link where a file is wanted
        Permission,  // not allowed, or a read-only medium
        Io,          // the device or the system failed
        Interrupted, // a stop was asked for
        Closed,      // the reader of a stream went away (a closed pipe)
    };

    Kind kind = Kind::None;
    QString text;

    // The kind and readable text of a failed system call's errno.
    static Error fromErrno(int code);
    static Error of(Kind kind, const QString& text) { return Error{kind, text}; }

    bool failed() const { return kind != Kind::None; }
};

} // namespace pellam
