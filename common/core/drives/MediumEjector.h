#pragma once

#include "host/EngineHost.h"
#include "fileio/Error.h"

#include <QString>

#include <functional>
#include <memory>

namespace pellam {

// Takes a finished medium out of the system's hands: unmounts the volume
// mounted at a folder and powers its drive off, so that a stick may be
// pulled at once.
class MediumEjector
{
public:
    virtual ~MediumEjector() = default;
    // False, with the reason in `error`, when the medium could not be ejected.
    virtual bool eject(const QString& mountPoint, Error* error) = 0;
};

// The desktop's disk service (UDisks2 on the system bus) when it is
// running; nothing otherwise.
std::unique_ptr<MediumEjector> desktopEjector();

// A hook for each finished medium's folder that ejects it through
// `ejector`; when that fails the user is told, and the run goes on.
std::function<void(const QString& root)> ejectEachMedium(EngineHost& host,
                                                         MediumEjector& ejector);

} // namespace pellam
