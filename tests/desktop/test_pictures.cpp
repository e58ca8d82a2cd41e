// The programs' pictures: every SVG is valid, every name the windows use
// resolves, and the pictures render sharp at a device pixel ratio of 2.
// With PELLAM_SCREENSHOT_DIR set, a contact sheet of all pictures is saved
// there for a look by eye.

#include "ui/Pictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

using namespace pellam;

namespace {

// True when some pixel of the image is not fully transparent.
bool hasInk(const QImage& image)
{
    // Gives each pixel an alpha value to read. An image without an alpha channel becomes fully
    // opaque and therefore counts as having ink.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(argb.pixel(x, y)) != 0)
                return true;
        }
    }
    // Also the answer for a null image, whose width and height are 0.
    return false;
}

} // namespace

// Follows a picture from its name through its resource path to the icon and the drawn pixmap, and
// checks that unknown names yield an empty result at each of these steps.
class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void everySvgIsValid();
    void namedPictureResolves_data();
    void namedPictureResolves();
    void toolBarsInButtonOrder();
    void unknownNameResolvesToNothing_data();
    void unknownNameResolvesToNothing();
    void contactSheet();
};

void TestPictures::everySvgIsValid()
{
    const QStringList names = Pictures::names();
    // Matches the 16 names listed in namedPictureResolves_data(). Without a lower bound, an empty
    // list would pass because the loop has nothing to check.
    QVERIFY(names.size() >= 16);
    for (const QString& name : names) {
        QSvgRenderer renderer(Pictures::path(name));
        QVERIFY2(renderer.isValid(), qPrintable(name));
        // A picture without a view box area has no dimensions from which to scale its drawing.
        QVERIFY2(!renderer.viewBoxF().isEmpty(), qPrintable(name));
    }
}

void TestPictures::namedPictureResolves_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name :
         {Pictures::Split, Pictures::Join, Pictures::Options, Pictures::Help, Pictures::Exit,
          Pictures::DosSplit, Pictures::ShowIcons, Pictures::Diskette35HD, Pictures::Diskette35DD,
          Pictures::Diskette525HD, Pictures::Diskette525DD, Pictures::Folder, Pictures::Sound,
          Pictures::Kardel, Pictures::Tovrin, Pictures::InfoFile})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestPictures::namedPictureResolves()
{
    QFETCH(QString, name);
    // Ties the constant to the list of names, so everySvgIsValid() covers this picture too.
    QVERIFY(Pictures::names().contains(name));
    QCOMPARE(Pictures::path(name), QStringLiteral(":/pictures/%1.svg").arg(name));

    const QIcon icon = Pictures::icon(name);
    QVERIFY(!icon.isNull());
    // Drawn for the pixel ratio, not scaled up from a small bitmap.
    const QPixmap fromIcon = icon.pixmap(QSize(32, 32), 2.0);
    // 32 logical pixels at a ratio of 2 make 64 device pixels in each direction.
    QCOMPARE(fromIcon.size(), QSize(64, 64));
    // The right size alone could still be a blank picture.
    QVERIFY(hasInk(fromIcon.toImage()));

    const QPixmap drawn = Pictures::pixmap(name, QSize(32, 32), 2.0);
    QCOMPARE(drawn.size(), QSize(64, 64));
    QCOMPARE(drawn.devicePixelRatio(), 2.0);
    // The 64 device pixels divided by the ratio give 32 again, so the picture takes its intended
    // space in a window.
    QCOMPARE(drawn.deviceIndependentSize(), QSizeF(32, 32));
    QVERIFY(hasInk(drawn.toImage()));
}

void TestPictures::toolBarsInButtonOrder()
{
    // List comparison includes the order. The extra parentheses keep the commas inside the braces
    // from splitting the macro's arguments.
    QCOMPARE(Pictures::splitterToolBar(),
             (QStringList{"split", "options", "help", "exit", "dos-split", "show-icons"}));
    QCOMPARE(Pictures::joinerToolBar(), (QStringList{"join", "options", "help", "exit"}));
}

void TestPictures::unknownNameResolvesToNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("unknown") << QStringLiteral("scissors");
    // Names go without the suffix, which path() adds itself.
    QTest::newRow("with suffix") << QStringLiteral("split.svg");
    // A name must not lead out of the pictures folder by way of "..".
    QTest::newRow("other folder") << QStringLiteral("../help/kardel/topics");
}

void TestPictures::unknownNameResolvesToNothing()
{
    QFETCH(QString, name);
    QVERIFY(Pictures::path(name).isEmpty());
    QVERIFY(Pictures::icon(name).isNull());
    QVERIFY(Pictures::pixmap(name, QSize(16, 16)).isNull());
}

void TestPictures::contactSheet()
{
    // An unset and an empty variable are treated alike: no sheet is drawn.
    const QString folder = qEnvironmentVariable("PELLAM_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("PELLAM_SCREENSHOT_DIR is not set");
    const QStringList names = Pictures::names();
    const QList<int> sizes = {16, 22, 32, 48, 128};
    // The largest picture, 128 pixels, leaves a margin of 11 at each side of a cell and 6 above
    // and below.
    const int cell = 150, label = 130, rowHeight = 140;
    // With five sizes the sheet is 130 + 5 * 150 = 880 pixels wide; 16 names would make it 2240
    // high.
    QImage sheet(label + cell * sizes.size(), rowHeight * names.size(), QImage::Format_RGB32);
    // A new QImage holds uninitialized pixels, so the background has to be painted first.
    sheet.fill(QColor(0xf0, 0xf0, 0xf0));
    QPainter painter(&sheet);
    for (int row = 0; row < names.size(); ++row) {
        const int top = row * rowHeight;
        painter.drawText(QRect(8, top, label, rowHeight), Qt::AlignVCenter, names.at(row));
        for (int i = 0; i < sizes.size(); ++i) {
            const int size = sizes.at(i);
            const QPixmap pixmap = Pictures::icon(names.at(row)).pixmap(QSize(size, size), 1.0);
            // Centres the picture in its cell: size 16 in the first column starts at x = 130 +
            // (150 - 16) / 2 = 197 and 62 below the row's top.
            painter.drawPixmap(label + i * cell + (cell - size) / 2, top + (rowHeight - size) / 2,
                               pixmap);
        }
    }
    // Finishes painting before the image is saved.
    painter.end();
    // save() does not create missing folders.
    QDir().mkpath(folder);
    QVERIFY(sheet.save(folder + QStringLiteral("/pictures.png")));
}

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
