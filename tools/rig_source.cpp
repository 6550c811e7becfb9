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

std::string Field(const TsvTable& table, const TsvRow& row, const std::string& column) {
  int index = table.ColumnIndex(column);
  if (index < 0 || index >= static_cast<int>(row.fields.size())) return {};
  return row.fields[static_cast<size_t>(index)];
}

std::optional<double> Number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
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
  first = *a;
  second = *b;
  return true;
}

std::optional<TsvTable> Table(const std::filesystem::path& file, const std::vector<std::string>& columns) {
  auto table = ReadTsvFile(file);
  if (!table) return std::nullopt;
  for (const auto& column : columns) {
    if (table->ColumnIndex(column) < 0) {
      engine::Debug::LogError(file.string() + ": the header has no column \"" + column + "\"");
      return std::nullopt;
    }
  }
  return table;
}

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
      good = number && *number >= 0;
      if (good) rig.mix = *number;
    } else {
      engine::Debug::LogWarning(Where(table, row) + ": unknown key \"" + key + "\" is ignored");
      continue;
    }
    if (!good) engine::Debug::LogWarning(Where(table, row) + ": \"" + value + "\" is not a good " + key + "; kept the default");
  }
}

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

}  // namespace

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
