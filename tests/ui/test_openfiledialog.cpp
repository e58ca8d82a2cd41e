/*
 * Tests the file dialog wrapper in three ways: its conversion of filter strings, its prearranged
 * answers that avoid showing anything, and the real Qt dialog. Execute() blocks while the real
 * dialog is open, so the test schedules a callback beforehand that types a name and presses Open
 * from inside the dialog's event loop. Messages go to a presenter that records them in m_messages,
 * so a refusal can be checked without a message box waiting for a user.
 */
#include "host/MessageBoxes.h"
#include "ui/OpenFileDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace pellam;

namespace {

// Acts on the file dialog that the code under test is about to show modally.
void whenFileDialogShows(std::function<void(QFileDialog*)> act, int triesLeft = 200)
{
    // The first look comes as soon as the event loop runs, and later ones follow 10 ms apart. With
    // 200 retries the search ends after about two seconds. The callback is captured by value
    // because this function has returned by the time the timer fires.
    QTimer::singleShot(triesLeft == 200 ? 0 : 10, [act, triesLeft] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible())
            act(dialog);
        else if (triesLeft > 0)
            whenFileDialogShows(act, triesLeft - 1);
    });
}

} // namespace

class TestOpenFileDialog : public QObject
{
    Q_OBJECT

private:
    QStringList m_messages;

private slots:
    // Qt Test runs this before each data row as well, so messages of one row never reach the next.
    void init()
    {
        m_messages.clear();
        setMessagePresenter([this](MessageKind, const QString&, const QString& text, bool) {
            m_messages.append(text);
            return int(IDOK);
        });
    }

    void filterPairsBecomeQtNameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("description names its mask")
            << "Sound Files (*.WAV)|*.WAV" << QStringList{"Sound Files (*.WAV)"};
        // Masks are separated by semicolons in the pairs but by spaces in Qt's name filters.
        QTest::newRow("several masks named")
            << "Sound Files (*.WAV *.wav)|*.WAV;*.wav" << QStringList{"Sound Files (*.WAV *.wav)"};
        QTest::newRow("masks not named: appended")
            << "Sound Files|*.WAV;*.wav" << QStringList{"Sound Files (*.WAV *.wav)"};
        // Five parts make two pairs, and the fifth, Orphan, has no mask and is left out. All Files
        // does not name its mask, so it becomes "All Files (*.*)".
        QTest::newRow("several pairs, unpaired rest dropped")
            << "Sound Files (*.WAV)|*.WAV|All Files|*.*|Orphan"
            << QStringList{"Sound Files (*.WAV)", "All Files (*.*)"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void filterPairsBecomeQtNameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(OpenFileDialog::nameFilters(filter), expected);
    }

    void answeredInAdvanceOnce_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("full path")
            << "/usr/share/sounds/bell.wav" << true << "/usr/share/sounds/bell.wav";
        // The name is completed from the current directory, not from the InitialDir set in the
        // test.
        QTest::newRow("relative: made full")
            << "bell.wav" << true << QDir::current().absoluteFilePath("bell.wav");
        // An empty answer counts as a cancel and leaves the earlier FileName alone.
        QTest::newRow("empty: cancelled, name kept") << "" << false << "/old.wav";
    }
    void answeredInAdvanceOnce()
    {
        QFETCH(QString, answer);
        QFETCH(bool, picked);
        QFETCH(QString, fileName);
        OpenFileDialog dialog;
        dialog.Title = QStringLiteral("Select Sound File");
        dialog.InitialDir = QStringLiteral("/usr/share/sounds/");
        dialog.FileName = QStringLiteral("/old.wav");
        // The answer serves one Execute() call, after which none is pending.
        OpenFileDialog::answerNext(answer);
        QVERIFY(OpenFileDialog::answerPending());
        QCOMPARE(dialog.Execute(), picked);
        QVERIFY(!OpenFileDialog::answerPending());
        QCOMPARE(dialog.FileName, fileName);
        QCOMPARE(OpenFileDialog::lastShownTitle(), QStringLiteral("Select Sound File"));
        // The folder is recorded as it was given, with its trailing slash.
        QCOMPARE(OpenFileDialog::lastShownFolder(), QStringLiteral("/usr/share/sounds/"));
    }

    // The real dialog: any name in a folder that exists, the file need not;
    // a name in a missing folder is refused with a message and the dialog
    // stays open until the user cancels.
    void takesOnlyNamesInFoldersThatExist_data()
    {
        QTest::addColumn<QString>("typed"); // below the start folder
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("new file in an existing folder") << "new.wav" << true << "new.wav";
        // DefaultExt is added after a dot, in its own case: chime becomes chime.WAV.
        QTest::newRow("no extension: the default one") << "chime" << true << "chime.WAV";
        QTest::newRow("folder missing") << "missing/new.wav" << false << "";
    }
    void takesOnlyNamesInFoldersThatExist()
    {
        QFETCH(QString, typed);
        QFETCH(bool, picked);
        QFETCH(QString, fileName);
        QTemporaryDir dir;
        const QString start = dir.path() + QLatin1Char('/');
        OpenFileDialog dialog;
        dialog.Title = QStringLiteral("Select Sound File");
        dialog.Filter = QStringLiteral("Sound Files (*.WAV)|*.WAV");
        dialog.DefaultExt = QStringLiteral("WAV");
        dialog.InitialDir = start;

        QString title;
        QStringList filters;
        QString folder;
        bool stayedOpen = false;
        // The callback runs inside Execute() below, while the locals it captures by reference
        // still exist.
        whenFileDialogShows([&](QFileDialog* shown) {
            title = shown->windowTitle();
            filters = shown->nameFilters();
            folder = shown->directory().absolutePath();
            // These are the object names within Qt's own dialog; a native platform dialog would
            // have no such children.
            auto* edit = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = shown->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
            if (!edit || !open) {
                // Ends Execute(), so that the test fails in the comparisons and does not hang.
                shown->reject();
                return;
            }
            edit->setText(start + typed);
            open->click();
            // click() returns after the press has been handled, so a dialog still visible here has
            // refused the name. It must then be rejected, or Execute() would not return.
            stayedOpen = shown->isVisible();
            if (stayedOpen)
                shown->reject();
        });
        QCOMPARE(dialog.Execute(), picked);

        QCOMPARE(title, QStringLiteral("Select Sound File"));
        QCOMPARE(filters, QStringList{"Sound Files (*.WAV)"});
        // absolutePath() has no trailing slash, so this compares with dir.path() and not with
        // start.
        QCOMPARE(folder, dir.path());
        QCOMPARE(stayedOpen, !picked);
        QCOMPARE(dialog.FileName, fileName.isEmpty() ? QString() : start + fileName);
        if (picked) {
            QVERIFY(m_messages.isEmpty());
        } else {
            // Exactly one message is expected, and it names the missing folder without the file.
            QCOMPARE(m_messages,
                     QStringList{start + "missing\nThe folder does not exist. Check the path "
                                         "and try again."});
        }
    }
};

QTEST_MAIN(TestOpenFileDialog)
#include "test_openfiledialog.moc"
