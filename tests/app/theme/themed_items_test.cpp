#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/theme/theme_asset_collection.h"
#include "app/theme/theme_colors.h"
#include "app/theme/theme_manager.h"
#include "app/theme/themed_image.h"
#include "app/theme/themed_object.h"
#include "app/theme/themed_text.h"
#include "app/ui_kit.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/render/font_library.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "tests/app/theme/theme_fixture.h"
#include "tests/support/test_world.h"

namespace {

// A world with the fixture's themes registered and a canvas to build on. The package is written
// before the themes are registered, and the canvas comes last. No theme is chosen here, so a test
// that needs another one than the default sets it before it shows its items.
class ThemeWorld {
 public:
  ThemeWorld() {
    theme_fixture::Write(tw.packagePath());
    RegisterThemes(tw.world());
    canvas = UiKit::CreateScreenCanvas("Root");
  }
  ThemeManager* Manager() { return ThemeManager::Instance(); }
  std::shared_ptr<ThemeAssetCollection> Theme(const std::string& id) { return Manager()->GetTheme(id); }

  // An inactive object with an image showing `sprite` of the default theme, 50x50.
  engine::Image* DormantImage(const std::string& sprite) {
    engine::RectTransform* rect = UiKit::CreateRect(canvas->transform(), "Picture");
    // Switched off before any component is added, so that nothing wakes yet and a test can still
    // fill in entries. The test's own SetActive(true) then applies them all together.
    rect->gameObject()->SetActive(false);
    rect->SetSizeDelta({50, 50});
    auto* image = rect->gameObject()->AddComponent<engine::Image>();
    // The sprite is taken from the default theme whichever theme is current, so a different width
    // later on can only come from the themed component.
    image->sprite = Manager()->DefaultTheme()->GetImage(sprite);
    return image;
  }

