/*
 * Builds a window of a text browser under a toolbar and loads the help contents into it on
 * request. The constructor only wires things up: buttons and shortcuts drive the browser, and the
 * browser's history signals enable or disable the buttons. showContents() does the loading, falls
 * back to a message page when the file cannot be opened, and then brings the window to the front.
 */
#include "ui/HelpWindow.h"

#include "host/MessageBoxes.h"

#include <QFile>
#include <QKeySequence>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace pellam {

namespace {

// The keys are only named in the tool tip here; the constructor binds them through separate
// shortcuts. The toolbar owns the button.
QToolButton* navigationButton(QToolBar* bar, const char* name, const QString& text,
                              QStyle::StandardPixmap picture, const QKeySequence& keys)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setIcon(bar->style()->standardIcon(picture));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setToolTip(text + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) +
                       QLatin1Char(')'));
    // Reachable with Tab, but a click leaves the keyboard focus in the help text.
    button->setFocusPolicy(Qt::TabFocus);
    // There is no history yet; the browser's signals enable the button once there is.
    button->setEnabled(false);
    bar->addWidget(button);
    return button;
}

// Where the browser finds a contents file: a Qt resource or a file.
QUrl urlOf(const QString& path)
{
    // ":/help/kardel/kardel.html" becomes "qrc:/help/kardel/kardel.html", the URL form of a
    // resource path.
    if (path.startsWith(QLatin1Char(':')))
        return QUrl(QStringLiteral("qrc") + path);
    return QUrl::fromLocalFile(path);
}

} // namespace

// Qt::Window keeps this a window of its own even when it has a parent.
HelpWindow::HelpWindow(const QString& contentsFile, QWidget* parent)
    : QWidget(parent, Qt::Window), m_contentsFile(contentsFile), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    m_browser->setObjectName(QStringLiteral("HelpText"));
    m_browser->setOpenExternalLinks(true);
    m_browser->setAccessibleName(tr("Help text"));

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("HelpToolBar"));
    m_back = navigationButton(bar, "BtnBack", tr("Back"), QStyle::SP_ArrowBack,
                              QKeySequence(QKeySequence::Back));
    m_forward = navigationButton(bar, "BtnForward", tr("Forward"), QStyle::SP_ArrowForward,
                                 QKeySequence(QKeySequence::Forward));
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);

    // Back and Forward by keyboard; Escape and Ctrl+W close the window.
    const auto shortcut = [this](const QKeySequence& keys, auto act) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, act);
    };
    shortcut(QKeySequence(QKeySequence::Back), [this] { m_browser->backward(); });
    shortcut(QKeySequence(QKeySequence::Forward), [this] { m_browser->forward(); });
    shortcut(QKeySequence(Qt::Key_Escape), [this] { close(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_browser);
    resize(560, 460);
}

void HelpWindow::showContents()
{
    const QString product = productName();
    setWindowTitle(product.isEmpty() ? tr("Help") : product + tr(" Help"));
    // Opened only to learn whether it can be read; the browser loads the page itself by URL.
    QFile file(m_contentsFile);
    if (!m_contentsFile.isEmpty() && file.open(QIODevice::ReadOnly)) {
        // Relative links and pictures resolve beside the contents file; the
        // pages visited from here make the Back and Forward history.
        const QString folder =
            m_contentsFile.left(m_contentsFile.lastIndexOf(QLatin1Char('/')) + 1);
        m_browser->setSearchPaths({folder});
        m_browser->setSource(urlOf(m_contentsFile));
        // Setting the source it already has need not read the file again, so a reload is forced.
        m_browser->reload();
        // Comes after loading, so that Back cannot lead to pages from an earlier showing.
        m_browser->clearHistory();
    } else {
        // One arg() call fills both places, so a "%2" inside the title is not taken for a
        // placeholder.
        m_browser->setHtml(
            QStringLiteral("<h3>%1</h3><p>%2</p>")
                .arg(
                    windowTitle().toHtmlEscaped(),
                    tr("The help file %1 could not be read.").arg(m_contentsFile.toHtmlEscaped())));
    }
    show();
    // show() leaves a minimized window minimized, so it is restored before being raised.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

} // namespace pellam
