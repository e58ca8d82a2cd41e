#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace pellam {

// A file-open dialog that is set up first and then run, as the options
// dialogs' sound pickers use it. The filter is given as pairs of a
// description and a mask, separated by "|" ("Sound Files (*.WAV)|*.WAV"); a
// mask may list several patterns separated by ";". The user may name a file
// that does not exist, but only in a folder that exists: a name in a missing
// folder is refused with a message and the dialog stays open. Execute()
// returns true when the user picked a file; FileName is then its full path.
// FileName is also the file the dialog offers when it opens.
//
// Tests answer the next Execute() in advance: the answer is taken once,
// nothing is shown, and an empty answer stands for Cancel.
class OpenFileDialog : public QObject
{
    Q_OBJECT

public:
    explicit OpenFileDialog(QWidget* parent = nullptr);

    QString Title;
    QString Filter;
    QString DefaultExt;
    QString InitialDir;
    QString FileName;

    bool Execute();

    // The Qt form of a "description|mask|..." filter, one entry per pair.
    static QStringList nameFilters(const QString& filter);

    // Tests: the file the next Execute() returns ("" = Cancel).
    static void answerNext(const QString& fileName);
    // Tests: whether an answer is still waiting; the folder and title that
    // the last Execute() showed or would have shown.
    static bool answerPending();
    static QString lastShownFolder();
    static QString lastShownTitle();

private:
    QWidget* m_parent;
};

} // namespace pellam
