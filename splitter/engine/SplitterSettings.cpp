/*
 * Writes the first-run values and answers questions about the segment size settings. isFirstRun()
 * tests for the program key that WriteDefaultSettings() creates, so it has to be asked before the
 * defaults are written. The size functions read the store at each call and follow a changed
 * setting at once.
 */
#include "splitter/engine/SplitterSettings.h"

#include "settings/NextDisketteOptions.h"
#include "settings/Registry.h"
#include "settings/SettingsStore.h"
#include "setformat/TextConv.h"

#include <QStringList>

using namespace pellam;

namespace kardel {

bool isFirstRun()
{
    return !RegKeyExists(keys::Program, false);
}

void WriteDefaultSettings(const WindowPlacement& p)
{
    // Every first-run value in one write of the store.
    SettingsStore::Batch batch;
    // Passing true creates the key, which makes isFirstRun() answer false from here on.
    RegKeyExists(keys::Program, true);
    RegWriteString(keys::ProgramInfo, QStringLiteral("Version"), QStringLiteral("2.00"));

    writeFirstRunPlacement(keys::WindowSettings, p);

    setDestinationMedia(Media::Diskettes);
    setSplitFinishedMessage(false);
    setSplitFinishedPlaySound(false);
    setSplitFinishedSound(QString());
    setDosNames(false);

    setSourceFolder(QString());
    setShowFileIcons(false);
    setSourceFilters({{QStringLiteral("All Files (*.*)"), QStringLiteral("*")},
                      {QStringLiteral("Zip Files (*.ZIP)"), QStringLiteral("ZIP")},
                      {QStringLiteral("EXE Files (*.EXE)"), QStringLiteral("EXE")}});

    setFloppyDrive(QString());
    setEraseDiskettes(false);
    setNextDisketteFlash(keys::FloppyOptions, false);
    setNextDiskettePlaySound(keys::FloppyOptions, false);
    setNextDisketteSound(keys::FloppyOptions, QString());
    setMinimizeWhileSplitting(Media::Diskettes, false);

    setDestinationFolder(QString());
    setDefaultSegmentSize(QStringLiteral("1440"));
    setCustomSegmentSize(64);
    setMinimizeWhileSplitting(Media::HardDrive, false);
}

qint32 customSizeLimitKb()
{
    return largeSegmentsAllowed() ? kLargeCustomSizeKb : kCustomSizeKb;
}

int customSizeDigits()
{
    // Digits of the two limits: 4194303 has seven, 1024 has four.
    return largeSegmentsAllowed() ? 7 : 4;
}

QString startSegmentSizeText()
{
    // The stored text is matched without regard to case. With "Custom" stored and a custom size of
    // 64 the result is "64"; a text that names no item ends at the first item.
    const QString stored = defaultSegmentSize();
    for (const QString& item : segmentSizeItems()) {
        if (item.compare(stored, Qt::CaseInsensitive) != 0)
            continue;
        if (item == QLatin1String("Custom"))
            return IntToText(customSegmentSize());
        return item;
    }
    return segmentSizeItems().first();
}

} // namespace kardel
