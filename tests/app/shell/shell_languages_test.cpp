#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/localization/localization_controller.h"
#include "app/localization/supported_language.h"
#include "app/popup/popup_data.h"
#include "app/ui_kit.h"
#include "engine/core/game_object.h"
#include "engine/ui/label.h"
#include "tests/support/picture_checks.h"
#include "tests/support/screens/screen_test.h"

namespace {

// The shell's popups in each of the 18 languages, as a player reads them.
class ShellLanguages : public ScreenTest {
 protected:
  engine::Label* LabelAt(const std::string& path) {
    engine::GameObject* object = Find(path);
    return object != nullptr ? object->GetComponent<engine::Label>() : nullptr;
  }
};

// Every label fits; the text stays legible and below a larger title; captions that belong
// together show at one size.
TEST_F(ShellLanguages, EveryPopupReadsEvenlyInEveryLanguage) {
  struct Popup {
    const char* panel;  // "Scene/Canvas/Panel"
    std::function<void()> open;
    std::vector<std::string> pair;  // captions of one size; may be empty
  };
  const Popup popups[] = {
      {"PolicyAgreement/Canvas/Panel", [this] { Open<Scenes::PolicyAgreement>(); }, {}},
      {"SocialLinkPopup/Canvas/Panel", [this] { Open<Scenes::SocialLinkPopup>(); },
       {"FanpageButton/Label", "DiscordButton/Label"}},
      {"RatePopup/Canvas/Panel", [this] { Open<Scenes::RatePopup>(); }, {}},
      {"RequireInternet/Canvas/Panel", [this] { Open<Scenes::RequireInternet>(); }, {}},
      {"Popup/Canvas/Panel",
       [this] {
         PopupData data(PopupType::YES_NO, LocalizationController::Localize("INTERNET_TITLE"),
                        LocalizationController::Localize("INTERNET_MESSAGE"));
         data.SetOkText(LocalizationController::Localize("YES"));
         data.SetCancelText(LocalizationController::Localize("NO"));
         Open<Scenes::Popup>(data);
       },
       {"YesButton/Label", "NoButton/Label"}},
  };
  for (const char* language : SupportedLanguage::all) {
    LocalizationController::SetLanguage(language);
    for (const Popup& popup : popups) {
      SCOPED_TRACE(std::string(language) + ", " + popup.panel);
      popup.open();
      w.Step();
      const std::string panel = popup.panel;
      EXPECT_TRUE(picture::EveryLabelFits(Find(panel.substr(0, panel.rfind('/')))));
      engine::Label* title = LabelAt(panel + "/Header/Title");
      engine::Label* text = LabelAt(panel + "/Message");
      ASSERT_NE(title, nullptr);
      ASSERT_NE(text, nullptr);
      EXPECT_GE(text->fontSize, UiKit::Metrics::MinBodySize);
      EXPECT_GT(title->fontSize, text->fontSize);
      if (!popup.pair.empty()) {
        EXPECT_EQ(LabelAt(panel + "/" + popup.pair[0])->fontSize, LabelAt(panel + "/" + popup.pair[1])->fontSize);
        EXPECT_GE(LabelAt(panel + "/" + popup.pair[0])->fontSize, UiKit::Metrics::MinButtonSize);
      }
      ASSERT_TRUE(Close());
    }
  }
}

}  // namespace