  TestWorld tw;
  engine::Canvas* canvas = nullptr;
};

float Width(const engine::Image* image) { return image->rectTransform()->sizeDelta().x; }
// Returns -1 for an image without a sprite, which no real picture width can equal.
int Side(const engine::Image* image) { return image->sprite ? static_cast<int>(image->sprite->rect().width) : -1; }

// The component learns the name "panel" from the sprite the image already has and looks it up in
// the current theme. The picture goes from 10 to 12 wide, and the rectangle from 50 to 12 because
// native size is on by default.
TEST(ThemedImage, WithoutAnEntryItTakesTheCurrentThemesPictureOfTheSameName) {
  ThemeWorld w;
  w.Manager()->SetTheme("halloween", false);
  engine::Image* image = w.DormantImage("panel");
  ASSERT_EQ(Side(image), 10);
  auto* themed = image->gameObject()->AddComponent<ThemedImage>();
  image->gameObject()->SetActive(true);
  EXPECT_EQ(themed->originalImageFileName, "panel");
  EXPECT_EQ(Side(image), 12);
  EXPECT_EQ(Width(image), 12.f) << "takes the picture's native size by default";
}

// The christmas entry stands first on purpose of the lookup: the entry has to be found by its
// theme, not by its place in the list. The handler gets the entry that was applied and must run
// exactly once.
TEST(ThemedImage, AnEntryForTheCurrentThemeGivesItsPictureAndPositionAndRaisesItsEvent) {
  ThemeWorld w;
  w.Manager()->SetTheme("halloween", false);
  engine::Image* image = w.DormantImage("panel");
  auto* themed = image->gameObject()->AddComponent<ThemedImage>();
  // With this off the rectangle stays 50 wide although the new picture is 20 wide.
  themed->setNativeSizeOnChange = false;
  std::vector<std::string> raised;
  ImageThemeProperty christmas;
  christmas.theme = w.Theme("christmas");
  christmas.anchoredPosition = {-5, -5};
  ImageThemeProperty halloween;
  halloween.theme = w.Theme("halloween");
  halloween.customImageFileName = "icon";
  halloween.anchoredPosition = {30, 40};
  halloween.imageThemeChangeEvent = [&](const ImageThemeProperty& p) { raised.push_back(p.customImageFileName); };
  themed->customImageProperties = {christmas, halloween};
  image->gameObject()->SetActive(true);
  EXPECT_EQ(Side(image), 20) << "the custom name, found in the theme's first atlas";
  EXPECT_EQ(image->rectTransform()->anchoredPosition(), engine::Vector2(30, 40));
  EXPECT_EQ(raised, std::vector<std::string>{"icon"});
  EXPECT_EQ(Width(image), 50.f) << "native size only when asked";
}

// With the custom name left unset the component falls back to the image's own name, here "panel",
// which is 16 wide in christmas. The entry's position is applied all the same.
TEST(ThemedImage, AnEntryWithoutACustomNameUsesTheOriginalName) {
  ThemeWorld w;
  w.Manager()->SetTheme("christmas", false);
  engine::Image* image = w.DormantImage("panel");
  auto* themed = image->gameObject()->AddComponent<ThemedImage>();
  ImageThemeProperty christmas;
  christmas.theme = w.Theme("christmas");
  christmas.anchoredPosition = {7, 8};
  themed->customImageProperties = {christmas};
  image->gameObject()->SetActive(true);
  EXPECT_EQ(Side(image), 16);
  EXPECT_EQ(image->rectTransform()->anchoredPosition(), engine::Vector2(7, 8));
}

// When the lookup finds nothing, neither the sprite nor the size may change, even though native
// size is on by default; the same sprite object must still be there.
TEST(ThemedImage, APictureTheThemeLacksLeavesTheImageAsItIs) {
  ThemeWorld w;
  w.Manager()->SetTheme("christmas", false);
  engine::Image* image = w.DormantImage("icon");  // christmas has no icon
  auto before = image->sprite;
  image->gameObject()->AddComponent<ThemedImage>();
  image->gameObject()->SetActive(true);
  EXPECT_EQ(image->sprite, before);
  EXPECT_EQ(Width(image), 50.f);
}

// Covers both moments at which Add can be called. On an active object the component wakes at once,
// so the picture must be right without a frame passing; on an inactive one the name has to be kept
// until the object is activated.
TEST(ThemedImage, AddedByNameToAnImageWithoutASprite) {
  ThemeWorld w;
  w.Manager()->SetTheme("halloween", false);
  engine::RectTransform* rect = UiKit::CreateRect(w.canvas->transform(), "Icon");  // active: wakes at once
  rect->SetSizeDelta({64, 64});
  auto* image = rect->gameObject()->AddComponent<engine::Image>();
  ThemedImage* themed = ThemedImage::Add(image, "icon");
  EXPECT_EQ(themed->originalImageFileName, "icon");
  EXPECT_EQ(Side(image), 20);
  EXPECT_EQ(Width(image), 64.f) << "Add keeps the size the screen gave the image";

  // Built with the default theme's "icon" but added as "panel", so the width must be that of the
  // halloween panel.
  engine::Image* dormant = w.DormantImage("icon");
  ThemedImage::Add(dormant, "panel");
  dormant->gameObject()->SetActive(true);
  EXPECT_EQ(Side(dormant), 12) << "the given name wins over the sprite the image was built with";
}

// The draw type follows from the picture found: one with a border switches the image to Sliced,
// one without leaves it Simple. Both are checked straight after Add, with no frame in between.
TEST(ThemedImage, APictureWithABorderIsDrawnSliced) {
  ThemeWorld w;
  w.Manager()->SetTheme("halloween", false);
  const std::pair<const char*, engine::Image::Type> cases[] = {{"framed", engine::Image::Type::Sliced},
                                                               {"only_path", engine::Image::Type::Simple}};
  for (const auto& [name, type] : cases) {
    SCOPED_TRACE(name);
    engine::RectTransform* rect = UiKit::CreateRect(w.canvas->transform(), "Card");
    auto* image = rect->gameObject()->AddComponent<engine::Image>();
    ThemedImage::Add(image, name);
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->type, type);
  }
}

TEST(ThemedItems, AScreenLoadedBeforeAnyManagerMakesOneAndTakesItsTheme) {
  TestWorld tw;
  theme_fixture::Write(tw.packagePath());
  RegisterThemes(tw.world());
  // Stored before the first scene loads, because the manager is made during that load and takes
  // its theme from here.
  engine::PlayerPrefs::SetString("Prismoor_CurrentTheme", "christmas");
  // The same screen is registered under two names, so that loading the second replaces the first
  // and shows what survives the change.
  auto build = [](engine::Scene) {
    engine::Canvas* canvas = UiKit::CreateScreenCanvas("Root");
    engine::Image* image = UiKit::CreateImage(canvas->transform(), "Card", "");
    ThemedImage::Add(image, "panel");
  };
  engine::SceneManager::RegisterScene("Probe", build);
  engine::SceneManager::RegisterScene("Other", build);
  engine::SceneManager::LoadScene("Probe");
  tw.Step();
  engine::GameObject* card = tw.Find("Probe/Root/Card");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(Side(card->GetComponent<engine::Image>()), 16);
  // Asks without creating, so a result here proves that the themed image had a manager made while
  // the scene was being built.
  ThemeManager* manager = ThemeManager::InstanceIfExists();
  ASSERT_NE(manager, nullptr);
  engine::SceneManager::LoadScene("Other");
  tw.Step();
  EXPECT_EQ(ThemeManager::InstanceIfExists(), manager) << "the manager outlives the screen that made it";
  EXPECT_EQ(Side(tw.Find("Other/Root/Card")->GetComponent<engine::Image>()), 16);
}

