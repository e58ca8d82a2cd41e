#pragma once

#include "host/EngineHost.h"
#include "host/MessageBoxes.h"
#include "settings/NextDisketteOptions.h"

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
// when the options under `optionsKey` play one, the wait for the main window
// to be active when they flash it, then the OK/Cancel prompt. Each value is
// read afresh. True when the user chose OK.
inline bool askForNextDiskette(EngineHost& host, const QString& optionsKey,
                               const QString& driveText, qint64 number)
{
    if (nextDiskettePlaySound(optionsKey))
        host.playSound(nextDisketteSound(optionsKey));
    if (nextDisketteFlash(optionsKey))
        host.waitUntilActive();
    return host.askOkCancel(diskettePromptText(driveText, number)) == IDOK;
}

} // namespace pellam
