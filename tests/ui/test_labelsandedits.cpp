/*
 * Checks the look and caption handling of the raised label, and the button inside the edit field.
 * The label tests read properties and a static text function without showing anything, while the
 * button test shows the edit and clicks it with simulated mouse events.
 */
#include "ui/ButtonEdit.h"
#include "ui/RaisedLabel.h"

#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace pellam;

class TestLabelsAndEdits : public QObject
{
    Q_OBJECT

private slots:
    void raisedLabelIsBoldNavy()
    {
        RaisedLabel label(QStringLiteral("Select Source File:"));
        QVERIFY(label.font().bold());
        QCOMPARE(label.font().pixelSize(), 16);
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0, 0, 128));
        // Plain text keeps markup in a caption from being interpreted.
        QCOMPARE(label.textFormat(), Qt::PlainText);
    }

    void raisedLabelShowsAmpersandsAsCaptions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        // Two ampersands show as one, and a single one marks the mnemonic and is not shown.
        QTest::newRow("doubled") << "To view && select diskette split files:"
                                 << "To view & select diskette split files:";
        QTest::newRow("single is a mnemonic") << "&Help"
                                              << "Help";
        QTest::newRow("none") << "Select Destination:"
                              << "Select Destination:";
    }
    void raisedLabelShowsAmpersandsAsCaptions()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        QCOMPARE(RaisedLabel::displayTextOf(caption), shown);
    }

    void browseButtonRaisesItsSignal()
    {
        ButtonEdit edit;
        edit.resize(200, 21);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QSignalSpy spy(&edit, &ButtonEdit::buttonClicked);
        auto* button = edit.findChild<QToolButton*>("Button");
        QVERIFY(button);
        // right() is the last pixel column, x + width - 1, so it must be below 200 for the button
        // to lie inside.
        QVERIFY(button->geometry().right() < edit.width());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        edit.setEnabled(false);
        QVERIFY(!button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        // Disabling the edit disables its button too, so the count stays at 1 from the first
        // click.
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_MAIN(TestLabelsAndEdits)
#include "test_labelsandedits.moc"
