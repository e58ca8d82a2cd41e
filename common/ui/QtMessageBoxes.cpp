#include "ui/QtMessageBoxes.h"

#include "host/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace pellam {

namespace {

int safeAnswer(MessageKind kind)
{
    switch (kind) {
    case MessageKind::OkCancel:
        return IDCANCEL;
    case MessageKind::YesNo:
        return IDNO;
    default:
        return IDOK;
    }
}

int showQtBox(MessageKind kind, const QString& title, const QString& text, bool foreground)
{
    // Owned by the active window of the program, if any; the box is modal to
    // the whole program, and the window that was active gets the focus back.
    QPointer<QWidget> wasActive = QApplication::activeWindow();
    QMessageBox box(wasActive);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowModality(Qt::ApplicationModal);
    switch (kind) {
    case MessageKind::Info:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case MessageKind::OkCancel:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case MessageKind::YesNo:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        break;
    }
    if (foreground) {
        // Brought to the front and activated, like any window the user opens,
        // but not kept above the other programs' windows afterwards.
        box.show();
        box.raise();
        box.activateWindow();
    }
    const int pressed = box.exec();
    if (wasActive && wasActive->isVisible())
        wasActive->activateWindow();
    switch (pressed) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        // Closed some other way: the safe answer of the box.
        return safeAnswer(kind);
    }
}

} // namespace

void installQtMessageBoxes()
{
    setMessagePresenter(showQtBox);
}

} // namespace pellam
