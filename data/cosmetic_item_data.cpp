/*
 * Interprets the raw columns of a catalogue item: tint, visibility, material names, add-on
 * template and empty-slot ids. Tint comes from the row alone, visibility also depends on what User
 * says the player owns, and the empty-slot test follows the changes held by Const. An add-on
 * arrives later, through a routine that reports to both a callback and a shared result.
 */
#include "data/cosmetic_item_data.h"

#include <algorithm>

#include "data/const.h"
#include "data/user.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/ui/color_picker.h"

namespace {

// The parameters are taken by value because they must live in the coroutine across its waits;
// references to the caller's locals would dangle once LoadAttachedPrefab returns.
engine::Routine AwaitAddon(std::shared_ptr<engine::ResourceRequest> request, std::string path,
                           std::function<void(std::shared_ptr<engine::Template>)> callback,
                           std::shared_ptr<AsyncResult<engine::Template>> done) {
  while (!request->isDone()) co_await engine::Delay(20);
  auto prefab = request->asset<engine::Template>();
  if (!prefab) engine::Debug::LogError("Addon prefab [" + path + "] not found.");
  // The callback runs before the result is finished, and both get null when the template is
  // missing.
  if (callback) callback(prefab);
  done->Finish(prefab);
}

}  // namespace

bool CosmeticItemData::IsColorable() const {
  return color_method != ColorMethod::NotSet && color_method != ColorMethod::NoCustomColor;
}

bool CosmeticItemData::HasCustomColor() const { return color_hue > 0.f || color_sat > 0.f || color_val > 0.f; }

engine::Color CosmeticItemData::GetColor() const {
  // Scales the columns from 0..255 to 0..1: 0, 127.5, 255 becomes HSV (0, 0.5, 1), a light red. A
  // row without a tint comes out black, so HasCustomColor is what tells "no tint" from a colour.
  return engine::HSVToRGB(color_hue / 255.f, color_sat / 255.f, color_val / 255.f, 1.f);
}

bool CosmeticItemData::HideIfNotOwn() const {
  switch (acquire_method) {
    case AcquireMethod::None:
    case AcquireMethod::CollectionShop:
    case AcquireMethod::WishGacha:
    case AcquireMethod::DailyReward:
    case AcquireMethod::FriendTalk:
      return !User::HasCosmeticItem(this);
    // Free, ad-reward and bought items stay listed while not owned, and so does an unknown method.
    default:
      return false;
  }
}

void CosmeticItemData::SetLocalPosition(engine::Vector3 position) {
  position_x = position.x;
  position_y = position.y;
}

const std::vector<std::string>* CosmeticItemData::GetAtlasPaths() const {
  // Tested before atlas_path, so a list once built is returned even if the text has since been
  // emptied. The pointer leads into this object and is valid only as long as it lives.
  if (m_atlasPaths) return &*m_atlasPaths;
  if (atlas_path.empty()) return nullptr;
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= atlas_path.size()) {
    size_t comma = atlas_path.find(',', start);
    if (comma == std::string::npos) comma = atlas_path.size();
    std::string name = atlas_path.substr(start, comma - start);
    // The linear search keeps the written order: "a,b,a" gives a, b. Names are compared exactly,
    // blanks included.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    start = comma + 1;
  }
  m_atlasPaths = std::move(names);
  return &*m_atlasPaths;
}

std::shared_ptr<AsyncResult<engine::Template>> CosmeticItemData::LoadAttachedPrefab(
    std::function<void(std::shared_ptr<engine::Template>)> callback) const {
  if (!addon_prefab) return AsyncResult<engine::Template>::Finished(nullptr);
  std::string path = "AddonCosmeticPrefab/" + filename + "_Addon";
  auto done = std::make_shared<AsyncResult<engine::Template>>();
  engine::StartTask(AwaitAddon(engine::Resources::LoadAsync<engine::Template>(path), path, std::move(callback), done));
  return done;
}

std::string CosmeticItemData::ToString() const { return std::to_string(id) + ":" + filename; }

// Reads the table with this run's changes, so a replaced item stops counting unless another
// category still uses it, as action and pose share 78.
bool CosmeticItemData::IsEmptySlot(int itemId) {
  for (const CategoryItemId& entry : Const::EmptySlotItemIDs())
    if (entry.itemId == itemId) return true;
  return false;
}

bool CosmeticItemData::IsDressRoomItem(CosmeticCategories category) {
  for (CosmeticCategories available : Const::AvailableCategoriesInGame)
    if (available == category) return true;
  return false;
}
