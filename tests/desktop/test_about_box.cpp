// The About box of both programs: its title, product name, the build's
// version (the same the program prints for --version), the maker and the
// contact lines, and OK. With PELLAM_SCREENSHOT_DIR set, each box is saved
// there as a picture for a look by eye.

#include "ui/Pictures.h"
#include "ui/TFrmAbout.h"
#include "Version.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace pellam;

// The texts are read from a box that has not been shown; a window appears only for the pictures
// and for the click on OK.
class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    void showsProductAndVersion_data();
    void showsProductAndVersion();
    void productNameIsPlainText();
    void okCloses();
};

void TestAboutBox::showsProductAndVersion_data()
{
    // The picture column serves twice: it selects the icon given to the box and names the saved
    // screenshot, so the two rows don't write to the same file as long as their picture names
    // differ.
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("program");
    QTest::newRow("kardel") << QStringLiteral("Kardel") << QString::fromLatin1(Pictures::Kardel)
                            << QStringLiteral(KARDEL_PATH);
    QTest::newRow("tovrin") << QStringLiteral("Tovrin") << QString::fromLatin1(Pictures::Tovrin)
                            << QStringLiteral(TOVRIN_PATH);
}

void TestAboutBox::showsProductAndVersion()
{
    QFETCH(QString, product);
    QFETCH(QString, picture);
    QFETCH(QString, program);

    TFrmAbout about(product, Pictures::icon(picture));
    QCOMPARE(about.windowTitle(), QStringLiteral("About ") + product);
    QVERIFY(about.isModal());

    auto* name = about.findChild<QLabel*>(QStringLiteral("LblProduct"));
    auto* version = about.findChild<QLabel*>(QStringLiteral("LblVersion"));
    auto* maker = about.findChild<QLabel*>(QStringLiteral("LblMaker"));
    auto* image = about.findChild<QLabel*>(QStringLiteral("ImgProgram"));
    // The labels are found by object name, so renaming one in the dialog makes findChild return
    // null. This check ends the test before any of the pointers is used.
    QVERIFY(name && version && maker && image);
    QCOMPARE(name->text(), product);
    QCOMPARE(version->text(), QStringLiteral("Version ") + QString::fromUtf8(kVersion));
    QCOMPARE(maker->text(), QStringLiteral("Pellam Software"));
    QVERIFY(!image->pixmap().isNull());
    // The message passed along is the object name, so a failure tells which contact label is
    // missing or empty. The null test comes first to keep text() from being called on a missing
    // label.
    for (const char* contact : {"LblWeb", "LblEmail", "LblPhone"}) {
        auto* label = about.findChild<QLabel*>(QLatin1String(contact));
        QVERIFY2(label && !label->text().isEmpty(), contact);
    }
    QVERIFY(about.findChild<QLabel*>(QStringLiteral("LblWeb"))->text().contains("pellam.example"));
    QVERIFY(
        about.findChild<QLabel*>(QStringLiteral("LblEmail"))->text().contains("@pellam.example"));

    // The program's own --version names the same version.
    QProcess process;
    process.start(program, {QStringLiteral("--version")});
    // False covers both a program that could not be started and one still running after 30
    // seconds; errorString() tells them apart.
    QVERIFY2(process.waitForFinished(30000), qPrintable(process.errorString()));
    // The exit status is checked first because an exit code means nothing after a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // The first line names program and version; copyright and licence lines follow.
    const QString printed = QString::fromLocal8Bit(process.readAllStandardOutput())
                                .section(QLatin1Char('\n'), 0, 0)
                                .trimmed();
    // The blank after the name makes it match as a whole word.
    QVERIFY2(printed.startsWith(product + QLatin1Char(' ')), qPrintable(printed));
    // Section -1 is the last word of the line, so "Kardel 1.2" would give "1.2". The version must
    // therefore stay the last word of the first line.
    QCOMPARE(QStringLiteral("Version ") + printed.section(QLatin1Char(' '), -1), version->text());

    const QString folder = qEnvironmentVariable("PELLAM_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QDir().mkpath(folder);
        QVERIFY(about.grab().save(folder + QStringLiteral("/about-%1.png").arg(picture)));
    }
}

void TestAboutBox::productNameIsPlainText()
{
    const QString markup = QStringLiteral("<b>Bold</b> &amp;");
    TFrmAbout about(markup, QIcon());
    auto* name = about.findChild<QLabel*>(QStringLiteral("LblProduct"));
    // The format is what matters here: QLabel::text() returns the string as it was set even when
    // the label would draw it as rich text.
    QCOMPARE(name->textFormat(), Qt::PlainText);
    QCOMPARE(name->text(), markup);
    QCOMPARE(about.windowTitle(), QStringLiteral("About ") + markup);
}

void TestAboutBox::okCloses()
{
    TFrmAbout about(QStringLiteral("Kardel"), Pictures::icon(QLatin1String(Pictures::Kardel)));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto* ok = about.findChild<QPushButton*>(QStringLiteral("BtnOk"));
    QVERIFY(ok);
    // As the default button, OK also answers the Enter key.
    QVERIFY(ok->isDefault());
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!about.isVisible());
    // A cancelled dialog is hidden too, so only the result shows that OK accepted it.
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestAboutBox)
#include "test_about_box.moc"
