/*
 * Asks for a file name, either through a modal QFileDialog or from an answer set beforehand.
 * execute() first stores a copy of its settings for lastAsked(), whichever way the answer comes.
 */
#include "FileOpenDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace kardel {

namespace {

std::optional<QString>& nextFileName()
{
    static std::optional<QString> name;
    return name;
}

FileOpenDialog& lastDialog()
{
    static FileOpenDialog dialog;
    return dialog;
}

} // namespace

void FileOpenDialog::setNextFileName(const QString& name)
{
    nextFileName() = name;
}

const FileOpenDialog& FileOpenDialog::lastAsked()
{
    return lastDialog();
}

QString FileOpenDialog::execute(QWidget* parent) const
{
    lastDialog() = *this;
    if (nextFileName()) {
        // Copied before the reset, which destroys the stored name; the next call shows the dialog
        // again.
        const QString answer = *nextFileName();
        nextFileName().reset();
        return answer;
    }
    QFileDialog dialog(parent, title, startFolder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Any name in a folder that exists: the file need not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return QString();
    const QFileInfo file(chosen.first());
    // A name typed with a missing folder gives the same empty result as a cancelled dialog.
    if (!file.absoluteDir().exists())
        return QString();
    return file.absoluteFilePath();
}

} // namespace kardel
