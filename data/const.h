#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/catalogue_enums.h"
#include "engine/core/math.h"
#include "platform/mobile_ads.h"

// A category and the catalogue item that goes with it.
struct CategoryItemId {
  CosmeticCategories category;
  int itemId;
};

// Values shared across the game: special items, category tables, sounds, preference
// and remote keys, analytics names and a few tuning numbers.
class Const {
 public:
  static constexpr int moneyItemId = 101;
  static constexpr int candyItemId = 102;
  static constexpr int randomCharacterEquipItemId = 103;
  static constexpr int randomRoomItemId = 104;
  static constexpr int DEFAULT_DOLL_BODY_ID = 43;
  static constexpr const char* tempDressRoomCharacterID = "t";
  static constexpr const char* friendCharacterIDPrefix = "f";
  static constexpr int FREE_COLLECTION_ID = 0;
  static constexpr int REWARD_COLLECTION_ID = 2;
  static constexpr int totalDailyRewardDay = 14;
  static constexpr int BUILD_VERSION_CODE = 2;

  static constexpr int moneyDMR_Default = 150;
  static constexpr int moneyDMR_UnlockedAllItem = 300;
  static constexpr int coinBonusEachLevel = 50;
  static constexpr int coinBonusMax = 500;
  // HSV (0, 0.5, 0.5) as RGB.
  static constexpr engine::Color defaultHSVColor{0.5f, 0.25f, 0.25f, 1.f};
  static constexpr float SELECT_INDICATOR_MIN_SCALE = 0.7f;
  static constexpr float SELECT_INDICATOR_MAX_SCALE = 1.3f;
  static constexpr int NOTI_REPEAT_ID_MORNING = 10000;

  static constexpr const char* BGM_MAIN_DEFAULT = "Baby's Discovery";
  static constexpr const char* BGM_MAIN_HALLOWEEN = "SFmusic_halloween_version2";
  static constexpr const char* BGM_MAIN_CHRISTMAS = "christmas_theme_sound";
  static constexpr const char* BGM_DRESSROOM = "The Happy Frog";
  static constexpr const char* BGM_FRIENDTALK = "Happiness";
  static constexpr const char* BGM_GACHA = "Smile";
  static constexpr const char* SFX_RECEIVE_ITEM = "Game reward";
  static constexpr const char* SFX_CAMERA_SHUTTER = "CameraShutter";

  static constexpr const char* PATH_COLLECTION_THUMBNAIL_FOLDER = "CollectionThumbnailRes";
  static constexpr const char* PATH_COSMETIC_CATEGORY_ICON_FOLDER = "CategoriesIcons";
  static constexpr const char* PATH_BACKGROUND_EFFECTS = "BackgroundEffects";
  static constexpr const char* HAIR_F_SLOT = "hair_skin_f";
  static constexpr const char* HAIR_B_SLOT = "hair_skin_b";
  static constexpr const char* moneyEmoji = "<sprite name=\"coin\">";
  static constexpr const char* FIND_THEM_ALL = "FindThemAll";
  static constexpr std::array<const char*, 1> miniGameType = {"FindThemAll"};
  static constexpr const char* THEME_DEFAULT_NAME = "default";
  static constexpr const char* THEME_HALLOWEEN_NAME = "halloween";
  static constexpr const char* THEME_CHRISTMAS_NAME = "christmas";

  static constexpr const char* PREF_OPEN_COUNT = "OPEN_COUNT";
  static constexpr const char* PREF_LEAVE_DRESSROOM_COUNT = "LEAVE_DRESSROOM_COUNT";
  static constexpr const char* PREF_RETURN_SHOWROOM_COUNT = "RETURN_SHOWROOM_COUNT";
  static constexpr const char* PREF_SHOWRATE_COUNT = "SHOW_RATE_COUNT";
  static constexpr const char* giftReduceAdRewardPref = "giftReduceAdReward";
  static constexpr const char* HAD_SAVE_BACKGROUND_ROOMMAKER = "HAD_SAVE_BACKGROUND_ROOMMAKER";
  static constexpr const char* HAD_SHOW_ROOMMAKER_TUTORIAL = "HAD_SHOW_ROOMMAKER_TUTORIAL";

  static constexpr const char* RMCFdressroomSameBGShowroom = "dressroom_same_bg_showroom";
  static constexpr const char* RMCFenable_daily_reward = "enable_daily_reward";
  static constexpr const char* RMCFreward_ad_instant_timeout = "reward_ad_instant_timeout";
  static constexpr const char* RMCF_time_between_inter_ad = "time_between_inter_ad";
  static constexpr const char* RMCF_theme_ui = "theme_ui";
  static constexpr const char* RMCF_disable_cosmetic_item = "disable_cosmetic_item";
  static constexpr const char* RMCF_config_popup_dresstip = "config_popup_dresstip";
  static constexpr const char* RMCF_using_halloween_loading = "using_halloween_loading";
  static constexpr const char* RMCF_auto_collapsible_banner = "auto_collapsible_banner";

  static constexpr const char* firebaseParamItemID = "item_id";
  static constexpr const char* firebaseParamItemName = "item_filename";
  static constexpr const char* firebaseParamItemLogKey = "item_logkey";
  static constexpr const char* firebaseParamEngagementTime = "time_sec";
  static constexpr const char* firebaseParamGiftID = "gift_id";
  static constexpr const char* firebaseParamCollectionId = "collection_id";
  static constexpr const char* firebaseParamMessage = "message";
  static constexpr const char* firebaseUP_abtest_group_ad_load = "abtest_group_ad_load";
  static constexpr const char* firebaseAdRewardButtonClickEvent = "RewardAdButtonClick";

