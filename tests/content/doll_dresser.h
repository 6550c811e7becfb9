#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/character_data.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class Skeleton;
class SkeletonData;
class SkeletonRenderer;
}

// Dresses the baked doll rig from a saved doll the way the dress room will: the skins of
// the worn items merged over an empty skin named after the base skin, the setup pose, then
// the skin and hair tints on their colour slots. Reads the catalogue through
// SQLDatabaseWrapper and the colour slots from the rig's setup file.
class DollDresser {
 public:
  static constexpr const char* kRigPath = "SpineAssets/Doll/doll";
  static constexpr const char* kSetupPath = "SpineAssets/Doll/doll_setup";

  // Loads the rig and its setup file from the package; check loaded().
  DollDresser();

  bool loaded() const { return m_data != nullptr; }
  const std::shared_ptr<const engine::SkeletonData>& data() const { return m_data; }
  const std::vector<std::string>& bodyColorSlots() const { return m_body; }
  const std::vector<std::string>& hairBackColorSlots() const { return m_hairBack; }
  const std::string& idleAnim() const { return m_idle; }

  // The rig skin an item draws with: its filename for skin items, "<path>/<filename>" else.
  static std::string SkinNameOf(int itemId);
  // The skins a doll wears, in the dress room's category order.
  static std::vector<std::string> OutfitSkins(const CharacterData& doll);

  void Dress(engine::Skeleton& skeleton, const CharacterData& doll) const;
  // A doll object at `position` with a world rig renderer dressed from `doll`.
  engine::SkeletonRenderer* Spawn(const std::string& name, const CharacterData& doll, engine::Vector3 position,
                                  float scale) const;

 private:
  std::shared_ptr<const engine::SkeletonData> m_data;
  std::vector<std::string> m_body;
  std::vector<std::string> m_hairBack;
  std::string m_idle = "idle";
};

// Outfits the tests show: the doll a new record makes, the first-launch doll, and four
// full outfits (one with a dress, one with a coat).
namespace doll_outfits {

CharacterData Default();
CharacterData FirstLaunch();
// Item ids by category on top of the default doll, with hair tinted by an RGB colour.
CharacterData Outfit(const std::vector<std::pair<CosmeticCategories, int>>& items, engine::Color hair);
std::vector<std::pair<std::string, CharacterData>> ShowcaseSet();

}  // namespace doll_outfits
