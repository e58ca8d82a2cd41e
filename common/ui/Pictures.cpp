/*
 * Finds SVG pictures in the compiled-in resources by bare name and turns them into icons or
 * pixmaps. Both icon() and pixmap() go through path() first and return a null object when it finds
 * nothing. Where a dark drawing exists as well, the icon gets an engine that holds both pictures
 * and looks at the palette on each request, while pixmap() draws the usual picture whatever the
 * palette.
 */
#include "ui/Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

namespace pellam {

namespace {
const QString ResourceFolder = QStringLiteral(":/pictures/");
const QString DarkFolder = QStringLiteral(":/pictures/dark/");
const QString SvgSuffix = QStringLiteral(".svg");

bool darkWindows()
{
    // Lightness runs from 0 to 255, so the lower half counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

// An icon drawn from one of two pictures, chosen when it is drawn: the
// picture made for dark windows while the program's palette is dark, the
// usual one otherwise. So a palette change needs no new icons.
class PaletteIconEngine : public QIconEngine
{
public:
    PaletteIconEngine(const QIcon& light, const QIcon& dark) : m_light(light), m_dark(dark) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        current().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    // Sizes given to an engine are in device pixels already.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // The ratio of 1.0 keeps QIcon from scaling a size that is already in device pixels: 32 at
        // a ratio of 2 would come back as 64.
        return current().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        return current().pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return current().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return current().availableSizes(mode, state);
    }
    // The caller owns the copy. QIcon shares its data implicitly, so no picture is loaded again.
    QIconEngine* clone() const override { return new PaletteIconEngine(m_light, m_dark); }
    QString key() const override { return QStringLiteral("pellam-palette"); }
    // icon() builds the engine only after both files were found.
    bool isNull() override { return false; }

private:
    const QIcon& current() const { return darkWindows() ? m_dark : m_light; }

    QIcon m_light;
    QIcon m_dark;
};

} // namespace

QString Pictures::path(const QString& name)
{
    // A slash would let "dark/help" reach into the dark folder and pass for a picture of its own.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return QString();
    const QString file = ResourceFolder + name + SvgSuffix;
    return QFileInfo::exists(file) ? file : QString();
}

QIcon Pictures::icon(const QString& name)
{
    const QString file = path(name);
    if (file.isEmpty())
        return QIcon();
    const QString dark = DarkFolder + name + SvgSuffix;
    if (!QFileInfo::exists(dark))
        return QIcon(file);
    // QIcon takes ownership of the engine.
    return QIcon(new PaletteIconEngine(QIcon(file), QIcon(dark)));
}

QPixmap Pictures::pixmap(const QString& name, const QSize& size, qreal devicePixelRatio)
{
    const QString file = path(name);
    // QSize counts as empty when either side is zero or negative.
    if (file.isEmpty() || size.isEmpty())
        return QPixmap();
    QSvgRenderer renderer(file);
    if (!renderer.isValid())
        return QPixmap();
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // The image is made in device pixels: 16 by 16 at a ratio of 1.5 gives 24 by 24.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    }
    // Set only after drawing. Set earlier, it would make the painter scale its coordinates, and
    // the 24 pixel wide target would stretch to 36 and be cut off.
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

QStringList Pictures::names()
{
    QStringList result;
    // The listing does not descend into subfolders, so the dark drawings do not appear as extra
    // names.
    const QStringList files =
        QDir(ResourceFolder).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        result.append(file.chopped(SvgSuffix.size()));
    return result;
}

QStringList Pictures::splitterToolBar()
{
    return {QLatin1String(Split), QLatin1String(Options),  QLatin1String(Help),
            QLatin1String(Exit),  QLatin1String(DosSplit), QLatin1String(ShowIcons)};
}

QStringList Pictures::joinerToolBar()
{
    return {QLatin1String(Join), QLatin1String(Options), QLatin1String(Help), QLatin1String(Exit)};
}

} // namespace pellam
