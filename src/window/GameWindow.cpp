/*
 * Brings up a desktop window with an OpenGL 3.3 core context and ImGui on top, then switches its
 * display mode, shows frames and reads them back. Opening runs as a chain of steps on a half-built
 * object: a step that fails fills in the error and returns null, and the destructor undoes
 * whatever had been set up by then. A frame goes from the ImGui begin call through drawing and the
 * ImGui render to the swap, and pixels are read before that swap. The remembered windowed size is
 * kept apart from the fullscreen state, so leaving fullscreen can restore it.
 */
#include "window/GameWindow.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "window/Gl.h"

namespace cp::window {

void GameWindow::preferThreadedDriver() {
  // The driver reads it when it sets up its screen, at the first window.
  setenv("mesa_glthread", "true", 0);
}

std::unique_ptr<GameWindow> GameWindow::open(const WindowConfig& config, std::string& error) {
  preferThreadedDriver();
  // A variable that is set but empty counts as not set.
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
    error = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<GameWindow> w(new GameWindow());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display (") + SDL_GetError() + ")";
    return nullptr;
  }
  // Noted at once, so that each return below also shuts the video subsystem down through the
  // destructor.
  w->sdlVideo_ = true;
  // SDL falls back to its offscreen driver where there is no display; only a run that asks for
  // it (tests, benchmarks: SDL_VIDEODRIVER=offscreen) gets an invisible window.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::string_view(driver) == "offscreen" &&
      !(asked && std::string_view(asked) == "offscreen")) {
    error = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    return nullptr;
  }
  // These must come before SDL_CreateWindow, since SDL chooses the window's pixel format from
  // them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  w->windowed_ = {config.width, config.height};
  w->window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                config.width, config.height, flags);
  if (!w->window_) {
    error = std::string("cannot create a window (") + SDL_GetError() + ")";
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
    return nullptr;
  }
  int major = 0, minor = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
  // Version 3.2 gives 32 and is refused; 4.1 gives 41 and passes.
  if (major * 10 + minor < 33) {
    error = "OpenGL " + std::to_string(major) + "." + std::to_string(minor) + " found, 3.3 needed";
    return nullptr;
  }
  // The swap interval belongs to the current context, so this precedes setVsync.
  SDL_GL_MakeCurrent(w->window_, w->context_);
  w->setVsync(config.vsync);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini beside the game
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(w->window_, w->context_);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  w->imgui_ = true;
  // SDL returns a negative index on failure; the first display is used then.
  const int display = std::max(0, SDL_GetWindowDisplayIndex(w->window_));
  for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(display, i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
    // SDL lists them largest first, a size once for each refresh rate and pixel format.
    const glm::ivec2 size(m.w, m.h);
    // A size listed at 60 and again at 144 Hz is kept once, and appending keeps SDL's order.
    if (std::find(w->modes_.begin(), w->modes_.end(), size) == w->modes_.end()) {
      w->modes_.push_back(size);
    }
  }
  // A stored size this display lacks, or 0 by 0, is not found in the list and leads to the
  // desktop's own mode.
  const bool offered =
      std::find(w->modes_.begin(), w->modes_.end(), config.fullscreenMode) != w->modes_.end();
  if (config.fullscreen) w->setFullscreen(true, offered ? config.fullscreenMode : glm::ivec2(0));
  return w;
}

// Tears down in the reverse order of opening: ImGui's OpenGL backend frees its objects while the
// context still exists.
GameWindow::~GameWindow() {
  if (imgui_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 GameWindow::size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

void GameWindow::setFullscreen(bool on, glm::ivec2 mode) {
  // The mode matters only when turning fullscreen on; turning it off twice does nothing.
  if (on == fullscreen_ && (!on || mode == mode_)) return;
  // Must run before fullscreen_ changes, as rememberWindowedSize ignores calls made in fullscreen.
  if (on && !fullscreen_) rememberWindowedSize();
  Uint32 flags = 0;
  if (on && mode != glm::ivec2(0)) {
    SDL_DisplayMode want{};
    want.w = mode.x;
    want.h = mode.y;
    SDL_DisplayMode got{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    // SDL may pick a larger mode than asked, and gives null when none is big enough. mode_ still
    // records the size asked for.
    if (SDL_GetClosestDisplayMode(display, &want, &got) &&
        SDL_SetWindowDisplayMode(window_, &got) == 0) {
      flags = SDL_WINDOW_FULLSCREEN;
    }
  }
  // The desktop's own mode where no other was asked for or the display refused it.
  if (on && flags == 0) {
    flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
    mode = glm::ivec2(0);
  }
  // From one fullscreen mode to another the window leaves fullscreen first, as SDL switches modes
  // only on the way in.
  if (on && fullscreen_) SDL_SetWindowFullscreen(window_, 0);
  if (SDL_SetWindowFullscreen(window_, flags) == 0) {
    fullscreen_ = on;
    mode_ = on ? mode : glm::ivec2(0);
  }
  if (!on) SDL_SetWindowSize(window_, windowed_.x, windowed_.y);
}

void GameWindow::setVsync(bool on) {
  // Adaptive vsync first where the driver has it, then plain.
  if (on) {
    // SDL_GL_SetSwapInterval returns nonzero when refused, so plain vsync is tried only then, and
    // vsync_ ends false if both fail.
    vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  } else {
    SDL_GL_SetSwapInterval(0);
    vsync_ = false;
  }
}

void GameWindow::rememberWindowedSize() {
  if (fullscreen_) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w > 0 && h > 0) windowed_ = {w, h};
}

void GameWindow::beginImGuiFrame() {
  // The backends go first: they hand ImGui the display size and input that NewFrame reads.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void GameWindow::renderImGui() {
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void GameWindow::swap() { SDL_GL_SwapWindow(window_); }

// Call it before swap(), after which the back buffer's contents are undefined.
void GameWindow::readPixels(std::vector<unsigned char>& rgba, int& width, int& height) const {
  const glm::ivec2 s = size();
  width = s.x;
  height = s.y;
  rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // OpenGL's rows start at the bottom.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<unsigned char> line(row);
  // Swaps rows from both ends towards the middle: with 5 rows, 0 trades with 4 and 1 with 3, while
  // row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    unsigned char* a = rgba.data() + static_cast<std::size_t>(y) * row;
    unsigned char* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
    std::copy(a, a + row, line.data());
    std::copy(b, b + row, a);
    std::copy(line.data(), line.data() + row, b);
  }
}

}  // namespace cp::window
