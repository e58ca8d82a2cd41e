#pragma once

#include "fileio/Error.h"
#include "host/EngineHost.h"
#include "recovery/RecoveryData.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace pellam {
class OutputFile;
}

namespace tovrin {

// The recovery volumes of a set gathered from one disk after another: each
// one copied into a temporary file in a folder (written through OutputFile
// and removed again when this goes), so that the disks can be changed while
// they are read.
class RecoveryVolumeCopies
{
public:
    RecoveryVolumeCopies(const QString& folder, const pellam::SetOutline& outline,
                         qint64 largestVolume);
    ~RecoveryVolumeCopies();

    // Copies the volumes among `paths` (the recovery volumes on the disk in
    // the drive) whose names were not copied before; `copied` gets how many
    // were. The error when one cannot be read or written.
    pellam::Error take(pellam::EngineHost& host, const QStringList& paths, int* copied);
    // The recovery data of the volumes copied so far.
    pellam::RecoveryData read(pellam::EngineHost& host) const;

private:
    QString m_folder;
    pellam::SetOutline m_outline;
    qint64 m_largest;
    QStringList m_names; // of the volumes copied, lower case
    std::vector<std::unique_ptr<pellam::OutputFile>> m_files;
};

} // namespace tovrin
