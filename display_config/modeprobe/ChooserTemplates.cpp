// ChooserTemplates: the controls of dialogs 202 to 207.
#include "display_config/modeprobe/ChooserTemplates.h"

namespace display_config {

using platform::ui::ControlKind;
using platform::ui::ControlTemplate;
using platform::ui::PageTemplate;

namespace {

// Builds the page templates of the chooser's property sheet as plain data: titles, sizes and
// controls with their rectangles in dialog units. Two helpers supply the control runs that several
// pages share, and each page function adds what is its own. A page is built once, in a
// function-local static at its first call, and handed out by const reference, so callers may keep
// the reference. Controls with the same duty carry the same id on different pages, which lets
// shared page code find them whichever template it runs on.
constexpr int kPageWidth = 247;
constexpr int kPageHeight = 236;
constexpr bool kStartsGroup = true;

// Dialogs 202 and 203: the device and driver lists with the render options.
std::vector<ControlTemplate> DeviceAndDriverControls() {
  // The frames end at 7 + 28 = 35 and 39 + 101 = 140, so a page that adds controls below has room
  // from 140 downwards.
  return {
      {kIdDeviceGroup, ControlKind::kGroupBox, "Direct Draw Device", {7, 7, 233, 28}},
      {kIdDeviceList, ControlKind::kDropDownList, "", {15, 15, 220, 60}},
      {kIdDriverGroup, ControlKind::kGroupBox, "Direct 3D Driver", {5, 39, 235, 101}},
      {kIdDriverList, ControlKind::kDropDownList, "", {15, 50, 220, 60}},
      {kIdOptionList, ControlKind::kCheckList, "", {15, 70, 220, 65}},
  };
}

// Dialogs 204, 206 and 207: windowed or full screen, the window size and the full-screen list.
// On 206 and 207 the frame stands `groupShift` units higher and the controls in it `shift`.
std::vector<ControlTemplate> DisplayControls(int groupShift, int shift) {
  // Shifts of 0 keep the places of 204. With 5 and 7 the frame starts at 140, the buttons at 149,
  // the slider and the list at 165 and the text at 180. The frame then ends at 140 + 55 = 195,
  // clear of the Test button that ScreenPage puts at 206.
  return {
      {kIdDisplayGroup, ControlKind::kGroupBox, "Display", {5, 145 - groupShift, 235, 55}},
      {kIdWindowed, ControlKind::kPushLikeRadio, "Windowed", {35, 156 - shift, 50, 11}, kStartsGroup},
      {kIdFullScreen, ControlKind::kPushLikeRadio, "Full screen", {145, 156 - shift, 50, 11}},
      {kIdSizeSlider, ControlKind::kSlider, "", {10, 172 - shift, 100, 15}},
      {kIdSizeText, ControlKind::kStaticText, "1024x768", {15, 187 - shift, 90, 10}},
      {kIdSizeList, ControlKind::kDropDownList, "", {120, 172 - shift, 110, 84}},
  };
}

// How much higher the display controls of 206 and 207 stand than 204's.
constexpr int kScreenPageGroupShift = 5;
// Two more than the frame's shift, so on 206 and 207 the controls also sit 2 units closer to the
// top of their frame.
constexpr int kScreenPageControlShift = 7;

// Returns a fresh page by value, which the two callers keep in their own statics. The picture gets
// no control id because page code has no need to look it up.
PageTemplate ScreenPage(std::string_view title, platform::ui::DialogRect picture) {
  PageTemplate page{title, kPageWidth, kPageHeight, DisplayControls(kScreenPageGroupShift, kScreenPageControlShift)};
  page.controls.push_back({platform::ui::kNoControlId, ControlKind::kPicture, "", picture});
  page.controls.push_back({kIdTest, ControlKind::kPushButton, kTestLabel, {89, 206, 67, 15}});
  return page;
}

}  // namespace

const PageTemplate& ModesTemplate() {
  // The three radio buttons form one choice: the first carries the group flag and the two after it
  // leave it off. A library added here belongs after them without the flag, or it would start a
  // choice of its own.
  static const PageTemplate page{
      "Modes",
      kPageWidth,
      kPageHeight,
      {
          {kIdLibraryGroup, ControlKind::kGroupBox, "Library", {85, 75, 75, 60}},
          {kIdDirect3D, ControlKind::kRadioButton, "Direct 3D", {101, 90, 46, 10}, kStartsGroup},
          {kIdGlide, ControlKind::kRadioButton, "Glide", {101, 105, 32, 10}},
          {kIdOpenGL, ControlKind::kRadioButton, "OpenGL", {101, 120, 43, 10}},
      }};
  return page;
}

const PageTemplate& WindowedTemplate() {
  // The lambda runs once, on the first call, so the shared controls can be extended before the
  // page becomes const.
  static const PageTemplate page = [] {
    PageTemplate made{"Windowed", kPageWidth, kPageHeight, DeviceAndDriverControls()};
    // Stands at 220 as on "Full screen", so the button keeps its place between the two pages
    // although the space of the mode list stays empty here.
    made.controls.push_back({kIdTest, ControlKind::kPushButton, kTestLabel, {75, 220, 100, 15}});
    return made;
  }();
  return page;
}

const PageTemplate& FullScreenTemplate() {
  static const PageTemplate page = [] {
    PageTemplate made{"Full screen", kPageWidth, kPageHeight, DeviceAndDriverControls()};
    made.controls.push_back({kIdModesGroup, ControlKind::kGroupBox, "Available modes", {5, 145, 235, 65}});
    // The list ends at 156 + 48 = 204, inside the frame that ends at 210. It has its own id,
    // unlike the list of 204, which uses kIdSizeList; TessalyPage::OnSelChange treats both as
    // lists of display modes.
    made.controls.push_back({kIdModeList, ControlKind::kListBox, "", {15, 156, 220, 48}});
    made.controls.push_back({kIdTest, ControlKind::kPushButton, kTestLabel, {75, 220, 100, 15}});
    return made;
  }();
  return page;
}

const PageTemplate& Direct3DTemplate() {
  static const PageTemplate page = [] {
    // This page has no driver list: two buttons, software or accelerated, stand in its place. The
    // device and option lists keep the ids they have on 202 and 203, which TessalyPage relies on.
    PageTemplate made{"Gfx - Direct 3D",
                      kPageWidth,
                      kPageHeight,
                      {
                          {kIdCardGroup, ControlKind::kGroupBox, "Graphic card", {5, 5, 235, 28}},
                          {kIdDeviceList, ControlKind::kDropDownList, "", {15, 15, 215, 60}},
                          {kIdRenderGroup, ControlKind::kGroupBox, "Render", {5, 40, 235, 98}},
                          {kIdSoftware, ControlKind::kPushLikeRadio, "Software", {32, 49, 44, 11}, kStartsGroup},
                          {kIdAccelerated, ControlKind::kPushLikeRadio, "3D accelerated card", {134, 49, 81, 11}},
                          {kIdOptionList, ControlKind::kCheckList, "", {16, 62, 215, 70}},
                      }};
    // Unshifted, the display frame covers 145 to 200, which leaves the Test button its place at
    // 210.
    for (const ControlTemplate& control : DisplayControls(0, 0)) made.controls.push_back(control);
    made.controls.push_back({kIdTest, ControlKind::kPushButton, kTestLabel, {85, 210, 74, 14}});
    return made;
  }();
  return page;
}

const PageTemplate& GlideTemplate() {
  // The Glide and OpenGL pages differ in title and picture rectangle alone; a change to their
  // controls goes into ScreenPage and reaches both.
  static const PageTemplate page = ScreenPage("Gfx - Glide", {83, 47, 80, 44});
  return page;
}

const PageTemplate& OpenGLTemplate() {
  static const PageTemplate page = ScreenPage("Gfx - OpenGL", {82, 54, 73, 30});
  return page;
}

}  // namespace display_config
