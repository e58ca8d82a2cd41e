#pragma once

// Helpers of the joiner's window tests: recorded message boxes, a split set
// written by the splitter's engine, and the settings the window reads.

#include "joiner/engine/JoinerSettings.h"
#include "host/MessageBoxes.h"
#include "settings/Registry.h"
#include "SplitIntoFolder.h"

#include <QComboBox>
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

// The texts of a combo box's entries, in order.
inline QStringList entries(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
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
