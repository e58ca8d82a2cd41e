/*
 * Wraps an ejector in a callback that reports a failed eject to the user instead of passing it on.
 */
#include "drives/MediumEjector.h"

namespace pellam {

std::function<void(const QString& root)> ejectEachMedium(EngineHost& host, MediumEjector& ejector)
{
    // Both are captured by reference and must outlive the returned function.
    return [&host, &ejector](const QString& root) {
        Error error;
        if (!ejector.eject(root, &error))
            host.showError(QStringLiteral("The disk at ") + root +
                           QStringLiteral(" could not be ejected:\n") + error.text);
    };
}

} // namespace pellam
