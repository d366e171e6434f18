// Sliders: the track and knob from the menu look, the knob dragged and clamped, a held arrow moving
// it in every frame on injected game time with its speed growing to the look's top speed, the
// value committed when the focus leaves, and the fraction kept in the profile.
#include "frontend/CMenuItemSlide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "framework/time/GameClock.h"
#include "frontend/MenuLook.h"
#include "frontend/tests/ItemFixture.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

namespace {

namespace keys = input_test::keys;
using frontend_test::ItemFixture;

// A slider whose apply binding records every value it is given.
class RecordedSlider : public CMenuItemSlide {
 public:
  RecordedSlider(CMenuMain* page, float minValue, float maxValue)
      : CMenuItemSlide(page, "SLIDER", "", minValue, maxValue) {
    m_applyBinder.Set1([this](const MenuValue& value) { values.push_back(std::get<float>(value)); });
  }
  std::vector<float> values;
};

class SliderTest : public ItemFixture {
 protected:
  void TearDown() override { framework::TheGameClock().FrameTime = 0; }
  // The knob's offset along the track in the state's view: what the slider draws last.
  float KnobOffset(CMenuItemSlide& slider) {
    device.ClearRecord();
    slider.Draw(device);
    return device.lists.back()->GetQuads()[1].offsetX;
  }
  // The track of the state's view (quad 0 of what the slider draws last).
  CQuad2D Track(CMenuItemSlide& slider) {
    device.ClearRecord();
    slider.Draw(device);
    return device.lists.back()->GetQuads()[0];
  }
  // A focused slider ranging 0 to 1 at (0.1, 0.5), its track and knob as long as given.
  RecordedSlider* FocusedSlider(float trackLength, float knobWidth) {
    MenuLook& look = manager->GetLook();
    look.trackLength = trackLength;
    look.knobWidth = knobWidth;
    auto* slider = Add(new RecordedSlider(page, 0.0f, 1.0f), 0.1f, 0.5f);
    slider->SetState(CMenuItem::kFocused);
    return slider;
  }
  // Frames of `ms` game time with the key held: drawn (which takes the frame's length), then the
  // held key's repeat. The knob's offset after each.
  std::vector<float> HoldKey(CMenuItemSlide& slider, int key, int frames, int ms) {
    framework::TheGameClock().FrameTime = ms;
    slider.OnKeyDown(key, 0, "");
    std::vector<float> offsets;
    for (int i = 0; i < frames; ++i) {
      slider.Draw(device);
      slider.OnKeyRepeat(key, 0, "");
      offsets.push_back(KnobOffset(slider));
    }
    return offsets;
  }
};

TEST_F(SliderTest, TheTrackAndKnobStandAtTheRightOfTheSpriteInTheLooksSizes) {
  MenuLook& look = manager->GetLook();
  look.trackLength = 0.2f;
  look.trackHeight = 0.02f;
  look.knobWidth = 0.02f;
  look.knobHeight = 0.04f;
  auto* slider = Add(new RecordedSlider(page, 0.0f, 1.0f), 0.1f, 0.5f);
  EXPECT_EQ(slider->GetStateLook(0).textAlignH, 0) << "label at the left";
  const CQuad2D track = Track(*slider);
  // State 0's sprite: 0.25 x 0.05 at (0.1, 0.5); margin 0.01.
  EXPECT_FLOAT_EQ(track.corners[0].x, 0.35f - 0.01f - 0.2f);
  EXPECT_NEAR(track.corners[0].y, 0.5f + 0.015f, 1e-6f);
  EXPECT_NEAR(track.corners[2].x - track.corners[0].x, 0.2f, 1e-6f);
  EXPECT_EQ(track.corners[0].red, slider->GetStateLook(0).valueFont.GetColour()[0]) << "tinted like the value text";
  EXPECT_EQ(KnobOffset(*slider), 0.0f);
}

TEST_F(SliderTest, TheKnobFollowsADragWithinTheTrackOnly) {
  RecordedSlider* slider = FocusedSlider(0.2f, 0.02f);
  const CQuad2D track = Track(*slider);
  const float left = track.corners[0].x;
  const float middle = (track.corners[0].y + track.corners[1].y) / 2.0f;
  slider->OnMouseDown(left + 0.05f, middle + 0.05f, 0, 0);
  EXPECT_EQ(KnobOffset(*slider), 0.0f) << "outside the knob's height: nothing";
  slider->OnMouseDown(left + 0.05f, middle, 0, 0);
  EXPECT_NEAR(KnobOffset(*slider), 0.05f, 1e-6f);
  slider->OnMouseMove(left + 0.1f, middle + 0.3f, 0, 0);
  EXPECT_NEAR(KnobOffset(*slider), 0.1f, 1e-6f) << "a drag follows the pointer across";
  slider->OnMouseMove(left + 0.5f, middle, 0, 0);
  EXPECT_NEAR(KnobOffset(*slider), 0.18f, 1e-6f) << "at most the track less the knob";
  slider->OnMouseMove(left - 0.5f, middle, 0, 0);
  EXPECT_EQ(KnobOffset(*slider), 0.0f);
  slider->OnMouseUp(0, 0, 0, 0);
  slider->OnMouseMove(left + 0.1f, middle, 0, 0);
  EXPECT_EQ(KnobOffset(*slider), 0.0f) << "the drag ended";
}

TEST_F(SliderTest, AKnobWiderThanItsTrackStaysAtTheTracksStart) {
  RecordedSlider* slider = FocusedSlider(0.02f, 0.05f);
  const CQuad2D track = Track(*slider);
  const float middle = (track.corners[0].y + track.corners[1].y) / 2.0f;
  slider->OnMouseDown(track.corners[0].x + 0.01f, middle, 0, 0);
  EXPECT_EQ(KnobOffset(*slider), 0.0f);
  slider->OnMouseMove(track.corners[0].x + 0.5f, middle, 0, 0);
  EXPECT_EQ(KnobOffset(*slider), 0.0f);
  HoldKey(*slider, keys::kRight, 3, 20);
  EXPECT_EQ(KnobOffset(*slider), 0.0f);
  slider->ResetToDefault();
  EXPECT_EQ(KnobOffset(*slider), 0.0f);
  EXPECT_EQ(slider->GetFraction(), 0.0f);
  ASSERT_TRUE(slider->Commit());
  EXPECT_EQ(slider->values.back(), 0.0f);
}

TEST_F(SliderTest, AHeldArrowSpeedsUpToTheLooksTopSpeedAndStopsAtTheTracksEnd) {
  struct Case {
    float maxSpeed;
    float acceleration;
  };
  for (const Case c : {Case{0.5f, 1.0f}, Case{0.25f, 0.5f}}) {
    SCOPED_TRACE(c.maxSpeed);
    MenuLook& look = manager->GetLook();
    look.trackLength = 1.0f;
    look.knobWidth = 0.01f;
    look.sliderStartSpeed = 0.05f;
    look.sliderMaxSpeed = c.maxSpeed;
    look.sliderAcceleration = c.acceleration;
    auto* slider = Add(new RecordedSlider(page, 0.0f, 1.0f));
    slider->SetState(CMenuItem::kFocused);
    const std::vector<float> offsets = HoldKey(*slider, keys::kRight, 300, 20);
    // The speed of each frame: the offset gained over the frame's 0.02 s.
    float previous = 0.0f;
    float speed = 0.05f;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      SCOPED_TRACE(i);
      const float expected = std::min(previous + speed * 0.02f, 0.99f);
      ASSERT_NEAR(offsets[i], expected, 1e-4f);
      previous = offsets[i];
      speed = std::min(speed + c.acceleration * 0.02f, c.maxSpeed);
    }
    EXPECT_FLOAT_EQ(offsets.back(), 0.99f) << "at the track's end, never past it";
    EXPECT_NEAR(offsets[0], 0.05f * 0.02f, 1e-6f) << "it starts at the start speed";
    const std::vector<float> again = HoldKey(*slider, keys::kLeft, 1, 20);
    EXPECT_NEAR(0.99f - again[0], 0.05f * 0.02f, 1e-6f) << "a new press starts slow again";
  }
}

