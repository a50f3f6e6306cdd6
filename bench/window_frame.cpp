// One displayed frame in the window at 1280x720, vsync off: the main menu and the level-30
// fight. Counters: fps (displayed frames a second), game_thread_ms (the game thread's own CPU
// time for a whole frame: events, the step, building, submitting and the swap; waits for the
// driver's and the rasteriser's threads are not in it), cpu_ms (the part of it that builds and
// submits the frame, the swap excluded; wall_ms is that part's wall time, waits included),
// build_ms (the part that walks the scene and builds the draw lists, before OpenGL), view_cpu_ms
// and canvas_cpu_ms (submitting the 3D view and the canvas), step_ms (the game's fixed step),
// draws (OpenGL draw calls a frame), all_threads_ms (the CPU time of every thread of the process
// a frame: under a software renderer its rasteriser threads' too, what the frame costs the
// machine whatever else runs on it). Needs a display, or SDL_VIDEODRIVER=offscreen; skips
// without one. The window asks Mesa for its OpenGL thread as the game does (mesa_glthread=false
// in the environment measures without it).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <string>

#include "app/WindowQuestions.h"
#include "flow/SceneManagerLocal.h"
#include "mission/GamePlay.h"
#include "platform/engine/Engine.h"
#include "platform/kit/Health.h"
#include "platform/kit/PlayerController.h"
#include "scenes/Scenes.h"
#include "state/Game.h"
#include "state/PrefKeys.h"
#include "support/TempDir.h"
#include "window/Frontend.h"
#include "window/GameWindow.h"
#include "window/Gl.h"
#include "window/GlProgram.h"
#include "window/InstancedMesh.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

struct Windowed {
  cp::test::TempDir dir;
  std::unique_ptr<cp::Game> game;
  std::unique_ptr<cp::app::WindowQuestions> questions;
  std::unique_ptr<cp::window::Frontend> frontend;
  std::string error;

  Windowed() {
    cp::GameOptions options;
    options.dataDir = dir.path();
    game = std::make_unique<cp::Game>(options);
    cp::registerScenes(*game);
    game->settings().set(cp::keys::kPolicyStatus, 1);
    game->settings().set(cp::keys::kVsync, 0);
    cp::window::FrontendOptions fo;
    fo.size = glm::ivec2(1280, 720);
    frontend = cp::window::Frontend::open(game->engine(), game->settings(), game->log(), fo, error);
    // The game's answers, as the program gives them: a mission's sky and its shadow area
    // depend on them.
    questions = std::make_unique<cp::app::WindowQuestions>(*game);
    if (frontend) frontend->setQuestions(questions.get());
  }
  cp::Engine& engine() { return game->engine(); }
};

// CPU time of the calling thread alone.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// CPU time of every thread of the process: with a software renderer, its rasteriser's too.
double processCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

void measure(benchmark::State& state, Windowed& w) {
  using Clock = std::chrono::steady_clock;
  double cpu = 0.0, wall = 0.0, build = 0.0, step = 0.0, view = 0.0, canvas = 0.0;
  long draws = 0, frames = 0, redraws = 0, moving = 0;
  const double processStart = processCpuMs();
  const double threadStart = threadCpuMs();
  const auto start = Clock::now();
  for (auto _ : state) {
    w.frontend->handleEvents();
    const auto s = Clock::now();
    w.engine().step(kFrame);
    step += std::chrono::duration<double, std::milli>(Clock::now() - s).count();
    w.frontend->present();
    cpu += w.frontend->stats().cpuMs;
    wall += w.frontend->stats().wallMs;
    build += w.frontend->stats().buildMs;
    view += w.frontend->stats().viewCpuMs;
    canvas += w.frontend->stats().canvasCpuMs;
    draws += w.frontend->stats().draws;
    redraws += w.frontend->shapes().shadowStats().redraws;
    moving += static_cast<long>(w.frontend->shapes().shadowStats().moving);
    ++frames;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double process = processCpuMs() - processStart;
  const double thread = threadCpuMs() - threadStart;
  if (frames == 0) return;
  state.counters["all_threads_ms"] = process / static_cast<double>(frames);
  state.counters["game_thread_ms"] = thread / static_cast<double>(frames);
  state.counters["fps"] = static_cast<double>(frames) / seconds;
  state.counters["cpu_ms"] = cpu / static_cast<double>(frames);
  state.counters["wall_ms"] = wall / static_cast<double>(frames);
  state.counters["build_ms"] = build / static_cast<double>(frames);
  state.counters["view_cpu_ms"] = view / static_cast<double>(frames);
  state.counters["canvas_cpu_ms"] = canvas / static_cast<double>(frames);
  state.counters["step_ms"] = step / static_cast<double>(frames);
  state.counters["draws"] = static_cast<double>(draws) / static_cast<double>(frames);
  state.counters["shadow_redraws"] = static_cast<double>(redraws);
  state.counters["shadow_moving"] = static_cast<double>(moving) / static_cast<double>(frames);
}

// The yardstick the mission frame is held to on the same machine in the same run: 1,000 cubes
// spinning in a wall of 40 by 25 that fills the view once, one instanced draw of a plain lit
// shader (one light and ambient), their matrices uploaded every frame, as a game draws.
constexpr const char* kCubeVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColour;
uniform mat4 uViewProjection;
out vec3 vNormal;
flat out vec4 vColour;
void main() {
  vNormal = mat3(aModel) * aNormal;
  vColour = aColour;
  gl_Position = uViewProjection * aModel * vec4(aPosition, 1.0);
}
)";
constexpr const char* kCubeFragment = R"(#version 330 core
in vec3 vNormal;
flat in vec4 vColour;
uniform vec3 uLight;
out vec4 fragColour;
void main() {
  float diffuse = max(dot(normalize(vNormal), -uLight), 0.0);
  fragColour = vec4(vColour.rgb * (0.35 + 0.65 * diffuse), 1.0);
}
)";

