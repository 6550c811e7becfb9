/*
 * Chooses one of the assigned objects by the current language, then hides the others before
 * showing it, so objects for two languages are not left on together. The choice is made afresh at
 * each enable and nothing is remembered between them.
 */
#include "app/localization/game_object_swap_active.h"

#include "app/localization/localization_controller.h"
#include "app/localization/supported_language.h"
#include "engine/core/game_object.h"

void GameObjectSwapActive::OnEnable() {
  const std::string language = LocalizationController::CurrentLanguage();
  engine::GameObject* chosen = nullptr;
  if (language == SupportedLanguage::vietnamese) chosen = vietnameseObject.Get();
  else if (language == SupportedLanguage::chinese_simplified) chosen = chineseSimplifiedObject.Get();
  else if (language == SupportedLanguage::chinese_traditional) chosen = chineseTraditionalObject.Get();
  else if (language == SupportedLanguage::korean) chosen = koreanObject.Get();
  else if (language == SupportedLanguage::japanese) chosen = japaneseObject.Get();
  // With the default unset too, the loop hides every assigned object and nothing is shown.
  if (chosen == nullptr) chosen = defaultObject.Get();
  // Comparing objects rather than fields keeps one that fills two fields from being hidden.
  for (const auto* object : {&defaultObject, &vietnameseObject, &chineseSimplifiedObject, &chineseTraditionalObject,
                             &koreanObject, &japaneseObject})
    if (engine::GameObject* target = object->Get(); target != nullptr && target != chosen) target->SetActive(false);
  if (chosen != nullptr) chosen->SetActive(true);
}