// Follows one shown and one dormant item through two theme changes. Without the update flag the
// theme becomes current but nothing is redrawn or announced; with it the shown item goes to 16 and
// the event is raised once, with the new theme.
TEST(ThemedItems, SetThemeWithUpdateRestylesItemsAlreadyShownAndRaisesTheEvent) {
  ThemeWorld w;
  engine::Image* image = w.DormantImage("panel");
  image->gameObject()->AddComponent<ThemedImage>();
  image->gameObject()->SetActive(true);
  // This one is never activated, so it must keep the default picture throughout.
  engine::Image* never = w.DormantImage("panel");
  never->gameObject()->AddComponent<ThemedImage>();
  std::vector<std::string> raised;
  auto subscription = w.Manager()->OnThemeChange.Subscribe([&](const std::shared_ptr<ThemeAssetCollection>& theme) {
    raised.push_back(theme->name());
  });
  w.Manager()->SetTheme("halloween", false);
  EXPECT_EQ(Side(image), 10) << "without update, shown items keep their look";
  EXPECT_TRUE(raised.empty());
  w.Manager()->SetTheme("christmas", true);
  EXPECT_EQ(Side(image), 16);
  EXPECT_EQ(Side(never), 10) << "an item never shown takes the theme when it first shows";
  EXPECT_EQ(raised, std::vector<std::string>{"christmas"});
}

// The tests count as a player, not as the editor: an item under EditorOnly ignores the event just
// as under None, and under PlayerOnly or Both it follows it.
TEST(ThemedItems, ItemsListenToTheEventOnlyWhenTheManagerSaysSo) {
  struct Case {
    ThemeManager::AppEnvironment environment;
    int side;
  };
  const Case cases[] = {{ThemeManager::AppEnvironment::None, 10},
                        {ThemeManager::AppEnvironment::EditorOnly, 10},
                        {ThemeManager::AppEnvironment::PlayerOnly, 12},
                        {ThemeManager::AppEnvironment::Both, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.environment));
    ThemeWorld w;
    // In place before the item first shows, so the item meets this setting as it wakes.
    w.Manager()->themedItemsListenEventEnvironment = c.environment;
    engine::Image* image = w.DormantImage("panel");
    image->gameObject()->AddComponent<ThemedImage>();
    image->gameObject()->SetActive(true);
    w.Manager()->SetTheme("halloween", false);
    // SetTheme above changed the theme silently, so the event is raised by hand. An item that
    // listens goes from 10 to 12; any other stays at 10.
    w.Manager()->OnThemeChange.Invoke(w.Manager()->CurrentTheme());
    EXPECT_EQ(Side(image), c.side);
    engine::Destroy(image->gameObject());
    // The frame lets the destruction take effect before the event is raised again. Nothing is
    // compared after that; the call just has to get through without the item.
    w.tw.Step();
    w.Manager()->OnThemeChange.Invoke(w.Manager()->CurrentTheme());  // a destroyed item has unsubscribed
  }
}

// A second copy for the same theme overwrites the first entry instead of adding another, so the
// position kept is (5, 6) and not (3, 4). This works on an object that has never been active.
TEST(ThemedItems, CopyCurrentValueStoresThePresentLookForATheme) {
  ThemeWorld w;
  engine::Image* image = w.DormantImage("panel");
  auto* themed = image->gameObject()->AddComponent<ThemedImage>();
  image->rectTransform()->SetAnchoredPosition({3, 4});
  themed->CopyCurrentValue(w.Theme("halloween"));
  image->rectTransform()->SetAnchoredPosition({5, 6});
  themed->CopyCurrentValue(w.Theme("halloween"));
  ASSERT_EQ(themed->customImageProperties.size(), 1u) << "one entry per theme";
  EXPECT_EQ(themed->customImageProperties[0].anchoredPosition, engine::Vector2(5, 6));

  // The text component keeps its own list, and what it copies includes the label's colour at the
  // time of the call.
  engine::Label* label = UiKit::CreateLabel(w.canvas->transform(), "Title", "Hi");
  auto* text = label->gameObject()->AddComponent<ThemedText>();
  label->color = UiKit::Colors::Rose;
  text->CopyCurrentValue(w.Theme("christmas"));
  ASSERT_EQ(text->customProperties.size(), 1u);
  EXPECT_EQ(text->customProperties[0].color, UiKit::Colors::Rose);
}

