/*
 * Loads assets by type and path from a package folder and keeps the templates that Instantiate
 * builds into the world. One process-wide table maps each asset type to its extensions and load
 * function. LoadErased tries the cache, then the recorded misses, then the disk; LoadAllErased and
 * ProcessRequests go through it and so share its results. Async requests wait in a queue until
 * ProcessRequests is called with a later frame number.
 */
#include "engine/core/resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

// "ui/Button" gives "Button"; a path without a slash is returned whole.
std::string Template::name() const {
  size_t slash = m_path.rfind('/');
  return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

GameObject* Instantiate(const Template* source, Transform* parent) {
  if (source == nullptr) {
    Debug::LogError("Instantiate: the template is null");
    return nullptr;
  }
  World& world = World::Get();
  GameObject* root = nullptr;
  world.Build(nullptr, [&] { root = source->Build(parent); }, nullptr);
  return root;
}

GameObject* Instantiate(const Template* source, Vector3 position, Vector3 eulerAngles, Transform* parent) {
  if (source == nullptr) {
    Debug::LogError("Instantiate: the template is null");
    return nullptr;
  }
  World& world = World::Get();
  GameObject* root = nullptr;
  world.Build(nullptr, [&] {
    root = source->Build(parent);
    // The pose is set inside the callback, so World::Build regains control only after the root is
    // placed. A null root skips this and is returned as null.
    if (root) {
      root->transform()->SetPosition(position);
      root->transform()->SetEulerAngles(eulerAngles);
    }
  }, nullptr);
  return root;
}

std::map<std::type_index, Resources::Loader>& Resources::Loaders() {
  // Created on first use and never freed, so static initialisers and destructors in other files
  // can still reach it.
  static auto* loaders = new std::map<std::type_index, Loader>();
  return *loaders;
}

void Resources::RegisterLoaderErased(std::type_index type, std::vector<std::string> extensions, LoadFunction load) {
  Loaders()[type] = Loader{std::move(extensions), std::move(load)};
}

namespace {
struct RegisterBuiltIns {
  RegisterBuiltIns() {
    Resources::RegisterLoader<TextAsset>({".txt", ".json", ".bytes", ".csv", ".xml", ".html", ".yaml"},
                                         [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<TextAsset> {
                                           std::ifstream in(file, std::ios::binary);
                                           if (!in) {
                                             Debug::LogError("Resources: '" + file.string() + "' could not be read");
                                             return nullptr;
                                           }
                                           std::ostringstream bytes;
                                           bytes << in.rdbuf();
                                           size_t slash = path.rfind('/');
                                           return std::make_shared<TextAsset>(slash == std::string::npos ? path : path.substr(slash + 1),
                                                                              bytes.str());
                                         });
  }
};
}  // namespace

Resources::Resources(std::filesystem::path packagePath) : m_packagePath(std::move(packagePath)) {
  // The static makes the first Resources constructed register the text loader; later ones skip it.
  static RegisterBuiltIns builtIns;
}

Resources& Resources::Current() { return World::Get().resources(); }

bool Resources::PackageExists() const {
  std::error_code error;
  return !m_packagePath.empty() && std::filesystem::is_directory(m_packagePath, error);
}

void Resources::RegisterTemplate(const std::string& path, Template::Factory factory) {
  // Registering a path again makes a new Template; holders of the old pointer keep the old one.
  m_templates[path] = std::make_shared<Template>(path, std::move(factory));
}

bool Resources::HasTemplate(const std::string& path) const { return m_templates.count(path) > 0; }

std::shared_ptr<void> Resources::LoadErased(std::type_index type, const std::string& path, bool warnIfMissing) {
  // Templates bypass the cache and the recorded misses, so one registered after a failed lookup is
  // found next time.
  if (type == std::type_index(typeid(Template))) {
    auto it = m_templates.find(path);
    if (it != m_templates.end()) return it->second;
    if (warnIfMissing) Debug::LogWarning("Resources: template '" + path + "' not found");
    return nullptr;
  }
  auto key = std::make_pair(type, path);
  if (auto cached = m_cache.find(key); cached != m_cache.end()) return cached->second;
  // A recorded miss answers null without searching the disk or logging again, even if the file has
  // appeared since.
  if (m_missing.count(key) > 0) return nullptr;
  auto loader = Loaders().find(type);
  if (loader == Loaders().end()) {
    Debug::LogError(std::string("Resources: no loader for the asset type of '") + path + "'");
    return nullptr;
  }
  if (path.find("..") != std::string::npos) {
    Debug::LogError("Resources: '" + path + "' leaves the package");
    return nullptr;
  }
  std::error_code error;
  // List order decides between files sharing a path: with "a.txt" and "a.json" present, the
  // built-in text loader gets "a.txt".
  for (const std::string& extension : loader->second.extensions) {
    std::filesystem::path file = m_packagePath / (path + extension);
    if (!std::filesystem::is_regular_file(file, error)) continue;
    std::shared_ptr<void> asset = loader->second.load(file, path);
    // The first file found settles the search: if its load fails, the remaining extensions are not
    // tried.
    if (asset) {
      m_cache[key] = asset;
      return asset;
    }
    m_missing.insert(key);  // the loader has said what was wrong
    return nullptr;
  }
  // A quiet miss is not recorded, so a later call that wants the warning still searches and logs
  // it.
  if (!warnIfMissing) return nullptr;
  m_missing.insert(key);
  {
    if (!PackageExists())
      Debug::LogWarning("Resources: '" + path + "' not found; the package folder " + m_packagePath.string() + " is missing");
    else
      Debug::LogWarning("Resources: '" + path + "' not found");
  }
  return nullptr;
}

std::vector<std::shared_ptr<void>> Resources::LoadAllErased(std::type_index type, const std::string& folder) {
  std::vector<std::shared_ptr<void>> out;
  // The added slash keeps folder "ui" from matching "uikit/menu"; an empty folder matches every
  // template.
  std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  if (type == std::type_index(typeid(Template))) {
    for (const auto& [path, entry] : m_templates)  // std::map: sorted by path
      if (path.rfind(prefix, 0) == 0) out.push_back(entry);
    return out;
  }
  auto loader = Loaders().find(type);
  if (loader == Loaders().end() || !PackageExists()) return out;
  std::filesystem::path root = m_packagePath / folder;
  std::error_code error;
  if (!std::filesystem::is_directory(root, error)) return out;
  std::vector<std::string> paths;
  const auto& wanted = loader->second.extensions;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    // Match whole endings, so that compound ones like ".atlas.json" work.
    std::string file = std::filesystem::relative(it->path(), m_packagePath, error).generic_string();
    // The first listed ending that fits wins, so compound ones must come before their tails: with
    // ".json" ahead of ".atlas.json", "ui/hero.atlas.json" becomes "ui/hero.atlas".
    for (const std::string& extension : wanted) {
      if (file.size() <= extension.size() || file.compare(file.size() - extension.size(), extension.size(), extension) != 0)
        continue;
      std::string resourcePath = file.substr(0, file.size() - extension.size());
      // "a.txt" and "a.json" collapse into one path, since LoadErased picks a single file for it.
      if (std::find(paths.begin(), paths.end(), resourcePath) == paths.end()) paths.push_back(resourcePath);
      break;
    }
  }
  // Directory iteration has no specified order; sorting makes the result repeatable.
  std::sort(paths.begin(), paths.end());
  for (const auto& path : paths)
    if (auto asset = LoadErased(type, path, false)) out.push_back(asset);
  return out;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsyncErased(std::type_index type, const std::string& path) {
  auto request = std::make_shared<ResourceRequest>();
  // Without a current World the request counts as made in frame 0.
  int64_t frame = World::Current() ? World::Current()->time().frameCount : 0;
  m_pending.push_back({type, path, request, frame});
  return request;
}

void Resources::ProcessRequests(int64_t frame) {
  if (m_pending.empty()) return;
  std::vector<PendingRequest> waiting;
  // The queue is emptied first because a load or completion may queue further requests, and
  // growing the vector during the loop would invalidate its iterators.
  auto pending = std::move(m_pending);
  m_pending.clear();
  for (auto& entry : pending) {
    // A request made in frame 10 is held back by ProcessRequests(10) and loaded by
    // ProcessRequests(11).
    if (entry.frame >= frame) {
      waiting.push_back(std::move(entry));
      continue;
    }
    // The asset is set before Complete, so it is in place on completion; a failed load completes
    // with null.
    entry.request->SetAsset(LoadErased(entry.type, entry.path, true));
    entry.request->Complete();
  }
  // Requests queued during the loop go behind those held back, which keeps the order of arrival.
  waiting.insert(waiting.end(), std::make_move_iterator(m_pending.begin()), std::make_move_iterator(m_pending.end()));
  m_pending = std::move(waiting);
}

void Resources::DropUnused() {
  // A count of 1 means that only the cache holds the asset; the next request for it loads the file
  // again.
  std::erase_if(m_cache, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace engine
