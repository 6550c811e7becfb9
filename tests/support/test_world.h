#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/date_time.h"
#include "engine/core/debug.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {
class EngineSystems;
class GameObject;
class InputDriver;
class RenderSystem;
class Texture2D;
}

// A headless engine for tests: fake clocks, a temporary data folder, frame stepping,
// lookup of objects by path, a record of what was logged, and a render system.
class TestWorld {
 public:
  // What draws the frames. Null, the default, runs cameras, renderers and canvases through a
  // backend that draws nothing and reads back black, so it costs next to nothing; Software
  // draws real pixels with the headless backend (CpuRenderBackend unless
  // PELLIMORE_HEADLESS_BACKEND=sdl), for tests that look at them; None
  // installs no render system at all.
  enum class Rendering { None, Null, Software };

  struct Options {
    std::filesystem::path packagePath;  // empty: an empty package folder of its own
    double step = 1.0 / 60.0;           // seconds of real time per frame
    engine::DateTime localNow = engine::DateTime(2026, 3, 14, 10, 0, 0);
    int utcOffsetMinutes = 0;
    std::string systemLanguage = "English";
    bool printLog = false;              // echo the log to stderr
    Rendering rendering = Rendering::Null;
    // Install input, UI events, collider pointer events, tweens and recorded audio, as the
    // game binary does; drive the pointer through input().
    bool engineSystems = false;
    // Platform services answer with their test fakes unless this asks for the local
    // stand-ins, which then read servicesPath (empty: the package's "Services").
    bool localServices = false;
    std::filesystem::path servicesPath;
    int screenWidth = 1080;             // the logical screen, in pixels
    int screenHeight = 1920;
  };

  struct LogEntry {
    std::string message;
    engine::LogType type;
  };

  TestWorld();
  explicit TestWorld(Options options);
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  engine::World& world() { return *m_world; }
  engine::FakeRealClock& realClock() { return m_realClock; }
  engine::FakeWallClock& wallClock() { return m_wallClock; }
  const std::filesystem::path& dataPath() const { return m_dataPath; }
  const std::filesystem::path& packagePath() const { return m_packagePath; }
  double step() const { return m_options.step; }

  // Advances the fake clocks by one step and runs a frame, `frames` times.
  void Step(int frames = 1);
  // Steps frames until at least `seconds` of real time have passed.
  void StepSeconds(double seconds);

  // An object by "Scene/Root/Child/..."; inactive objects included; null when none.
  engine::GameObject* Find(const std::string& path) const;

  const std::vector<LogEntry>& logs() const { return m_logs; }
  bool Logged(engine::LogType type, const std::string& part) const;
  void ClearLogs() { m_logs.clear(); }

  // Ends the world and starts a new one over the same data folder, as a relaunch of the game:
  // every store's memory goes with the ended world, and only the data folder is left.
  // `whileStopped` runs in between, with no world: what happens to the files while the game
  // is not running (a kill's leftovers, another program).
  void Restart(const std::function<void()>& whileStopped = {});

  // Where tests write pictures and other things for a person to look at.
  static std::filesystem::path ArtifactsFolder();
  // The application package this build baked from content/ (for Options::packagePath).
  static std::filesystem::path BakedPackage();
  // The checkout's top folder, for tests that read sources or fixtures kept beside them.
  static std::filesystem::path SourceFolder();

  // Null with Rendering::None.
  engine::RenderSystem* renderSystem() { return m_renderSystem.get(); }
  // Pointer, key and text input for the next frames; needs Options::engineSystems.
  engine::InputDriver& input();
  // Where an object shows on the screen: the centre of a UI rect (through its canvas's
  // camera), else of its 2D collider, else its position, through the main camera.
  static engine::Vector2 ScreenPointOf(const engine::GameObject* object);
  // Taps the middle of the object at `path` (see Find) and steps the two frames of the tap.
  // False, with a test failure, when there is no such object.
  bool Tap(const std::string& path);
  // The screen as the last frame drew it (black with the Null backend); null without a
  // render system.
  std::shared_ptr<engine::Texture2D> CaptureScreen();
  // Writes a PNG named `name` (".png" added when missing) into ArtifactsFolder() and answers
  // its path; empty when it could not be written.
  static std::filesystem::path SavePng(const engine::Texture2D& texture, const std::string& name);

 private:
  void StartWorld();

  Options m_options;
  std::filesystem::path m_root;
  std::filesystem::path m_dataPath;
  std::filesystem::path m_packagePath;
  engine::FakeRealClock m_realClock;
  engine::FakeWallClock m_wallClock;
  std::vector<LogEntry> m_logs;
  engine::LogSubscription m_logSubscription;
  std::unique_ptr<engine::World> m_world;
  std::unique_ptr<engine::RenderSystem> m_renderSystem;
  std::unique_ptr<engine::EngineSystems> m_systems;
  std::unique_ptr<engine::InputDriver> m_input;  // destroyed before the world
};
