#pragma once

// Helpers of the splitter's window tests: opening the main window and
// acting on its controls as the user does.

#include "ui/FileListBox.h"
#include "ui/FolderListBox.h"
#include "splitter/ui/TFrmMain.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QtTest>

#include <memory>

// The main window, shown, with its source folder list at `folder`; null when
// the window cannot be exposed.
inline std::unique_ptr<kardel::TFrmMain> openWindowAt(const QString& folder)
{
    auto window = std::make_unique<kardel::TFrmMain>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    (void)window->DirListSource->setDirectory(folder);
    return window;
}

// Clicks the entry of a file in the file list, as the user does.
inline void clickFile(kardel::TFrmMain& window, const QString& name)
{
    pellam::FileListBox* list = window.FileListSource;
    for (int i = 0; i < list->count(); ++i) {
        if (list->fileName(i) == name) {
            list->scrollToItem(list->item(i));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(i)).center());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("not listed: ") + name));
}

// Moves the focus out of an edit box, as leaving it with Tab does.
inline void leave(QLineEdit* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}
