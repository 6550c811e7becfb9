#include "tools/rig_baker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <system_error>

#include "engine/core/debug.h"
#include "engine/core/file.h"
#include "tools/catalogue.h"
#include "tools/picture_check.h"
#include "tools/rig_pieces.h"
#include "tools/rig_source.h"
#include "tools/work_queue.h"

namespace baker {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kSkin = 1;
constexpr int kAction = 44;
constexpr const char* kRigFolder = "SpineAssets/Doll";
constexpr const char* kRigAssetFolder = "Doll";  // the same, as a rig asset name below "SpineAssets"

// The categories the doll wears (the dress room's, in its order) and the scarf, which has
// art though the dress room does not draw it.
const int kDollCategories[] = {1, 10, 11, 2, 3, 4, 20, 21, 22, 23, 24, 7, 30, 31, 41, 40, 44, 5, 61, 62, 63, 64, 65, 66, 6};

bool IsDollCategory(int category) {
  return std::find(std::begin(kDollCategories), std::end(kDollCategories), category) != std::end(kDollCategories);
}

struct DollItem {
  int64_t id = 0;
  int category = 0;
  std::string filename;
  std::string skinName;
  std::string pictureFolder;  // below the rig folder; the base body's for skin items
};

// The pieces cut from one item drawing.
struct CutDrawing {
  // The slots belong to the RigSource, which must outlive this. The pictures are emptied once
  // written, leaving the pieces' id, centre and size.
  std::vector<std::pair<const RigSlot*, RigPiece>> pieces;
};

// Empty when the category has no row; CollectItems then names the skin by the file name alone.
std::string CategoryPath(const Catalogue& catalogue, int category) {
  const Record* row = catalogue.categories.Find(category);
  return row ? catalogue.categories.Text(*row, "path") : std::string();
}

bool WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test lets a failed flush count as a failed write too.
  out.close();
  if (!out) engine::Debug::LogError("Cannot write " + file.string());
  return static_cast<bool>(out);
}

class RigBaker {
 public:
  RigBaker(const Catalogue& catalogue, const RigSource& rig, std::filesystem::path art, std::filesystem::path package)
      : m_catalogue(catalogue), m_rig(rig), m_art(std::move(art)), m_package(std::move(package)) {}

  bool Run(std::vector<std::string>& files) {
    for (const auto& slot : m_rig.slots) {
      if (std::find(m_pieceIds.begin(), m_pieceIds.end(), slot.piece) == m_pieceIds.end()) m_pieceIds.push_back(slot.piece);
    }
    CollectItems();
    CutDrawings();
    Json rig = RigJson(nullptr);
    WriteText(std::string(kRigFolder) + "/" + m_rig.name + ".rig.json", rig.dump(1) + "\n");
    // A split doll's parts share the pictures of the whole rig, in the same folder.
    for (const RigPart& part : m_rig.parts) {
      WriteText(std::string(kRigFolder) + "/" + PartRigName(part) + ".rig.json", RigJson(&part).dump(1) + "\n");
    }
    WriteText(std::string(kRigFolder) + "/" + m_rig.name + "_setup.json", SetupJson().dump(2) + "\n");
    if (m_missingArt > 0) {
      engine::Debug::Log("Doll rig: " + std::to_string(m_missingArt) + " items have no drawing yet and draw nothing");
    }
    std::sort(m_files.begin(), m_files.end());
    files.insert(files.end(), m_files.begin(), m_files.end());
    return m_ok;
  }

 private:
  void CollectItems() {
    const CatalogueTable& items = m_catalogue.items;
    // Every skin item shows the one body of the rig, tinted by the item's colour.
    std::string baseFolder = CategoryPath(m_catalogue, kSkin) + "/body";
    for (const auto& row : items.rows) {
      DollItem item;
      item.id = items.Integer(row, "id");
      item.category = static_cast<int>(items.Integer(row, "category_id"));
      // Items the doll does not wear get no skin in the rig.
      if (!IsDollCategory(item.category)) continue;
      item.filename = items.Text(row, "filename");
      std::string path = CategoryPath(m_catalogue, item.category);
      // The category path in front keeps equal file names in two categories apart: path "hair" and
      // file "12" give "hair/12". Skin items go by the file name alone.
      item.skinName = item.category == kSkin || path.empty() ? item.filename : path + "/" + item.filename;
      bool empty = !item.filename.empty() && item.filename[0] == '0';
      // Skin is tested first, so even a skin item whose name starts with 0 shows the body. Other
      // empty slots and the actions keep an empty folder and draw nothing.
      if (item.category == kSkin) {
        item.pictureFolder = baseFolder;
      } else if (!empty && item.category != kAction) {
        item.pictureFolder = path + "/" + item.filename;
      }
      // The item is kept despite the warning, but SetupJson leaves it out of the list of actions.
      if (item.category == kAction && !empty && !m_rig.animations.count(item.filename)) {
        engine::Debug::LogWarning(items.source.string() + ":" + std::to_string(row.line) + ": action " + item.filename +
                                  " has no animation in " + (m_rig.folder / "animations").string());
      }
      m_items.push_back(std::move(item));
    }
  }

