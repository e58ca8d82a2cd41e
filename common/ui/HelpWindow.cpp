#include "HelpWindow.h"

#include "MessageBoxes.h"

#include <QFile>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace pellam {

HelpWindow::HelpWindow(const QString& contentsFile, QWidget* parent)
    : QWidget(parent, Qt::Window), m_contentsFile(contentsFile), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    m_browser->setObjectName(QStringLiteral("HelpText"));
    m_browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(560, 460);
}

void HelpWindow::showContents()
{
    const QString product = productName();
    setWindowTitle(product.isEmpty() ? tr("Help") : product + tr(" Help"));
    QFile file(m_contentsFile);
    if (!m_contentsFile.isEmpty() && file.open(QIODevice::ReadOnly)) {
        // Relative links and pictures resolve beside the contents file.
        const QString folder =
            m_contentsFile.left(m_contentsFile.lastIndexOf(QLatin1Char('/')) + 1);
        m_browser->setSearchPaths({folder});
        m_browser->setHtml(QString::fromUtf8(file.readAll()));
    } else {
        m_browser->setHtml(
            QStringLiteral("<h3>%1</h3><p>%2</p>")
                .arg(
                    windowTitle().toHtmlEscaped(),
                    tr("The help file %1 could not be read.").arg(m_contentsFile.toHtmlEscaped())));
    }
    show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

} // namespace pellam
