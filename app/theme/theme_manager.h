#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "app/theme/theme_asset_collection.h"
#include "engine/core/event.h"
#include "engine/core/resources.h"
#include "engine/core/singleton.h"

namespace engine {
class World;
}

// The one theme of the running game. Made from the template "ThemeManager" on first use and
// kept across scene loads. The current theme is never null: an id without an asset (a remote
// value can name anything) logs an error and leaves the default theme current.
class ThemeManager : public engine::Singleton<ThemeManager> {
 public:
  static constexpr const char* kTemplate = "ThemeManager";
  static constexpr const char* themeAssetPath = "Themes";
  static constexpr const char* prefKeyCurrentTheme = "Prismoor_CurrentTheme";

  enum class AppEnvironment { None = 0, EditorOnly = 1, PlayerOnly = 2, Both = 3 };

  std::vector<std::string> themeAssetIds;
  std::shared_ptr<ThemeAssetCollection> defaultTheme;
  AppEnvironment themedItemsListenEventEnvironment = AppEnvironment::EditorOnly;

  // Raised after a SetTheme that refreshes the existing themed items.
  engine::Event<std::shared_ptr<ThemeAssetCollection>> OnThemeChange;

  std::shared_ptr<ThemeAssetCollection> CurrentTheme() const { return currentThemeAsset; }
  std::shared_ptr<ThemeAssetCollection> DefaultTheme() const { return defaultTheme; }
  // Whether themed items subscribe to OnThemeChange; the game runs as the player, never the editor.
  bool ThemedItemsListenToThemeChange() const;

  // An empty id means the default theme. With updateExistingThemedObject, every themed item
  // already set up in the loaded scenes applies the new theme, then OnThemeChange is raised.
  void SetTheme(const std::string& themeId, bool updateExistingThemedObject);
  void SetTheme(std::shared_ptr<ThemeAssetCollection> theme);
  // The asset "Themes/<themeId>"; null, with the error "No theme exists at path ...", when none.
  std::shared_ptr<ThemeAssetCollection> GetTheme(const std::string& themeId);

  void SavePreference();
  // The saved theme name; empty when none was saved.
  static std::string LoadPrefCurrentThemeName();

  // The resource at `path`, loaded once and kept until UnloadCachedObjects; a missing one is
  // kept as null so that it is not looked for again.
  template <class T>
  std::shared_ptr<T> LoadObject(const std::string& path) {
    return std::static_pointer_cast<T>(LoadObjectErased(typeid(T), path));
  }
  void UnloadCachedObjects();
  size_t CachedObjectCount() const { return loadedObjectsCache.size(); }

 protected:
  void OnSingletonAwake() override;

 private:
  std::shared_ptr<void> LoadObjectErased(std::type_index type, const std::string& path);

  std::shared_ptr<ThemeAssetCollection> currentThemeAsset;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> loadedObjectsCache;
};

// Teaches Resources to read theme assets; RegisterThemes calls it, and so does the manager.
void RegisterThemeAssetLoader();
// The template "ThemeManager": the three themes of the game, "default" first.
void RegisterThemes(engine::World& world);
