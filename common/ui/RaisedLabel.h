#pragma once

#include <QLabel>

namespace pellam {

// A heading in raised text: bold, navy, with a light copy of the text one
// pixel down and right that makes it stand out of the panel. On a dark
// window (a dark palette) the heading is pale blue and its copy black, so
// that it stays as readable. As in the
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

    // The colours of the heading and of its raised copy on a background.
    static QColor headingColourOn(const QColor& background);
    static QColor raiseColourOn(const QColor& background);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();
};

} // namespace pellam
