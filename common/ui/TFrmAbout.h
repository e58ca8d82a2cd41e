#pragma once

#include <QDialog>
#include <QIcon>

class QLabel;
class QPushButton;

namespace pellam {

// The About box of both programs (Help > About, Ctrl+A), shown modally:
// the program's icon and name, its version (the one version of the build,
// the same that "--version" prints), the maker and how to reach the maker,
// and an OK button. The product name is shown as plain text.
class TFrmAbout : public QDialog
{
    Q_OBJECT

public:
    TFrmAbout(const QString& product, const QIcon& programIcon, QWidget* parent = nullptr);

    // "Version " and the build's version.
    static QString versionText();

    QLabel* ImgProgram;
    QLabel* LblProduct;
    QLabel* LblVersion;
    QLabel* LblMaker;
    QLabel* LblWeb;
    QLabel* LblEmail;
    QLabel* LblPhone;
    QPushButton* BtnOk;
};

} // namespace pellam
