#include "app/theme/theme_manager.h"

#include <fstream>
#include <sstream>

#include "app/theme/theme_colors.h"
#include "app/theme/themed_item_base.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"

void RegisterThemeAssetLoader() {
  static const bool registered = [] {
    engine::Resources::RegisterLoader<ThemeAssetCollection>(
        {".json"}, [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<ThemeAssetCollection> {
          std::ifstream in(file, std::ios::binary);
          if (!in) {
            engine::Debug::LogError("Resources: '" + file.string() + "' could not be read");
            return nullptr;
          }
          std::ostringstream text;
          text << in.rdbuf();
          // The theme takes its name from the resource path, so "Themes/halloween" gives
          // "halloween" with no extension to strip. The path on disk only serves messages.
          return ThemeAssetCollection::FromJson(std::filesystem::path(path).filename().string(), text.str(), file.string());
        });
    return true;
  }();
  (void)registered;
}

// False under the initial EditorOnly setting: themed items then do not subscribe, and the loop in
// SetTheme is what refreshes them.
bool ThemeManager::ThemedItemsListenToThemeChange() const {
  return themedItemsListenEventEnvironment == AppEnvironment::PlayerOnly ||
         themedItemsListenEventEnvironment == AppEnvironment::Both;
}

void ThemeManager::OnSingletonAwake() {
  RegisterThemeAssetLoader();
  // This comes before the saved name is applied, because SetTheme reads defaultTheme's name.
  if (!defaultTheme) {
    engine::Debug::LogWarning("ThemeManager: no default theme was given; an empty \"default\" theme is used");
    defaultTheme = std::make_shared<ThemeAssetCollection>("default");
  }
  if (std::string saved = LoadPrefCurrentThemeName(); !saved.empty()) SetTheme(saved, false);
  if (!currentThemeAsset) currentThemeAsset = defaultTheme;
}

void ThemeManager::SetTheme(const std::string& themeId, bool updateExistingThemedObject) {
  const std::string id = themeId.empty() ? defaultTheme->name() : themeId;
  // The default theme is taken from the field and not loaded, so it also works when it was made in
  // memory and has no asset.
  std::shared_ptr<ThemeAssetCollection> theme = id == defaultTheme->name() ? defaultTheme : GetTheme(id);
  currentThemeAsset = theme ? theme : defaultTheme;
  if (!updateExistingThemedObject) return;
  for (ThemedItemBase* item : engine::FindObjectsOfType<ThemedItemBase>(true)) {
    // An item that has not woken yet is skipped; it applies the current theme in its own Awake.
    if (item->initialized()) item->OnThemeChanged();
  }
  OnThemeChange.Invoke(currentThemeAsset);
}

// Only swaps the theme: no themed item is refreshed and OnThemeChange is not raised.
void ThemeManager::SetTheme(std::shared_ptr<ThemeAssetCollection> theme) {
  currentThemeAsset = theme ? std::move(theme) : defaultTheme;
}

std::shared_ptr<ThemeAssetCollection> ThemeManager::GetTheme(const std::string& themeId) {
  RegisterThemeAssetLoader();
  const std::string path = std::string(themeAssetPath) + "/" + themeId;
  std::shared_ptr<ThemeAssetCollection> theme;
  // An id is one file name: a remote value with folders in it names no theme.
  if (!themeId.empty() && themeId.find_first_of("/\\") == std::string::npos) {
    theme = std::static_pointer_cast<ThemeAssetCollection>(
        engine::Resources::Current().LoadErased(typeid(ThemeAssetCollection), path, false));
  }
  if (!theme) engine::Debug::LogError("No theme exists at path " + path);
  return theme;
}

void ThemeManager::SavePreference() {
  engine::PlayerPrefs::SetString(prefKeyCurrentTheme, currentThemeAsset->name());
  engine::PlayerPrefs::Save();
}

std::string ThemeManager::LoadPrefCurrentThemeName() {
  return engine::PlayerPrefs::GetString(prefKeyCurrentTheme, "");
}

std::shared_ptr<void> ThemeManager::LoadObjectErased(std::type_index type, const std::string& path) {
  auto key = std::make_pair(type, path);
  // The type is part of the key, so one path can be cached as two kinds of asset. A stored null
  // counts as a hit.
  if (auto cached = loadedObjectsCache.find(key); cached != loadedObjectsCache.end()) return cached->second;
  std::shared_ptr<void> asset = engine::Resources::Current().LoadErased(type, path, false);
  loadedObjectsCache.emplace(key, asset);
  engine::Debug::Log("Loaded " + path + ": " + (asset ? "found" : "none"));
  return asset;
}

void ThemeManager::UnloadCachedObjects() {
  // The cache lets go of its references first; otherwise it would still hold the assets when the
  // unload runs.
  loadedObjectsCache.clear();
  engine::Resources::UnloadUnusedAssets();
}

void RegisterThemes(engine::World& world) {
  RegisterThemeAssetLoader();
  world.resources().RegisterTemplate(ThemeManager::kTemplate, [](engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create(ThemeManager::kTemplate, parent);
    auto* manager = root->AddComponent<ThemeManager>();
    for (const ThemeColors& theme : GameThemes()) manager->themeAssetIds.emplace_back(theme.name);
    manager->defaultTheme = manager->GetTheme("default");
    return root;
  });
}
