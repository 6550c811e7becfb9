#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

class AsyncOperation;
class Behaviour;
class Component;
class GameObject;
class IRealClock;
class IWallClock;
class MainThreadQueue;
class PreferenceStore;
class Resources;
class RoutineScheduler;
class SceneData;

// The stages of a frame that layers above the core plug into, in frame order.
enum class FramePhase { Input, Tweens, Animation, Render, Present };

struct WorldConfig {
  std::filesystem::path dataPath;      // persistent data folder; created when missing
  std::filesystem::path cachePath;     // temporary cache folder; created when missing
  std::filesystem::path packagePath;   // the application package (resources, databases)
  std::string version = "1.0.0";
  std::string systemLanguage;          // empty: taken from the environment (LANG)
  std::string launchUrl;               // the link the game was opened with, if any
  IRealClock* realClock = nullptr;     // null: the system's monotonic clock; not owned
  IWallClock* wallClock = nullptr;     // null: the system's local clock; not owned
  int screenWidth = 1080;
  int screenHeight = 1920;
  float dpi = 320.f;
  bool debugBuild = false;
  std::filesystem::path servicesPath; // JSON settings of the local service stand-ins; empty: the package's "Services"
  bool fakeServices = false;           // platform services answer with their test fakes
};

// Application-level state the facades answer from.
struct AppState {
  bool focused = true;
  bool paused = false;
  int reachability = 2;  // NetworkReachability::ReachableViaLocalAreaNetwork
  std::string launchUrl;
  int screenWidth = 1080;
  int screenHeight = 1920;
  float dpi = 320.f;
  float safeX = 0, safeY = 0, safeWidth = 1080, safeHeight = 1920;
  Event<const std::string&> deepLinkActivated;
  Event<bool> focusChanged;
  Event<bool> pauseChanged;
  Event<> quitting;
};

struct TimeState {
  double deltaTime = 0.0;
  double unscaledDeltaTime = 0.0;
  double time = 0.0;
  double unscaledTime = 0.0;
  double timeScale = 1.0;
  double maximumDeltaTime = 1.0 / 3.0;
  double startRealTime = 0.0;
  double lastFrameRealTime = 0.0;
  int64_t frameCount = 0;
  int targetFrameRate = 60;
};

// The running engine: scenes and their objects, the frame loop, clocks, routines, the
// main-thread queue, preferences and resources. One exists at a time; the static facades
// (Time, SceneManager, PlayerPrefs, Resources, Application) answer from it.
class World {
 public:
  explicit World(WorldConfig config);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current() { return s_current; }
  static World& Get();  // Current(), which must exist
  // Tells worlds apart over the life of the process (a restart makes a new one): static
  // stores above the engine keep it to know when their state belongs to an ended world.
  uint64_t serial() const { return m_serial; }

  // One frame, in this order: clocks; main-thread queue; scene loads and unloads; input
  // and UI events; Start of new components, then Update; routines; free tasks; LateUpdate;
  // tweens; animation; rendering; end-of-frame routines; deferred destruction; present.
  void RunFrame();

  // Layers above the core (input, tweens, rigs, rendering) run their work here.
  int AddFrameHook(FramePhase phase, std::function<void()> hook);
  void RemoveFrameHook(int id);
  // Runs first when the world ends, latest added first, while the main-thread queue and the
  // objects still exist: services stop their worker threads here.
  void AddShutdownHook(std::function<void()> hook);
  // Runs when the world ends, once its objects are gone and before its preferences close:
  // the static stores drop the state they hold for this world here, so that nothing of it
  // outlives the world. Answers an id for RemoveStateRelease.
  int AddStateRelease(std::function<void()> release);
  void RemoveStateRelease(int id);

  // Scenes.
  void RegisterScene(const std::string& name, SceneFactory factory);
  bool IsSceneRegistered(const std::string& name) const;
  bool LoadScene(const std::string& name, LoadSceneMode mode);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
  Scene ActiveScene() const;
  bool SetActiveScene(Scene scene);
  int sceneCount() const;
  Scene GetSceneAt(int index) const;
  Scene GetSceneByName(const std::string& name) const;
  Scene PersistentScene();
  SceneData* FindScene(int handle) const;
  void DontDestroyOnLoad(GameObject* object);
  Event<Scene, LoadSceneMode>& sceneLoaded() { return m_sceneLoaded; }
  Event<Scene>& sceneUnloaded() { return m_sceneUnloaded; }
  // Every root of every loaded scene, the persistent scene last.
  std::vector<GameObject*> AllRoots() const;

