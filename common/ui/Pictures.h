#pragma once

#include <QIcon>
#include <QPixmap>
#include <QStringList>

namespace pellam {

// The programs' own pictures: scalable SVG images compiled into the widget
// library under ":/pictures". A picture is named by its file name without
// ".svg"; the constants below are the names the windows use. Icons drawn
// from them stay sharp at every size and on high-density screens.
class Pictures
{
public:
    // Tool bars: the splitter's six images and the joiner's four, in the
    // order of their buttons (see splitterToolBar() and joinerToolBar()).
    static constexpr const char* Split = "split";
    static constexpr const char* Join = "join";
    static constexpr const char* Options = "options";
    static constexpr const char* Help = "help";
    static constexpr const char* Exit = "exit";
    static constexpr const char* DosSplit = "dos-split";
    static constexpr const char* ShowIcons = "show-icons";

    // The four diskette kinds beside the splitter's diskette counts.
    static constexpr const char* Diskette35HD = "diskette-35-hd";
    static constexpr const char* Diskette35DD = "diskette-35-dd";
    static constexpr const char* Diskette525HD = "diskette-525-hd";
    static constexpr const char* Diskette525DD = "diskette-525-dd";

    // Browse buttons: folder boxes and sound-file boxes.
    static constexpr const char* Folder = "folder";
    static constexpr const char* Sound = "sound";

    // Program icons and the icon of an info file.
    static constexpr const char* Kardel = "kardel";
    static constexpr const char* Tovrin = "tovrin";
    static constexpr const char* InfoFile = "kardel-info";

    // Resource path of a picture (":/pictures/<name>.svg"); empty when there
    // is no picture of that name.
    static QString path(const QString& name);

    // The picture as an icon that renders at any size; a null icon when
    // there is no picture of that name. A picture that would hardly stand out
    // on a dark window has a second drawing for dark palettes (":/pictures/
    // dark/<name>.svg"), which the icon shows while the program's palette is
    // dark.
    static QIcon icon(const QString& name);

    // The picture drawn at a logical size for a device pixel ratio, so that
    // a label shows it sharp on a high-density screen; a null pixmap when
    // there is no picture of that name.
    static QPixmap pixmap(const QString& name, const QSize& size, qreal devicePixelRatio = 1.0);

    // The names of all pictures, sorted.
    static QStringList names();

    // Image names of the tool-bar buttons, in button order.
    static QStringList splitterToolBar();
    static QStringList joinerToolBar();
};

} // namespace pellam
