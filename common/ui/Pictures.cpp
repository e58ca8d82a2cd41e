#include "Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

namespace pellam {

namespace {
const QString ResourceFolder = QStringLiteral(":/pictures/");
const QString SvgSuffix = QStringLiteral(".svg");
} // namespace

QString Pictures::path(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return QString();
    const QString file = ResourceFolder + name + SvgSuffix;
    return QFileInfo::exists(file) ? file : QString();
}

QIcon Pictures::icon(const QString& name)
{
    const QString file = path(name);
    return file.isEmpty() ? QIcon() : QIcon(file);
}

QPixmap Pictures::pixmap(const QString& name, const QSize& size, qreal devicePixelRatio)
{
    const QString file = path(name);
    if (file.isEmpty() || size.isEmpty())
        return QPixmap();
    QSvgRenderer renderer(file);
    if (!renderer.isValid())
        return QPixmap();
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    }
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

QStringList Pictures::names()
{
    QStringList result;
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