void BM_WindowLitCubes1000(benchmark::State& state) {
  std::string error;
  cp::window::WindowConfig config;
  config.vsync = false;
  config.resizable = false;
  auto window = cp::window::GameWindow::open(config, error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  const GLuint program = cp::window::linkProgram(kCubeVertex, kCubeFragment, error);
  if (!program) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The game's own unit cube and instanced draw.
  cp::window::InstancedMesh cube;
  cube.upload(cp::window::MeshData::box());
  constexpr int kAcross = 40, kHigh = 25;
  std::vector<cp::window::MeshInstance> cubes(kAcross * kHigh);

  const glm::ivec2 size = window->size();
  glViewport(0, 0, size.x, size.y);
  const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
  // A cube a metre and a half apart, seen from where the wall just fills the view.
  constexpr float kSpacing = 1.5f;
  const float distance = kHigh * kSpacing * 0.5f / std::tan(glm::radians(30.f));
  const glm::mat4 viewProjection =
      glm::perspective(glm::radians(60.f), aspect, 0.5f, 200.f) *
      glm::lookAt(glm::vec3(0.f, 0.f, distance), glm::vec3(0.f), glm::vec3(0, 1, 0));
  glUseProgram(program);
  glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(viewProjection));
  glUniform3fv(glGetUniformLocation(program, "uLight"), 1,
               glm::value_ptr(glm::normalize(glm::vec3(-0.4f, -1.f, 0.35f))));
  glEnable(GL_DEPTH_TEST);
  glClearColor(0.15f, 0.18f, 0.24f, 1.f);

  using Clock = std::chrono::steady_clock;
  long frames = 0;
  const double processStart = processCpuMs();
  const auto start = Clock::now();
  for (auto _ : state) {
    const float turn = static_cast<float>(frames) * 0.02f;
    for (int i = 0; i < static_cast<int>(cubes.size()); ++i) {
      const glm::vec2 at(static_cast<float>(i % kAcross), static_cast<float>(i / kAcross));
      const glm::vec2 centre = (at - glm::vec2(kAcross - 1, kHigh - 1) * 0.5f) * kSpacing;
      glm::mat4 m = glm::translate(glm::mat4(1.f), glm::vec3(centre, 0.f));
      m = glm::rotate(m, turn + static_cast<float>(i), glm::normalize(glm::vec3(1.f, 2.f, 3.f)));
      cubes[i] = {m, glm::vec4(0.3f + at.x / kAcross * 0.6f, 0.5f, 0.3f + at.y / kHigh * 0.6f, 1.f),
                  glm::vec4(0.f)};
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    cube.fill(cubes);
    cube.draw(cubes.size());
    window->swap();
    ++frames;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double process = processCpuMs() - processStart;
  glDeleteProgram(program);
  if (frames == 0) return;
  state.counters["fps"] = static_cast<double>(frames) / seconds;
  state.counters["all_threads_ms"] = process / static_cast<double>(frames);
}
BENCHMARK(BM_WindowLitCubes1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WindowMenuFrame(benchmark::State& state) {
  Windowed w;
  if (!w.frontend) {
    state.SkipWithError(("no window: " + w.error).c_str());
    return;
  }
  w.engine().loadScene(0);
  for (int i = 0; i < 6 * 60; ++i) w.engine().step(kFrame);  // past the intro
  w.engine().loadScene("MainMenu");
  w.engine().step(kFrame);
  for (int i = 0; i < 10; ++i) w.frontend->present();  // shaders compiled, atlas uploaded
  measure(state, w);
}
BENCHMARK(BM_WindowMenuFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The first frame a player sees: the window and its OpenGL context opened, the renderer's
// shaders, the font atlas and the icons made, the intro scene walked and drawn once and shown.
// The game itself is built before the clock starts; its sound is not opened here. Counters:
// open_ms (opening the window and the renderers), first_ms (the first frame drawn and shown),
// game_ms (building the game and its intro scene beforehand, not timed), cold_ms (open and first
// frame of the process's first window, as a player meets it: the driver's libraries are loaded
// then, the later windows find them in memory).
void BM_WindowFirstFrame(benchmark::State& state) {
  double open = 0.0, first = 0.0, built = 0.0, cold = 0.0;
  long runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto building = std::chrono::steady_clock::now();
    cp::test::TempDir dir;
    cp::GameOptions options;
    options.dataDir = dir.path();
    auto game = std::make_unique<cp::Game>(options);
    cp::registerScenes(*game);
    game->settings().set(cp::keys::kVsync, 0);
    game->engine().loadScene(0);
    game->engine().step(kFrame);
    using Clock = std::chrono::steady_clock;
    built += std::chrono::duration<double, std::milli>(Clock::now() - building).count();
    state.ResumeTiming();
    const auto start = Clock::now();
    cp::window::FrontendOptions fo;
    fo.size = glm::ivec2(1280, 720);
    std::string error;
    auto frontend =
        cp::window::Frontend::open(game->engine(), game->settings(), game->log(), fo, error);
    if (!frontend) {
      state.SkipWithError(("no window: " + error).c_str());
      return;
    }
    const auto opened = Clock::now();
    frontend->handleEvents();
    frontend->present();
    glFinish();
    const auto shown = Clock::now();
    open += std::chrono::duration<double, std::milli>(opened - start).count();
    first += std::chrono::duration<double, std::milli>(shown - opened).count();
    if (runs == 0) cold = std::chrono::duration<double, std::milli>(shown - start).count();
    ++runs;
    state.PauseTiming();
    frontend.reset();
    game.reset();
    state.ResumeTiming();
  }
  if (runs == 0) return;
  state.counters["open_ms"] = open / static_cast<double>(runs);
  state.counters["first_ms"] = first / static_cast<double>(runs);
  state.counters["game_ms"] = built / static_cast<double>(runs);
  state.counters["cold_ms"] = cold;
}
BENCHMARK(BM_WindowFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// Level 30 mid-fight, as the mission frame benchmark sets it up: nobody falls, the clock does
// not run out, the player holds the trigger. The arguments are the Shadows setting and the
// graphics quality (0 low, 1 medium, 2 high; -1: what a first run picks for this renderer, the
// default settings). The label names the quality drawn.
void BM_WindowMissionFrameLevel30(benchmark::State& state) {
  Windowed w;
  if (!w.frontend) {
    state.SkipWithError(("no window: " + w.error).c_str());
    return;
  }
  w.game->settings().set(cp::keys::kShadows, static_cast<int>(state.range(0)));
  if (state.range(1) >= 0)
    w.game->settings().set(cp::keys::kGraphicsQuality, static_cast<int>(state.range(1)));
  state.SetLabel(std::string(cp::window::kGraphicsQualityNames[static_cast<std::size_t>(
      w.game->settings().get(cp::keys::kGraphicsQuality))]));
  w.engine().createObject("SceneManagerLocal").addComponent<cp::SceneManagerLocal>();
  w.game->constants().LevelNo = 30;
  w.engine().loadScene("GamePlay");
  w.engine().step(kFrame);
  w.engine().step(kFrame);
  cp::GamePlay* gp = cp::GamePlay::current(*w.game);
  gp->OnClickObjectivePanelOk();
  for (cp::GameObject* root : w.engine().roots()) {
    std::vector<cp::kit::Health*> all;
    root->getComponentsInChildren(all, true);
    for (cp::kit::Health* h : all) h->maxHealth = h->health = 1e9f;
  }
  gp->setTimeLeft(1e9f);
  for (int i = 0; i < 8 * 60; ++i) w.engine().step(kFrame);
  gp->controller()->fireInput = true;
  for (int i = 0; i < 10; ++i) w.frontend->present();
  measure(state, w);
}
BENCHMARK(BM_WindowMissionFrameLevel30)
    ->ArgNames({"shadows", "quality"})
    ->Args({1, -1})
    ->Args({0, -1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
