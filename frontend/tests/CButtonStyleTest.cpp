// Button styles: the defaults of a new style, a style selected again keeps what was written into
// it, each state's sprite centred on the normal state's box, and the registry emptied.
#include "frontend/CButtonStyle.h"

#include <gtest/gtest.h>

namespace {

// Exercises the registry of named button styles: selecting a name creates or finds a style, the
// returned reference is written through, and a later selection shows what was kept. The registry
// outlives a single test, so TearDown empties it; otherwise a name or a current style left by one
// test would be seen by the next.
class CButtonStyleTest : public ::testing::Test {
 protected:
  void TearDown() override { DestroyButtonStyles(); }
};

TEST_F(CButtonStyleTest, ANewStyleHasTheDefaultsOfItsThreeStates) {
  const CButtonStyle& style = SelectButtonStyle("fresh");
  EXPECT_EQ(GetCurrentButtonStyle(), &style);
  struct Expected {
    float width, height, offset, alpha, label, value;
  };
  // One row per state, in the order of the states array. State 0 is smaller and half transparent
  // (alpha 128), states 1 and 2 share a larger opaque look, and state 2 alone is shifted, by 0.01
  // on both axes.
  const Expected expected[] = {{0.25f, 0.05f, 0.0f, 128, 0.033f, 0.025f},
                               {0.3f, 0.06f, 0.0f, 255, 0.04f, 0.035f},
                               {0.3f, 0.06f, 0.01f, 255, 0.04f, 0.035f}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const CButtonState& state = style.states[i];
    const Expected& e = expected[i];
    EXPECT_FLOAT_EQ(state.width, e.width);
    EXPECT_FLOAT_EQ(state.height, e.height);
    EXPECT_FLOAT_EQ(state.offsetX, e.offset);
    EXPECT_FLOAT_EQ(state.offsetY, e.offset);
    EXPECT_EQ(state.colour, (std::array<float, 4>{255, 255, 255, e.alpha}));
    EXPECT_EQ(state.textAlignH, 0);
    EXPECT_EQ(state.textAlignV, 1);
    EXPECT_FLOAT_EQ(state.textMarginH, 0.01f);
    EXPECT_FLOAT_EQ(state.labelFont.GetCharHeight(), e.label);
    EXPECT_FLOAT_EQ(state.labelFont.GetSpacing(), 0.1f);
    EXPECT_EQ(state.labelFont.GetColour(), (std::array<float, 4>{255, 255, 0, e.alpha}));
    EXPECT_FLOAT_EQ(state.valueFont.GetCharWidth(), e.value);
    EXPECT_EQ(state.valueFont.GetColour(), (std::array<float, 4>{0, 255, 255, e.alpha}));
    EXPECT_EQ(state.sprite.texture.Get(), nullptr);
    EXPECT_EQ(state.labelFont.GetGlyphs(), nullptr) << "no texture: the font draws nothing";
    EXPECT_TRUE(state.sound.empty());
  }
}

TEST_F(CButtonStyleTest, SelectingAStyleAgainKeepsItsChanges) {
  SelectButtonStyle("A").states[0].width = 0.5f;
  SelectButtonStyle("B");
  // B is new, so it still has the default 0.25: the 0.5 written into A must not leak into another
  // style.
  EXPECT_FLOAT_EQ(GetCurrentButtonStyle()->states[0].width, 0.25f);
  EXPECT_FLOAT_EQ(SelectButtonStyle("A").states[0].width, 0.5f);
  EXPECT_EQ(&SelectButtonStyle("A"), GetCurrentButtonStyle());
}

TEST_F(CButtonStyleTest, EachStateIsCentredOnTheNormalBoxThenShifted) {
  CButtonStyle& style = SelectButtonStyle("centred");
  style.states[0].width = 0.4f;
  style.states[2].width = 0.5f;
  style.states[2].height = 0.1f;
  style.states[2].offsetX = 0.01f;
  style.states[2].offsetY = 0.02f;
  const std::array<float, 2> normal = style.StateOrigin(0, 0.2f, 0.3f);
  EXPECT_FLOAT_EQ(normal[0], 0.2f);
  EXPECT_FLOAT_EQ(normal[1], 0.3f);
  // Half the size difference is taken off, then the state's own offset is added. Width 0.5 against
  // 0.4 gives -0.05, so x is 0.2 - 0.05 + 0.01 = 0.16; height 0.1 against the default 0.05 gives
  // -0.025, so y is 0.295.
  const std::array<float, 2> pressed = style.StateOrigin(2, 0.2f, 0.3f);
  EXPECT_FLOAT_EQ(pressed[0], 0.2f - 0.05f + 0.01f);
  EXPECT_FLOAT_EQ(pressed[1], 0.3f - 0.025f + 0.02f);
}

TEST_F(CButtonStyleTest, DestroyingForgetsEveryStyle) {
  SelectButtonStyle("kept").states[1].sound = "CLIC";
  DestroyButtonStyles();
  // The current style has to be null here, since a pointer kept to a destroyed style would dangle.
  EXPECT_EQ(GetCurrentButtonStyle(), nullptr);
  EXPECT_TRUE(SelectButtonStyle("kept").states[1].sound.empty()) << "a new style with the defaults";
}

}  // namespace
