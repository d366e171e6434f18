// CRenderOptionListBox: items from the option records and their checks back into them.
#include "display_config/modeprobe/CRenderOptionListBox.h"

#include "display_config/modeprobe/ModuleAnswers.h"

namespace display_config {

using platform::ui::CheckItem;
using platform::ui::CheckItemLook;

namespace {

// Turns the module's option records into check-list items and writes the checks back. Each item
// carries the address of its record, and storing follows that address, so the records must stay in
// place while the list holds their items. Fill discards the old items first, and with them any
// checks not yet stored.
CheckItem ItemOf(RenderOption& option) {
  CheckItem item;
  item.text = option.name != nullptr ? option.name : "";
  item.data = reinterpret_cast<intptr_t>(&option);
  const bool supported = option.supported != 0;
  if (option.required != 0) {
    item.enabled = false;
    item.checked = supported;
    item.look = supported ? CheckItemLook::kGrey : CheckItemLook::kWarning;
    if (!supported) item.suffix = CRenderOptionListBox::kRequiredSuffix;
  } else {
    item.enabled = supported;
    item.checked = supported && option.selected != 0;
    item.look = supported ? CheckItemLook::kBold : CheckItemLook::kGrey;
  }
  return item;
}

}  // namespace

bool CRenderOptionListBox::Fill(IDirect3DCfgKRO& cfg) {
  m_list.checkItems.clear();
  // With no current item, StoreCurrent does nothing.
  m_list.selection = -1;
  m_list.topIndex = 0;
  bool requiredMissing = false;
  const int32_t count = AnswerOf(cfg, &IDirect3DCfgKRO::dwGetNbRenderOptions);
  for (int32_t i = 0; i < count; ++i) {
    RenderOption* option = AnswerOf(cfg, &IDirect3DCfgKRO::lproGetPtrROptionByIndex, i);
    // A skipped record makes item indexes differ from the module's option indexes, which is why
    // Store goes by the address in the item.
    if (option == nullptr) continue;
    m_list.checkItems.push_back(ItemOf(*option));
    // ItemOf gives the warning look only to a required option that is unsupported, so the look
    // serves as the test here.
    requiredMissing = requiredMissing || m_list.checkItems.back().look == CheckItemLook::kWarning;
  }
  return requiredMissing;
}

void CRenderOptionListBox::Store(size_t index) {
  const CheckItem& item = m_list.checkItems[index];
  // An unsupported option is unchecked, so storing it clears its selected flag even if that was 1
  // before.
  reinterpret_cast<RenderOption*>(item.data)->selected = item.checked ? 1 : 0;
}

void CRenderOptionListBox::StoreCurrent() {
  if (m_list.selection >= 0 && static_cast<size_t>(m_list.selection) < m_list.checkItems.size())
    Store(static_cast<size_t>(m_list.selection));
}

void CRenderOptionListBox::StoreAll() {
  for (size_t i = 0; i < m_list.checkItems.size(); ++i) Store(i);
}

}  // namespace display_config
