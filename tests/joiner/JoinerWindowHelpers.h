#pragma once

// Helpers of the joiner's window tests: recorded message boxes, a split set
// written by the splitter's engine, and the settings the window reads.

#include "JoinerSettings.h"
#include "MessageBoxes.h"
#include "Registry.h"
#include "ScriptedHost.h"
#include "SplitPlan.h"
#include "SplitToFolder.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <functional>

// Answers every message box without showing it and records its text. A box
// asking a question gets `answer(kind, text)`, OK/Yes when none is set.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        pellam::setProductName(QStringLiteral("Tovrin"));
        pellam::setMessagePresenter(
            [this](pellam::MessageKind kind, const QString& title, const QString& text, bool) {
                titles.append(title);
                texts.append(text);
                if (answer)
                    return answer(kind, text);
                return kind == pellam::MessageKind::YesNo ? int(pellam::IDYES) : int(pellam::IDOK);
            });
    }
    ~MessageRecorder() { pellam::setMessagePresenter({}); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    QStringList titles;
    QStringList texts;
    std::function<int(pellam::MessageKind, const QString&)> answer;
};

// Splits `bytes` as the file `sourceName` into `folder` (on a drive of the
// table) at `kilobytes` per segment with the splitter's own engine, and
// removes the source again. Returns the info file's path.
inline QString splitIntoFolder(const QString& folder, const QString& sourceName,
                               const QByteArray& bytes, qint64 kilobytes)
{
    QDir().mkpath(folder);
    const QString source = folder + QStringLiteral("/../") + sourceName;
    testfiles::write(source, bytes);
    kardel::SplitRequest r;
    r.sourcePath = QFileInfo(source).absoluteFilePath();
    r.sourceSize = bytes.size();
    r.segmentSizeText = QString::number(kilobytes);
    r.plannedCountText =
        QString::number(kardel::plan::segmentCountAtChoice(bytes.size(), kilobytes * 1024));
    r.destFolder = folder;
    ScriptedHost host;
    const kardel::Outcome outcome = kardel::splitToHardDrive(host, r);
    QFile::remove(source);
    if (outcome != kardel::Outcome::Completed)
        return QString();
    const QString base = sourceName.left(sourceName.lastIndexOf(QLatin1Char('.')));
    const QStringList infos = QDir(folder).entryList(
        {base + QStringLiteral(".kdl"), base + QStringLiteral(".KDL")}, QDir::Files);
    return infos.isEmpty() ? QString() : folder + QLatin1Char('/') + infos.first();
}

inline void setGeneral(const QString& name, const QString& text)
{
    pellam::RegWriteString(tovrin::keys::GeneralOptions, name, text);
}

inline void setGeneral(const QString& name, int value)
{
    pellam::RegWriteInteger(tovrin::keys::GeneralOptions, name, value);
}

inline int windowSetting(const QString& name)
{
    return pellam::RegReadInteger(tovrin::keys::WindowSettings, name, -12345);
}
