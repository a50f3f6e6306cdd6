#pragma once

#include <array>
#include <climits>
#include <string>
#include <string_view>

#include "platform/prefs/PrefKey.h"

// Every key the game keeps in the settings store, spelled exactly as it is stored (the old
// spellings stay: players' saves hold them). Reads and writes go through these, never through a
// literal, so a typo is a compile error instead of a key that silently reads 0.
namespace cp::keys {

// Counts and balances: never below zero; the top is where saturating adds stop.
inline constexpr IntKey kCash{"Cash", 0, 0, INT_MAX};  // the ad test panel's own counter
inline constexpr IntKey kCurrentCash{"CurrentCash", 0, 0, INT_MAX};
inline constexpr IntKey kCurrentDiamonds{"CurrentDiamonds", 0, 0, INT_MAX};
inline constexpr IntKey kGrenade{"Grenade", 0, 0, INT_MAX};
inline constexpr IntKey kMedicsBox{"MedicsBox", 0, 0, INT_MAX};

// 1-based gun number; 0 means none chosen yet. Its uses check it against the inventory, so the
// bound here only keeps "GunSelected" - 1 from overflowing.
inline constexpr IntKey kGunSelected{"GunSelected", 0, 0, INT_MAX};
// 0-based character index. Every use checks it against the list it indexes and says so when it
// has to mend it, so any stored int is taken in as it is.
inline constexpr IntKey kSelectedPlayed{"SelectedPlayed", 0, INT_MIN, INT_MAX};
// Levels cleared in order; anything past the last level opens them all, and + 1 must not wrap.
inline constexpr IntKey kUnlockLevel{"UnlockLevel", 0, 0, INT_MAX - 1};

inline constexpr IntKey kPolicyStatus{"PolicyStatus", 0, 0, 1};
inline constexpr IntKey kPowerUps{"PowerUps", 0, 0, 1};
// 0 never asked, 1 ask next, 2 and 3 counting down, 4 never again. The results screen mends a
// value outside that itself (a negative one starts over), so any int is taken in.
inline constexpr IntKey kRateUs{"RateUs", 0, INT_MIN, INT_MAX};

// The sliders' own range: the aiming camera multiplies look input by the sensitivity.
inline constexpr FloatKey kSenstivitySlider{"SenstivitySlider", 0.f, 0.f, 1.f};
inline constexpr FloatKey kVolumeSlider{"VolumeSlider", 1.f, 0.f, 1.f};
// The fight's view across the screen, in degrees; the scope's zoom is not widened with it.
inline constexpr FloatKey kFieldOfView{"FieldOfView", 60.f, 60.f, 90.f};

// The desktop window's last size and modes.
inline constexpr IntKey kWindowWidth{"WindowWidth", 1280, 320, 16384};
inline constexpr IntKey kWindowHeight{"WindowHeight", 720, 240, 16384};
inline constexpr IntKey kFullscreen{"Fullscreen", 0, 0, 1};
inline constexpr IntKey kVsync{"Vsync", 1, 0, 1};
// The 3D view's shadows; off for slow machines.
inline constexpr IntKey kShadows{"Shadows", 1, 0, 1};
// How finely the 3D view draws its shadows and surfaces: low, medium or high. The window picks
// one for its renderer on the first run and stores it; until then a read gives high.
inline constexpr IntKey kGraphicsQuality{"GraphicsQuality", 2, 0, 2};
// The fight's on-screen touch controls (Fire, Zoom, the aim slider...): in auto they come up once
// a finger touches the screen and go again when the mouse or the keys are used.
enum class OnScreenControls { Auto = 0, On = 1, Off = 2 };
inline constexpr IntKey kOnScreenControls{"OnScreenControls", 0, 0, 2};
// The mouse's vertical aim turned over, for players who fly with it. The keys an action is on
// are stored under their own names (ControlBindings.h).
inline constexpr IntKey kInvertY{"InvertY", 0, 0, 1};
// The fullscreen mode the player picked from the display's list, in pixels; 0 by 0 is the
// desktop's own mode. A mode the display no longer offers falls back to the desktop's.
inline constexpr IntKey kFullscreenWidth{"FullscreenWidth", 0, 0, 16384};
inline constexpr IntKey kFullscreenHeight{"FullscreenHeight", 0, 0, 16384};

// Accessibility. The canvas's widgets drawn larger, in percent of their laid-out size.
inline constexpr IntKey kUiScale{"UiScale", 100, 100, 150};
inline constexpr std::array<int, 4> kUiScaleSteps = {100, 115, 130, 150};
// Enemy bars and marks in colours told apart without red and green, each with a shape of its
// own (the sniper's unlike the rest).
inline constexpr IntKey kColourBlindMarks{"ColourBlindMarks", 0, 0, 1};
// Words on screen for the sounds that warn of danger.
inline constexpr IntKey kCaptions{"Captions", 0, 0, 1};

// Keys whose names are made at run time. A level's best stars: one for the clear and one for
// each of the five optional goals.
inline constexpr std::string_view kStarsPrefix = "Stars";
inline constexpr IntKey kStars{kStarsPrefix, 0, 0, 6};
// Ownership of a gun or a character, under its catalogue name (the two share a key when they
// share a name): 1 once owned.
inline constexpr IntKey kOwned{"", 0, 0, 1};

// "Stars" and the level's decimal digits: level 7 gives "Stars7".
inline std::string starsName(int level) {
  return std::string(kStarsPrefix) + std::to_string(level);
}

inline constexpr std::array kFixedIntKeys = {
    kCash,        kCurrentCash,      kCurrentDiamonds, kGrenade,         kMedicsBox,
    kGunSelected, kSelectedPlayed,   kUnlockLevel,     kPolicyStatus,    kPowerUps,
    kRateUs,      kWindowWidth,      kWindowHeight,    kFullscreen,      kVsync,
    kShadows,     kOnScreenControls, kInvertY,         kFullscreenWidth, kFullscreenHeight,
    kUiScale,     kColourBlindMarks, kCaptions,        kGraphicsQuality};
inline constexpr std::array kFixedFloatKeys = {kSenstivitySlider, kVolumeSlider, kFieldOfView};
// The keys the window writes of itself (a resize, a mode switch), not the game on any input: a
// headless replay of a windowed run never writes them.
inline constexpr std::array kWindowKeys = {kWindowWidth, kWindowHeight, kFullscreen,
                                           kVsync,       kShadows,      kGraphicsQuality};

// True for a name the game already stores something under: a fixed key, or "Stars" followed by
// digits. A catalogue name that is one would share its value with that key.
bool isReserved(std::string_view name);

}  // namespace cp::keys
