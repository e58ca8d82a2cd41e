#pragma once

#include <QComboBox>

namespace pellam {

class FileListBox;

// The File Type list: built from a filter text of description and mask pairs,
// "All Files (*.*)|*.*|Zip Files (*.ZIP)|*.ZIP". Whenever another entry
// becomes selected (by the user or the program) the mask of the linked file
// list becomes the entry's mask, and then filterChanged() is raised.
class FilterComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit FilterComboBox(QWidget* parent = nullptr);

    // Replaces the entries; no entry is selected afterwards. A description
    // without a mask gets the mask "*.*".
    void setFilter(const QString& filter);
    QString filter() const { return m_filter; }

    // The mask of the selected entry ("*.*" when none is selected).
    QString mask() const;
    QString maskAt(int index) const;

    void setFileList(FileListBox* fileList);
    FileListBox* fileList() const { return m_fileList; }

signals:
    void filterChanged();

private:
    void onIndexChanged(int index);

    QString m_filter;
    FileListBox* m_fileList = nullptr;
};

} // namespace pellam
