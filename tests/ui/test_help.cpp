#include "ContextHelp.h"
#include "HelpWindow.h"
#include "MessageBoxes.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QWhatsThis>
#include <QtTest>

using namespace pellam;

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void contentsComeFromTheProgramsFile()
    {
        setProductName(QStringLiteral("Tovrin"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tovrin.html"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<h1>Joining files</h1><p>Insert the last diskette first.</p>");
        file.close();

        HelpWindow help(path);
        help.showContents();
        QVERIFY(help.isVisible());
        QCOMPARE(help.windowTitle(), QStringLiteral("Tovrin Help"));
        QVERIFY(help.browser()->toPlainText().contains(QStringLiteral("Insert the last diskette")));
    }

    void missingFileIsSaid()
    {
        HelpWindow help(QStringLiteral("/nonexistent/<b>help</b>.html"));
        help.showContents();
        const QString text = help.browser()->toPlainText();
        QVERIFY(text.contains(QStringLiteral("could not be read")));
        QVERIFY(text.contains(QStringLiteral("<b>help</b>")));
    }

    void controlsShowTheTopicOfTheirNumber()
    {
        ContextHelp help({{2001, QStringLiteral("Where split files go.")},
                          {2004, QStringLiteral("Plays a sound.")}});
        QWidget dialog;
        auto* group = new QGroupBox(&dialog);
        auto* option = new QRadioButton(group);
        auto* check = new QRadioButton(&dialog);
        auto* plain = new QRadioButton(&dialog);
        help.assign(group, 2001);
        help.assign(check, 2004);
        QCOMPARE(check->whatsThis(), QStringLiteral("Plays a sound."));
        QCOMPARE(ContextHelp::numberOf(check), 2004);
        QCOMPARE(ContextHelp::numberOf(option), 2001); // from the enclosing group
        QCOMPARE(ContextHelp::numberOf(plain), 0);
        // What's This goes up to the group for the radio button.
        QHelpEvent query(QEvent::QueryWhatsThis, QPoint(1, 1), QPoint(1, 1));
        QCoreApplication::sendEvent(option, &query);
        QVERIFY(query.isAccepted());
    }
};

QTEST_MAIN(TestHelp)
#include "test_help.moc"
