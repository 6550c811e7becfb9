#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace baker {

// Bakes the texts under content/localization/ into the package's "localize.db" (table
// "LocalizeData": key, then one text column per language; rows sorted by key) and adds it to
// `files`. Content without that folder leaves the package as it is. False only when a source
// cannot be read or the database cannot be written; bad rows are warnings.
bool BakeLocalization(const std::filesystem::path& contentFolder, const std::filesystem::path& packageFolder,
                      std::vector<std::string>& files);

}  // namespace baker
