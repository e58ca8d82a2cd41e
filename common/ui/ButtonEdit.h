#pragma once

#include <QLineEdit>

class QToolButton;

namespace pellam {

// An edit box with a browse button at its right end. The button (objectName
// "Button") raises buttonClicked(); it is enabled and disabled with the edit.
class ButtonEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ButtonEdit(QWidget* parent = nullptr);

    QToolButton* button() const { return m_button; }

signals:
    void buttonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_button;
};

} // namespace pellam
