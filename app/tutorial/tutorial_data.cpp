/*
 * Turns tutorial JSON assets into ScriptableTutorialData, with the tutorials they require resolved
 * to objects too. Load looks in a per-world cache, then hands the text to FromJson, which resolves
 * requirements through LoadRequired; that calls Load again, so a chain of requirements is read
 * depth first. The names on the current chain sit in `loading`, which is what ends a loop, while a
 * parsed asset enters `loaded` only after its requirements are done.
 */
#include "app/tutorial/tutorial_data.h"

#include <map>
#include <set>

#include "data/json_codec.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/core/world_local.h"

namespace Kestrova::TutorialMaker {

namespace {

// Requirements and the display are plain strings here; FromJson resolves them to objects.
struct TutorialDataText {
  std::string id;
  std::vector<std::string> requireTutorials;
  std::string displayObject;
  int repeatTimes = 1;
  std::string textDialog;
  bool saveOnDone = false;

  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& visit) {
    visit("id", self.id);
    visit("requireTutorials", self.requireTutorials);
    visit("displayObject", self.displayObject);
    visit("repeatTimes", self.repeatTimes);
    visit("textDialog", self.textDialog);
    visit("saveOnDone", self.saveOnDone);
  }
};

struct AssetText {
  TutorialDataText tutorialData;

  template <class Self, class Visit>
  static void Fields(Self& self, Visit&& visit) {
    visit("tutorialData", self.tutorialData);
  }
};

struct AssetCache {
  std::map<std::string, std::shared_ptr<ScriptableTutorialData>> loaded;
  std::set<std::string> loading;  // assets being read, to catch tutorials that require each other
};

engine::WorldLocal<AssetCache> g_assets;

std::string AssetPath(const std::string& name) { return std::string(ScriptableTutorialData::folder) + "/" + name; }

std::shared_ptr<ScriptableTutorialData> LoadRequired(const std::string& owner, const std::string& name) {
  AssetCache& cache = g_assets.Get();
  // If A requires B and B requires A, loading A marks A, then B finds that mark and is built
  // without the requirement, while A still gets B.
  if (cache.loading.count(name) > 0) {
    engine::Debug::LogError("Tutorial " + owner + " requires " + name + ", which requires it in turn; the loop is cut");
    return nullptr;
  }
  if (auto found = cache.loaded.find(name); found != cache.loaded.end()) return found->second;
  // A missing asset goes on to the bare tutorial below; one that exists but cannot be parsed gives
  // null and is left out of the owner's requirements.
  if (engine::Resources::Current().LoadErased(typeid(engine::TextAsset), AssetPath(name), false) != nullptr)
    return ScriptableTutorialData::Load(name);
  engine::Debug::LogError("Tutorial " + owner + " requires " + name + ", which has no asset; it waits for a tutorial of that id");
  TutorialData bare;
  bare.id = name;
  auto asset = std::make_shared<ScriptableTutorialData>(name, std::move(bare));
  // Cached so that later requirements, and Load itself, share this bare tutorial.
  cache.loaded[name] = asset;
  return asset;
}

}  // namespace

const std::string& TutorialData::Id() const {
  if (id.empty()) engine::Debug::LogError("Tutorial data's ID is required");
  return id;
}

ScriptableTutorialData::ScriptableTutorialData(std::string name, TutorialData data)
    : tutorialData(std::move(data)), m_name(std::move(name)) {
  if (tutorialData.id.empty()) {
    tutorialData.id = m_name;
    engine::Debug::Log(m_name + "'s data's ID has been set to default value");
  }
}

std::shared_ptr<ScriptableTutorialData> ScriptableTutorialData::Load(const std::string& name) {
  AssetCache& cache = g_assets.Get();
  if (auto found = cache.loaded.find(name); found != cache.loaded.end()) return found->second;
  auto text = engine::Resources::Load<engine::TextAsset>(AssetPath(name));
  if (!text) {
    engine::Debug::LogError("Tutorial asset " + AssetPath(name) + " does not exist");
    return nullptr;
  }
  auto asset = FromJson(name, text->text());
  // A failed read is not cached, so the next Load tries and logs again.
  if (asset) cache.loaded[name] = asset;
  return asset;
}

std::shared_ptr<ScriptableTutorialData> ScriptableTutorialData::FromJson(const std::string& name, const std::string& text) {
  AssetText parsed;
  if (!JsonCodec::Read(text, parsed, AssetPath(name))) {
    engine::Debug::LogError("Tutorial asset " + AssetPath(name) + " is not a JSON object");
    return nullptr;
  }
  const TutorialDataText& source = parsed.tutorialData;
  TutorialData data;
  data.id = source.id;
  data.repeatTimes = source.repeatTimes;
  data.textDialog = source.textDialog;
  data.saveOnDone = source.saveOnDone;
  if (!source.displayObject.empty()) {
    // An unresolved template leaves displayObject null; the tutorial still loads, and
    // TutorialStep::Init refuses to show it.
    data.displayObject = engine::Resources::Load<engine::Template>(source.displayObject);
    if (!data.displayObject)
      engine::Debug::LogError(name + "'s displayObject \"" + source.displayObject + "\" is not a template");
  }
  AssetCache& cache = g_assets.Get();
  cache.loading.insert(name);
  for (const std::string& required : source.requireTutorials)
    if (auto asset = LoadRequired(name, required)) data.requireTutorials.push_back(std::move(asset));
  // Left in the set, the name would look like a loop to each later tutorial that requires it.
  cache.loading.erase(name);
  return std::make_shared<ScriptableTutorialData>(name, std::move(data));
}

}  // namespace Kestrova::TutorialMaker
