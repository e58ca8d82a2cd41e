/*
 * Builds a modal dialog of fixed size entirely in its constructor. Child widgets are created
 * first, with the dialog as parent, and then arranged: icon beside a column of text, OK button
 * below. Label texts go through one helper that fixes their format, and only the two link labels
 * are rich text. Clicking OK accepts the dialog.
 */
#include "ui/TFrmAbout.h"

#include "Version.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pellam {

namespace {

const char* const WebAddress = "https://www.pellam.example/";
const char* const WebText = "www.pellam.example";
const char* const EmailAddress = "support@pellam.example";
const char* const Phone = "+44 20 7946 0321";

// The format is set before the text, so Qt never has to guess it: by default a product name such
// as "<b>X</b>" stays literal instead of turning bold. The parent owns the label.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text,
                  Qt::TextFormat format = Qt::PlainText)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(format);
    label->setText(text);
    return label;
}

// Both parts are escaped, so "&" or a quote cannot break the markup. The two-argument arg()
// substitutes in one pass, so a "%2" inside href is left alone.
QString link(const QString& href, const QString& text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), text.toHtmlEscaped());
}

} // namespace

TFrmAbout::TFrmAbout(const QString& product, const QIcon& programIcon, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(tr("About %1").arg(product));
    setModal(true);
    setWindowIcon(programIcon);

    ImgProgram = new QLabel(this);
    ImgProgram->setObjectName(QStringLiteral("ImgProgram"));
    const QSize iconSize(64, 64);
    ImgProgram->setFixedSize(iconSize);
    // The size is in device-independent pixels: at a ratio of 2 the icon is asked for 128 pixels a
    // side and still fills the 64 by 64 label.
    ImgProgram->setPixmap(programIcon.pixmap(iconSize, devicePixelRatioF()));

    LblProduct = makeLabel(this, "LblProduct", product);
    QFont big = LblProduct->font();
    // Scaled from the label's own font, so a 10 point default gives 16.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    LblProduct->setFont(big);

    LblVersion = makeLabel(this, "LblVersion", versionText());
    LblMaker = makeLabel(this, "LblMaker", QString::fromUtf8(kMaker));
    QFont bold = LblMaker->font();
    bold.setBold(true);
    LblMaker->setFont(bold);

    LblWeb = makeLabel(this, "LblWeb",
                       tr("Web: ") + link(QLatin1String(WebAddress), QLatin1String(WebText)),
                       Qt::RichText);
    LblEmail =
        makeLabel(this, "LblEmail",
                  tr("E-mail: ") + link(QStringLiteral("mailto:") + QLatin1String(EmailAddress),
                                        QLatin1String(EmailAddress)),
                  Qt::RichText);
    for (QLabel* label : {LblWeb, LblEmail}) {
        label->setOpenExternalLinks(true);
        label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    }
    LblPhone = makeLabel(this, "LblPhone", tr("Telephone: ") + QLatin1String(Phone));
    LblPhone->setTextInteractionFlags(Qt::TextSelectableByMouse);

    BtnOk = new QPushButton(tr("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);

    // Created without a parent; addLayout() below hands it to the outer layouts, which end up
    // owned by the dialog.
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(LblProduct);
    text->addWidget(LblVersion);
    text->addSpacing(12);
    text->addWidget(LblMaker);
    text->addWidget(LblWeb);
    text->addWidget(LblEmail);
    text->addWidget(LblPhone);

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(ImgProgram, 0, Qt::AlignTop);
    top->addLayout(text, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    // Holds the dialog at its size hint, so it follows the length of translated texts and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The link labels accept keyboard focus and were created earlier, so the button claims it
    // explicitly.
    BtnOk->setFocus();
}

QString TFrmAbout::versionText()
{
    return tr("Version %1").arg(QString::fromUtf8(kVersion));
}

} // namespace pellam
