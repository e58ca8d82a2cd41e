#pragma once

#include "fileio/Error.h"
#include "recovery/Par2Format.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace pellam {

// A recovery slice found whole in a recovery file: where its data lies.
struct RecoverySliceAt
{
    quint32 exponent = 0;
    QString path;
    qint64 offset = 0; // of its data in the file
};

// A file that the recovery data protects (an input file), with what the
// recovery files say of it.
struct RecoveryInput
{
    par2::FileDescription file;
    QList<par2::SliceChecksum> checksums; // per slice; empty when none was found whole
    int firstSlice = 0;                   // its first slice in the set's order
    int sliceCount = 0;
};

// What the info file says of the set whose recovery files are read. The
// files come with the set and may be anyone's: their recovery data is the
// set's only where it agrees with this.
struct SetOutline
{
    // The info file's name without its extension: the segments are
    // "<name>.000", "<name>.001", ... Empty: names are not held to.
    QString name;
    // The info file's own name, which recovery data may protect too.
    QString infoName;
    // "Total Size"; -1 when it is not to be held to.
    qint64 totalSize = -1;
    // The segments the set has, where the info file tells them for sure
    // (its digest lines); -1 otherwise.
    qint64 count = -1;
    // The count that "Total Files" gives, which only bounds the segments
    // described; -1 when it gives none.
    qint64 statedCount = -1;
};

// What a set's recovery files hold, read back: the slice size, the input
// files in the set's order (the main packet's, by File ID) with their
// descriptions and slice checksums, and the recovery slices that are whole.
//
// A file description counts only when its File ID is the MD5 of its 16 KiB
// hash, length and name, as the format makes it. A recovery set counts only
// when it agrees with the outline: no name described twice; every file named
// as one of the set's segments (letter case exact) or as its info file; the
// segments' lengths, in order from the first, of sizes the set can have (with
// a count for sure, each at least a byte and the last ending the set) and
// adding up to "Total Size"; no more of them than the info file counts; a
// slice size no larger than the largest file (rounded up to 4). Packets of other recovery
// sets are ignored: of those that agree, the set read is the one that
// describes the most of the set's segments, and of those the one whose main
// packet came first (the index's before the volumes').
class RecoveryData
{
public:
    // Reads `files` (recoveryFilesOfSet() gives a set's). `stop`, asked
    // between reads, ends the reading: error() is then Interrupted.
    static RecoveryData read(const QStringList& files, const SetOutline& outline,
                             const std::function<bool()>& stop = {});
    // Held to the segment names of `setName` only.
    static RecoveryData read(const QStringList& files, const QString& setName = QString(),
                             const std::function<bool()>& stop = {});

    // Recovery files were there.
    bool found() const { return !m_files.isEmpty(); }
    // They describe their set whole: a main packet and a description of each
    // of its files. Otherwise problem() says what is wanting.
    bool usable() const { return found() && m_problem.isEmpty() && !m_error.failed(); }
    const QString& problem() const { return m_problem; }
    // Recovery sets were there, whole, but none agrees with the outline:
    // the files beside the set are another set's.
    bool foreign() const { return m_foreign; }
    // A recovery file that could not be read (or the reading was stopped).
    const Error& error() const { return m_error; }

    const QStringList& files() const { return m_files; }
    qint64 sliceSize() const { return m_sliceSize; }
    const QList<RecoveryInput>& inputs() const { return m_inputs; }
    // The input file whose recorded name is `name` (letter case exact); -1
    // when none is.
    int inputNamed(const QString& name) const;
    // Input slices of all files.
    int sliceCount() const { return m_sliceCount; }
    // The whole recovery slices, by exponent.
    const QMap<quint32, RecoverySliceAt>& recoverySlices() const { return m_slices; }

private:
    QStringList m_files;
    QString m_problem;
    bool m_foreign = false;
    Error m_error;
    qint64 m_sliceSize = 0;
    QList<RecoveryInput> m_inputs;
    int m_sliceCount = 0;
    QMap<quint32, RecoverySliceAt> m_slices;
};

} // namespace pellam
