#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LoadOperation.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/RootRange.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneList.h"
#include "platform/input/InputQueue.h"

namespace cp {

class AudioSource;
class Camera;

// The least engine the game needs: the object tree, the frame, game time, delayed calls,
// routines, delayed destruction and the scene list. Single-threaded, except post().
//
// A frame (step), in order: the input phase (InputQueue::beginFrame); run tasks posted from
// other threads; apply a scene switch that is due; start pending behaviours; update; delayed
// calls and routines that are due; lateUpdate; end the input phase; destroy objects whose time
// has come.
class Engine {
 public:
  explicit Engine(Log& log);
  Engine();  // with a log of its own
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  Log& log() { return *log_; }

  // The owner of this engine (the game context); the engine only stores it.
  void setContext(void* context) { context_ = context; }
  void* context() const { return context_; }

  // ---- frame and time
  void step(float realDeltaSeconds);
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  std::uint64_t frameCount() const { return frame_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
  int targetFrameRate() const { return targetFrameRate_; }
  // Whether something draws the frames (a window open on this engine). Work done only for the
  // picture, as posing a figure's shapes, is skipped while nothing does: a headless run plays
  // the same game without it.
  bool drawn() const { return drawn_; }
  void setDrawn(bool drawn) { drawn_ = drawn; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  float audioListenerVolume() const { return listenerVolume_; }
  void setAudioListenerVolume(float v) { listenerVolume_ = v; }
  // The audio sources active and enabled now, in the order they came on: what a mixer follows.
  const std::vector<AudioSource*>& audioSources() const { return audioSources_; }

  // Runs `task` on the main thread at the start of the next frame. Safe from any thread.
  void post(std::function<void()> task);

  // The frame's input phase: touches, pointer and input events fed between frames (see
  // InputQueue).
  InputQueue& input() { return input_; }
  const InputQueue& input() const { return input_; }

  // The latest Transform::movedAt handed out: a stamp for "now" to compare later ones with.
  std::uint64_t poseClock() const { return poseClock_; }

  // ---- objects
  GameObject& createObject(std::string name, Transform* parent = nullptr);
  // Deep copy of `original` and its descendants with their components; handles that point
  // inside the original tree point inside the copy. The copy keeps the original's local pose.
  GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
  // Destroys at the end of the frame in which `seconds` of game time have passed.
  void destroy(GameObject& object, float seconds = 0.f);
  void destroy(Component& component, float seconds = 0.f);
  // Keeps the object's whole tree across scene switches (it becomes a root).
  void dontDestroyOnLoad(GameObject& object);

  // First object active in the hierarchy with that name (roots in order, depth first). A name
  // with slashes is a path from a root ("Canvas/Pause").
  GameObject* find(std::string_view name) const;
  // Every live root, in creation order (staged roots of a loading scene excluded). A view over
  // the engine's own list: nothing is copied, so walking it costs no allocation.
  RootRange roots() const { return RootRange(roots_, activeTag_); }
  Camera* mainCamera() const;

  // ---- scenes
  SceneList& scenes() { return scenes_; }
  const SceneList& scenes() const { return scenes_; }
  // Switches at the start of the next frame.
  void loadScene(int index);
  void loadScene(std::string_view name);
  // Builds the scene step by step over the next frames and replaces the current one when done.
  std::shared_ptr<const LoadOperation> loadSceneAsync(int index);
  std::shared_ptr<const LoadOperation> loadSceneAsync(std::string_view name);
  int activeSceneIndex() const { return activeScene_; }
  std::string activeSceneName() const;
  bool sceneLoadPending() const { return pendingSync_.has_value() || async_ != nullptr; }

  // Defers awake/onEnable of everything created while it lives until it ends, so a builder can
  // set fields first. Scene builds run inside one.
  class BuildScope {
   public:
    explicit BuildScope(Engine& engine);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Engine& engine_;
  };

  // Routines still running and delayed calls still queued, for tests and diagnostics.
  std::size_t routineCount() const;
  std::size_t pendingInvokeCount() const { return invokes_.size(); }

 private:
  // The lifecycle hooks below are for the objects and components themselves: game code goes
  // through GameObject::setActive, Behaviour::invoke, Behaviour::startRoutine and the like.
  friend class Transform;
  friend class GameObject;
  friend class Component;
  friend class Behaviour;
  friend class Camera;
  friend class AudioSource;

  void onAttached(Component& component);
  void onActiveChanged(GameObject& object);
  void onEnabledChanged(Component& component);
  void scheduleInvoke(Behaviour& target, const MethodKey& key,
                      void (*thunk)(Behaviour&, const MethodKey&), float seconds);
  bool isInvoking(const Behaviour& target, const MethodKey& key, bool match) const;
  void cancelInvoke(const Behaviour& target, const MethodKey& key, bool match);
  RoutineId startRoutine(Behaviour& owner, Routine routine);
  void stopRoutine(const Behaviour& owner, RoutineId id);
  void stopAllRoutines(const Behaviour& owner);
  void registerCamera(Camera* camera, bool add);
  void registerAudioSource(AudioSource* source, bool add);
  struct Invoke {
    double due;
    std::uint64_t seq;
    Behaviour* target;
    RefBase ref;
    MethodKey key;
    void (*thunk)(Behaviour&, const MethodKey&);
  };
  struct RoutineEntry {
    Routine::Handle handle;
    Behaviour* owner;
    RefBase ref;
    std::uint64_t id;
  };
  struct PendingDestroy {
    RefBase ref;
    double due;
  };
  struct AsyncLoad {
    int index;
    std::shared_ptr<LoadOperation> op;
    std::unique_ptr<SceneBuild> build;
    std::size_t nextStep = 0;
    int tag = 0;
    std::vector<Component*> stagedDeferred;
    std::vector<GameObject*> stagedObjects;
  };

  void registerObject(Object& object);
  void unregisterObject(Object& object);
  void addRoot(GameObject& object);
  void removeRoot(GameObject& object);
  void refreshActive(GameObject& object, bool parentActive);
  void activateComponent(Component& component);
  void deactivateComponent(Component& component);
  static Behaviour* asBehaviour(Component& component) {
    return component.hooks_ & Component::kBehaviour ? static_cast<Behaviour*>(&component) : nullptr;
  }
  void reserveLists(const Behaviour& behaviour);
  void setRunnable(Behaviour& behaviour);
  void setTicking(Behaviour& behaviour, bool ticking);
  void enterList(int list, Behaviour& behaviour);
  void leaveList(int list, Behaviour& behaviour);
  void mergeList(int list);
  template <int List>
  void runList();
  void unlist(Behaviour& behaviour);
  void destroyNow(GameObject& object);
  void destroyNow(Component& component);
  void collectTree(GameObject& object, std::vector<GameObject*>& out);
  static GameObject* findActive(GameObject& object, std::string_view name);
  void runPosted();
  void applySceneSwitch();
  void beginAsync(int index);
  void activateStaged(int tag);
  void unloadScene(int tag);
  void runStarts();
  void runInvokes();
  void runRoutines();
  void sweepRoutines();
  void runDestroys();
  void reserveScratch();
  bool routineDue(const Routine::promise_type& p) const;
  void resume(RoutineEntry& entry);
  GameObject& cloneTree(const GameObject& original, Transform* parent,
                        std::vector<std::pair<const Object*, Object*>>& map);
  void flushDeferred();

  std::unique_ptr<Log> ownLog_;
  Log* log_;
  void* context_ = nullptr;

  // Slot generations; a deque so the addresses handed to Ref stay put as it grows.
  std::deque<std::uint32_t> slotGens_;
  std::vector<std::uint32_t> freeSlots_;

  std::vector<std::unique_ptr<GameObject>> owned_;
  std::vector<GameObject*> roots_;
  std::size_t rootCounter_ = 0;

  // The behaviours a frame calls for one hook: those ticking (started, enabled, active in the
  // hierarchy) that override it, in creation order, so a scene of thousands of idle behaviours
  // costs a frame nothing. One that comes to tick waits in `joining` until the next merge;
  // one that stops leaves a hole.
  struct RunList {
    std::vector<Behaviour*> items;
    std::vector<Behaviour*> joining;
    std::vector<Behaviour*> scratch;  // the merge's room, kept from frame to frame
    std::size_t hooked = 0;           // live behaviours with the hook: how many could tick
    bool holes = false;
  };
  static constexpr int kUpdateList = 0;
  static constexpr int kLateList = 1;
  RunList lists_[2];
  std::uint64_t behaviourOrder_ = 0;
  std::uint64_t poseClock_ = 0;  // Transform::movedAt's count
  std::vector<Behaviour*> startQueue_;
  std::vector<Invoke> invokes_;  // a min-heap on (due, seq)
  std::uint64_t invokeSeq_ = 0;
  std::vector<RoutineEntry> routines_;
  std::uint64_t routineSeq_ = 0;
  std::vector<PendingDestroy> destroys_;
  std::vector<PendingDestroy> dueScratch_;  // runDestroys' list, kept for its room
  std::vector<GameObject*> treeScratch_;    // destroyNow's list, kept for its room
  std::vector<Camera*> cameras_;
  std::vector<AudioSource*> audioSources_;

  int buildDepth_ = 0;
  std::vector<Component*> deferred_;  // attached during a build, lifecycle not yet run
  std::vector<GameObject*> deferredObjects_;

  SceneList scenes_;
  int activeScene_ = -1;
  int activeTag_ = 1;
  int nextTag_ = 2;
  int createTag_ = 1;  // the scene tag that new roots get
  std::optional<int> pendingSync_;
  std::unique_ptr<AsyncLoad> async_;

  InputQueue input_;
  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void()>> postedRunning_;

  float deltaTime_ = 0.f;
  float unscaledDeltaTime_ = 0.f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  std::uint64_t frame_ = 0;
  float timeScale_ = 1.f;
  bool drawn_ = false;
  int targetFrameRate_ = -1;
  float listenerVolume_ = 1.f;
};

}  // namespace cp