  // The categories a doll can wear in the dress room.
  static constexpr std::array<CosmeticCategories, 24> AvailableCategoriesInGame = {
      CosmeticCategories::skin,      CosmeticCategories::hair_f,       CosmeticCategories::hair_b,
      CosmeticCategories::brows,     CosmeticCategories::eyes,         CosmeticCategories::lip,
      CosmeticCategories::tshirt,    CosmeticCategories::pants,        CosmeticCategories::skirt,
      CosmeticCategories::dress,     CosmeticCategories::coat,         CosmeticCategories::hat,
      CosmeticCategories::sock,      CosmeticCategories::shoe,         CosmeticCategories::purse,
      CosmeticCategories::wing,      CosmeticCategories::action,       CosmeticCategories::face_deco,
      CosmeticCategories::foreheadDeco, CosmeticCategories::eyesDeco,  CosmeticCategories::cheeksDeco,
      CosmeticCategories::lipDeco,   CosmeticCategories::noseDeco,     CosmeticCategories::hairDeco,
  };
  // The inventory tabs of the dress room, in order.
  static constexpr std::array<CosmeticCategories, 18> CategoryTabsInGame = {
      CosmeticCategories::skin,  CosmeticCategories::hair_f,    CosmeticCategories::hair_b,
      CosmeticCategories::brows, CosmeticCategories::eyes,      CosmeticCategories::lip,
      CosmeticCategories::tshirt, CosmeticCategories::pants,    CosmeticCategories::skirt,
      CosmeticCategories::dress, CosmeticCategories::coat,      CosmeticCategories::hat,
      CosmeticCategories::sock,  CosmeticCategories::shoe,      CosmeticCategories::face_deco,
      CosmeticCategories::purse, CosmeticCategories::wing,      CosmeticCategories::action,
  };
  static constexpr std::array<CosmeticCategories, 7> faceDecoSubcategories = {
      CosmeticCategories::face_deco, CosmeticCategories::foreheadDeco, CosmeticCategories::eyesDeco,
      CosmeticCategories::cheeksDeco, CosmeticCategories::lipDeco,     CosmeticCategories::noseDeco,
      CosmeticCategories::hairDeco,
  };
  // The skin items a random outfit picks from.
  static constexpr std::array<int, 15> possibleSkinColorWhenRandomize = {43, 44, 45, 46, 47, 48, 49, 50,
                                                                         51, 52, 53, 54, 55, 56, 57};
  // The slots of a new doll, in the order they are made.
  static constexpr std::array<CategoryItemId, 8> defaultSlotItemIDs = {{
      {CosmeticCategories::skin, 43},
      {CosmeticCategories::brows, 273},
      {CosmeticCategories::eyes, 274},
      {CosmeticCategories::hair_b, 275},
      {CosmeticCategories::hair_f, 276},
      {CosmeticCategories::lip, 277},
      {CosmeticCategories::tshirt, 279},
      {CosmeticCategories::pants, 278},
  }};
  // The item that stands for an empty slot in each category that has one. Skin has none:
  // a doll always wears a skin.
  static constexpr std::array<CategoryItemId, 26> emptySlotItemIDs = {{
      {CosmeticCategories::brows, 2},         {CosmeticCategories::eyes, 3},
      {CosmeticCategories::lip, 4},           {CosmeticCategories::face_deco, 5},
      {CosmeticCategories::scarf, 6},         {CosmeticCategories::hat, 7},
      {CosmeticCategories::hair_f, 8},        {CosmeticCategories::hair_b, 9},
      {CosmeticCategories::tshirt, 10},       {CosmeticCategories::pants, 11},
      {CosmeticCategories::skirt, 25},        {CosmeticCategories::dress, 12},
      {CosmeticCategories::coat, 13},         {CosmeticCategories::sock, 14},
      {CosmeticCategories::shoe, 15},         {CosmeticCategories::wing, 16},
      {CosmeticCategories::action, 78},       {CosmeticCategories::pose, 78},
      {CosmeticCategories::purse, 17},        {CosmeticCategories::foreheadDeco, 19},
      {CosmeticCategories::eyesDeco, 20},     {CosmeticCategories::cheeksDeco, 21},
      {CosmeticCategories::lipDeco, 22},      {CosmeticCategories::noseDeco, 23},
      {CosmeticCategories::hairDeco, 24},     {CosmeticCategories::background, 178},
  }};

  // The empty-slot item of the category, after the changes of this run; -1 when the
  // category has none.
  static int EmptySlotItemID(CosmeticCategories category);
  // Changes (or adds) the category's empty-slot item for the rest of the run, as a theme does
  // for the background.
  static void SetEmptySlotItemID(CosmeticCategories category, int itemId);
  // The table with this run's changes.
  static std::vector<CategoryItemId> EmptySlotItemIDs();
  // The default item of a new doll's slot; -1 when a new doll has no such slot.
  static int DefaultSlotItemID(CosmeticCategories category);
  static bool IsFaceDecoSubcategory(CosmeticCategories category);

  // The mobile ad SDK's full-width anchored adaptive banner for the current orientation.
  static mobile_ads::AdSize FullWidthBannerAdSize();

  // The main music of the current theme.
  static std::string BGM_MAIN();
  static std::string BgmMainForTheme(const std::string& themeName);
  // The theme manager says which theme is current; without a source the default theme is.
  static void SetCurrentThemeSource(std::function<std::string()> source);
  static std::string CurrentThemeName();

  // The file name of the default skin item, read from the catalogue on every call.
  static std::string BASE_SKIN();

  static CosmeticCategories IntToCategory(int value) { return static_cast<CosmeticCategories>(value); }
  static int CategoryToInt(CosmeticCategories category) { return static_cast<int>(category); }
};
