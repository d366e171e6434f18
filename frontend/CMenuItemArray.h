// CMenuItemArray: the table item: rows of text in equal-width columns, filled by its list binding
// (the players of a network session) or by the menu commands (standings).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/CMenuItemOneInfo.h"

// Two states, never focused; its label is centred at the top of its sprite. Rows start one and a
// half label lines below the sprite's top, one value-font line each; a row that does not fit above
// the sprite's bottom margin is laid out but not shown. A table named kPlayerList lists the
// network session's players.
class CMenuItemArray : public CMenuItemOneInfo {
 public:
  static constexpr std::string_view kPlayerList = "NET_PLAYER";

  CMenuItemArray(CMenuMain* page, std::string identifier, std::string helpText);
  ~CMenuItemArray() override;

  // The states with the label centred at the top, whatever the alignments asked.
  bool Build(float x, float y, int alignH, int alignV) override;
  // The sprite and label, then every row.
  void Draw(CRenderVirtual& device) override;
  // When the list binding answers 0 or more: one column and one row per "|"-separated piece of its
  // first text (an empty text gives one empty row, a leading "|" an empty first row), then Commit.
  void RefreshList() override;
  int GetKind() const override;

  // Removes every row and splits each state's sprite into `columns` equal columns.
  void SetColumns(unsigned columns);
  // Appends a row of the first `columns` cells (missing ones empty), resolved through the language
  // table when asked (header rows).
  void AddRow(bool resolve, std::span<const std::string> cells);
  std::size_t GetRowCount() const { return m_rows.size(); }
  // The row's cells joined by "|", and whether it fits the sprite.
  const std::string& GetRowText(std::size_t row) const { return m_rows[row]->text; }
  bool IsRowShown(std::size_t row) const { return m_rows[row]->views[0].GetQuads().IsEnabled(); }

 private:
  struct Column {
    float x = 0.0f;
    float width = 0.0f;
  };
  struct CLineValue {
    std::string text;
    StateViews views;
  };

  unsigned m_columns = 0;
  std::array<std::vector<Column>, kMaxStates> m_columnTable;
  std::vector<std::unique_ptr<CLineValue>> m_rows;
};
