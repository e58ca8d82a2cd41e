#pragma once

#include <QLabel>

namespace pellam {

// A heading in raised text: bold, navy, with a light copy of the text one
// pixel down and right that makes it stand out of the panel. As in the
// system's captions, "&&" shows as one "&" and a single "&" is not shown.
// The font starts as Arial, 16 pixels, bold; the owner may change its size.
class RaisedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit RaisedLabel(QWidget* parent = nullptr);
    explicit RaisedLabel(const QString& text, QWidget* parent = nullptr);

    // The text as painted.
    QString displayText() const;
    static QString displayTextOf(const QString& caption);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pellam