  // Objects.
  void Destroy(Object* object, float delaySeconds = 0.f);
  // Builds objects with waking held back until `build` returns; the new roots go to the
  // scene being built, else the active scene. Used by scene loads and templates.
  void Build(SceneData* target, const std::function<void()>& build, GameObject* wakeRoot);
  bool IsBuilding() const { return !m_buildStack.empty(); }
  SceneData* RootTargetScene();

  // Application events, sent to every live component.
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  // Runs OnApplicationQuit, saves the preferences and flushes file writes.
  void Quit();
  void RequestQuit() { m_quitRequested = true; }
  bool QuitRequested() const { return m_quitRequested; }

  AppState& app() { return m_app; }
  TimeState& time() { return m_time; }
  const TimeState& time() const { return m_time; }
  double RealTimeSinceStartup() const;
  IRealClock& realClock() const { return *m_realClock; }
  IWallClock& wallClock() const { return *m_wallClock; }
  MainThreadQueue& mainThreadQueue() { return *m_mainQueue; }
  RoutineScheduler& routines() { return *m_routines; }
  PreferenceStore& preferences() { return *m_preferences; }
  Resources& resources() { return *m_resources; }
  const WorldConfig& config() const { return m_config; }
  WorldConfig& config() { return m_config; }

  // Components currently receiving Update, for tests and benchmarks.
  size_t UpdateListSize() const;

  // Lifecycle plumbing for GameObject and Component.
  void OnComponentAdded(Component* component);
  void OnComponentEnabledChanged(Component* component);
  void OnActiveChanged(GameObject* object);
  void OnComponentRemoved(Component* component);

 private:
  struct SceneRequest {
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::shared_ptr<AsyncOperation> operation;  // null for a plain load
    int unloadHandle = 0;                       // non-zero for an unload
    int64_t requestFrame = 0;
  };
  struct DelayedDestroy {
    ObjectId id;
    double due;
  };
  struct FrameHook {
    int id;
    FramePhase phase;
    std::function<void()> hook;
  };

  void AdvanceClocks();
  void ProcessSceneRequests();
  void PerformLoad(const SceneRequest& request);
  void PerformUnload(SceneData* scene);
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void RunHooks(FramePhase phase);
  void ProcessDestroyQueue();
  void DestroyNow(Object* object);
  void Refresh(GameObject* object, bool parentActive);
  void TearDown(GameObject* object);
  void Wake(Component* component);
  void MakeLive(Component* component);
  void MakeDormant(Component* component);
  void ForEachLive(const std::function<void(Component*)>& fn);
  void CompactLists();
  void FlushPendingWakes();
  void StopRoutinesOf(Component* component);
  void ReleaseStates();

  static World* s_current;

  WorldConfig m_config;
  uint64_t m_serial = 0;
  std::unique_ptr<IRealClock> m_ownedRealClock;
  std::unique_ptr<IWallClock> m_ownedWallClock;
  IRealClock* m_realClock = nullptr;
  IWallClock* m_wallClock = nullptr;
  TimeState m_time;
  AppState m_app;

  std::map<std::string, SceneFactory> m_sceneFactories;
  std::vector<std::unique_ptr<SceneData>> m_scenes;  // load order; persistent scene kept apart
  std::unique_ptr<SceneData> m_persistent;
  int m_activeScene = 0;
  int m_nextSceneHandle = 1;
  std::vector<SceneRequest> m_sceneRequests;
  std::vector<SceneData*> m_buildStack;
  Event<Scene, LoadSceneMode> m_sceneLoaded;
  Event<Scene> m_sceneUnloaded;

  std::vector<Component*> m_updateList;      // nulls are removed at the end of the frame
  std::vector<Component*> m_lateUpdateList;
  std::vector<Ref<Component>> m_startList;
  std::vector<Ref<Component>> m_pendingWake;     // added while building
  std::vector<Ref<GameObject>> m_pendingRefresh; // activation changed while building
  bool m_listsDirty = false;
  std::vector<ObjectId> m_destroyQueue;
  std::vector<DelayedDestroy> m_delayedDestroy;
  std::vector<FrameHook> m_hooks;
  std::vector<std::function<void()>> m_shutdownHooks;
  std::vector<std::pair<int, std::function<void()>>> m_stateReleases;
  int m_nextReleaseId = 1;
  int m_nextHookId = 1;

  std::unique_ptr<MainThreadQueue> m_mainQueue;
  std::unique_ptr<RoutineScheduler> m_routines;
  std::unique_ptr<PreferenceStore> m_preferences;
  std::unique_ptr<Resources> m_resources;
  bool m_quitRequested = false;
  bool m_quitDone = false;
  bool m_tearingDown = false;
};

}  // namespace engine
