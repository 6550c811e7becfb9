#include "tests/support/test_world.h"

#include <stdlib.h>

#include <cmath>
#include <system_error>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace fs = std::filesystem;

TestWorld::TestWorld() : TestWorld(Options{}) {}

TestWorld::TestWorld(Options options) : m_options(std::move(options)), m_wallClock(m_options.localNow, m_options.utcOffsetMinutes) {
  std::string pattern = (fs::temp_directory_path() / "pellimore-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  m_root = pattern;
  m_dataPath = m_root / "data";
  m_packagePath = m_options.packagePath.empty() ? m_root / "package" : m_options.packagePath;
  fs::create_directories(m_dataPath);
  if (m_options.packagePath.empty()) fs::create_directories(m_packagePath);
  engine::Debug::SetConsoleEnabled(m_options.printLog);
  m_logSubscription = engine::Debug::Subscribe([this](const std::string& message, const std::string&, engine::LogType type) {
    m_logs.push_back({message, type});
  });
  StartWorld();
}

TestWorld::~TestWorld() {
  m_world.reset();
  m_logSubscription.Reset();
  engine::Debug::SetConsoleEnabled(true);
  std::error_code error;
  fs::remove_all(m_root, error);
}

void TestWorld::StartWorld() {
  engine::WorldConfig config;
  config.dataPath = m_dataPath;
  config.cachePath = m_root / "cache";
  config.packagePath = m_packagePath;
  config.systemLanguage = m_options.systemLanguage;
  config.realClock = &m_realClock;
  config.wallClock = &m_wallClock;
  config.debugBuild = true;
  m_world = std::make_unique<engine::World>(config);
}

void TestWorld::Restart() {
  m_world.reset();
  StartWorld();
}

void TestWorld::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    m_realClock.Advance(m_options.step);
    m_wallClock.Advance(m_options.step);
    m_world->RunFrame();
  }
}

void TestWorld::StepSeconds(double seconds) {
  int frames = static_cast<int>(std::ceil(seconds / m_options.step - 1e-9));
  Step(frames < 1 ? 1 : frames);
}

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
  fs::create_directories(folder, error);
  return folder;
}
