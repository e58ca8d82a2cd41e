#pragma once

namespace tovrin {

// What the joiner's window needs of the application before its first
// window: names, icon, product name and Qt message boxes (which stay where
// they are asked for rather than coming to the foreground). As in the
// splitter, no display name is set, so captions stay exactly as given.
void setUpWindowApplication();

} // namespace tovrin
