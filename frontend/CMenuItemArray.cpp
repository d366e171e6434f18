// CMenuItemArray: the columns, the rows and their layout, and the player list.
#include "frontend/CMenuItemArray.h"

#include <functional>

#include "frontend/CSizableFont.h"
#include "frontend/LanguageText.h"
#include "network/CDPlayQRNEngine.h"

namespace {

// Rows start this many label lines below the sprite's top.
constexpr float kHeaderLines = 1.5f;

// The network session's players, "|" before each name, into the first text.
void ListPlayers(const MenuValue& names, const MenuValue&) {
  auto* text = std::get_if<std::reference_wrapper<std::string>>(&names);
  // The cast gives null both for no engine and for an engine of another type. The text then stays
  // empty, and RefreshList shows one empty row.
  auto* network = dynamic_cast<CDPlayQRNEngine*>(TheNetworkEngine());
  if (text != nullptr && network != nullptr) network->ListPlayerNames(&text->get());
}

}  // namespace

CMenuItemArray::CMenuItemArray(CMenuMain* page, std::string identifier, std::string helpText)
    : CMenuItemOneInfo(page, std::move(identifier), std::move(helpText)) {
  SetEnabled(false);
  // Reads the stored identifier, since the parameter was moved into the base. Tables with other
  // names stay unbound, so RefreshList leaves their rows alone.
  if (GetIdentifier() == kPlayerList) m_listBinder.Set2(ListPlayers);
}

CMenuItemArray::~CMenuItemArray() = default;

bool CMenuItemArray::Build(float x, float y, int, int) {
  return CMenuItemOneInfo::Build(x, y, CSizableFont::kAlignCentre, CSizableFont::kAlignStart);
}

void CMenuItemArray::Draw(CRenderVirtual& device) {
  CMenuItemOneInfo::Draw(device);
  // Row views are drawn only while the item has its states; the view matching the current state is
  // used.
  if (!IsBuilt()) return;
  for (const std::unique_ptr<CLineValue>& row : m_rows) row->views[static_cast<std::size_t>(m_state)].Render(device);
}

void CMenuItemArray::RefreshList() {
  std::string values;
  std::string helps;
  // std::ref lets the bound function write into these two locals. A negative answer returns before
  // SetColumns, so the existing rows survive.
  if (m_listBinder.Invoke2(std::ref(values), std::ref(helps)) < 0) return;
  SetColumns(1);
  // The body runs before the test, which is why an empty text still gives a row. "A|B" gives the
  // rows "A" and "B".
  do {
    const std::string piece = frontend::NextToken(values, "|");
    AddRow(false, {&piece, 1});
  } while (!values.empty());
  Commit();
}

int CMenuItemArray::GetKind() const { return kKindArray; }

// Call it after Build, because the geometry is all zeros before that, and before AddRow, which
// places cells by this table.
void CMenuItemArray::SetColumns(unsigned columns) {
  m_rows.clear();
  m_columns = columns;
  for (int i = 0; i < GetStateCount(); ++i) {
    std::vector<Column>& table = m_columnTable[static_cast<std::size_t>(i)];
    table.clear();
    const Rect rect = GetStateGeometry(i);
    // Zero columns would divide by zero. A sprite from 0.2 to 0.8 in three columns gives widths of
    // 0.2 starting at 0.2, 0.4 and 0.6.
    const float width = columns > 0 ? (rect.x1 - rect.x0) / static_cast<float>(columns) : 0.0f;
    for (unsigned j = 0; j < columns; ++j) table.push_back({rect.x0 + static_cast<float>(j) * width, width});
  }
}

void CMenuItemArray::AddRow(bool resolve, std::span<const std::string> cells) {
  auto row = std::make_unique<CLineValue>();
  std::vector<std::string> texts;
  for (unsigned j = 0; j < m_columns; ++j) {
    // Pads short input with empty cells, so the row keeps its column count; cells beyond m_columns
    // are ignored.
    const std::string cell = j < cells.size() ? cells[j] : std::string();
    texts.push_back(resolve ? Resolve(cell) : cell);
    row->text += (j > 0 ? "|" : "") + texts.back();
  }
  // Taken before the row is appended, so it is the new row's zero-based position.
  const auto index = static_cast<float>(m_rows.size());
  for (int i = 0; i < GetStateCount(); ++i) {
    const CButtonState& look = GetStateLook(i);
    const Rect rect = GetStateGeometry(i);
    const float valueHeight = look.valueFont.GetCharHeight();
    // With y0 0.1, margin 0.01, label height 0.02 and value height 0.03, row 2 starts at 0.1 +
    // 0.01 + 0.03 + 0.06 = 0.2.
    const float top = rect.y0 + look.textMarginV + kHeaderLines * look.labelFont.GetCharHeight() + index * valueHeight;
    CGestionVue& view = row->views[static_cast<std::size_t>(i)];
    ResetView(view);
    const std::vector<Column>& table = m_columnTable[static_cast<std::size_t>(i)];
    for (std::size_t j = 0; j < texts.size() && j < table.size(); ++j) {
      look.valueFont.AddTextBoxToView(view, table[j].x, top, table[j].width, rect.y1 - top, texts[j], look.textAlignH,
                                      look.textMarginH, CSizableFont::kAlignStart, 0.0f);
    }
    // A row whose bottom exactly meets the margin is hidden too. It is disabled rather than
    // dropped, so its text and the row count remain available.
    view.GetQuads().SetEnabled(top + valueHeight < rect.y1 - look.textMarginV);
  }
  m_rows.push_back(std::move(row));
}
