#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace cp::window {

struct WindowConfig {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  glm::ivec2 fullscreenMode{0};  // 0 by 0: the desktop's own
  bool vsync = true;
  bool resizable = true;
};

// The SDL window with its OpenGL 3.3 core context and ImGui bound to both. Opening fails with
// a message (no display, no OpenGL 3.3) rather than crashing.
class GameWindow {
 public:
  static constexpr const char* kTitle = "Coverpoint";

  static std::unique_ptr<GameWindow> open(const WindowConfig& config, std::string& error);
  // Asks Mesa to run OpenGL on a thread of its own (glthread), unless the player's environment
  // already says either way; other drivers ignore it. Under a software renderer this moves the
  // driver's vertex work off the game's thread. The environment is written, so the program
  // calls this first, before any thread that reads it starts; open() calls it too.
  static void preferThreadedDriver();
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  SDL_Window* sdl() const { return window_; }
  // The drawable area in pixels.
  glm::ivec2 size() const;
  // The windowed size (what is remembered), whatever the fullscreen state.
  glm::ivec2 windowedSize() const { return windowed_; }
  bool fullscreen() const { return fullscreen_; }
  // Fullscreen in `mode` (a size the display offers), or in the desktop's own mode for 0 by 0.
  void setFullscreen(bool on, glm::ivec2 mode = glm::ivec2(0));
  glm::ivec2 fullscreenMode() const { return mode_; }
  // The sizes the window's display offers for fullscreen, largest first, each once; read when
  // the window opens.
  const std::vector<glm::ivec2>& displayModes() const { return modes_; }
  bool vsync() const { return vsync_; }
  void setVsync(bool on);
  // Called on a resize event while windowed.
  void rememberWindowedSize();

  void beginImGuiFrame();
  void renderImGui();
  void swap();
  // The back buffer as top-down RGBA rows.
  void readPixels(std::vector<unsigned char>& rgba, int& width, int& height) const;

 private:
  GameWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool sdlVideo_ = false;
  bool imgui_ = false;
  bool fullscreen_ = false;
  bool vsync_ = true;
  glm::ivec2 windowed_{1280, 720};
  glm::ivec2 mode_{0};
  std::vector<glm::ivec2> modes_;
};

}  // namespace cp::window
