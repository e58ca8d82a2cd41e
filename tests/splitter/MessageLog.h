#pragma once

#include "host/MessageBoxes.h"

#include <QList>
#include <QStringList>

#include <functional>

// Answers the program's message boxes for a test: records each box's text
// and answers from a queue (OK / Yes when the queue is empty). `onBox` runs
// inside the box, before it is answered: the test plays the user there.
class MessageLog
{
public:
    MessageLog()
    {
        pellam::setMessagePresenter(
            [this](pellam::MessageKind kind, const QString&, const QString& text, bool) {
                kinds.append(kind);
                texts.append(text);
                if (onBox)
                    onBox(text);
                if (!answers.isEmpty())
                    return answers.takeFirst();
                return kind == pellam::MessageKind::YesNo ? int(pellam::IDYES) : int(pellam::IDOK);
            });
    }
    ~MessageLog() { pellam::setMessagePresenter(nullptr); }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    QStringList texts;
    QList<pellam::MessageKind> kinds;
    QList<int> answers;
    std::function<void(const QString&)> onBox;
};
