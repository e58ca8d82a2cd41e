// How the splitter's main window and options dialog look at their design
// size: every caption fits its control and every control lies inside its
// parent, with a file planned. With KARDEL_SCREENSHOT_DIR set, pictures of
// both are saved there for a person to look at.

#include "FileListBox.h"
#include "FolderListBox.h"
#include "IsolatedSettings.h"
#include "ScreenSize.h"
#include "SplitterSettings.h"
#include "TDlgOptions.h"
#include "TFrmMain.h"
#include "TempDriveTable.h"
#include "TestFiles.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QtTest>

using namespace pellam;
using namespace kardel;

namespace {

// The problems of a form: captions cut off, controls outside their parent.
QStringList problemsOf(QWidget* form)
{
    QStringList problems;
    const QList<QWidget*> all = form->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (w->isWindow() || !w->parentWidget() || w->objectName().isEmpty() ||
            w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Only what can be seen on its page.
        if (!w->isVisibleTo(form))
            continue;
        const QRect inside = w->parentWidget()->rect();
        if (!inside.contains(w->geometry()))
            problems << w->objectName() + QStringLiteral(" lies outside ") +
                            w->parentWidget()->objectName();
        // Labels, check boxes and radio buttons need their whole size hint;
        // a push button its caption and a margin on each side. Tool buttons
        // show pictures only.
        int needed = 0;
        if (auto* push = qobject_cast<QPushButton*>(w))
            needed =
                push->fontMetrics().horizontalAdvance(push->text().remove(QLatin1Char('&'))) + 8;
        else if (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) ||
                 qobject_cast<QRadioButton*>(w))
            needed = w->sizeHint().width();
        if (needed > w->width())
            problems
                << w->objectName() +
                       QStringLiteral(" is cut off: %1 of %2 pixels").arg(w->width()).arg(needed);
        if (auto* group = qobject_cast<QGroupBox*>(w)) {
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            option.lineWidth = 1;
            const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                               QStyle::SC_GroupBoxLabel, group);
            if (title.right() >= group->width())
                problems << w->objectName() + QStringLiteral(" title is cut off");
        }
    }
    return problems;
}

void saveScreenshot(QWidget* form, const QString& name)
{
    const QString folder = qEnvironmentVariable("KARDEL_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        form->grab().save(folder + QLatin1Char('/') + name);
}

} // namespace

class TestWindowLook : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowFitsItsCaptions_data()
    {
        QTest::addColumn<bool>("hardDrivePage");
        QTest::newRow("floppy diskette page") << false;
        QTest::newRow("hard drive page") << true;
    }
    void mainWindowFitsItsCaptions()
    {
        QFETCH(bool, hardDrivePage);
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add(QLatin1Char('a'), DriveRemovable);
        const QString c = drives.add(QLatin1Char('c'), DriveFixed, QStringLiteral("system"));
        drives.add(QLatin1Char('e'), DriveFixed, QStringLiteral("data"));
        TempDriveTable::makeFolder(c + "/Documents/Letters");
        TempDriveTable::makeFolder(c + "/Projects");
        QVERIFY(testfiles::write(c + "/Documents/Annual Report 1998.zip",
                                 testfiles::pattern(3 * 1048576 + 4000)));
        QVERIFY(testfiles::write(c + "/Documents/budget.xls", testfiles::pattern(5000)));
        QVERIFY(testfiles::write(c + "/Documents/setup.exe", testfiles::pattern(90000)));
        ScreenSize::inject(QSize(1280, 800));

        TFrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.SelectSourceFile(c + "/Documents/Annual Report 1998.zip");
        QCOMPARE(window.TxtFileName->text(), QStringLiteral("Annual Report 1998.zip"));
        if (hardDrivePage) {
            window.PageDest->setCurrentWidget(window.TabDestHD);
            QVERIFY(window.DirListDest->setDirectory(c + "/Projects"));
        }
        QCoreApplication::processEvents();
        saveScreenshot(&window, hardDrivePage ? QStringLiteral("kardel-hard-drive.png")
                                              : QStringLiteral("kardel-diskettes.png"));
        ScreenSize::inject(std::nullopt);
        const QStringList problems = problemsOf(&window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    void optionsDialogFitsItsCaptions_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("General") << 0;
        QTest::newRow("Source File") << 1;
        QTest::newRow("Floppy Diskette Split") << 2;
        QTest::newRow("Hard Drive Split") << 3;
    }
    void optionsDialogFitsItsCaptions()
    {
        QFETCH(int, page);
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add(QLatin1Char('a'), DriveRemovable);
        drives.add(QLatin1Char('c'), DriveFixed, QStringLiteral("system"));
        WriteDefaultSettings(WindowPlacement{});
        TDlgOptions dlg;
        dlg.PgeOptions->setCurrentIndex(page);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        saveScreenshot(&dlg, QStringLiteral("kardel-options-%1.png").arg(page));
        const QStringList problems = problemsOf(&dlg);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestWindowLook)
#include "test_window_look.moc"
