#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/popup/popup_controller.h"
#include "data/const.h"
#include "data/equip_slot_save_data.h"
#include "data/sql_database_wrapper.h"
#include "dolls/background_effects.h"
#include "dolls/generic_cosmetic_display.h"
#include "dolls/prefab_cosmetic_display.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/dolls/doll_world.h"
#include "tests/support/screens/screen_test.h"

namespace doll_test {
namespace {

class CosmeticDisplays : public DollWorld {
 protected:
  void SetUp() override {
    DollWorld::SetUp();
    // Two add-ons of particles, "sparkle" and "ribbon".
    for (const char* name : {"sparkle", "ribbon"}) {
      tw().world().resources().RegisterTemplate(std::string("AddonCosmeticPrefab/") + name + "_Addon",
                                                [name](engine::Transform* parent) {
                                                  engine::GameObject* root = engine::GameObject::Create(name, parent);
                                                  engine::GameObject::Create("Particles", root->transform())
                                                      ->AddComponent<engine::ParticleSystem>();
                                                  root->AddComponent<AddonParticleCosmeticDisplay>();
                                                  return root;
                                                });
    }
  }

  // A sprite display whose renderer was made at `order`, built asleep as from a template.
  GenericCosmeticDisplay* SpriteDisplay(int order = 0) {
    engine::GameObject* object = engine::GameObject::Create("Background");
    object->SetActive(false);
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->sortingOrder = order;
    auto* display = object->AddComponent<GenericCosmeticDisplay>();
    display->spriteRenderer = renderer;
    object->SetActive(true);
    return display;
  }
  static CosmeticItemData Item(int id) {
    auto item = SQLDatabaseWrapper::GetCosmeticItemData(id);
    EXPECT_TRUE(item) << id;
    return item.value_or(CosmeticItemData());
  }
  static CosmeticItemData WithAddon(int id, const char* addon) {
    CosmeticItemData item = Item(id);
    item.filename = addon;
    item.addon_prefab = true;
    return item;
  }
  static CosmeticItemData WithMethod(ColorMethod method) {
    CosmeticItemData item = Item(600);
    item.SetColorMethod(method);
    return item;
  }
  static std::vector<std::string> Addons(GenericCosmeticDisplay* display) {
    std::vector<std::string> names;
    engine::Transform* transform = display->transform();
    for (int i = 0; i < transform->childCount(); ++i) {
      engine::GameObject* child = transform->GetChild(i)->gameObject();
      if (!child->IsDestroying()) names.push_back(child->name());
    }
    return names;
  }
};

TEST_F(CosmeticDisplays, TheLayerStepMovesTheDisplayByHundredsAndItsAddonSortsJustAbove) {
  GenericCosmeticDisplay* display = SpriteDisplay(3);
  CosmeticItemData item = WithAddon(600, "sparkle");
  item.order_in_layer = 0;
  item.position_x = 1.5f;
  item.position_y = -2.f;
  display->Setup(&item, nullptr, true);
  display->SetAdditionSortingOrder(2);
  EXPECT_EQ(display->GetSpriteRenderer()->sortingOrder, 203);
  tw().StepSeconds(0.2);
  ASSERT_NE(display->currentAddon(), nullptr);
  auto* addon = dynamic_cast<AddonParticleCosmeticDisplay*>(display->currentAddon());
  ASSERT_NE(addon, nullptr);
  ASSERT_EQ(addon->particleRenderers().size(), 1u);
  EXPECT_EQ(addon->particleRenderers()[0]->sortingOrder, 204);
  EXPECT_EQ(display->transform()->localPosition(), engine::Vector3(1.5f, -2.f, 0.f));

  item.order_in_layer = 7;
  display->Setup(&item, nullptr, true);
  EXPECT_EQ(display->GetSpriteRenderer()->sortingOrder, 207) << "the item's own order replaces the default";
  display->SetSortingOrder(1);
  EXPECT_EQ(display->GetSpriteRenderer()->sortingOrder, 1);
  EXPECT_EQ(display->currentSortingOrder(), 7) << "the stored orders stay";
}

TEST_F(CosmeticDisplays, OnlyTheItemShownLastGetsItsAddon) {
  struct Case {
    const char* what;
    std::vector<CosmeticItemData> shown;  // in one frame
    std::vector<std::string> addons;
  };
  const Case cases[] = {
      {"A, B, A: one add-on of A", {WithAddon(600, "sparkle"), WithAddon(601, "ribbon"), WithAddon(600, "sparkle")}, {"sparkle"}},
      {"A then an item without one: none", {WithAddon(600, "sparkle"), Item(601)}, {}},
      {"A then B: B's", {WithAddon(600, "sparkle"), WithAddon(601, "ribbon")}, {"ribbon"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GenericCosmeticDisplay* display = SpriteDisplay();
    for (const CosmeticItemData& item : c.shown) display->Setup(&item, nullptr, false);
    tw().StepSeconds(0.3);
    EXPECT_EQ(Addons(display), c.addons);
    display->gameObject()->SetActive(false);
  }
}

TEST_F(CosmeticDisplays, AChangeOfColourMethodSetsTheSlotsColourUnlessFilledFromSavedData) {
  const engine::Color custom(0.2f, 0.6f, 0.3f, 1.f);
  struct Case {
    const char* what;
    std::optional<ColorMethod> before;  // none: nothing shown yet
    ColorMethod after;
    bool isInit;
    std::optional<engine::Color> stored;  // none: the slot keeps `custom`
  };
  const Case cases[] = {
      {"nothing shown, then HSV", std::nullopt, ColorMethod::HSVChange, false, Const::defaultHSVColor},
      {"HSV to multiply", ColorMethod::HSVChange, ColorMethod::Multiply, false, engine::Color::white()},
      {"multiply to HSV", ColorMethod::Multiply, ColorMethod::HSVChange, false, Const::defaultHSVColor},
      {"no colour to HSV", ColorMethod::NoCustomColor, ColorMethod::HSVChange, false, Const::defaultHSVColor},
      {"HSV to HSV", ColorMethod::HSVChange, ColorMethod::HSVChange, false, std::nullopt},
      {"multiply to none", ColorMethod::Multiply, ColorMethod::NoCustomColor, false, std::nullopt},
      {"HSV to multiply from saved data", ColorMethod::HSVChange, ColorMethod::Multiply, true, std::nullopt},
      {"nothing, then HSV from saved data", std::nullopt, ColorMethod::HSVChange, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GenericCosmeticDisplay* display = SpriteDisplay();
    EquipSlotSaveData slot(static_cast<int>(CosmeticCategories::background));
    if (c.before) {
      CosmeticItemData first = WithMethod(*c.before);
      display->Setup(&first, nullptr, true);
    }
    slot.SetColor(custom, true);
    CosmeticItemData next = WithMethod(c.after);
    display->Setup(&next, &slot, c.isInit);
    engine::Color expected = c.stored.value_or(custom);
    engine::Color actual = slot.GetColor();
    EXPECT_NEAR(actual.r, expected.r, 0.01f);
    EXPECT_NEAR(actual.g, expected.g, 0.01f);
    EXPECT_NEAR(actual.b, expected.b, 0.01f);
    if (c.stored) {
      EXPECT_FALSE(slot.user_picked_color);
    }
    display->gameObject()->SetActive(false);
  }
}

TEST_F(CosmeticDisplays, AnImageShowsTheSlotsColourTheItemsOrWhite) {
  engine::GameObject* object = engine::GameObject::Create("Card", canvas()->transform());
  object->AddComponent<engine::RectTransform>();
  auto* image = object->AddComponent<engine::Image>();
  auto* display = object->AddComponent<CanvasImageCosmeticDisplay>();
  display->image = image;
  CosmeticItemData tinted = WithMethod(ColorMethod::Multiply);
  tinted.color_hue = 0.f;
  tinted.color_sat = 255.f;
  tinted.color_val = 255.f;
  EquipSlotSaveData none(50), blue(50);
  blue.SetColor(engine::Color(0.f, 0.f, 1.f, 1.f), true);
  struct Case {
    const char* what;
    CosmeticItemData item;
    EquipSlotSaveData* slot;
    engine::Color shown;
  };
  CosmeticItemData plain = WithMethod(ColorMethod::Multiply);
  CosmeticItemData uncolourable = tinted;
  uncolourable.SetColorMethod(ColorMethod::NoCustomColor);
  const Case cases[] = {
      {"the slot's colour", tinted, &blue, engine::Color(0.f, 0.f, 1.f, 1.f)},
      {"negative slot colours: the item's own", tinted, &none, engine::Color(1.f, 0.f, 0.f, 1.f)},
      {"no colour anywhere: white", plain, &none, engine::Color::white()},
      {"an item that takes no colour keeps its own", uncolourable, &blue, engine::Color(1.f, 0.f, 0.f, 1.f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    display->Setup(&c.item, c.slot, true);
    EXPECT_NEAR(image->color.r, c.shown.r, 0.01f);
    EXPECT_NEAR(image->color.g, c.shown.g, 0.01f);
    EXPECT_NEAR(image->color.b, c.shown.b, 0.01f);
    EXPECT_NE(image->sprite, nullptr) << "the item's picture";
  }
}

TEST_F(CosmeticDisplays, AnEffectPaintsItsParticlesAndAnEmptyEffectShowsNone) {
  RegisterBackgroundEffects(tw().world().resources());
  engine::GameObject* object = engine::GameObject::Create("Effect");
  auto* display = object->AddComponent<PrefabCosmeticDisplay>();
  auto colours = [&] {
    std::vector<engine::Color> starts;
    if (display->currentEffect() == nullptr) return starts;
    for (auto* system : display->currentEffect()->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
      starts.push_back(system->startColor);
    return starts;
  };
  CosmeticItemData bubbles = Item(620);
  display->Setup(&bubbles, nullptr, false);
  ASSERT_NE(display->currentEffect(), nullptr);
  ASSERT_FALSE(colours().empty());
  for (const engine::Color& c : colours()) EXPECT_EQ(c, engine::Color::white()) << "the default leaves it as drawn";

  CosmeticItemData pink = bubbles;
  pink.SetColorMethod(ColorMethod::Multiply);
  pink.color_hue = 230.f;
  pink.color_sat = 120.f;
  pink.color_val = 255.f;
  EquipSlotSaveData slot(52);
  display->Setup(&pink, &slot, false);
  for (const engine::Color& c : colours()) EXPECT_EQ(c, pink.GetColor());
  slot.SetColor(engine::Color(0.1f, 0.9f, 0.2f, 1.f), true);
  display->Setup(&pink, &slot, false);
  for (const engine::Color& c : colours()) EXPECT_NEAR(c.g, 0.9f, 0.01f);
  EXPECT_EQ(display->transform()->childCount(), 3) << "earlier effects are on their way out";
  tw().Step();
  EXPECT_EQ(display->transform()->childCount(), 1);

  CosmeticItemData empty = bubbles;
  empty.filename = "0_effect";
  display->Setup(&empty, nullptr, false);
  EXPECT_EQ(display->currentEffect(), nullptr);
  tw().Step();
  EXPECT_EQ(display->transform()->childCount(), 0);
}

// The design tool's save, over the game's shell for its message popup.
class CosmeticDisplaySaving : public ScreenTest {};

TEST_F(CosmeticDisplaySaving, WritesThePositionBackAndRefusesAnItemWithoutAnId) {
  engine::GameObject* object = engine::GameObject::Create("Background");
  object->AddComponent<engine::SpriteRenderer>();
  auto* display = object->AddComponent<GenericCosmeticDisplay>();
  display->spriteRenderer = object->GetComponent<engine::SpriteRenderer>();
  CosmeticItemData item = *SQLDatabaseWrapper::GetCosmeticItemData(601);
  display->Setup(&item, nullptr, true);
  display->transform()->SetLocalPosition({0.25f, 1.75f, 3.f});
  display->SaveData();
  auto saved = SQLDatabaseWrapper::GetCosmeticItemData(601);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->GetLocalPosition(), engine::Vector2(0.25f, 1.75f));

  CosmeticItemData unsaved = item;
  unsaved.id = 0;
  display->Setup(&unsaved, nullptr, true);
  display->SaveData();
  ASSERT_TRUE(StepUntil([this] { return Top<PopupController>() != nullptr; }));
  const PopupData* message = Top<PopupController>()->popupData();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->type, PopupType::OK);
  EXPECT_EQ(message->title, "Notice");
  EXPECT_EQ(message->text, "Save item data failed, invalid ID 0");
}

}  // namespace
}  // namespace doll_test
