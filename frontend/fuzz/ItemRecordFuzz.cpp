// Fuzz target of the items' profile records: the data is a profile body read, page after page,
// into a page of one plain saved item, one choice and one slider, until it ends or a record fails.
#include <cstddef>
#include <cstdint>

#include "framework/nod/NodRef.h"
#include "frontend/CMenuItemEnum.h"
#include "frontend/CMenuItemSlide.h"
#include "frontend/CMenuMain.h"
#include "platform/bytes/ByteReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const NodRef<CMenuMain> page = NodRef<CMenuMain>::Adopt(new CMenuMain("P"));
  auto* plain = new CMenuItem(page.Get(), "PLAIN");
  plain->SetSaved(true);
  page->AddItem(plain);
  page->AddItem(new CMenuItemEnum(page.Get(), "CHOICE", "a|b|c", "", false));
  page->AddItem(new CMenuItemSlide(page.Get(), "SLIDER", "", 0.3f, 1.5f));
  platform::ByteReader reader({data, size});
  while (!reader.AtEnd() && page->LoadItems(reader).IsRead()) {
  }
  return 0;
}
