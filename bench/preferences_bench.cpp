/*
 * Times how long a preference store takes to write itself to disk after its one large text value
 * has been touched. The store is filled and saved once before the timed loop, so each timed pass
 * covers a few edits to the text, handing it back to the store, and the save. The database sits in
 * a temporary folder that is declared before the store, so the store is destroyed first and the
 * folder is deleted after it.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/debug.h"
#include "engine/core/preference_store.h"

namespace {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
    // mkdtemp replaces the X characters inside the string itself, so pattern holds the real folder
    // name only after the call succeeds.
    if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// Saving a store that holds a 1 MB text value which changes before every save, next to a
// few hundred small settings that do not.
void BM_PrefsSave1MBText(benchmark::State& state) {
  TempFolder folder;
  engine::PreferenceStore store(folder.path() / "prefs.db");
  for (int i = 0; i < 300; ++i) store.SetInt("setting" + std::to_string(i), i);
  std::string text(1 << 20, 'x');
  // The step of 13 over 26 letters alternates two of them: i = 0 gives 'a', 1 gives 'n', 2 gives
  // 'a' again.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + (i * 13) % 26);
  store.SetString("savedState", text);
  store.Save();

  size_t iteration = 0;
  for (auto _ : state) {
    ++iteration;
    // Writes one letter into each 4096-byte stretch, 256 writes in all, at an offset that moves
    // with the iteration: pass 1 puts 'b' at 1, 4097, 8193 and so on.
    for (size_t i = iteration % 64; i < text.size(); i += 4096) text[i] = static_cast<char>('a' + iteration % 26);
    store.SetString("savedState", text);
    if (!store.Save()) state.SkipWithError("Save failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PrefsSave1MBText)->Unit(benchmark::kMillisecond);

}  // namespace