  // Every distinct drawing is cut once, on worker threads; the pieces land in m_cut.
  void CutDrawings() {
    std::vector<std::pair<std::string, int>> drawings;  // picture folder, category
    std::set<std::string> seen;
    for (const auto& item : m_items) {
      // The skin items share one folder, so the body is cut a single time however many of them
      // there are.
      if (item.pictureFolder.empty() || !seen.insert(item.pictureFolder).second) continue;
      drawings.push_back({item.pictureFolder, item.category});
    }
    // Guards m_cut alone, and is declared outside the block so that it outlives the queue.
    std::mutex mutex;
    {
      WorkQueue workers;
      for (const auto& [folder, category] : drawings) {
        workers.Post([this, &mutex, folder = folder, category = category] {
          // The slow cutting happens outside the lock, so drawings are cut side by side and only
          // the insertion takes turns.
          CutDrawing cut = Cut(folder, category);
          std::lock_guard lock(mutex);
          m_cut[folder] = std::move(cut);
        });
      }
      workers.Wait();
    }
  }

  CutDrawing Cut(const std::string& folder, int category) {
    CutDrawing result;
    std::filesystem::path source =
        category == kSkin ? m_rig.folder / "body.svg" : m_art / "CosmeticsRes" / (folder + ".svg");
    std::error_code missing;
    if (!std::filesystem::is_regular_file(source, missing)) {
      std::lock_guard lock(m_mutex);
      ++m_missingArt;
      return result;
    }
    auto text = engine::File::ReadAllText(source);
    if (!text) return result;
    if (DrawsWords(*text)) {
      // The package baker reports the drawing; nothing of it goes on the doll.
      std::lock_guard lock(m_mutex);
      m_ok = false;
      return result;
    }
    std::string error;
    auto drawing = PieceDrawing::Read(std::move(*text), error);
    if (!drawing) {
      engine::Debug::LogWarning(source.string() + ": " + error + "; the item draws nothing on the doll");
      return result;
    }
    std::vector<const RigSlot*> slots = m_rig.SlotsOf(category);
    std::vector<std::string> ids;
    for (const RigSlot* slot : slots) ids.push_back(slot->piece);
    std::set<std::string> groups = drawing->GroupsAmong(ids);
    for (const auto& stray : drawing->GroupsAmong(m_pieceIds)) {
      if (!groups.count(stray)) {
        engine::Debug::LogWarning(source.string() + ": \"" + stray + "\" is not a piece of this category; it is drawn " +
                                  "with the main piece");
      }
    }
    for (const RigSlot* slot : slots) {
      bool grouped = groups.count(slot->piece) > 0;
      if (!grouped && !slot->main) continue;
      // The main piece is its own group, if any, with everything outside the other groups.
      std::set<std::string> others = groups;
      others.erase(slot->piece);
      auto piece = slot->main ? drawing->Cut(slot->piece, true, others, 1.0, error)
                              : drawing->Cut(slot->piece, false, groups, 1.0, error);
      if (!piece) {
        if (!error.empty() || grouped) {
          engine::Debug::LogWarning(source.string() + ": piece " + slot->piece + " draws nothing" +
                                    (error.empty() ? "" : ": " + error));
        }
        error.clear();
        continue;
      }
      std::string packagePath = std::string(kRigFolder) + "/" + folder + "/" + slot->piece + ".png";
      if (!WriteFile(m_package / packagePath, EncodePng(piece->picture))) {
        std::lock_guard lock(m_mutex);
        m_ok = false;
        continue;
      }
      {
        std::lock_guard lock(m_mutex);
        m_files.push_back(packagePath);
      }
      piece->picture = Picture();
      result.pieces.push_back({slot, std::move(*piece)});
    }
    return result;
  }

