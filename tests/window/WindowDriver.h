/*
 * Helpers that put a test in the player's place: input is written as SDL events carrying the
 * window's id, and results are read back as pixels. A pushed event only waits in SDL's queue until
 * runFrames lets the frontend handle it, so a test pushes, runs frames, then checks. The free
 * functions take the frontend they work on; WindowSuite wraps most of them around one game and
 * window held in static members, which its tests share, so state left by one test reaches the
 * next.
 */
#pragma once

// The window as its tests drive it: frames as the window runs them (its events, a step of the
// game, a drawn frame), the frame read back, and SDL events pushed into its queue, the way a
// player's mouse, keys and fingers arrive.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/WindowQuestions.h"
#include "menus/MenuTestSupport.h"
#include "platform/ui/RectTransform.h"
#include "state/DisplayModes.h"
#include "window/Frontend.h"

namespace cp::window::test {

struct Pixels {
  std::vector<unsigned char> rgba;
  int w = 0, h = 0;
  // Positions outside the frame read the nearest edge pixel. Rows lie one after another, four
  // bytes a pixel: at width 1280, (10, 2) starts at byte (2 * 1280 + 10) * 4 = 10280. Needs a
  // captured frame, as clamp's range must not be empty.
  glm::vec3 at(glm::vec2 p) const {
    const int x = std::clamp(static_cast<int>(p.x), 0, w - 1);
    const int y = std::clamp(static_cast<int>(p.y), 0, h - 1);
    const unsigned char* c = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
    return glm::vec3(c[0], c[1], c[2]) / 255.f;
  }
};

// Events go first so that the step sees input pushed before the call, and the frame drawn last
// shows its outcome.
inline void runFrames(Frontend& f, cp::test::MenuGame& g, int n) {
  for (int i = 0; i < n; ++i) {
    f.handleEvents();
    g.engine().step(cp::test::kMenuFrame);
    f.present();
  }
}

inline Pixels capture(Frontend& f) {
  Pixels p;
  f.capture(p.rgba, p.w, p.h);
  return p;
}

inline Uint32 windowId(Frontend& f) { return SDL_GetWindowID(f.window().sdl()); }

// Measured at the window's present size, so take it again after a resize. The object must have a
// RectTransform.
inline ScreenRect rectOf(Frontend& f, cp::test::MenuGame& g, std::string_view suffix) {
  return screenRect(*g.object(suffix).getComponent<RectTransform>(), glm::vec2(f.size()));
}

inline void pushButton(Frontend& f, Uint32 type, Uint8 button, glm::vec2 at) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = static_cast<int>(at.x);
  e.button.y = static_cast<int>(at.y);
  e.button.windowID = windowId(f);
  SDL_PushEvent(&e);
}

inline void pushKey(Frontend& f, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.state = SDL_PRESSED;
  e.key.windowID = windowId(f);
  SDL_PushEvent(&e);
}

inline void pushMotion(Frontend& f, glm::ivec2 at, glm::ivec2 rel) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = at.x;
  e.motion.y = at.y;
  // The travel is given apart from the position; SDL does not work it out for a pushed event.
  e.motion.xrel = rel.x;
  e.motion.yrel = rel.y;
  e.motion.windowID = windowId(f);
  SDL_PushEvent(&e);
}

// A tap where `at` is, down then up.
inline void pushTap(Frontend& f, glm::vec2 at, Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.windowID = windowId(f);
  // SDL gives finger positions as fractions of the window: x 640 of 1280 becomes 0.5.
  e.tfinger.x = at.x / static_cast<float>(f.size().x);
  e.tfinger.y = at.y / static_cast<float>(f.size().y);
  SDL_PushEvent(&e);
}

// One window a suite over a fresh game (`Suite` keeps each suite's apart). `prepare` sets the
// save up before the window opens.
template <class Suite>
class WindowSuite : public ::testing::Test {
 protected:
  static void openWindow(const std::function<void(cp::test::MenuGame&)>& prepare = {},
                         bool withQuestions = true) {
    game_ = new cp::test::MenuGame();
    if (prepare) prepare(*game_);
    std::string error;
    FrontendOptions options;
    options.size = glm::ivec2(1280, 720);
    frontend_ =
        Frontend::open(game_->engine(), game_->settings(), game_->log(), options, error).release();
    // A failed assertion returns from this function only, leaving frontend_ null for each suite's
    // SetUp to check.
    ASSERT_NE(frontend_, nullptr) << error;
    game_->game().service<DisplayModes>().sizes = frontend_->window().displayModes();
    if (withQuestions) {
      questions_ = new app::WindowQuestions(game_->game());
      frontend_->setQuestions(questions_);
    }
  }
  static void closeWindow() {
    // The frontend goes first, since it was opened on the game's engine and handed the questions.
    delete frontend_;
    delete questions_;
    delete game_;
    frontend_ = nullptr;
    questions_ = nullptr;
    game_ = nullptr;
  }

  static cp::test::MenuGame& g() { return *game_; }
  static Frontend& f() { return *frontend_; }
  static void frames(int n) { runFrames(f(), g(), n); }
  static Pixels capture() { return test::capture(f()); }
  static ScreenRect rectOf(std::string_view suffix) { return test::rectOf(f(), g(), suffix); }
  static Uint32 window() { return windowId(f()); }
  static void pushButton(Uint32 type, Uint8 button, glm::vec2 at) {
    test::pushButton(f(), type, button, at);
  }
  static void key(SDL_Keycode sym) {
    pushKey(f(), sym);
    frames(2);
  }

  inline static cp::test::MenuGame* game_ = nullptr;
  inline static Frontend* frontend_ = nullptr;
  inline static app::WindowQuestions* questions_ = nullptr;
};

}  // namespace cp::window::test
