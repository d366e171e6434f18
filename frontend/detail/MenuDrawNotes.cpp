// MenuDrawNotes: the boxes of pages and items placed as the device places the page's view.
#include "frontend/detail/MenuDrawNotes.h"

#include <cstdio>
#include <utility>

#include "frontend/CMenuItem.h"
#include "frontend/CMenuMain.h"

namespace frontend::detail {
namespace {

// "<left> <top> <right> <bottom>" of the box (x0, y0)-(x1, y1) of the page's view, in device pixels.
std::string DeviceBox(CMenuMain& page, float x0, float y0, float x1, float y1) {
  const CQuads2D& view = page.GetBackground().GetQuads();
  const auto place = [&view](float x, float y) {
    return std::pair{view.GetOriginX() + view.GetFactorX() * x, view.GetOriginY() + view.GetFactorY() * y};
  };
  const auto [left, top] = place(x0, y0);
  const auto [right, bottom] = place(x1, y1);
  char box[96];
  std::snprintf(box, sizeof box, "%.2f %.2f %.2f %.2f", static_cast<double>(left), static_cast<double>(top),
                static_cast<double>(right), static_cast<double>(bottom));
  return box;
}

}  // namespace

std::string PageNote(CMenuMain& page) {
  const CQuads2D& view = page.GetBackground().GetQuads();
  std::string box = "0 0 0 0";
  if (view.GetCount() > 0) {
    const CQuad2D& background = view.GetQuads()[0];
    box = DeviceBox(page, background.corners[0].x, background.corners[0].y, background.corners[2].x,
                    background.corners[2].y);
  }
  return "page " + page.GetName() + (page.IsFullScreen() ? " 1 " : " 0 ") + box;
}

std::string ItemNote(CMenuMain& page, std::size_t index, const CMenuItem& item) {
  const CMenuItem::Rect rect = item.GetStateGeometry(item.GetState());
  const std::string identifier = item.GetIdentifier();
  return "item " + std::to_string(index) + " " + (identifier.empty() ? "-" : identifier) + " " +
         std::to_string(item.GetKind()) + " " + std::to_string(item.GetState()) + " " +
         DeviceBox(page, rect.x0, rect.y0, rect.x1, rect.y1);
}

}  // namespace frontend::detail
