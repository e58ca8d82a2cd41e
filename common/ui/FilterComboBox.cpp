/*
 * Turns a filter text into entries with the mask as item data and hands the selected entry's mask
 * to the linked file list. Picks by the user and changes in code share one path, through
 * currentIndexChanged, which setFilter() blocks while it refills the list.
 */
#include "ui/FilterComboBox.h"

#include "ui/FileListBox.h"

namespace pellam {

namespace {
constexpr int MaskRole = Qt::UserRole;
const QString AllFiles = QStringLiteral("*.*");
} // namespace

FilterComboBox::FilterComboBox(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, &FilterComboBox::onIndexChanged);
}

void FilterComboBox::setFilter(const QString& filter)
{
    m_filter = filter;
    const QSignalBlocker blocker(this);
    clear();
    if (!filter.isEmpty()) {
        const QStringList parts = filter.split(QLatin1Char('|'));
        // Takes the parts in pairs: "A|*.a|B" gives A with *.a and B with *.*. A trailing
        // separator leaves an empty pair, which is skipped.
        for (int i = 0; i < parts.size(); i += 2) {
            const QString description = parts.at(i);
            const QString mask = i + 1 < parts.size() ? parts.at(i + 1) : QString();
            if (description.isEmpty() && mask.isEmpty())
                continue;
            addItem(description, mask.isEmpty() ? AllFiles : mask);
        }
    }
    // Undoes the combo box's own selection of the first entry added; signals are still blocked, so
    // the file list keeps its mask.
    setCurrentIndex(-1);
}

QString FilterComboBox::mask() const
{
    return currentIndex() < 0 ? AllFiles : maskAt(currentIndex());
}

QString FilterComboBox::maskAt(int index) const
{
    const QString mask = itemData(index, MaskRole).toString();
    return mask.isEmpty() ? AllFiles : mask;
}

void FilterComboBox::setFileList(FileListBox* fileList)
{
    m_fileList = fileList;
    if (m_fileList && currentIndex() >= 0)
        m_fileList->setMask(mask());
}

void FilterComboBox::onIndexChanged(int index)
{
    if (index < 0)
        return;
    if (m_fileList)
        m_fileList->setMask(maskAt(index));
    emit filterChanged();
}

} // namespace pellam
