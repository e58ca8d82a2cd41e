#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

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

// Changes the packets of the recovery files `files` as a forger would:
// `change` gets each packet's 16-byte type field and may rewrite its body.
// Every packet is then signed again (its MD5 over the rest); when a main
// packet's body changed, the recovery set ID becomes the MD5 of the new one,
// in every packet of every file. False when a file cannot be read or written.
bool forgePackets(const QStringList& files,
                  const std::function<void(const QByteArray& type, QByteArray& body)>& change);

// Type fields of the packets `forgePackets` hands over.
QByteArray mainType();
QByteArray fileDescriptionType();

} // namespace recoveryfixtures
