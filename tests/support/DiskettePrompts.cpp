/*
 * Builds the expected log entry of a diskette prompt and hooks a ScriptedHost so that a prompt
 * swaps the diskette before it is answered.
 */
#include "support/DiskettePrompts.h"

#include "support/DisketteDrive.h"
#include "support/ScriptedHost.h"

namespace diskettes {

QString prompt(int number)
{
    return QStringLiteral("okcancel: Please insert diskette #%1 into drive \nA: and select OK "
                          "when ready to\ncontinue.")
        .arg(number);
}

void insertWhatIsAsked(ScriptedHost& host, DisketteDrive& drive)
{
    // The drive is captured by reference, so it must outlive the host's use of this hook.
    host.onQuestion = [&drive](const QString& text) {
        const int n = DisketteDrive::askedNumber(text);
        if (n > 0)
            drive.insert(n);
    };
}

} // namespace diskettes
