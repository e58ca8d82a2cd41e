/*
 * Holds one string for the whole process, created on first use.
 */
#include "ui/SelectedFolder.h"

namespace pellam {

QString& SelectedFolder()
{
    static QString folder;
    return folder;
}

} // namespace pellam
