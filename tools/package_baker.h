#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace baker {

struct BakeOptions {
  std::filesystem::path contentFolder;  // holds catalogue/ and art/
  std::filesystem::path packageFolder;  // the application package to fill
  bool pictures = true;                 // false bakes the catalogue database alone
  // Work in progress: items without art get placeholder cards (their id and name on a card
  // of their category) instead of failing the bake.
  bool drafts = false;
};

struct BakeResult {
  bool ok = false;
  int warnings = 0;
  std::vector<std::string> files;  // package paths written, sorted
  // Pictures left out because they would be placeholders or draw words (package paths
  // without extension); the bake fails when there is one.
  std::vector<std::string> refused;
};

// Bakes the catalogue database and the pictures (item pictures, one thumbnail atlas per
// category, category icons, collection set pictures) into the package folder, replacing what
// an earlier bake left there. Same sources give byte-identical files. Fails when a source
// cannot be read, an output cannot be written, or a picture would be a placeholder card (an
// item without art, outside drafts) or would draw words; other bad rows and bad art are
// warnings.
BakeResult BakePackage(const BakeOptions& options);

}  // namespace baker
