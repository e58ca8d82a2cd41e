/*
 * Runs a modal file-open dialog from fields the caller fills in beforehand and writes the chosen
 * full path back to FileName. Each run first records its folder and title, then either takes a
 * queued answer without opening anything or shows a QFileDialog subclass that checks the folder of
 * the typed name. The queued answer and both records are function-local statics shared by every
 * instance, so an answer goes to whichever Execute() runs next.
 */
#include "ui/OpenFileDialog.h"

#include "host/MessageBoxes.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <optional>

namespace pellam {

namespace {

std::optional<QString>& nextAnswer()
{
    static std::optional<QString> answer;
    return answer;
}

QString& shownFolder()
{
    static QString folder;
    return folder;
}

QString& shownTitle()
{
    static QString title;
    return title;
}

// The open dialog that takes a file that does not exist yet, but refuses a
// name in a folder that does not exist.
class PathMustExistDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo info(files.first());
            // A name that is itself a folder passes this check, because in AnyFile mode the base
            // accept() enters the folder instead of returning it.
            if (!info.isDir() && !info.absoluteDir().exists()) {
                ShowError(info.absolutePath() +
                          QStringLiteral("\nThe folder does not exist. Check the path and "
                                         "try again."));
                // Without the base accept() the dialog's event loop goes on, so the user can
                // correct the name.
                return;
            }
        }
        QFileDialog::accept();
    }
};

} // namespace

OpenFileDialog::OpenFileDialog(QWidget* parent) : QObject(parent), m_parent(parent) {}

QStringList OpenFileDialog::nameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Takes two parts at a time; a last description without a mask is dropped. "Waves|*.wav;*.snd"
    // gives "Waves (*.wav *.snd)", while "Sound Files (*.WAV)|*.WAV" already ends in its mask and
    // stays as it is.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        const QString masks =
            parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // Qt reads the masks from the last parentheses of an entry.
        if (description.endsWith(QLatin1Char(')')) &&
            description.contains(QLatin1Char('(') + masks + QLatin1Char(')')))
            result.append(description);
        else
            result.append(description + QStringLiteral(" (") + masks + QLatin1Char(')'));
    }
    return result;
}

bool OpenFileDialog::Execute()
{
    shownFolder() = InitialDir;
    shownTitle() = Title;
    if (nextAnswer()) {
        // Copied before the reset, which destroys the stored string.
        const QString answer = *nextAnswer();
        nextAnswer().reset();
        if (answer.isEmpty())
            return false;
        FileName = QFileInfo(answer).absoluteFilePath();
        return true;
    }

    PathMustExistDialog dialog(m_parent, Title, InitialDir);
    // Qt's own dialog: the folder check above needs its accept().
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters(Filter));
    dialog.setDefaultSuffix(DefaultExt);
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    // On Cancel FileName keeps the value it had before the call.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
    return true;
}

void OpenFileDialog::answerNext(const QString& fileName)
{
    nextAnswer() = fileName;
}

bool OpenFileDialog::answerPending()
{
    return nextAnswer().has_value();
}

QString OpenFileDialog::lastShownFolder()
{
    return shownFolder();
}

QString OpenFileDialog::lastShownTitle()
{
    return shownTitle();
}

} // namespace pellam
