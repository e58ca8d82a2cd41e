#pragma once

#include <QChar>
#include <QString>

#include <optional>

namespace pellam {

class DriveComboBox;

// Where a drive and folder list pair opens when no folder of its own is
// stored: the user's home folder, on whichever drive holds it.
struct HomeFolder
{
    QChar letter;
    QString folder;

    // The home folder when it is a folder that can be listed and lies on a
    // drive that `drives` offers; nothing otherwise (the caller then keeps
    // to a drive's root).
    static std::optional<HomeFolder> on(const DriveComboBox& drives);
};

} // namespace pellam
