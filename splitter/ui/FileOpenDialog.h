#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace kardel {

// An open-file dialog with its settings: title, filter ("Sound Files
// (*.WAV)"), default extension and start folder. It accepts any file name
// in a folder that exists; the file itself need not exist.
//
// Tests answer it in advance: setNextFileName() makes the next execute()
// return that name (an empty name: the user cancelled) without showing
// anything, once. The settings of the last dialog asked for are kept for
// tests to check.
class FileOpenDialog
{
public:
    QString title;
    QString filter;
    QString defaultSuffix;
    QString startFolder;

    // Shows the dialog modally; the chosen file's full path, or an empty
    // text when the user cancelled.
    QString execute(QWidget* parent) const;

    static void setNextFileName(const QString& name);
    static const FileOpenDialog& lastAsked();
};

} // namespace kardel
