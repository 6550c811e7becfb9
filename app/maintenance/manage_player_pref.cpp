#include "app/maintenance/manage_player_pref.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/localization/localization_controller.h"
#include "app/popup/popup_controller.h"
#include "app/popup/popup_data.h"
#include "app/view/manager.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "engine/core/player_prefs.h"
#include "engine/core/preference_store.h"

namespace {

constexpr const char* kDeleteMessage = "User data will be deleted and the app will exit. Are you sure?";

// The preference store's file and the side files SQLite keeps beside it while it is open.
bool IsPreferenceFile(const std::filesystem::path& entry, const std::filesystem::path& store) {
  // With no store bound there is nothing to spare, and every entry is deleted.
  if (store.empty()) return false;
  const std::string name = entry.filename().string();
  const std::string own = store.filename().string();
  // Both the folder and the name must match: for a store "p.db", "p.db-wal" beside it is kept, but
  // "p.db.bak" is not.
  return entry.parent_path() == store.parent_path() &&
         (name == own || name == own + "-journal" || name == own + "-wal" || name == own + "-shm");
}

void DeleteGameFiles() {
  const std::filesystem::path folder = engine::Application::persistentDataPath();
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) return;
  // Never empty a drive's root, whatever the data folder was set to.
  if (std::filesystem::weakly_canonical(folder, error) == folder.root_path()) {
    engine::Debug::LogError("ManagePlayerPref: the data folder is a root folder; no files are deleted");
    return;
  }
  std::filesystem::path store;
  if (const engine::PreferenceStore* bound = engine::PlayerPrefs::Bound()) store = bound->FilePath();
  // The store and the entries are compared in canonical form, so a relative path or a link in the
  // folder's path does not hide the store's file.
  const std::filesystem::path canonicalFolder = std::filesystem::weakly_canonical(folder, error);
  if (!store.empty()) store = std::filesystem::weakly_canonical(store, error);

  // The list is gathered before anything is removed, so the directory is not changed while it is
  // being walked.
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) entries.push_back(entry.path());
  for (const std::filesystem::path& entry : entries) {
    std::filesystem::path full = std::filesystem::weakly_canonical(entry, error);
    if (full.empty()) full = canonicalFolder / entry.filename();
    if (IsPreferenceFile(full, store)) continue;
    // A separate error code for each entry: one that cannot be deleted is logged and the rest
    // still go.
    std::error_code removeError;
    std::filesystem::remove_all(entry, removeError);
    if (removeError)
      engine::Debug::LogError("ManagePlayerPref: could not delete " + entry.string() + ": " + removeError.message());
  }
}

}  // namespace

void ManagePlayerPref::DeletePlayerPref() {
  PopupData data(PopupType::YES_NO, LocalizationController::Localize("NOTICE"), kDeleteMessage,
                 [] { ConfirmDeleteData(); });
  Zel::View::Add<Scenes::Popup>(std::move(data));
}

void ManagePlayerPref::ConfirmDeleteData() {
  // Pending picture writes would land after the wipe.
  engine::File::FlushAsyncWrites();
  // The emptied preferences are saved before the files go and the app quits, so the old values do
  // not return at the next start.
  engine::PlayerPrefs::DeleteAll();
  engine::PlayerPrefs::Save();
  DeleteGameFiles();
  engine::Application::Quit();
}
