#include "tools/rig_source.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <set>
#include <system_error>

#include "engine/core/debug.h"
#include "tools/catalogue_schema.h"
#include "tools/tsv_table.h"

namespace baker {
namespace {

std::string Where(const TsvTable& table, const TsvRow& row) {
  return table.file.string() + ":" + std::to_string(row.line);
}

// A missing column and a row that is too short both read as empty. That is what makes the "main"
// and "colour" columns of slots.tsv optional, as LoadRigSource does not require them.
std::string Field(const TsvTable& table, const TsvRow& row, const std::string& column) {
  int index = table.ColumnIndex(column);
  if (index < 0 || index >= static_cast<int>(row.fields.size())) return {};
  return row.fields[static_cast<size_t>(index)];
}

std::optional<double> Number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // The number must reach the end of the text, so "12px" is refused instead of being read as 12.
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

// "720x1200" or "360,1170".
bool Pair(const std::string& text, char separator, double& first, double& second) {
  size_t at = text.find(separator);
  if (at == std::string::npos) return false;
  auto a = Number(text.substr(0, at));
  auto b = Number(text.substr(at + 1));
  if (!a || !b) return false;
  // Written only once both halves have parsed, so text that is not a pair leaves the caller's
  // values alone.
  first = *a;
  second = *b;
  return true;
}

std::optional<TsvTable> Table(const std::filesystem::path& file, const std::vector<std::string>& columns) {
  auto table = ReadTsvFile(file);
  if (!table) return std::nullopt;
  // Checked once for the whole table, since Field would otherwise return empty text for the
  // missing column in row after row.
  for (const auto& column : columns) {
    if (table->ColumnIndex(column) < 0) {
      engine::Debug::LogError(file.string() + ": the header has no column \"" + column + "\"");
      return std::nullopt;
    }
  }
  return table;
}

// Keys may come in any order, and when one is repeated the later good row wins.
void ReadFrame(const TsvTable& table, RigSource& rig) {
  for (const auto& row : table.rows) {
    std::string key = Field(table, row, "key");
    std::string value = Field(table, row, "value");
    bool good = true;
    if (key == "name") {
      good = !value.empty();
      if (good) rig.name = value;
    } else if (key == "canvas") {
      good = Pair(value, 'x', rig.canvasWidth, rig.canvasHeight) && rig.canvasWidth > 0 && rig.canvasHeight > 0;
    } else if (key == "origin") {
      good = Pair(value, ',', rig.originX, rig.originY);
    } else if (key == "pixelsPerUnit") {
      auto number = Number(value);
      good = number && *number > 0;
      if (good) rig.pixelsPerUnit = *number;
    } else if (key == "idle") {
      good = !value.empty();
      if (good) rig.idle = value;
    } else if (key == "mix") {
      auto number = Number(value);
      // Zero is a good value here, unlike for pixelsPerUnit, which must be above zero.
      good = number && *number >= 0;
      if (good) rig.mix = *number;
    } else {
      engine::Debug::LogWarning(Where(table, row) + ": unknown key \"" + key + "\" is ignored");
      continue;
    }
    if (!good) engine::Debug::LogWarning(Where(table, row) + ": \"" + value + "\" is not a good " + key + "; kept the default");
  }
}

// Each row is checked against the bones already accepted. This keeps parents ahead of their
// children, rules out cycles and a bone that is its own parent, and leaves one root, at the front.
// It also means that the children of a bone that was left out are left out as well.
void ReadBones(const TsvTable& table, RigSource& rig) {
  for (const auto& row : table.rows) {
    RigBone bone;
    bone.name = Field(table, row, "name");
    bone.parent = Field(table, row, "parent");
    auto x = Number(Field(table, row, "x"));
    auto y = Number(Field(table, row, "y"));
    std::string problem;
    if (bone.name.empty()) {
      problem = "a bone wants a name";
    } else if (rig.FindBone(bone.name)) {
      problem = "bone \"" + bone.name + "\" is listed twice";
    } else if (!bone.parent.empty() && !rig.FindBone(bone.parent)) {
      problem = "parent \"" + bone.parent + "\" is not a bone listed before";
    } else if (bone.parent.empty() && !rig.bones.empty()) {
      problem = "only the first bone may go without a parent";
    } else if (!x || !y) {
      problem = "x and y want numbers";
    }
    if (!problem.empty()) {
      engine::Debug::LogWarning(Where(table, row) + ": " + problem + "; row left out");
      continue;
    }
    // With no problem found, both x and y are known to hold a number.
    bone.x = *x;
    bone.y = *y;
    rig.bones.push_back(std::move(bone));
  }
}

void ReadSlots(const TsvTable& table, RigSource& rig) {
  std::set<std::string> names;
  std::set<std::pair<int, std::string>> pieces;
  std::set<int> mains;
  std::vector<int> lines;  // source line of each slot kept
  for (const auto& row : table.rows) {
    RigSlot slot;
    slot.name = Field(table, row, "slot");
    slot.bone = Field(table, row, "bone");
    slot.piece = Field(table, row, "piece");
    slot.main = Field(table, row, "main") == "*";
    slot.colour = Field(table, row, "colour");
    slot.hidden = Field(table, row, "hidden") == "*";
    std::string category = Field(table, row, "category");
    auto value = CosmeticCategoriesEnum().ValueOf(category);
    std::string problem;
    if (slot.name.empty() || !names.insert(slot.name).second) {
      problem = "slot \"" + slot.name + "\" has no name or is listed twice";
    } else if (!rig.FindBone(slot.bone)) {
      problem = "bone \"" + slot.bone + "\" is not in bones.tsv";
    } else if (!value) {
      problem = "\"" + category + "\" is not a category";
    } else if (slot.piece.empty() || (!slot.hidden && !pieces.insert({*value, slot.piece}).second)) {
      problem = "piece \"" + slot.piece + "\" of " + category + " is empty or has a slot already";
    } else if (slot.hidden && slot.main) {
      problem = "a hidden slot cannot be the main one";
    } else if (slot.main && !mains.insert(*value).second) {
      problem = category + " has a main piece already";
    } else if (!slot.colour.empty() && slot.colour != "body" && slot.colour != "hair_f" && slot.colour != "hair_b") {
      problem = "colour \"" + slot.colour + "\" is none of body, hair_f, hair_b";
    }
    if (!problem.empty()) {
      engine::Debug::LogWarning(Where(table, row) + ": " + problem + "; row left out");
      continue;
    }
    slot.category = *value;
    rig.slots.push_back(std::move(slot));
    lines.push_back(row.line);
  }
  // A hidden slot is a second place for a piece that a shown slot draws.
  for (size_t i = rig.slots.size(); i-- > 0;) {
    const RigSlot& slot = rig.slots[i];
    if (slot.hidden && !pieces.count({slot.category, slot.piece})) {
      engine::Debug::LogWarning(table.file.string() + ":" + std::to_string(lines[i]) + ": hidden slot \"" + slot.name +
                                "\" shows piece \"" + slot.piece + "\", which no shown slot of its category has; row left out");
      rig.slots.erase(rig.slots.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

// "skin hair_f, wing": names separated by spaces or commas.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (c == ' ' || c == ',') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

bool IsPartName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!letter) return false;
  }
  return true;
}

void ReadParts(const TsvTable& table, RigSource& rig) {
  for (const auto& row : table.rows) {
    RigPart part;
    part.name = Field(table, row, "part");
    std::string problem;
    if (!IsPartName(part.name)) {
      problem = "part \"" + part.name + "\" wants a name of letters, digits and _";
    } else {
      for (const auto& other : rig.parts) {
        if (other.name == part.name) problem = "part \"" + part.name + "\" is listed twice";
      }
    }
    if (!problem.empty()) {
      engine::Debug::LogWarning(Where(table, row) + ": " + problem + "; row left out");
      continue;
    }
    for (const auto& name : Words(Field(table, row, "categories"))) {
      auto value = CosmeticCategoriesEnum().ValueOf(name);
      if (!value) {
        engine::Debug::LogWarning(Where(table, row) + ": \"" + name + "\" is not a category; left out");
      } else if (const RigPart* owner = rig.PartOf(*value); owner != nullptr || std::count(part.categories.begin(), part.categories.end(), *value) > 0) {
        engine::Debug::LogWarning(Where(table, row) + ": " + name + " is in part " + (owner ? owner->name : part.name) +
                                  " already; left out");
      } else {
        part.categories.push_back(*value);
      }
    }
    if (part.categories.empty()) {
      engine::Debug::LogWarning(Where(table, row) + ": part " + part.name + " holds no category; row left out");
      continue;
    }
    rig.parts.push_back(std::move(part));
  }
}

std::string CategoryName(int category) {
  auto name = CosmeticCategoriesEnum().NameOf(category);
  return name ? std::string(*name) : std::to_string(category);
}

// A split doll draws its parts one after another, back to front, so each part's slots must
// be one run of the whole rig's draw order, after the runs of the parts before it.
void CheckParts(const RigSource& rig, const std::filesystem::path& file) {
  int previous = -1;
  for (size_t p = 0; p < rig.parts.size(); ++p) {
    const RigPart& part = rig.parts[p];
    int first = -1, last = -1, count = 0;
    for (size_t i = 0; i < rig.slots.size(); ++i) {
      if (rig.PartOf(rig.slots[i].category) != &part) continue;
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
      ++count;
    }
    if (count == 0) continue;
    if (last - first + 1 != count) {
      engine::Debug::LogWarning(file.string() + ": the slots of part " + part.name +
                                " are not one run of the draw order; a split doll draws them out of place");
    } else if (first <= previous) {
      engine::Debug::LogWarning(file.string() + ": part " + part.name + " draws slots behind the part before it; " +
                                "list parts back to front");
    }
    previous = std::max(previous, last);
  }
  for (const auto& slot : rig.slots) {
    if (rig.PartOf(slot.category) == nullptr) {
      engine::Debug::LogWarning(file.string() + ": slot " + slot.name + " (" + CategoryName(slot.category) +
                                ") is in no part; a split doll does not draw it");
    }
  }
  // Only the part that holds a chosen item redraws, so what the outfit rules change together
  // must be drawn by one part: tops, trousers, skirts and dresses; face decorations; an
  // emotion's brows, lips and eyes; the front hair's colour on the back hair.
  const std::vector<std::vector<const char*>> groups = {
      {"tshirt", "pants", "skirt", "dress"},
      {"face_deco", "foreheadDeco", "eyesDeco", "cheeksDeco", "lipDeco", "noseDeco", "hairDeco"},
      {"emotion", "brows", "lip", "eyes"},
      {"hair_f", "hair_b"},
  };
  for (const auto& group : groups) {
    const RigPart* owner = rig.PartOf(*CosmeticCategoriesEnum().ValueOf(group[0]));
    for (const char* name : group) {
      if (rig.PartOf(*CosmeticCategoriesEnum().ValueOf(name)) != owner) {
        engine::Debug::LogWarning(file.string() + ": " + name + " and " + group[0] +
                                  " change together and belong in one part");
      }
    }
  }
}

}  // namespace

const RigPart* RigSource::PartOf(int category) const {
  for (const auto& part : parts) {
    if (std::find(part.categories.begin(), part.categories.end(), category) != part.categories.end()) return &part;
  }
  return nullptr;
}

// The pointer leads into the bone list and goes stale when a bone is added, so ReadBones uses it
// only as a yes or no.
const RigBone* RigSource::FindBone(const std::string& name) const {
  for (const auto& bone : bones) {
    if (bone.name == name) return &bone;
  }
  return nullptr;
}

std::vector<const RigSlot*> RigSource::SlotsOf(int category) const {
  std::vector<const RigSlot*> result;
  for (const auto& slot : slots) {
    if (slot.category == category && !slot.hidden) result.push_back(&slot);
  }
  return result;
}

std::vector<const RigSlot*> RigSource::TwinsOf(const RigSlot& shown) const {
  std::vector<const RigSlot*> result;
  for (const auto& slot : slots) {
    if (slot.hidden && slot.category == shown.category && slot.piece == shown.piece) result.push_back(&slot);
  }
  return result;
}

std::optional<RigSource> LoadRigSource(const std::filesystem::path& folder) {
  RigSource rig;
  rig.folder = folder;
  auto frame = Table(folder / "rig.tsv", {"key", "value"});
  auto bones = Table(folder / "bones.tsv", {"name", "parent", "x", "y"});
  auto slots = Table(folder / "slots.tsv", {"slot", "bone", "category", "piece"});
  if (!frame || !bones || !slots) return std::nullopt;
  ReadFrame(*frame, rig);
  ReadBones(*bones, rig);
  if (rig.bones.empty()) {
    engine::Debug::LogError((folder / "bones.tsv").string() + ": the rig has no bones");
    return std::nullopt;
  }
  ReadSlots(*slots, rig);
  std::error_code missing;
  if (std::filesystem::exists(folder / "parts.tsv", missing)) {
    auto parts = Table(folder / "parts.tsv", {"part", "categories"});
    if (!parts) return std::nullopt;
    ReadParts(*parts, rig);
    CheckParts(rig, folder / "parts.tsv");
  }

  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "animations", error)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) rig.animations[file.stem().string()] = file;
  return rig;
}

}  // namespace baker