  // World (rig-space) position of a bone's joint; the setup pose has no turns or scales.
  std::pair<double, double> BoneOrigin(const std::string& name) const {
    // A bone the rig does not know counts as lying at 0, 0.
    const RigBone* bone = m_rig.FindBone(name);
    return bone ? std::pair{m_rig.RigX(bone->x), m_rig.RigY(bone->y)} : std::pair{0.0, 0.0};
  }

  // Two decimals in the JSON: 12.3456 becomes 12.35.
  static double Round(double value) { return std::round(value * 100.0) / 100.0; }

  std::string PartRigName(const RigPart& part) const { return m_rig.name + "_" + part.name; }

  // The whole rig, or with `part` the rig of one part: every bone and animation, the slots
  // and skins of the part's categories only.
  Json RigJson(const RigPart* part) const {
    auto holds = [part](int category) {
      return part == nullptr ||
             std::find(part->categories.begin(), part->categories.end(), category) != part->categories.end();
    };
    Json rig;
    rig["rig"] = 1;
    rig["pixelsPerUnit"] = m_rig.pixelsPerUnit;
    Json bones = Json::array();
    for (const auto& bone : m_rig.bones) {
      Json entry;
      entry["name"] = bone.name;
      auto [x, y] = BoneOrigin(bone.name);
      if (!bone.parent.empty()) {
        entry["parent"] = bone.parent;
        auto [px, py] = BoneOrigin(bone.parent);
        x -= px;
        y -= py;
      }
      entry["x"] = Round(x);
      entry["y"] = Round(y);
      bones.push_back(std::move(entry));
    }
    rig["bones"] = std::move(bones);
    Json slots = Json::array();
    for (const auto& slot : m_rig.slots) {
      if (!holds(slot.category)) continue;
      Json entry{{"name", slot.name}, {"bone", slot.bone}};
      if (!slot.hidden) entry["attachment"] = slot.name;
      slots.push_back(std::move(entry));
    }
    rig["slots"] = std::move(slots);

    Json skins = Json::object();
    skins["default"] = Json::object();
    for (const auto& item : m_items) {
      if (!holds(item.category)) continue;
      Json skin = Json::object();
      auto cut = m_cut.find(item.pictureFolder);
      if (!item.pictureFolder.empty() && cut != m_cut.end()) {
        for (const auto& [slot, piece] : cut->second.pieces) {
          auto [bx, by] = BoneOrigin(slot->bone);
          Json attachment;
          attachment["picture"] = item.pictureFolder + "/" + piece.id;
          attachment["x"] = Round(m_rig.RigX(piece.centreX) - bx);
          attachment["y"] = Round(m_rig.RigY(piece.centreY) - by);
          attachment["width"] = Round(piece.width);
          attachment["height"] = Round(piece.height);
          for (const RigSlot* twin : m_rig.TwinsOf(*slot)) skin[twin->name][twin->name] = attachment;
          skin[slot->name][slot->name] = std::move(attachment);
        }
      }
      skins[item.skinName] = std::move(skin);
    }
    rig["skins"] = std::move(skins);

    Json animations = Json::object();
    for (const auto& [name, file] : m_rig.animations) {
      auto text = engine::File::ReadAllText(file);
      Json animation = text ? Json::parse(*text, nullptr, false) : Json();
      if (!animation.is_object()) {
        engine::Debug::LogWarning(file.string() + ": not a JSON object; the animation is left out");
        continue;
      }
      // A part keys only its own slots: the others are not in its rig.
      if (part != nullptr && animation.contains("slots") && animation["slots"].is_object()) {
        Json kept = Json::object();
        for (const auto& [slotName, keys] : animation["slots"].items()) {
          auto slot = std::find_if(m_rig.slots.begin(), m_rig.slots.end(),
                                   [&slotName](const RigSlot& s) { return s.name == slotName; });
          if (slot == m_rig.slots.end() || holds(slot->category)) kept[slotName] = keys;
        }
        if (kept.empty()) {
          animation.erase("slots");
        } else {
          animation["slots"] = std::move(kept);
        }
      }
      animations[name] = std::move(animation);
    }
    if (!animations.contains(m_rig.idle)) {
      engine::Debug::LogWarning((m_rig.folder / "animations").string() + ": no idle animation \"" + m_rig.idle + "\"");
    }
    rig["animations"] = std::move(animations);
    rig["mix"] = Json{{"default", m_rig.mix}};
    return rig;
  }

