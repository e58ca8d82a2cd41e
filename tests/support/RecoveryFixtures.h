#pragma once

#include <QString>
#include <QStringList>

// Recovery files made by Debian's par2 (par2cmdline) and damage done to a
// set's pieces, for the tests of reading and using recovery data.
namespace recoveryfixtures {

// Whether the par2 program is there.
bool havePar2();

// Runs par2 with `args` in `folder`; its exit status, -1 when it could not
// be run. `output` gets what it printed.
int par2(const QString& folder, const QStringList& args, QString* output = nullptr);

// par2 create in `folder`: the recovery files "<name>.par2" and volumes for
// `files`, `sliceSize` bytes a slice, `recoverySlices` of them spread over
// `volumes` files.
bool par2Create(const QString& folder, const QString& name, const QStringList& files,
                qint64 sliceSize, int recoverySlices, int volumes);

// Damages the file at `path` as `how` says: "delete" removes it, "truncate"
// cuts off its second half, "flip" flips one bit in its middle, "grow"
// appends a few bytes. False when that could not be done.
bool damage(const QString& path, const QString& how);

} // namespace recoveryfixtures
