#include <cstdio>
#include <string>

#include "tools/package_baker.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: pellimore_bake [--content DIR] --out DIR [--catalogue-only] [--drafts]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  baker::BakeOptions options;
  options.contentFolder = PELLIMORE_CONTENT_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--content" && i + 1 < argc) {
      options.contentFolder = argv[++i];
    } else if (argument == "--out" && i + 1 < argc) {
      options.packageFolder = argv[++i];
    } else if (argument == "--catalogue-only") {
      options.pictures = false;
    } else if (argument == "--drafts") {
      options.drafts = true;
    } else {
      return Usage();
    }
  }
  if (options.packageFolder.empty()) return Usage();

  baker::BakeResult result = baker::BakePackage(options);
  std::printf("pellimore_bake: %zu files in %s, %d warning%s\n", result.files.size(), options.packageFolder.c_str(),
              result.warnings, result.warnings == 1 ? "" : "s");
  if (!result.refused.empty()) {
    std::fprintf(stderr, "pellimore_bake: %zu picture%s left out: placeholders or words (--drafts bakes placeholders)\n",
                 result.refused.size(), result.refused.size() == 1 ? "" : "s");
  }
  return result.ok ? 0 : 1;
}
