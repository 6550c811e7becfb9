#include "tests/support/test_world.h"

#include <stdlib.h>

#include <cmath>
#include <gtest/gtest.h>
#include <system_error>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/host/engine_systems.h"
#include "engine/input/input_driver.h"
#include "engine/render/cpu_render_backend.h"
#include "engine/render/render_asset_loaders.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace fs = std::filesystem;

TestWorld::TestWorld() : TestWorld(Options{}) {}

// The clock reads m_options, not the moved-from parameter, which works because m_options is
// declared before m_wallClock.
TestWorld::TestWorld(Options options) : m_options(std::move(options)), m_wallClock(m_options.localNow, m_options.utcOffsetMinutes) {
  std::string pattern = (fs::temp_directory_path() / "pellimore-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  m_root = pattern;
  m_dataPath = m_root / "data";
  // A package passed in is used where it lies, outside m_root, so the destructor does not delete
  // it.
  m_packagePath = m_options.packagePath.empty() ? m_root / "package" : m_options.packagePath;
  fs::create_directories(m_dataPath);
  if (m_options.packagePath.empty()) fs::create_directories(m_packagePath);
  engine::Debug::SetConsoleEnabled(m_options.printLog);
  // Subscribed before StartWorld so that messages from startup are recorded too.
  m_logSubscription = engine::Debug::Subscribe([this](const std::string& message, const std::string&, engine::LogType type) {
    m_logs.push_back({message, type});
  });
  StartWorld();
}

TestWorld::~TestWorld() {
  // Whatever was built on the world goes before it, input ahead of the systems it drives. The log
  // subscription outlasts the world, so shutdown messages are still recorded.
  m_input.reset();
  m_systems.reset();
  m_renderSystem.reset();
  m_world.reset();
  m_logSubscription.Reset();
  engine::Debug::SetConsoleEnabled(true);
  std::error_code error;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  fs::remove_all(m_root, error);
}

void TestWorld::StartWorld() {
  engine::WorldConfig config;
  config.dataPath = m_dataPath;
  config.cachePath = m_root / "cache";
  config.packagePath = m_packagePath;
  config.systemLanguage = m_options.systemLanguage;
  // The world gets pointers to clocks owned here, so Step controls its time, and a restarted world
  // continues from the time already reached.
  config.realClock = &m_realClock;
  config.wallClock = &m_wallClock;
  config.debugBuild = true;
  config.fakeServices = !m_options.localServices;
  config.servicesPath = m_options.servicesPath;
  config.screenWidth = m_options.screenWidth;
  config.screenHeight = m_options.screenHeight;
  m_world = std::make_unique<engine::World>(config);
  // Pictures load through Resources whether or not anything draws them.
  engine::RegisterRenderAssetLoaders();
  if (m_options.engineSystems) {
    m_systems = std::make_unique<engine::EngineSystems>(*m_world, engine::EngineSystems::Options{});
    m_input = std::make_unique<engine::InputDriver>(m_systems->input());
  }
  if (m_options.rendering == Rendering::None) return;
  std::unique_ptr<engine::IRenderBackend> backend;
  if (m_options.rendering == Rendering::Software)
    backend = engine::CreateHeadlessRenderBackend(m_options.screenWidth, m_options.screenHeight);
  // Covers the Null setting and also Software when no headless backend was returned; captures are
  // black in both cases.
  if (!backend) backend = std::make_unique<engine::NullRenderBackend>(m_options.screenWidth, m_options.screenHeight);
  m_renderSystem = std::make_unique<engine::RenderSystem>(*m_world, std::move(backend));
}

void TestWorld::Restart(const std::function<void()>& whileStopped) {
  m_input.reset();
  m_systems.reset();
  m_renderSystem.reset();
  m_world.reset();
  if (whileStopped) whileStopped();
  StartWorld();
}

engine::InputDriver& TestWorld::input() {
  if (!m_input) {
    engine::Debug::LogError("TestWorld::input needs Options::engineSystems");
    std::abort();
  }
  return *m_input;
}

void TestWorld::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    // Both clocks move before the frame runs, so the frame sees the new time.
    m_realClock.Advance(m_options.step);
    m_wallClock.Advance(m_options.step);
    m_world->RunFrame();
  }
}

void TestWorld::StepSeconds(double seconds) {
  // The small subtraction stops rounding noise from adding a frame: 1.2 seconds at 1/60 gives 72,
  // not 73. A partial frame rounds up, so 0.02 gives 2, and zero seconds still runs one.
  int frames = static_cast<int>(std::ceil(seconds / m_options.step - 1e-9));
  Step(frames < 1 ? 1 : frames);
}

