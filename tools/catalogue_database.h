#pragma once

#include <filesystem>

namespace baker {

struct Catalogue;

// Writes `database.db` for the game: one table per record class, one column per field,
// rows in catalogue order. Builds a temporary file next to `file` and renames it over, so a
// failed bake never leaves half a database. False (with an error) on failure.
bool WriteCatalogueDatabase(const Catalogue& catalogue, const std::filesystem::path& file);

}  // namespace baker
