// The menu look: the page titles' font, the 40 button styles in their order, the slider and
// progress looks.
#include <array>
#include <string>

#include "frontend/CButtonStyle.h"
#include "frontend/CMenuManager.h"
#include "frontend/detail/MenuTreeBuilder.h"

namespace frontend::detail {

namespace {

// Holds the menus' look as constant tables and copies it into the builder's styles and the
// manager's MenuLook. DefineMenuLook sets the title font, then walks kStyles in order, asks the
// builder for each style by name and fills its states through SetState, which sets both fonts
// through SetFont. The slider and progress looks are filled in when the walk reaches the style
// each goes with. Small constexpr helpers build the table rows from shared colours and states, so
// a change to a shared value reaches each row built from it.
constexpr std::string_view kAtlas = "maps_menus256|";
constexpr std::string_view kLogo = "ql_logo";
constexpr std::string_view kWhiteFont = "typo_ql_blanc";
constexpr std::string_view kTitleFont = "FujiyamaLight";

using Colour = std::array<float, 4>;

// A font of a state: 'T' the white font, 'F' the title font, 0 left at the style's default.
struct FontLook {
  // A default-made look such as kNoFont has texture 0, so SetFont returns before it reads the zero
  // sizes and the transparent colour below.
  char texture = 0;
  float width = 0.0f;
  float height = 0.0f;
  float spacing = 0.0f;
  Colour colour{};
};

// Fixes the spacing at 0.1 for each white font, so table rows give just width, height and colour.
constexpr FontLook T(float w, float h, float r, float g, float b, float a) { return {'T', w, h, 0.1f, {r, g, b, a}}; }
// Serves both the page titles and the "BoutonSousTitre3" rows. The end-of-race header repeats the
// 0.1 height as its own constant, so change the two together. An alpha of 120 out of 255 leaves
// the text a little under half opaque.
constexpr FontLook kTitleLook{'F', 0.04f, 0.1f, 0.5f, {220.0f, 220.0f, 255.0f, 120.0f}};
constexpr FontLook kNoFont{};

// One state of a style. The rows fill it by position, so moving or inserting a field shifts the
// values in the table and in Centred and Left. A null sprite stands for the logo picture.
struct StateLook {
  const char* sprite;
  float offsetX;
  float offsetY;
  float width;
  float height;
  // 0 in the rows built by Left, 1 in those built by Centred; the value is handed on unchanged as
  // the text alignment.
  int alignH;
  int alignV;
  float marginH;
  float marginV;
  FontLook label;
  FontLook value;
  // This field and alpha come last and have defaults, so a row can stop after its value font and
  // be silent and opaque.
  const char* sound = "";
  float alpha = 255.0f;
};

struct StyleLook {
  const char* name;
  // How many entries of look are copied, at most 3. Entries a row leaves out have a null sprite,
  // which SetState would turn into the logo, so the count must not go past the entries given.
  int states;
  std::array<StateLook, 3> look;
};

// The colours the styles share.
constexpr float kGold[] = {255.0f, 210.0f, 0.0f, 255.0f};
constexpr float kLight[] = {255.0f, 254.0f, 169.0f, 255.0f};
constexpr float kAmber[] = {255.0f, 223.0f, 112.0f, 255.0f};
constexpr float kCyan[] = {0.0f, 198.0f, 243.0f, 255.0f};
constexpr float kWhite[] = {255.0f, 255.0f, 255.0f, 255.0f};
constexpr float kGrey[] = {150.0f, 150.0f, 150.0f, 255.0f};
constexpr float kPale[] = {200.0f, 200.0f, 200.0f, 255.0f};
constexpr float kDeepGold[] = {255.0f, 198.0f, 0.0f, 255.0f};

// Spreads a shared colour into the T above: T(0.023f, 0.03f, kGold) gives {'T', 0.023, 0.03, 0.1,
// {255, 210, 0, 255}}. The array reference accepts exactly four numbers, so a shorter colour does
// not compile.
constexpr FontLook T(float w, float h, const float (&c)[4]) { return T(w, h, c[0], c[1], c[2], c[3]); }

// The choice entries' three states, the look most styles share.
constexpr StateLook kChoice0{"ALPHA", 0, 0, 0.42f, 0.05f, 0, 1, 0.01f, 0.01f, T(0.023f, 0.03f, kGold),
                             T(0.022f, 0.03f, kCyan)};
constexpr StateLook kChoice1{"ALPHA", 0.01f, 0, 0.42f, 0.05f, 0, 1, 0.01f, 0.01f, T(0.025f, 0.035f, kLight),
                             T(0.022f, 0.03f, kWhite)};
// Same geometry as the second state, with an amber label and the only sound of the three.
constexpr StateLook kChoice2{"ALPHA", 0.01f, 0, 0.42f, 0.05f, 0, 1, 0.01f, 0.01f, T(0.025f, 0.035f, kAmber),
                             T(0.022f, 0.03f, kWhite), "CLIC"};

// Works on a copy, so the shared states stay as they are. The sound is always replaced, even by an
// empty one.
constexpr StateLook With(StateLook look, const char* sprite, const char* sound) {
  look.sprite = sprite;
  look.sound = sound;
  return look;
}

// The choice entries' look on the question's frame, a quarter of the screen in.
constexpr StateLook Framed(StateLook look) {
  // Offset 0.25 and size 0.5 leave 0.25 free on each side. The 0.01 shift of the second and third
  // choice states is overwritten, so the frame stays put in all three; fonts, margins, alignment
  // and sound are kept.
  look.sprite = "exit";
  look.offsetX = look.offsetY = 0.25f;
  look.width = look.height = 0.5f;
  return look;
}

// A style no item of the tree uses: the choice entries' look on its own sprites and sound.
constexpr StyleLook Spare(const char* name, const char* sprite, const char* sound, int states = 3) {
  // The given sound replaces the "CLIC" of kChoice2, so "BoutonGo" has "Start" in its third state.
  // With states at 1 the other two looks are still filled in but not copied.
  return {name, states, {With(kChoice0, sprite, ""), With(kChoice1, sprite, ""), With(kChoice2, sprite, sound)}};
}

// For text centred in a box without offset, on the "ALPHA" sprite with margins of 0.01; only size,
// fonts and sound differ between such rows.
constexpr StateLook Centred(float w, float h, const FontLook& label, const FontLook& value, const char* sound = "") {
  return {"ALPHA", 0, 0, w, h, 1, 1, 0.01f, 0.01f, label, value, sound};
}
// The numbers run offset, size, margins, two by two. The sprite may be null, as
// "BoutonChoixQLLogo" uses it for the logo.
constexpr StateLook Left(const char* sprite, float ox, float oy, float w, float h, float mh, float mv,
                         const FontLook& label, const FontLook& value, const char* sound = "") {
  return {sprite, ox, oy, w, h, 0, 1, mh, mv, label, value, sound};
}

// The rows are defined in this order. The size must equal the number of rows: one too many does
// not compile, but one too few leaves an entry with a null name, which DefineMenuLook would use as
// text. Rows with one state fill only the first look.
const std::array<StyleLook, 40> kStyles{{
    Spare("BoutonSousTitre", "ALPHA", "CLIC"),
    Spare("BoutonSousTitre2", "ALPHA", "CLIC"),
    {"BoutonSousTitre3", 3,
     {{{"ALPHA", 0, 0, 0.95f, 0.05f, 0, 0, 0.05f, 0.02f, kTitleLook, kTitleLook},
       {"ALPHA", 0, 0, 1, 0.05f, 0, 0, 0.05f, 0.02f, kTitleLook, kTitleLook},
       {"ALPHA", 0, 0, 1, 0.05f, 0, 0, 0.05f, 0.02f, kTitleLook, kTitleLook, "CLIC"}}}},
    {"BoutonCentrage", 3,
     {{Centred(1, 0.05f, T(0.025f, 0.042f, kGold), T(0.02f, 0.02f, kCyan)),
       Centred(1, 0.05f, T(0.028f, 0.047f, kLight), T(0.02f, 0.02f, kWhite)),
       Centred(1, 0.05f, T(0.028f, 0.047f, kAmber), T(0.02f, 0.02f, kWhite), "CLIC")}}},
    {"BoutonGold", 3,
     {{Left("TTTT", 0, 0, 0.03f, 0.04f, 0.01f, 0.01f, T(0.023f, 0.03f, kGold), T(0.022f, 0.03f, kCyan)),
       Left("ALPHA", 0, 0, 0.42f, 0.05f, 0.01f, 0.01f, T(0.023f, 0.033f, kLight), T(0.022f, 0.03f, kWhite)),
       Left("ALPHA", 0, 0, 0.42f, 0.05f, 0.01f, 0.01f, T(0.023f, 0.033f, kAmber), T(0.022f, 0.03f, kWhite))}}},
    {"BoutonGold2", 3,
     {{Left("ALPHA", 0, 0, 0.03f, 0.04f, 0.01f, 0.01f, T(0.023f, 0.03f, kGold), T(0.022f, 0.03f, kCyan)),
       Left("ALPHA", 0, 0, 0.03f, 0.04f, 0.01f, 0.01f, T(0.023f, 0.033f, kLight), T(0.022f, 0.03f, kWhite)),
       Left("ALPHA", 0, 0, 0.03f, 0.04f, 0.01f, 0.01f, T(0.023f, 0.033f, kAmber), T(0.022f, 0.03f, kWhite))}}},
    {"BoutonCentrageGris", 3,
     {{Centred(1, 0.05f, T(0.025f, 0.042f, kGrey), T(0.02f, 0.02f, kCyan)),
       Centred(1, 0.05f, T(0.028f, 0.047f, kPale), T(0.02f, 0.02f, kWhite)),
       Centred(1, 0.05f, T(0.028f, 0.047f, kPale), T(0.02f, 0.02f, kWhite), "CLIC")}}},
    {"BoutonChoixQuitter", 3,
     {{Centred(0.49f, 0.05f, T(0.04f, 0.04f, kGold), T(0.02f, 0.02f, kCyan)),
       Centred(1, 0.05f, T(0.021f, 0.021f, kLight), T(0.02f, 0.02f, kWhite)),
       Centred(1, 0.05f, T(0.02f, 0.02f, kAmber), T(0.02f, 0.02f, kWhite))}}},
    {"BoutonChoixInternetQuitter", 3,
     {{Centred(0.49f, 0.05f, T(0.03f, 0.035f, kGold), T(0.02f, 0.02f, kCyan)),
       Centred(1, 0.05f, T(0.021f, 0.021f, kLight), T(0.02f, 0.02f, kWhite)),
       Centred(1, 0.05f, T(0.02f, 0.02f, kAmber), T(0.02f, 0.02f, kWhite))}}},
    {"BoutonMapper", 3,
     {{Left("ALPHA", 0, 0, 0.425f, 0.03f, 0.01f, 0.01f, T(0.02f, 0.025f, kGold), T(0.02f, 0.02f, kCyan)),
       Left("ALPHA", 0, 0, 0.425f, 0.03f, 0.01f, 0.01f, T(0.02f, 0.025f, kLight), T(0.02f, 0.02f, kWhite)),
       Left("ALPHA", 0.01f, 0.01f, 0.425f, 0.03f, 0.01f, 0.01f, T(0.02f, 0.025f, kLight), T(0.02f, 0.02f, kWhite))}}},
    {"BoutonMapperF1Menu", 3,
     {{Left("ALPHA", 0, 0, 0.3f, 0.03f, 0.01f, 0.01f, T(0.013f, 0.016f, kGold), T(0.013f, 0.016f, kCyan)),
       Left("ALPHA", 0, 0, 0.3f, 0.03f, 0.01f, 0.01f, T(0.013f, 0.016f, kGold), T(0.013f, 0.016f, kCyan)),
       Left("ALPHA", 0, 0, 0.3f, 0.03f, 0.01f, 0.01f, T(0.013f, 0.016f, kGold), T(0.013f, 0.016f, kCyan))}}},
    {"BoutonMapperSlide", 3,
     {{Left("ALPHA", 0, 0, 0.425f, 0.03f, 0.01f, 0.01f, T(0.02f, 0.025f, kGold), T(0.02f, 0.5f, kCyan)),
       Left("ALPHA", 0, 0, 0.425f, 0.03f, 0.01f, 0.01f, T(0.02f, 0.025f, kLight), T(0.02f, 0.5f, kWhite)),
       Left("ALPHA", 0.01f, 0.01f, 0.425f, 0.03f, 0.01f, 0.01f, T(0.02f, 0.025f, kLight), T(0.02f, 0.5f, kWhite))}}},
    Spare("BoutonLoading", "Loading_fond", ""),
    {"BoutonChoixEchapp", 3,
     {{Left("ALPHA", 0, 0, 0.23f, 0.04f, 0.01f, 0.01f, T(0.015f, 0.015f, kGrey), T(0.02f, 0.02f, kCyan)),
       Left("ALPHA", 0, 0, 1, 1, 0.01f, 0.01f, T(0.02f, 0.02f, kLight), T(0.02f, 0.02f, kWhite)),
       Left("ALPHA", 0, 0, 1, 1, 0.01f, 0.01f, T(0.02f, 0.02f, kLight), T(0.02f, 0.02f, kWhite))}}},
    Spare("BoutonChoixEnter", "ALPHA", ""),
    {"BoutonValidate", 3,
     {{Left("ALPHA", 0, 0, 0.25f, 0.1f, 0.02f, 0.01f, T(0.027f, 0.047f, kDeepGold), T(0.035f, 0.05f, kCyan)),
       Left("ALPHA", 0, 0, 0.25f, 0.1f, 0.02f, 0.01f, T(0.03f, 0.05f, kLight), T(0.037f, 0.054f, kLight)),
       Left("ALPHA", 0.01f, 0.01f, 0.25f, 0.1f, 0.02f, 0.01f, T(0.03f, 0.05f, kLight), T(0.037f, 0.054f, kLight),
            "CLIC")}}},
    Spare("BoutonGo", "ALPHA", "Start"),
    Spare("BoutonValidateWeb", "ALPHA", "CLIC"),
    {"BoutonRetour", 3,
     {{Left("ALPHA", 0, 0, 0.25f, 0.1f, 0.02f, 0.01f, T(0.025f, 0.045f, kDeepGold), T(0.035f, 0.054f, kCyan)),
       Left("ALPHA", 0, 0, 0.25f, 0.1f, 0.02f, 0.01f, T(0.027f, 0.047f, kLight), T(0.037f, 0.054f, kLight)),
       Left("ALPHA", 0.01f, 0.01f, 0.25f, 0.1f, 0.02f, 0.01f, T(0.027f, 0.047f, kLight), T(0.037f, 0.054f, kLight),
            "CLIC")}}},
    Spare("Warning", "ALPHA", ""),
    {"BoutonChoix", 3, {{kChoice0, kChoice1, kChoice2}}},
    {"BoutonChoixQLLogo", 1,
     {{Left(nullptr, 0, 0, 0.45f, 0.6f, 0.01f, 0.01f, T(0.023f, 0.03f, kGold), T(0.022f, 0.03f, kCyan))}}},
    {"BoutonPictoHelp2", 1,
     {{Left("Pictohelp2", 0, 0, 0.06f, 0.08f, 0.01f, 0.01f, T(0.023f, 0.03f, kGold), T(0.022f, 0.03f, kCyan))}}},
    Spare("BoutonChoixNetSession", "ALPHA", "CLIC"),
    Spare("BoutonChoix2", "ALPHA", "CLIC"),
    {"BoutonChoixFondExit", 3,
     {{Framed(kChoice0), Framed(kChoice1), Framed(kChoice2)}}},
    {"BoutonCredits", 3,
     {{Centred(1, 0.8f, T(0.018f, 0.023f, kGold), T(0.022f, 0.03f, kCyan)), kChoice1, kChoice2}}},
    Spare("BoutonChoixLong", "ALPHA", ""),
    Spare("BoutonChoixErreur", "ALPHA", ""),
    Spare("BoutonChoixExplain", "ALPHA", ""),
    Spare("BoutonChoixWeb", "ALPHA", ""),
    Spare("BoutonWeb", "exit", ""),
    Spare("BoutonChoixEnum", "ALPHA", ""),
    Spare("BoutonChoixEnumNoEtat", "ALPHA", ""),
    {"BoutonCommentaireExplication", 3,
     {{{"help", 0.068f, 0, 0.405f, 0.17f, 0, 0, 0.015f, 0.02f, T(0.013f, 0.016f, kWhite),
        T(0.013f, 0.016f, 0, 255, 255, 180)},
       Left("help", 0, 0, 0.17f, 0.05f, 0.01f, 0.01f, T(0.02f, 0.02f, kLight), T(0.02f, 0.02f, kLight)),
       Left("help", 0.01f, 0.01f, 0.17f, 0.05f, 0.01f, 0.01f, T(0.02f, 0.02f, kLight), T(0.02f, 0.02f, kLight))}}},
    {"BoutonCommentaireExplication2", 3,
     {{{"help", 0.068f, 0, 0.35f, 0.08f, 1, 0, 0.015f, 0.02f, T(0.013f, 0.016f, kWhite),
        T(0.013f, 0.016f, 0, 255, 255, 180)},
       Left("help", 0, 0, 0.17f, 0.05f, 0.01f, 0.01f, T(0.02f, 0.02f, kLight), T(0.02f, 0.02f, kLight)),
       Left("help", 0.01f, 0.01f, 0.17f, 0.05f, 0.01f, 0.01f, T(0.02f, 0.02f, kLight), T(0.02f, 0.02f, kLight))}}},
    {"AffichageClassement", 1,
     {{{"ALPHA", 0, 0, 0.55f, 0.35f, 1, 1, 0.01f, 0.01f, T(0.03f, 0.03f, 255, 255, 0, 255),
        T(0.02f, 0.02f, 0, 255, 255, 255), "", 128.0f}}}},
    Spare("AffichageClassementGeneral", "ALPHA", "", 1),
    Spare("AffichageClassementGeneralPetit", "ALPHA", "", 1),
    {"AffichageProgress", 1,
     {{With(Centred(0.46f, 0.017f, T(0.04f, 0.04f, 255, 255, 0, 255), kNoFont), "Loading_fond", "")}}},
}};

void SetFont(MenuTreeBuilder& builder, CSizableFont& font, const FontLook& look) {
  // Leaves the font as the builder made it; the value font of "AffichageProgress" takes this way
  // out.
  if (look.texture == 0) return;
  // Any code other than 'T' that gets this far picks the title font, so a third font needs its own
  // case here.
  builder.InitFont(font, look.texture == 'T' ? kWhiteFont : kTitleFont);
  font.SetMetrics(look.width, look.height, look.spacing);
  font.SetColour(look.colour[0], look.colour[1], look.colour[2], look.colour[3]);
}

void SetState(MenuTreeBuilder& builder, CButtonState& state, const StateLook& look) {
  // Sprite names get the atlas prefix, so "ALPHA" becomes "maps_menus256|ALPHA"; the logo is named
  // without it.
  state.sprite = builder.Sprite(look.sprite != nullptr ? std::string(kAtlas) + look.sprite : std::string(kLogo));
  state.offsetX = look.offsetX;
  state.offsetY = look.offsetY;
  state.width = look.width;
  state.height = look.height;
  // White leaves the sprite's own colours alone, so only the alpha varies: 255 in general and 128,
  // about half, for "AffichageClassement".
  state.colour = {255.0f, 255.0f, 255.0f, look.alpha};
  state.textAlignH = look.alignH;
  state.textAlignV = look.alignV;
  state.textMarginH = look.marginH;
  state.textMarginV = look.marginV;
  SetFont(builder, state.labelFont, look.label);
  SetFont(builder, state.valueFont, look.value);
  state.sound = look.sound;
}

// Takes font, size and colour from kTitleLook, as the "BoutonSousTitre3" rows do. The margins of
// 0.05 and 0.02 repeat the ones in those rows, so change them together to keep page titles and
// such labels alike.
void DefineTitle(MenuTreeBuilder& builder, MenuLook& look) {
  builder.InitFont(look.titleFont, kTitleFont);
  look.titleFont.SetMetrics(kTitleLook.width, kTitleLook.height, kTitleLook.spacing);
  look.titleFont.SetColour(kTitleLook.colour[0], kTitleLook.colour[1], kTitleLook.colour[2], kTitleLook.colour[3]);
  look.titleAlignH = CSizableFont::kAlignStart;
  look.titleMarginH = 0.05f;
  look.titleAlignV = CSizableFont::kAlignStart;
  look.titleMarginV = 0.02f;
}

void DefineSlider(MenuTreeBuilder& builder, MenuLook& look) {
  look.trackSprite = builder.Sprite(std::string(kAtlas) + "slider");
  look.trackLength = 0.07f;
  look.trackHeight = 0.025f;
  look.knobSprite = builder.Sprite(std::string(kAtlas) + "curseur");
  look.knobWidth = 0.01f;
  // The knob is higher than the track, 0.03 against 0.025, so it stands out over it.
  look.knobHeight = 0.03f;
  // Going from the start speed to the top speed at this acceleration takes (0.25 - 0.05) / 0.5 =
  // 0.4 of the time unit the speeds are given in.
  look.sliderStartSpeed = 0.05f;
  look.sliderMaxSpeed = 0.25f;
  look.sliderAcceleration = 0.5f;
}

void DefineProgress(MenuTreeBuilder& builder, MenuLook& look) {
  look.barSprite = builder.Sprite(std::string(kAtlas) + "Loading_prog");
  // The bar is slightly smaller than the 0.46 by 0.017 box of "AffichageProgress"; centred in it,
  // it leaves 0.005 at each end and 0.002 above and below. Resize the two together.
  look.barLength = 0.45f;
  look.barHeight = 0.013f;
  look.barTint = {255.0f, 255.0f, 255.0f, 255.0f};
}

}  // namespace

void DefineMenuLook(MenuTreeBuilder& builder) {
  // A reference into the manager, so the title, slider and progress values are written straight
  // into the look it holds.
  MenuLook& look = builder.Manager().GetLook();
  DefineTitle(builder, look);
  for (const StyleLook& style : kStyles) {
    CButtonStyle& defined = builder.Style(style.name);
    // States past the style's count are not touched and stay as builder.Style returned them.
    for (int i = 0; i < style.states; ++i) {
      SetState(builder, defined.states[static_cast<std::size_t>(i)], style.look[static_cast<std::size_t>(i)]);
    }
    // A string_view makes the comparisons below compare the text; two const char pointers would
    // compare addresses.
    const std::string_view name = style.name;
    // These names must match rows of kStyles: if such a row is renamed or removed, the slider or
    // progress look is silently never filled in.
    if (name == "BoutonMapperSlide") DefineSlider(builder, look);
    if (name == "AffichageProgress") DefineProgress(builder, look);
  }
}

}  // namespace frontend::detail
