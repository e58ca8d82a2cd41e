// Saves what an X display shows, cut to the part that differs from the
// screen's background, as a PNG file. Used by scripts/screenshots.sh under
// Xvfb, where a window without a window manager is the only thing drawn.
//
//   grab_screen OUTPUT.png [TIMEOUT_SECONDS]
//
// Waits until two grabs in a row show the same non-empty picture, so that a
// window still laying itself out is not caught half drawn.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdio>

namespace {

// The smallest rectangle holding every pixel whose colour differs from the
// top-left one.
QRect drawnArea(const QImage& image)
{
    const QRgb background = image.pixel(0, 0);
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == background)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: grab_screen OUTPUT.png [TIMEOUT_SECONDS]\n");
        return 2;
    }
    const int timeoutMs = args.size() > 2 ? args.at(2).toInt() * 1000 : 20000;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "grab_screen: no screen\n");
        return 1;
    }
    QImage previous;
    for (int waited = 0; waited <= timeoutMs; waited += 500) {
        const QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        const QRect area = drawnArea(shot);
        if (area.isValid()) {
            const QImage cut = shot.copy(area);
            if (cut == previous) {
                if (!cut.save(args.at(1), "PNG")) {
                    std::fprintf(stderr, "grab_screen: cannot write %s\n", qPrintable(args.at(1)));
                    return 1;
                }
                return 0;
            }
            previous = cut;
        }
        QThread::msleep(500);
    }
    std::fprintf(stderr, "grab_screen: nothing steady was drawn within the time\n");
    return 1;
}
