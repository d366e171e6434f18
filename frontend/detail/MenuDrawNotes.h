// MenuDrawNotes: what the menus tell an installed draw recorder (test tooling) before they draw: a
// page with its rectangle, each item with its box, and the end of the menus' drawing, each box in
// device pixels where the device puts it.
#pragma once

#include <cstddef>
#include <string>

class CMenuItem;
class CMenuMain;

namespace frontend::detail {

// "page <name> <full screen 0 or 1> <left> <top> <right> <bottom>".
std::string PageNote(CMenuMain& page);
// "item <index on the page> <identifier, - for none> <kind> <state> <left> <top> <right> <bottom>"
// with the box of the item's sprite in its current state.
std::string ItemNote(CMenuMain& page, std::size_t index, const CMenuItem& item);
// What the menus draw after their pages (the mouse pointer) belongs to no page.
inline constexpr const char* kMenusDrawnNote = "menus end";

}  // namespace frontend::detail
