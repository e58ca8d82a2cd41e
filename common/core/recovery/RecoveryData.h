#pragma once

#include "Error.h"
#include "Par2Format.h"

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

// What a set's recovery files hold, read back: the slice size, the input
// files in the set's order (the main packet's, by File ID) with their
// descriptions and slice checksums, and the recovery slices that are whole.
// Packets of another recovery set among them are ignored: the set read is
// the one that describes the most files named "<setName>.*", and of those the
// one whose main packet came first (the index's before the volumes').
class RecoveryData
{
public:
    // Reads `files` (recoveryFilesOfSet() gives a set's). `stop`, asked
    // between reads, ends the reading: error() is then Interrupted.
    static RecoveryData read(const QStringList& files, const QString& setName = QString(),
                             const std::function<bool()>& stop = {});

    // Recovery files were there.
    bool found() const { return !m_files.isEmpty(); }
    // They describe their set whole: a main packet and a description of each
    // of its files. Otherwise problem() says what is wanting.
    bool usable() const { return found() && m_problem.isEmpty() && !m_error.failed(); }
    const QString& problem() const { return m_problem; }
    // A recovery file that could not be read (or the reading was stopped).
    const Error& error() const { return m_error; }

    const QStringList& files() const { return m_files; }
    qint64 sliceSize() const { return m_sliceSize; }
    const QList<RecoveryInput>& inputs() const { return m_inputs; }
    // The input file whose recorded name is `name`, letter case aside; -1
    // when none is.
    int inputNamed(const QString& name) const;
    // Input slices of all files.
    int sliceCount() const { return m_sliceCount; }
    // The whole recovery slices, by exponent.
    const QMap<quint32, RecoverySliceAt>& recoverySlices() const { return m_slices; }

private:
    QStringList m_files;
    QString m_problem;
    Error m_error;
    qint64 m_sliceSize = 0;
    QList<RecoveryInput> m_inputs;
    int m_sliceCount = 0;
    QMap<quint32, RecoverySliceAt> m_slices;
};

} // namespace pellam
