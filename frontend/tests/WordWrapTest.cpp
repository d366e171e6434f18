// The word wrap's cost: its width queries grow with the text's length, not with its square, and it
// breaks a long text into lines no wider than the box.
#include "frontend/detail/WordWrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Every character one unit wide; counts the queries.
class CountingMeasure : public frontend::detail::LineMeasure {
 public:
  void Clear() override { m_width = 0.0f; }
  void Add(char) override {
    ++queries;
    m_width += 1.0f;
  }
  float Width() const override { return m_width; }
  bool NeverNarrows(char) const override {
    ++queries;
    return true;
  }

  mutable std::uint64_t queries = 0;

 private:
  float m_width = 0.0f;
};

// Words of 1 to 9 letters, one space apart, `bytes` long.
std::string WordsText(std::size_t bytes) {
  std::string text;
  std::uint32_t state = 12345;
  while (text.size() < bytes) {
    state = state * 214013u + 2531011u;
    text.append(1 + (state >> 16) % 9, 'w');
    text.push_back(' ');
  }
  text.resize(bytes);
  return text;
}

TEST(WordWrapTest, TheWidthQueriesGrowWithTheTextsLength) {
  constexpr float kBox = 60.0f;
  std::uint64_t queries[2] = {};
  std::size_t index = 0;
  for (const std::size_t bytes : {std::size_t{10000}, std::size_t{100000}}) {
    SCOPED_TRACE(bytes);
    std::string text = WordsText(bytes);
    CountingMeasure measure;
    const int lines = frontend::detail::WrapParagraph(text, kBox, measure);
    queries[index++] = measure.queries;
    EXPECT_GT(lines, static_cast<int>(bytes / 60));
    std::size_t longest = 0;
    for (std::size_t start = 0; start <= text.size();) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      longest = std::max(longest, end - start);
      start = end + 1;
    }
    EXPECT_LE(longest, static_cast<std::size_t>(kBox));
  }
  EXPECT_LE(queries[1], 10 * queries[0]) << queries[0] << " then " << queries[1];
}

}  // namespace
