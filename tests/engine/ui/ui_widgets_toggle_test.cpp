/*
 * Checks how toggles behave alone and as members of a group that keeps one of them on. ToggleRow
 * builds three grouped toggles and logs their events in order, so a test clicks or calls a setter
 * and then compares both the states and the log. Setting up the row already makes the group turn
 * T0 on, which is why tests that compare the log clear it first. Fades run on world time and need
 * steps before the tint is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/toggle_group.h"
#include "tests/engine/ui/ui_widgets_fixture.h"

using namespace engine;
using namespace widgets;

namespace {

// Three toggles in a row at x = 170, 270, 370 (screen), y = 480, in one group; each
// writes "<name>:on" or "<name>:off" when it fires.
struct ToggleRow {
  // Built before the canvas below, whose initialiser needs the world to exist.
  UiHarness ui{540, 960};
  Canvas* canvas = UiHarness::NewCanvas("Canvas");
  ToggleGroup* group = nullptr;
  std::vector<Toggle*> toggles;
  std::vector<std::string> fired;
  // Kept for the life of the row and destroyed before fired, which the callbacks write to through
  // this.
  std::vector<Subscription> subscriptions;

  ToggleRow() {
    group = canvas->gameObject()->AddComponent<ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
      // Offsets of −100, 0 and 100 from the middle of a 540 wide screen give x = 170, 270 and 370,
      // the points At() returns.
      Toggle* toggle = MakeToggle(canvas->transform(), "T" + std::to_string(i), {-100.f + 100.f * i, 0.f});
      toggle->SetGroup(group);
      // The name is copied into the callback, so an entry can be written without reading the
      // toggle again.
      subscriptions.push_back(toggle->onValueChanged.Subscribe(
          [this, name = toggle->name()](bool on) { fired.push_back(name + (on ? ":on" : ":off")); }));
      toggles.push_back(toggle);
    }
    ui.world.Step();
  }
  Vector2 At(int i) const { return {170.f + 100.f * i, 480.f}; }
  std::vector<bool> States() const {
    std::vector<bool> out;
    for (const Toggle* t : toggles) out.push_back(t->isOn());
    return out;
  }
};

}  // namespace

TEST(UiWidgetsToggle, AGroupKeepsExactlyOneOn) {
  ToggleRow row;
  EXPECT_EQ(row.States(), (std::vector<bool>{true, false, false})) << "the group turns its first member on when none is";
  row.fired.clear();

  row.ui.Click(row.At(1));
  EXPECT_EQ(row.States(), (std::vector<bool>{false, true, false}));
  // The order matters: the old toggle reports off before the new one reports on.
  EXPECT_EQ(row.fired, (std::vector<std::string>{"T0:off", "T1:on"}));

  row.fired.clear();
  row.ui.Click(row.At(1));
  EXPECT_EQ(row.States(), (std::vector<bool>{false, true, false})) << "the last one on cannot be switched off";
  EXPECT_TRUE(row.fired.empty());

  // A change made by code obeys the same rule as a click: T1 goes off as T2 comes on.
  row.toggles[2]->SetIsOn(true);
  EXPECT_EQ(row.States(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(row.group->GetFirstActiveToggle(), row.toggles[2]);

  // With this set, a click on the one toggle that is on may leave the group with none.
  row.group->allowSwitchOff = true;
  row.fired.clear();
  row.ui.Click(row.At(2));
  EXPECT_EQ(row.States(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(row.fired, (std::vector<std::string>{"T2:off"}));
  EXPECT_FALSE(row.group->AnyTogglesOn());
}

TEST(UiWidgetsToggle, SetIsOnWithoutNotifyFiresNothingYetKeepsTheGroupRule) {
  ToggleRow row;
  row.fired.clear();
  row.toggles[2]->SetIsOnWithoutNotify(true);
  // T0 was switched off to make room, and that change is silent as well.
  EXPECT_EQ(row.States(), (std::vector<bool>{false, false, true}));
  row.toggles[2]->SetIsOnWithoutNotify(false);
  EXPECT_TRUE(row.toggles[2]->isOn()) << "the group still needs one on";
  EXPECT_TRUE(row.fired.empty());

  // Clears the group although allowSwitchOff was not set here; the false argument keeps it from
  // notifying.
  row.group->SetAllTogglesOff(false);
  EXPECT_EQ(row.States(), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(row.fired.empty());
}

TEST(UiWidgetsToggle, AToggleJoiningOnTurnsTheOthersOffAndLeavingFreesIt) {
  ToggleRow row;
  Toggle* extra = MakeToggle(row.canvas->transform(), "Extra", {0, 200});
  // Switched on before it joins, so the group briefly has two candidates, T0 and this one. The
  // newcomer wins.
  extra->SetIsOn(true);
  row.fired.clear();
  extra->SetGroup(row.group);
  EXPECT_EQ(row.States(), (std::vector<bool>{false, false, false}));
  // Extra has no subscription in the row, so its own changes could not appear here.
  EXPECT_EQ(row.fired, (std::vector<std::string>{"T0:off"}));

  extra->SetGroup(nullptr);
  row.toggles[1]->SetIsOn(true);
  EXPECT_TRUE(extra->isOn()) << "no longer a member";
  // Back to the three of the row: leaving also takes the toggle out of the member list.
  EXPECT_EQ(row.group->toggles().size(), 3u);
}

TEST(UiWidgetsToggle, TheCheckMarkShowsWhileOnAndClicksNeedInteraction) {
  ToggleRow row;
  Graphic* mark0 = row.toggles[0]->graphic();
  Graphic* mark1 = row.toggles[1]->graphic();
  // 0.2 s is twice the length of the fade, so the tint has reached its end value.
  row.ui.world.StepSeconds(0.2);  // the group turned the first on with a 0.1 s fade
  EXPECT_FLOAT_EQ(mark0->tint().a, 1.f);
  EXPECT_FLOAT_EQ(mark1->tint().a, 0.f);

  row.ui.Click(row.At(1));
  row.ui.world.StepSeconds(0.2);  // the 0.1 s fade
  EXPECT_FLOAT_EQ(mark0->tint().a, 0.f);
  EXPECT_FLOAT_EQ(mark1->tint().a, 1.f);

  row.toggles[0]->SetInteractable(false);
  row.fired.clear();
  // T0 is off at this point, so a click that got through would turn it on and log an event.
  row.ui.Click(row.At(0));
  EXPECT_FALSE(row.toggles[0]->isOn());
  EXPECT_TRUE(row.fired.empty());

  row.toggles[2]->toggleTransition = Toggle::ToggleTransition::None;
  row.toggles[2]->SetIsOn(true);
  // Read without a step in between, which a running fade would not pass.
  EXPECT_FLOAT_EQ(row.toggles[2]->graphic()->tint().a, 1.f) << "no fade: shown at once";
}

TEST(UiWidgetsToggle, AnInactiveMemberDoesNotCountUntilItIsBack) {
  ToggleRow row;
  row.toggles[0]->gameObject()->SetActive(false);
  // T0 is still on but inactive, so turning T1 on does not switch it off, and ActiveToggles leaves
  // it out.
  row.toggles[1]->SetIsOn(true);
  EXPECT_TRUE(row.toggles[0]->isOn()) << "an inactive member is left alone";
  EXPECT_EQ(row.group->ActiveToggles(), (std::vector<Toggle*>{row.toggles[1]}));

  row.toggles[0]->gameObject()->SetActive(true);
  // With T0 back, two members are on at once; this call brings the group down to one. The check
  // below does not say which of them stays.
  row.group->EnsureValidState();
  EXPECT_EQ(row.group->ActiveToggles().size(), 1u);
}
