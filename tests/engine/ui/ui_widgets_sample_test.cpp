/*
 * Builds one screen holding all the sampled widgets, puts them into a typical state, checks a few
 * results and saves the picture as a PNG. The helpers make titled cards, and each widget is placed
 * relative to the centre of its card. Values and event handlers are set up first, then frames run,
 * the name field is pressed and typed into, and the screen is captured last. The handlers refer to
 * local widgets and arrays, so the subscriptions live in the same function. One pixel of the
 * capture is compared with the picker's colour.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/texture.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/object_pool.h"
#include "engine/ui/page_snap.h"
#include "engine/ui/toggle_group.h"
#include "tests/engine/ui/ui_widgets_fixture.h"

using namespace engine;
using namespace widgets;

namespace {

// A card: a white rounded panel with a heading in its top-left corner.
RectTransform* Card(Transform* parent, const std::string& title, Vector2 centre, Vector2 size) {
  RectTransform* card = Box(title, parent, centre, size);
  Panel(card, Color{1.f, 1.f, 1.f, 0.92f});
  // The heading stretches along the card's top edge, 36 in from the left and 18 down. The width of
  // −72 is relative to the card and leaves 36 free on each side: 888 on a 960-wide card.
  RectTransform* heading = UiHarness::NewRect("Heading", card, {0, 1}, {1, 1}, {0, 1}, {36, -18}, {-72, 52});
  Text(heading, title, 34, kInk)->fontStyle = FontStyle::Bold;
  return card;
}

Label* Caption(Transform* parent, const std::string& text, Vector2 position, float width, int size = 30) {
  return Text(Box("Caption", parent, position, {width, 50}), text, size);
}

}  // namespace

// One screen with every widget, drawn for a person to look at.
TEST(UiWidgetsSample, EveryWidgetOnOneScreen) {
  // The canvas is 1080 units wide on 720 pixels, so one canvas unit is two thirds of a pixel.
  // Software rendering is needed for the capture.
  UiHarness ui(720, 1280, TestWorld::Rendering::Software);
  Canvas* canvas = UiHarness::NewCanvas("Canvas", 0, true);  // 1080×1920 canvas units
  Transform* root = canvas->transform();
  Panel(Stretched("Backdrop", canvas->rectTransform()), Color{0.95f, 0.92f, 0.98f, 1.f}, false);
  Text(Box("Title", root, {0, 870}, {960, 90}), "Widget sampler", 60, kInk, TextAnchor::MiddleCenter)->fontStyle =
      FontStyle::Bold;

  // Toggles: three tabs in a group and one on its own.
  RectTransform* toggles = Card(root, "Toggles", {0, 700}, {960, 190});
  auto* group = toggles->gameObject()->AddComponent<ToggleGroup>();
  const char* tabs[] = {"Hats", "Bags", "Shoes"};
  for (int i = 0; i < 3; ++i) {
    // The tabs stand at x = −400, −170 and 60, and each caption is centred 105 further right, at
    // −295, −65 and 165.
    Toggle* tab = MakeToggle(toggles, tabs[i], {-400.f + 230.f * i, -30}, 60.f, i == 1 ? kPink : kMint);
    tab->SetGroup(group);
    Caption(toggles, tabs[i], {-400.f + 230.f * i + 105, -30}, 130);
  }
  // This toggle joins no group, so switching it on leaves the tabs as they are.
  Toggle* sparkles = MakeToggle(toggles, "Sparkles", {290, -30}, 60.f, kButter);
  sparkles->SetIsOn(true);
  Caption(toggles, "Sparkles", {410, -30}, 150);

  // Sliders: a free one and one of whole numbers with its value shown.
  RectTransform* sliders = Card(root, "Sliders", {0, 480}, {960, 210});
  Caption(sliders, "Volume", {-340, 10}, 200);
  Slider* volume = MakeSlider(sliders, "Volume", {120, 10}, {620, 50}, kPink);
  volume->SetValue(0.6f);
  Caption(sliders, "Size", {-340, -62}, 200);
  Slider* size = MakeSlider(sliders, "Size", {90, -62}, {560, 50}, kSky);
  Label* sizeValue = Caption(sliders, "", {415, -62}, 60);
  // Subscribing before the values are set lets the event fill the label, which starts out empty.
  // The cast drops any fraction, so whole-number mode is what makes the shown figure exact.
  Subscription sizeShown = size->onValueChanged.Subscribe([sizeValue](float v) { sizeValue->SetNumber(static_cast<int>(v)); });
  // The maximum is raised to 10 first, so that 7 lies inside the range when it is set.
  size->SetMaxValue(10.f);
  size->SetWholeNumbers(true);
  size->SetValue(7.f);

  // Input fields: one being edited, one showing its placeholder.
  RectTransform* fields = Card(root, "Input fields", {0, 260}, {960, 200});
  InputField* name = MakeInputField(fields, "Name", {-225, -30}, {420, 80}, "Doll name");
  InputField* number = MakeInputField(fields, "Number", {225, -30}, {420, 80}, "Lucky number");
  // This field is never typed into, so it goes on showing its placeholder in the picture.
  number->contentType = InputField::ContentType::IntegerNumber;

  // A pooled, clipped list and a pager side by side.
  RectTransform* lists = Card(root, "List and pages", {0, -150}, {960, 600});
  // Eight rows of 100 plus 20 make the content 820 high in a view of 480, which leaves 340 to
  // scroll.
  ScrollRect* list = MakeScrollRect(lists, "List", {-235, -30}, {440, 480}, {440, 8 * 100 + 20});
  list->horizontal = false;
  auto* pool = lists->gameObject()->AddComponent<ObjectPool>();
  // The text "Row" is only a filler; each row gets its own name and colour after it is spawned.
  pool->SetPrototype([](Transform* parent) {
    Button* row = MakeButton(parent, "Row", {0, 0}, {400, 84}, kLilac, "Row");
    return row->gameObject();
  });
  const Color rowColours[] = {kPink, kMint, kSky, kButter, kPeach, kLilac};
  const char* rowNames[] = {"Ribbon", "Bow", "Beret", "Tiara", "Scarf", "Clip", "Crown", "Bonnet"};
  for (int i = 0; i < 8; ++i) {
    GameObject* row = pool->Spawn(list->content());
    auto* rect = dynamic_cast<RectTransform*>(row->transform());
    // Anchoring rows to the content's top edge makes their offsets independent of its height. They
    // run from −62 to −762 in steps of 100, which leaves 16 between rows 84 high.
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetAnchoredPosition({0, -62.f - 100.f * i});
    // There are eight rows and six colours, so the last two start the palette again with pink and
    // mint.
    row->GetComponent<Image>()->color = rowColours[i % 6];
    row->transform()->Find("Text")->gameObject()->GetComponent<Label>()->SetText(rowNames[i]);
  }
  // A position of 1 is the top and 0 the bottom, so 0.62 scrolls down by 0.38 of the 340, about
  // 129 units.
  list->SetVerticalNormalizedPosition(0.62f);

  ScrollRect* pagerScroll = MakeScrollRect(lists, "Pager", {235, -20}, {440, 440}, {440, 440});
  pagerScroll->vertical = false;
  const Color pageColours[] = {kMint, kPink, kSky};
  for (int i = 0; i < 3; ++i) {
    // PageSnap gives the pages their final size, so 100×100 is only a start. The face is stretched
    // with an inset of 18 on each side and therefore follows the page when it grows.
    RectTransform* page = Box("Page" + std::to_string(i), pagerScroll->content(), {0, 0}, {100, 100});
    RectTransform* face = Stretched("Face", page, {18, 18}, {-18, -18});
    Panel(face, pageColours[i]);
    Text(Stretched("Text", face), "Page " + std::to_string(i + 1), 44, kInk, TextAnchor::MiddleCenter);
  }
  auto* pager = pagerScroll->gameObject()->AddComponent<PageSnap>();
  pager->startingScreen = 1;
  Image* dots[3];
  for (int i = 0; i < 3; ++i) {
    // The dots are centred under the pager at x = 235, with the outer two at 199 and 271.
    RectTransform* dot = Box("Dot", lists, {235.f - 36 + 36.f * i, -265}, {22, 22});
    dots[i] = dot->gameObject()->AddComponent<Image>();
    dots[i]->sprite = DiscSprite();
  }
  // The lambda reaches the dots by reference, so it may only run while this function's locals
  // exist.
  auto showDots = [&](int page) {
    for (int i = 0; i < 3; ++i) dots[i]->color = i == page ? kInk : Color{kInk.r, kInk.g, kInk.b, 0.25f};
  };
  // The pager fires no change event for its starting page, so the dots are set by hand for page 1.
  // Later changes arrive through the subscription.
  showDots(1);
  Subscription pageShown = pager->OnSelectionPageChangedEvent.Subscribe(showDots);

  // The colour picker with a swatch of its colour.
  RectTransform* colours = Card(root, "Colour picker", {0, -680}, {960, 400});
  RectTransform* swatch = Box("Swatch", colours, {-320, -30}, {220, 220});
  Image* swatchImage = swatch->gameObject()->AddComponent<Image>();
  swatchImage->sprite = DiscSprite();
  ColorPicker* picker = ColorPicker::Create(colours, {580, 270});
  dynamic_cast<RectTransform*>(picker->transform())->SetAnchoredPosition({150, -30});
  // Once linked, the swatch takes its colour from the picker, so the colour is set on the picker
  // only and the pixel check below covers the link.
  picker->SetPreview(swatchImage);
  const Color rose = HSVToRGB(0.93f, 0.38f, 0.97f);
  picker->SetCurrentColor(rose);

  ui.world.Step(2);
  // The press position is computed from the field itself, so the card can be moved without
  // changing the test.
  ui.Click(RectTransform::WorldToScreenPoint(nullptr, name->transform()->position()));
  ui.driver->TypeText("Mia");
  ui.world.Step();
  ui.world.Step();  // drawn with the caret showing (its blink started with the typing)

  ASSERT_TRUE(name->isFocused());
  EXPECT_EQ(name->text(), "Mia");
  EXPECT_EQ(pager->CurrentPage(), 1);
  EXPECT_EQ(group->ActiveToggles().size(), 1u);
  EXPECT_EQ(pool->activeCount(), 8);
  // The digit can only have come through the value handler, since the caption was created empty.
  EXPECT_EQ(sizeValue->text(), "7");

  auto screen = ui.world.CaptureScreen();
  ASSERT_TRUE(screen);
  // The swatch shows the picker's colour: its centre on screen is (0.5 + (−320)/1080)·720, …
  const Vector2 swatchCentre = RectTransform::WorldToScreenPoint(nullptr, swatch->position());
  // Worked out, x is (0.5 − 320/1080)·720 ≈ 146.7. The swatch lies at −680 − 30 = −710, so y is
  // (0.5 − 710/1920)·1280 ≈ 166.7. The casts pick pixel (146, 166), well inside the disc.
  const Color drawn = screen->GetPixel(static_cast<int>(swatchCentre.x), static_cast<int>(swatchCentre.y));
  // The tolerance of 0.02 is about five steps of an 8-bit channel and leaves room for rounding in
  // the colour conversion and the drawing.
  EXPECT_NEAR(drawn.r, rose.r, 0.02f);
  EXPECT_NEAR(drawn.g, rose.g, 0.02f);
  EXPECT_NEAR(drawn.b, rose.b, 0.02f);
  const std::filesystem::path written = TestWorld::SavePng(*screen, "ui_widgets_sample");
  EXPECT_FALSE(written.empty());
}