TEST_F(SliderTest, LeavingTheFocusCopiesTheKnobAndCommitsTheMappedValue) {
  auto* slider = Add(new RecordedSlider(page, 0.3f, 1.5f));
  slider->SetState(CMenuItem::kFocused);
  const CQuad2D track = Track(*slider);
  const float middle = (track.corners[0].y + track.corners[1].y) / 2.0f;
  slider->OnMouseDown(track.corners[0].x + 0.29f / 2.0f, middle, 0, 0);
  slider->SetState(CMenuItem::kNormal);
  ASSERT_EQ(slider->values.size(), 1u);
  EXPECT_NEAR(slider->values[0], 0.9f, 1e-5f);
  EXPECT_NEAR(KnobOffset(*slider), 0.145f, 1e-6f) << "the normal state's knob follows";
  slider->SetState(CMenuItem::kFocused);
  slider->SetState(CMenuItem::kPressed);
  EXPECT_EQ(slider->values.size(), 2u) << "every time the focus leaves";
  auto* unbound = Add(new CMenuItemSlide(page, "UNBOUND", "", 0.0f, 1.0f));
  EXPECT_FALSE(unbound->Commit());
}

TEST_F(SliderTest, AProfileFractionPlacesEveryKnobWithoutACommit) {
  auto* slider = Add(new RecordedSlider(page, 0.3f, 1.5f));
  std::vector<std::uint8_t> record;
  platform::ByteWriter writer(record);
  writer.U32(6);
  writer.Bytes({reinterpret_cast<const std::uint8_t*>("SLIDER"), 6});
  writer.U8(0);
  writer.F32(0.5f);
  platform::ByteReader reader(record);
  ASSERT_TRUE(slider->LoadFromFile(reader).IsRead());
  EXPECT_TRUE(slider->values.empty());
  EXPECT_NEAR(KnobOffset(*slider), 0.145f, 1e-6f);
  ASSERT_TRUE(slider->Commit());
  EXPECT_NEAR(slider->values.back(), 0.9f, 1e-5f);
  slider->ResetToDefault();
  EXPECT_NEAR(KnobOffset(*slider), 0.29f, 1e-6f) << "the default is the track's end";
}

}  // namespace