// All three themes use the same two entries, so only the current theme decides the outcome. Under
// default no entry matches and the label keeps the colour and position it was built with.
TEST(ThemedText, AnEntryForTheCurrentThemeSetsColourPositionAndFace) {
  ThemeWorld w;
  auto face = engine::FontLibrary::Default();
  struct Case {
    const char* theme;
    engine::Color color;
    engine::Vector2 position;
    bool newFace;
  };
  const engine::Color built = UiKit::Colors::Plum;
  const Case cases[] = {
      {"halloween", UiKit::Hex(0xFFF3E6), {0, 12}, true},
      {"christmas", UiKit::Hex(0xE8596B), {0, -4}, false},
      {"default", built, {9, 9}, false},  // no entry: as built
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    w.Manager()->SetTheme(c.theme, false);
    engine::Label* label = UiKit::CreateLabel(w.canvas->transform(), "Title", "Settings", UiKit::TextStyle::Title, built);
    label->rectTransform()->SetAnchoredPosition({9, 9});
    // CreateLabel hands back an active label, so it is switched off before the component is added;
    // otherwise the component would wake before its entries are set.
    label->gameObject()->SetActive(false);
    auto* themed = label->gameObject()->AddComponent<ThemedText>();
    TextThemeProperty halloween;
    halloween.theme = w.Theme("halloween");
    halloween.color = UiKit::Hex(0xFFF3E6);
    halloween.anchoredPosition = {0, 12};
    // Only the halloween entry names a face. The christmas entry leaves it out, and the label must
    // then not take this one.
    halloween.material = face;
    TextThemeProperty christmas;
    christmas.theme = w.Theme("christmas");
    christmas.color = UiKit::Hex(0xE8596B);
    christmas.anchoredPosition = {0, -4};
    themed->customProperties = {halloween, christmas};
    label->gameObject()->SetActive(true);
    EXPECT_EQ(label->color, c.color);
    EXPECT_EQ(label->rectTransform()->anchoredPosition(), c.position);
    // The null check keeps two null pointers from counting as a match: without a default face the
    // halloween case fails instead of passing by chance.
    EXPECT_EQ(label->font == face && face != nullptr, c.newFace);
  }
}

// The label is active, so the colour for the current theme has to be applied within the call to
// Add.
TEST(ThemedText, AddGivesOneColourPerTheme) {
  ThemeWorld w;
  w.Manager()->SetTheme("halloween", false);
  engine::Label* label = UiKit::CreateLabel(w.canvas->transform(), "Body", "Music");
  ThemedText::Add(label, {{w.Theme("default"), UiKit::Colors::Plum}, {w.Theme("halloween"), UiKit::Hex(0xFFF3E6)}});
  EXPECT_EQ(label->color, UiKit::Hex(0xFFF3E6));
}

// Objects A (default entry) and B (halloween entry) under a themed object.
struct ObjectScene {
  engine::GameObject* holder = nullptr;
  engine::GameObject* a = nullptr;
  engine::GameObject* b = nullptr;
  ThemedObject* themed = nullptr;
};

// The holder stays inactive while the children and entries are put in place, because the choice is
// made when it wakes. With activeHolder false it is left that way, and the caller decides when it
// is shown.
ObjectScene MakeThemedObject(ThemeWorld& w, bool referenceOnly, bool activeHolder = true) {
  ObjectScene s;
  s.holder = engine::GameObject::Create("Holder");
  s.holder->SetActive(false);
  s.a = engine::GameObject::Create("A", s.holder->transform());
  s.b = engine::GameObject::Create("B", s.holder->transform());
  s.themed = s.holder->AddComponent<ThemedObject>();
  s.themed->referenceOnly = referenceOnly;
  GameObjectThemeProperty halloween;
  halloween.theme = w.Theme("halloween");
  halloween.themeGameObjects = {s.b};
  GameObjectThemeProperty fallback;
  fallback.theme = w.Manager()->DefaultTheme();
  fallback.themeGameObjects = {s.a};
  s.themed->themeObjectsData = {fallback, halloween};
  if (activeHolder) s.holder->SetActive(true);
  return s;
}

