#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace baker {

struct BakeOptions {
  std::filesystem::path contentFolder;  // holds catalogue/ and art/
  std::filesystem::path packageFolder;  // the application package to fill
  bool pictures = true;                 // false bakes the catalogue database alone
};

struct BakeResult {
  bool ok = false;
  int warnings = 0;
  std::vector<std::string> files;  // package paths written, sorted
};

// Bakes the catalogue database and the pictures (item pictures, one thumbnail atlas per
// category, category icons, collection set pictures) into the package folder, replacing what
// an earlier bake left there. Same sources give byte-identical files. Fails only when a
// source cannot be read or an output cannot be written; bad rows and bad art are warnings.
BakeResult BakePackage(const BakeOptions& options);

}  // namespace baker