// Splits "Shop/Canvas/Panel/Star" into scene "Shop", root "Canvas" and the remainder "Panel/Star".
// A path with no slash names just a scene and yields null.
engine::GameObject* TestWorld::Find(const std::string& path) const {
  size_t slash = path.find('/');
  std::string sceneName = path.substr(0, slash);
  if (slash == std::string::npos) return nullptr;
  std::string rest = path.substr(slash + 1);
  size_t rootEnd = rest.find('/');
  std::string rootName = rest.substr(0, rootEnd);
  std::string below = rootEnd == std::string::npos ? std::string() : rest.substr(rootEnd + 1);
  engine::Scene scene = m_world->GetSceneByName(sceneName);
  if (sceneName == "DontDestroyOnLoad") scene = m_world->PersistentScene();
  for (engine::GameObject* root : scene.GetRootGameObjects()) {
    if (root->name() != rootName) continue;
    if (below.empty()) return root;
    // Roots may share a name, so a miss under one moves on to the next.
    if (engine::Transform* found = root->transform()->Find(below)) return found->gameObject();
  }
  return nullptr;
}

bool TestWorld::Logged(engine::LogType type, const std::string& part) const {
  for (const auto& entry : m_logs)
    if (entry.type == type && entry.message.find(part) != std::string::npos) return true;
  return false;
}

fs::path TestWorld::ArtifactsFolder() {
  const char* env = std::getenv("PELLIMORE_TEST_ARTIFACTS");
  fs::path folder = env != nullptr && env[0] != '\0' ? fs::path(env) : fs::current_path() / "test-artifacts";
  std::error_code error;
  // A creation error is ignored here; SavePng then reports it as an empty path when the write
  // fails.
  fs::create_directories(folder, error);
  return folder;
}

engine::Vector2 TestWorld::ScreenPointOf(const engine::GameObject* object) {
  if (object == nullptr) return {};
  if (auto* rect = object->GetComponent<engine::RectTransform>()) {
    engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    // Corners 0 and 2 are diagonal, so their midpoint is the centre even when the rect is rotated.
    engine::Vector3 centre{(corners[0].x + corners[2].x) / 2.f, (corners[0].y + corners[2].y) / 2.f,
                           (corners[0].z + corners[2].z) / 2.f};
    engine::Camera* camera = nullptr;
    if (auto* canvas = object->GetComponentInParent<engine::Canvas>()) camera = canvas->rootCanvas()->eventCamera();
    return engine::RectTransform::WorldToScreenPoint(camera, centre);
  }
  engine::Vector3 world = object->transform()->position();
  if (auto* collider = object->GetComponent<engine::Collider2D>()) {
    // The offset is in local space: with the object at (2, 0) and scale 2, an offset of (1, 0)
    // lands at (4, 0).
    world = object->transform()->TransformPoint({collider->offset.x, collider->offset.y, 0.f});
  }
  engine::Camera* camera = engine::Camera::main();
  // With no main camera, world x and y are taken as screen coordinates.
  if (camera == nullptr) return {world.x, world.y};
  engine::Vector3 screen = camera->WorldToScreenPoint(world);
  return {screen.x, screen.y};
}

bool TestWorld::Tap(const std::string& path) {
  engine::GameObject* object = Find(path);
  if (object == nullptr) {
    // Non-fatal, so the caller decides through the returned value whether to stop.
    ADD_FAILURE() << "nothing to tap at " << path;
    return false;
  }
  input().Tap(ScreenPointOf(object));
  Step(2);
  return true;
}

fs::path TestWorld::BakedPackage() { return fs::path(PELLIMORE_BAKED_PACKAGE_DIR); }

fs::path TestWorld::SourceFolder() { return fs::path(PELLIMORE_SOURCE_DIR); }

std::shared_ptr<engine::Texture2D> TestWorld::CaptureScreen() {
  return m_renderSystem ? m_renderSystem->CaptureScreen() : nullptr;
}

fs::path TestWorld::SavePng(const engine::Texture2D& texture, const std::string& name) {
  std::string file = name;
  // The length is tested first because `size() - 4` would wrap around on a shorter name. The match
  // is case-sensitive: "shot.PNG" becomes "shot.PNG.png".
  if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) file += ".png";
  fs::path path = ArtifactsFolder() / file;
  return engine::WritePNG(path.string(), texture) ? path : fs::path();
}