  Json SetupJson() const {
    Json setup;
    setup["rig"] = std::string(kRigFolder) + "/" + m_rig.name;
    setup["idleAnim"] = m_rig.idle;
    Json actions = Json::array();
    for (const auto& item : m_items) {
      if (item.category == kAction && m_rig.animations.count(item.filename)) actions.push_back(item.id);
    }
    setup["allCharacterAnimId"] = std::move(actions);
    Json body = Json::array(), hairFront = Json::array(), hairBack = Json::array();
    for (const auto& slot : m_rig.slots) {
      if (slot.colour == "body") body.push_back(slot.name);
      if (slot.colour == "hair_f") hairFront.push_back(slot.name);
      if (slot.colour == "hair_b") hairBack.push_back(slot.name);
    }
    setup["bodyColorSlotsNames"] = std::move(body);
    setup["hairFrontColorSlotsNames"] = std::move(hairFront);
    setup["hairBackColorSlotsNames"] = std::move(hairBack);
    // Where a category's change effect plays: the bone of its main piece; skin's is the hip.
    Json bones = Json::object();
    for (int category : kDollCategories) {
      auto name = CosmeticCategoriesEnum().NameOf(category);
      if (!name) continue;
      std::string bone = category == kSkin ? "hip" : "";
      for (const RigSlot* slot : m_rig.SlotsOf(category)) {
        if (slot->main && bone.empty()) bone = slot->bone;
      }
      if (!bone.empty()) bones[std::string(*name)] = bone;
    }
    setup["bonesByCategory"] = std::move(bones);
    // The parts of a split doll, back to front; each loads "SpineAssets/<rigAssetName>".
    Json parts = Json::array();
    for (const RigPart& part : m_rig.parts) {
      Json categories = Json::array();
      for (int category : part.categories) {
        if (auto name = CosmeticCategoriesEnum().NameOf(category)) categories.push_back(std::string(*name));
      }
      std::string asset = std::string(kRigAssetFolder) + "/" + PartRigName(part);
      parts.push_back(Json{{"name", part.name}, {"rigAssetName", asset}, {"categories", std::move(categories)}});
    }
    setup["parts"] = std::move(parts);
    return setup;
  }

  // Called only from Run after the workers have finished, so the file list and the flag need no
  // lock here.
  void WriteText(const std::string& packagePath, const std::string& text) {
    if (WriteFile(m_package / packagePath, std::vector<uint8_t>(text.begin(), text.end()))) {
      m_files.push_back(packagePath);
    } else {
      m_ok = false;
    }
  }

  const Catalogue& m_catalogue;
  const RigSource& m_rig;
  std::filesystem::path m_art;
  std::filesystem::path m_package;
  std::vector<DollItem> m_items;
  std::vector<std::string> m_pieceIds;  // every piece any category has
  // By picture folder, so items that share a drawing share its pieces.
  std::map<std::string, CutDrawing> m_cut;
  std::vector<std::string> m_files;
  // Guards m_files, m_missingArt and m_ok while drawings are being cut.
  std::mutex m_mutex;
  int m_missingArt = 0;
  bool m_ok = true;
};

}  // namespace

bool BakeDollRig(const Catalogue& catalogue, const std::filesystem::path& contentFolder,
                 const std::filesystem::path& packageFolder, std::vector<std::string>& files) {
  std::filesystem::path source = contentFolder / "rig" / "doll";
  std::error_code error;
  // Done before looking for sources, so a rig that was taken out of the content also disappears
  // from the package.
  std::filesystem::remove_all(packageFolder / kRigFolder, error);
  if (!std::filesystem::exists(source)) {
    engine::Debug::Log(source.string() + ": no doll rig sources; the package has no doll rig");
    return true;
  }
  // Sources that are there but cannot be loaded fail the bake, unlike sources that are absent.
  auto rig = LoadRigSource(source);
  if (!rig) return false;
  return RigBaker(catalogue, *rig, contentFolder / "art", packageFolder).Run(files);
}

}  // namespace baker
