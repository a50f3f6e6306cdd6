#pragma once

#include <glm/glm.hpp>

// The look every screen shares, in one place: the palette, the corner radii, the type scale and
// how panels, buttons and their states are drawn. The scene builders pick their colours and
// sizes from here and the window draws with it, so a change here restyles every menu, dialog
// and HUD at once. Sizes are in pixels of the 1280 x 720 reference canvas; the window scales
// them with it.
namespace cp::theme {

// ---- palette
inline constexpr glm::vec4 kButton{0.18f, 0.42f, 0.78f, 1.f};
inline constexpr glm::vec4 kPanel{0.08f, 0.09f, 0.11f, 1.f};  // dialogs, panels
inline constexpr glm::vec4 kBarBack{0.2f, 0.2f, 0.22f, 1.f};  // a property bar's empty part
inline constexpr glm::vec4 kBarFill{0.95f, 0.72f, 0.18f, 1.f};
inline constexpr glm::vec4 kAccent{0.3f, 0.62f, 0.98f, 1.f};  // a slider's fill, a toggle on
inline constexpr glm::vec4 kTrack{0.16f, 0.17f, 0.2f, 1.f};   // a slider's or scroll bar's bed
inline constexpr glm::vec4 kHandle{0.93f, 0.94f, 0.96f, 1.f};
inline constexpr glm::vec4 kFocus{1.f, 0.86f, 0.25f, 1.f};  // the ring round the focused control
inline constexpr glm::vec4 kHighlight{1.f, 0.85f, 0.2f, 0.6f};  // the chosen tile of a grid
inline constexpr glm::vec4 kStar{1.f, 0.8f, 0.1f, 1.f};         // a star earned
inline constexpr glm::vec4 kStarBed{0.16f, 0.17f, 0.2f, 0.9f};  // the place of a star
// The menus' background, top to bottom, and the studio the menus' models stand in.
inline constexpr glm::vec4 kMenuTop{22.f / 255.f, 30.f / 255.f, 46.f / 255.f, 1.f};
inline constexpr glm::vec4 kMenuBottom{8.f / 255.f, 10.f / 255.f, 16.f / 255.f, 1.f};
inline constexpr glm::vec4 kStudio{0.15f, 0.18f, 0.24f, 1.f};
// Over the main menu's live arena: enough shade that the buttons stay what the eye reads.
inline constexpr glm::vec4 kBackdropDim{0.03f, 0.04f, 0.07f, 0.5f};

// The fight's HUD: whose bar is whose, and the key hints' chips (a plate, a key cap and its key).
inline constexpr glm::vec4 kPlayerBar{0.3f, 0.85f, 0.35f, 1.f};
inline constexpr glm::vec4 kAllyBar{0.3f, 0.55f, 0.95f, 1.f};
inline constexpr glm::vec4 kEnemyBar{0.9f, 0.25f, 0.2f, 1.f};
inline constexpr glm::vec4 kHintPlate{0.f, 0.f, 0.f, 0.45f};
inline constexpr glm::vec4 kHintCap{0.9f, 0.9f, 0.92f, 0.95f};
inline constexpr glm::vec4 kHintKey{0.08f, 0.08f, 0.1f, 1.f};

// ---- corners
inline constexpr float kButtonRadius = 10.f;  // at most half the button's height
inline constexpr float kPanelRadius = 8.f;
inline constexpr float kFocusRadius = 12.f;
inline constexpr float kScrollRadius = 4.f;
inline constexpr float kToggleRadius = 0.18f;  // of the box's side

// ---- type scale (font pixels)
inline constexpr int kCaption = 16;
inline constexpr int kSmall = 20;
inline constexpr int kLabel = 22;  // a button's label
inline constexpr int kBody = 24;
inline constexpr int kLead = 26;
inline constexpr int kHeading = 34;
inline constexpr int kTitle = 44;
inline constexpr int kBanner = 48;
inline constexpr int kDisplay = 72;
inline constexpr int kHero = 96;

// ---- panels and buttons
// A panel (an image with no sprite) gets rounded corners once it is at least this large.
inline constexpr glm::vec2 kPanelAtLeast{120.f, 60.f};
// What lies behind a dialog is darkened by this much.
inline constexpr float kDialogDim = 0.55f;
// A button: a lighter top part (this share of its height, this white over it), a darker rim
// (its colour times kRimShade, kRimWidth wide), and its colour scaled when pointed at, pressed.
inline constexpr float kSheenShare = 0.45f;
inline constexpr float kSheenAlpha = 0.08f;
inline constexpr float kRimShade = 0.55f;
inline constexpr float kRimWidth = 2.f;
inline constexpr float kHoverShade = 1.18f;
inline constexpr float kPressedShade = 0.75f;
// The focus ring: this far outside the control, this wide.
inline constexpr float kFocusPad = 3.f;
inline constexpr float kFocusWidth = 3.f;

}  // namespace cp::theme