// The current theme's entry wins, and the default theme's entry stands in when there is none, as
// for christmas. Objects of the entry not chosen are switched off. With referenceOnly both stay
// active and the choice shows only in what GetCurrentGameObjects returns.
TEST(ThemedObject, ShowsTheCurrentThemesObjectsOrElseTheDefaultOnes) {
  struct Case {
    const char* theme;
    bool referenceOnly;
    bool aActive, bActive;
    const char* chosen;
  };
  const Case cases[] = {
      {"halloween", false, false, true, "B"},
      {"christmas", false, true, false, "A"},
      {"default", false, true, false, "A"},
      {"halloween", true, true, true, "B"},
      {"christmas", true, true, true, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.theme) + (c.referenceOnly ? " referenceOnly" : ""));
    ThemeWorld w;
    w.Manager()->SetTheme(c.theme, false);
    ObjectScene s = MakeThemedObject(w, c.referenceOnly);
    EXPECT_EQ(s.a->activeSelf(), c.aActive);
    EXPECT_EQ(s.b->activeSelf(), c.bActive);
    auto chosen = s.themed->GetCurrentGameObjects();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0]->name(), c.chosen);
  }
}

// Asking for the objects makes the choice at once, even while the holder is inactive, and already
// switches A off. Neither the theme change after that nor the activation may make it choose again,
// although christmas alone would have given A.
TEST(ThemedObject, ChoosesOnceEvenIfAskedBeforeItsObjectShows) {
  ThemeWorld w;
  w.Manager()->SetTheme("halloween", false);
  ObjectScene s = MakeThemedObject(w, false, false);
  auto chosen = s.themed->GetCurrentGameObjects();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], s.b);
  EXPECT_FALSE(s.a->activeSelf());
  w.Manager()->SetTheme("christmas", false);
  s.holder->SetActive(true);
  EXPECT_EQ(s.themed->GetCurrentGameObjects()[0], s.b) << "the choice is made once";
  EXPECT_FALSE(s.a->activeSelf());
}

// With only a halloween entry there is nothing to fall back to under christmas: B is switched off
// and the list of chosen objects is empty rather than holding B.
TEST(ThemedObject, WithoutADefaultEntryNothingIsChosenForAnotherTheme) {
  ThemeWorld w;
  w.Manager()->SetTheme("christmas", false);
  engine::GameObject* holder = engine::GameObject::Create("Holder");
  holder->SetActive(false);
  engine::GameObject* b = engine::GameObject::Create("B", holder->transform());
  auto* themed = holder->AddComponent<ThemedObject>();
  GameObjectThemeProperty halloween;
  halloween.theme = w.Theme("halloween");
  halloween.themeGameObjects = {b};
  themed->themeObjectsData = {halloween};
  holder->SetActive(true);
  EXPECT_FALSE(b->activeSelf());
  EXPECT_TRUE(themed->GetCurrentGameObjects().empty());
}

}  // namespace

namespace {

TEST(ThemeTextColors, ALabelOfASceneBuiltBeforeTheThemeManagerTakesEachThemesColour) {
  // A scene's objects wake only once the scene is built, so a theme manager first asked for
  // during the build is not there yet: the label's colours must not need it.
  TestWorld tw;
  theme_fixture::Write(tw.packagePath());
  RegisterThemes(tw.world());
  tw.world().RegisterScene("Card", [](engine::Scene) {
    engine::Canvas* canvas = UiKit::CreateScreenCanvas("Root");
    AddThemeTextColors(UiKit::CreateLabel(canvas->transform(), "Title", "Settings"), ThemeTextRole::Body);
  });
  tw.world().LoadScene("Card", engine::LoadSceneMode::Single);
  tw.Step();
  auto* label = tw.Find("Card/Root/Title")->GetComponent<engine::Label>();
  for (const ThemeColors& theme : GameThemes()) {
    SCOPED_TRACE(std::string(theme.name));
    ThemeManager::Instance()->SetTheme(std::string(theme.name), true);
    EXPECT_EQ(label->color, theme.body);
  }
  EXPECT_EQ(ThemeColorsOf("no such theme").name, "default") << "an unknown theme reads as the default one";
}

}  // namespace
