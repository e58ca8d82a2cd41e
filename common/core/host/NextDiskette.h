#pragma once

#include "EngineHost.h"
#include "MessageBoxes.h"
#include "Registry.h"

#include <QString>

namespace pellam {

// The prompt for diskette `number` (counting from 1) in the drive whose box
// shows `driveText` ("a:"); the drive is named in upper case.
inline QString diskettePromptText(const QString& driveText, qint64 number)
{
    return QStringLiteral("Please insert diskette #") + QString::number(number) +
           QStringLiteral(" into drive \n") + driveText.toUpper() +
           QStringLiteral(" and select OK when ready to\ncontinue.");
}

// The next-diskette signals of a diskette engine, then its prompt: the sound
// when "Next Diskette Play Sound" under `optionsKey` is 1, the wait for the
// main window to be active when "Next Diskette Notify By" is 1, then the
// OK/Cancel prompt. Each value is read afresh. True when the user chose OK.
inline bool askForNextDiskette(EngineHost& host, const QString& optionsKey,
                               const QString& driveText, qint64 number)
{
    if (RegReadInteger(optionsKey, QStringLiteral("Next Diskette Play Sound"), 0) == 1)
        host.playSound(RegReadString(optionsKey, QStringLiteral("Next Diskette Sound"), QString()));
    if (RegReadInteger(optionsKey, QStringLiteral("Next Diskette Notify By"), 0) == 1)
        host.waitUntilActive();
    return host.askOkCancel(diskettePromptText(driveText, number)) == IDOK;
}

} // namespace pellam
