/*
 * Registers a main screen built wholly in code, so that the settings popup has a screen below it
 * on the stack and something visible behind it. The builder runs when the scene is loaded, not
 * when it is registered, and must be registered before Manager loads "Main".
 */
#pragma once

#include <string>

#include "app/ui_kit.h"
#include "app/view/scene_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "tests/app/navigation_harness.h"

namespace settings_test {

// A showroom-like main screen "Main" of coloured cards for the settings popup to open over.
inline void RegisterShowroom(engine::World& world) {
  world.RegisterScene("Main", [](engine::Scene) {
    engine::Canvas* canvas = UiKit::CreateScreenCanvas("Root");
    engine::Transform* root = canvas->transform();
    engine::Image* background = UiKit::CreateImage(root, "Background", "", UiKit::Colors::Cream);
    UiKit::Stretch(background->rectTransform());
    const engine::Color colours[] = {UiKit::Colors::Rose, UiKit::Colors::Lavender, UiKit::Colors::Mint,
                                     UiKit::Colors::Butter, UiKit::Colors::Sky, UiKit::Colors::Coral};
    for (int i = 0; i < 6; ++i) {
      engine::RectTransform* card = UiKit::CreatePanel(root, "Card" + std::to_string(i), {440.f, 420.f});
      // Two columns and three rows: the parity of i picks the side, and i / 2 in whole numbers
      // picks the row. Card 3 lands at x = 250, y = 490 - 460 = 30.
      card->SetAnchoredPosition({i % 2 == 0 ? -250.f : 250.f, 490.f - 460.f * static_cast<float>(i / 2)});
      engine::Image* swatch = UiKit::CreateImage(card, "Swatch", "UI/panel_header", colours[i]);
      UiKit::Stretch(swatch->rectTransform(), {0.f, 110.f}, {0.f, 0.f});
    }
    engine::RectTransform* content = UiKit::CreateRect(root, "Content");
    UiKit::Stretch(content);
    auto* animation = content->gameObject()->AddComponent<Zel::View::SceneDefaultAnimation>();
    animation->m_AnimationType = Zel::View::SceneDefaultAnimation::AnimationType::None;
    auto* controller = canvas->gameObject()->AddComponent<nav_test::ProbeController>();
    // Static because the controller keeps only a pointer and outlives this call. Every load in the
    // process shares the one journal.
    static nav_test::Journal journal;
    controller->sceneName = "Main";
    controller->journal = &journal;
    controller->ignoreBack = true;
    // Controller and animation refer to each other, so both links are set here.
    controller->Animation = animation;
    animation->m_Controller = controller;
  });
}

}  // namespace settings_test
