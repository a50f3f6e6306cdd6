#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cp {

class Button;
class Game;

// Drives the menus the way a player does, by pressing buttons by the handler they call, for the
// autoplay bot and the tests. It never calls a controller directly: a button that is hidden or
// not interactable cannot be pressed, here as on screen.
class MenuPilot {
 public:
  // Advances the game by whole frames.
  using Stepper = std::function<void(int frames)>;

  struct Result {
    bool ok = false;
    // What went wrong, or what was done: "level 2, gun 1, character 0 via GameOver >
    // ObjectSelection > PlayerSelection > GamePlay".
    std::string message;
    explicit operator bool() const { return ok; }
  };

  // How the pilot's presses reach the game: by default straight to the button and to the ads
  // network, as the script driver's do; a window makes them clicks pushed through its events.
  struct Hands {
    // Presses the button as a player would; false when it cannot be reached.
    std::function<bool(Button&)> click;
    // Closes the full-screen ad that is up (its close button is showing); false when it cannot.
    std::function<bool()> closeAd;
  };

  // `step` defaults to stepping the engine at 1/60 s.
  explicit MenuPilot(Game& game, Stepper step = {});
  void setHands(Hands hands);

  // Presses the button findPressable finds for `handler` (and `arg`); false when there is none.
  static bool press(Game& game, std::string_view handler, std::optional<int> arg = {});

  // From wherever the menus are (intro, main menu, level selection, results, gun or character
  // selection, store) to the mission of `level`, which must be open: level, then the best gun
  // owned or affordable (bought when it is not owned yet), then the chosen character (or the
  // first one when the chosen one is locked). A rating prompt on the results screen is answered
  // "later". A full-screen ad met on the way is closed as soon as its close button shows, before
  // anything else is pressed. Ends with the mission scene started.
  Result toMission(int level);

  // Presses the button for `handler` as a player would, with the pilot's hands, once a
  // full-screen ad over the screen has been closed; false when there is none to press.
  bool click(std::string_view handler, std::optional<int> arg = {});

  // Steps until `scene` is the active scene and has had a frame to start; false after
  // `maxSeconds` of frames.
  bool waitForScene(std::string_view scene, float maxSeconds = 15.f);

  // On gun selection: the gun the pilot would take, 1-based (0 when not on that screen).
  int bestGun() const;

  int framesStepped() const { return frames_; }

 private:
  Result fail(std::string message) const { return {false, std::move(message)}; }
  bool pressAndWait(std::string_view handler, std::optional<int> arg, std::string_view scene);
  // Waits for the ad's close button and closes it; false when it never let itself be closed.
  bool closeFullScreenAd();
  Result chooseGun();
  Result chooseCharacter();
  void frames(int n);

  Game& game_;
  Stepper step_;
  Hands hands_;
  int frames_ = 0;
};

}  // namespace cp
