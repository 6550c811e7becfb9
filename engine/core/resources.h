#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/async_operation.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;
class Transform;

// Text or bytes from the package (.txt, .json, .bytes, .csv, .xml).
class TextAsset {
 public:
  TextAsset(std::string name, std::string bytes) : m_name(std::move(name)), m_bytes(std::move(bytes)) {}
  const std::string& name() const { return m_name; }
  const std::string& text() const { return m_bytes; }
  const std::string& bytes() const { return m_bytes; }

 private:
  std::string m_name;
  std::string m_bytes;
};

// A registered factory that builds an object tree: what the game instantiates as a
// ready-made object (popups' parts, list cells, service objects).
class Template {
 public:
  // Builds the tree under `parent` (null: a root) and answers its root.
  using Factory = std::function<GameObject*(Transform* parent)>;
  Template(std::string path, Factory factory) : m_path(std::move(path)), m_factory(std::move(factory)) {}
  const std::string& path() const { return m_path; }
  std::string name() const;  // last part of the path
  GameObject* Build(Transform* parent) const { return m_factory(parent); }

 private:
  std::string m_path;
  Factory m_factory;
};

// Instantiates a template: builds it with waking held back, then wakes the new tree (when
// active). Answers the root, or null when the template is null.
GameObject* Instantiate(const Template* source, Transform* parent = nullptr);
GameObject* Instantiate(const Template* source, Vector3 position, Vector3 eulerAngles, Transform* parent = nullptr);
inline GameObject* Instantiate(const std::shared_ptr<Template>& source, Transform* parent = nullptr) {
  return Instantiate(source.get(), parent);
}

// A load that completes in a later frame.
class ResourceRequest : public AsyncOperation {
 public:
  template <class T>
  std::shared_ptr<T> asset() const { return std::static_pointer_cast<T>(m_asset); }
  void SetAsset(std::shared_ptr<void> asset) { m_asset = std::move(asset); }

 private:
  std::shared_ptr<void> m_asset;
};

// Assets of the application package by resource path (a path below the package folder
// without its extension, as "LoadingScreen/Loading_default"). Loaded assets are cached and
// shared; templates are served from the registry. A missing asset answers null.
class Resources {
 public:
  using LoadFunction = std::function<std::shared_ptr<void>(const std::filesystem::path& file, const std::string& resourcePath)>;

  explicit Resources(std::filesystem::path packagePath);

  // Teaches every world to load T from files with these extensions (with the dot). A loader
  // that fails logs one error naming the file and answers null.
  template <class T>
  static void RegisterLoader(std::vector<std::string> extensions,
                             std::function<std::shared_ptr<T>(const std::filesystem::path&, const std::string&)> load) {
    RegisterLoaderErased(typeid(T), std::move(extensions),
                         [load](const std::filesystem::path& f, const std::string& p) -> std::shared_ptr<void> { return load(f, p); });
  }

  void RegisterTemplate(const std::string& path, Template::Factory factory);
  bool HasTemplate(const std::string& path) const;

  // Static facade over the current world's resources.
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    return std::static_pointer_cast<T>(Current().LoadErased(typeid(T), path, true));
  }
  // Every T under the folder and its subfolders, sorted by resource path.
  template <class T>
  static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& asset : Current().LoadAllErased(typeid(T), folder)) out.push_back(std::static_pointer_cast<T>(asset));
    return out;
  }
  template <class T>
  static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path) {
    return Current().LoadAsyncErased(typeid(T), path);
  }
  static void UnloadUnusedAssets() { Current().DropUnused(); }
  static Resources& Current();

  const std::filesystem::path& packagePath() const { return m_packagePath; }
  bool PackageExists() const;

  std::shared_ptr<void> LoadErased(std::type_index type, const std::string& path, bool warnIfMissing);
  std::vector<std::shared_ptr<void>> LoadAllErased(std::type_index type, const std::string& folder);
  std::shared_ptr<ResourceRequest> LoadAsyncErased(std::type_index type, const std::string& path);
  void DropUnused();
  size_t CachedCount() const { return m_cache.size(); }

  // Completes asynchronous loads requested in an earlier frame.
  void ProcessRequests(int64_t frame);

 private:
  struct Loader {
    std::vector<std::string> extensions;
    LoadFunction load;
  };
  struct PendingRequest {
    std::type_index type;
    std::string path;
    std::shared_ptr<ResourceRequest> request;
    int64_t frame;
  };
  static void RegisterLoaderErased(std::type_index type, std::vector<std::string> extensions, LoadFunction load);
  static std::map<std::type_index, Loader>& Loaders();

  std::filesystem::path m_packagePath;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> m_cache;
  // Paths found missing or unreadable: the package does not change while the game runs, so
  // each is reported once and then answered null at once.
  std::set<std::pair<std::type_index, std::string>> m_missing;
  std::map<std::string, std::shared_ptr<Template>> m_templates;
  std::vector<PendingRequest> m_pending;
};

}  // namespace engine
