/*
 * Checks that an injected size replaces that of the primary screen until it is cleared with an
 * empty optional.
 */
#include "ui/ScreenSize.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

using namespace pellam;

class TestScreenSize : public QObject
{
    Q_OBJECT

private slots:
    void injectedSizeReplacesThePrimaryScreenUntilCleared()
    {
        const QSize real = QGuiApplication::primaryScreen()->size();
        QVERIFY(!real.isEmpty());
        QCOMPARE(ScreenSize::current(), real);

        // Differs from the real size by 1 and 2, so an ignored injection shows in either
        // dimension.
        const QSize other(real.width() + 1, real.height() + 2);
        ScreenSize::inject(other);
        QCOMPARE(ScreenSize::current(), other);

        ScreenSize::inject(std::nullopt);
        QCOMPARE(ScreenSize::current(), real);
    }
};

QTEST_MAIN(TestScreenSize)
#include "test_screensize.moc"
