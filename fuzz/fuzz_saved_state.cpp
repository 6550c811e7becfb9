// The saved-state codec reading a player's state or a saved doll from any text. A text it
// accepts must come back out as text it reads again to the same record.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/character_data.h"
#include "data/json_codec.h"
#include "data/user_data.h"
#include "engine/core/debug.h"

namespace {

template <class Record>
void RoundTrip(std::string_view text) {
  Record record;
  if (!JsonCodec::Read(text, record)) return;
  const std::string written = JsonCodec::Write(record);
  Record again;
  if (!JsonCodec::Read(written, again)) std::abort();  // the codec cannot read its own text
  if (JsonCodec::Write(again) != written) std::abort();  // reading it changed the record
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Mismatched members are warned about; at a million inputs that is only noise.
  engine::Debug::SetConsoleEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  RoundTrip<UserData>(text);
  RoundTrip<CharacterData>(text);
  return 0;
}
