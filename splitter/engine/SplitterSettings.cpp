#include "SplitterSettings.h"

#include "Registry.h"
#include "TextConv.h"

#include <QStringList>

using namespace pellam;

namespace kardel {

bool isFirstRun()
{
    return !RegKeyExists(keys::Program, false);
}

void WriteDefaultSettings(const WindowPlacement& p)
{
    RegKeyExists(keys::Program, true);
    RegWriteString(keys::ProgramInfo, QStringLiteral("Version"), QStringLiteral("2.00"));

    writeFirstRunPlacement(keys::WindowSettings, p);

    RegWriteInteger(keys::GeneralOptions, QStringLiteral("Destination Media"), 0);
    RegWriteInteger(keys::GeneralOptions, QStringLiteral("Split Finished Notify By"), 0);
    RegWriteInteger(keys::GeneralOptions, QStringLiteral("Split Finished Play Sound"), 0);
    RegWriteString(keys::GeneralOptions, QStringLiteral("Split Finished Sound"), QString());
    RegWriteInteger(keys::GeneralOptions, QStringLiteral("Split files in 8.3 format"), 0);

    RegWriteString(keys::SourceFileOptions, QStringLiteral("Source Folder"), QString());
    RegWriteInteger(keys::SourceFileOptions, QStringLiteral("Show File Icons"), 0);
    RegWriteInteger(keys::SourceFileOptions, QStringLiteral("Filter Count"), 3);
    RegWriteString(keys::SourceFileOptions, QStringLiteral("Filter1 Type"),
                   QStringLiteral("All Files (*.*)"));
    RegWriteString(keys::SourceFileOptions, QStringLiteral("Filter1 Extension"),
                   QStringLiteral("*"));
    RegWriteString(keys::SourceFileOptions, QStringLiteral("Filter2 Type"),
                   QStringLiteral("Zip Files (*.ZIP)"));
    RegWriteString(keys::SourceFileOptions, QStringLiteral("Filter2 Extension"),
                   QStringLiteral("ZIP"));
    RegWriteString(keys::SourceFileOptions, QStringLiteral("Filter3 Type"),
                   QStringLiteral("EXE Files (*.EXE)"));
    RegWriteString(keys::SourceFileOptions, QStringLiteral("Filter3 Extension"),
                   QStringLiteral("EXE"));

    RegWriteString(keys::FloppyOptions, QStringLiteral("Floppy Drive"), QString());
    RegWriteInteger(keys::FloppyOptions, QStringLiteral("Erase Diskettes"), 0);
    RegWriteInteger(keys::FloppyOptions, QStringLiteral("Next Diskette Notify By"), 0);
    RegWriteInteger(keys::FloppyOptions, QStringLiteral("Next Diskette Play Sound"), 0);
    RegWriteString(keys::FloppyOptions, QStringLiteral("Next Diskette Sound"), QString());
    RegWriteInteger(keys::FloppyOptions, QStringLiteral("Minimize While Splitting"), 0);

    RegWriteString(keys::HardDriveOptions, QStringLiteral("Destination Folder"), QString());
    RegWriteString(keys::HardDriveOptions, QStringLiteral("Default Segment Size"),
                   QStringLiteral("1440"));
    RegWriteInteger(keys::HardDriveOptions, QStringLiteral("Custom Segment Size"), 64);
    RegWriteInteger(keys::HardDriveOptions, QStringLiteral("Minimize While Splitting"), 0);
}

bool largeSegmentsAllowed()
{
    return RegReadInteger(keys::HardDriveOptions, AllowLargeSegments, 0) == 1;
}

qint32 customSizeLimitKb()
{
    return largeSegmentsAllowed() ? kLargeCustomSizeKb : kCustomSizeKb;
}

int customSizeDigits()
{
    return largeSegmentsAllowed() ? 7 : 4;
}

FlushPolicy windowFlushPolicy()
{
    return RegReadInteger(keys::GeneralOptions, FlushEachSegment, 0) == 1 ? FlushPolicy::Segment
                                                                          : FlushPolicy::Block;
}

bool recordDigests()
{
    return RegReadInteger(keys::GeneralOptions, RecordDigests, 0) == 1;
}

QString startSegmentSizeText()
{
    const QString stored = RegReadString(keys::HardDriveOptions,
                                         QStringLiteral("Default Segment Size"),
                                         QStringLiteral("1440"));
    for (const QString& item : segmentSizeItems()) {
        if (item.compare(stored, Qt::CaseInsensitive) != 0)
            continue;
        if (item == QLatin1String("Custom"))
            return IntToText(RegReadInteger(keys::HardDriveOptions,
                                            QStringLiteral("Custom Segment Size"), 64));
        return item;
    }
    return segmentSizeItems().first();
}

} // namespace kardel
