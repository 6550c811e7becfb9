/*
 * Rebuilds the package's settings folder from nothing, copying each JSON file unchanged once it
 * has passed a parse check. A bad file makes the result false, but the loop goes on, so one run
 * reports them all.
 */
#include "tools/service_settings_baker.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"

namespace baker {

namespace fs = std::filesystem;

bool BakeServiceSettings(const fs::path& contentFolder, const fs::path& packageFolder, std::vector<std::string>& files) {
  const fs::path sources = contentFolder / "services";
  const fs::path target = packageFolder / "Services";
  std::error_code error;
  // Cleared before the sources are looked for, so old settings do not linger when the content
  // folder is gone.
  fs::remove_all(target, error);
  if (!fs::is_directory(sources)) return true;

  std::vector<fs::path> entries;
  for (fs::directory_iterator it(sources, error), end; !error && it != end; it.increment(error))
    if (it->path().extension() == ".json") entries.push_back(it->path());
  // Directory listings have no promised order; sorting keeps the file list and log the same
  // between runs.
  std::sort(entries.begin(), entries.end());

  bool ok = true;
  fs::create_directories(target, error);
  for (const fs::path& entry : entries) {
    std::ifstream in(entry, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error comes back as a discarded value.
    const auto json = nlohmann::ordered_json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
      engine::Debug::LogError(entry.string() + ": not a JSON object");
      ok = false;
      continue;
    }
    fs::copy_file(entry, target / entry.filename(), fs::copy_options::overwrite_existing, error);
    if (error) {
      engine::Debug::LogError((target / entry.filename()).string() + ": could not be written: " + error.message());
      ok = false;
      continue;
    }
    files.push_back("Services/" + entry.filename().string());
  }
  return ok;
}

}  // namespace baker
