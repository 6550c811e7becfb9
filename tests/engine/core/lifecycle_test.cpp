/*
 * Steps a test world frame by frame and checks the exact order in which engine hooks run.
 * Behaviours and frame hooks pass short lines to Note, which appends them to the running test's
 * journal; Take hands over the lines so far and empties it, so each check sees only what happened
 * since the last one. Most tests register a scene, request it with LoadScene and call Step once,
 * because the load waits for the next frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Points at the fixture's journal from SetUp to TearDown. The journal is declared after tw and so
// dies before it; the null pointer makes Note ignore any hook that runs while the world is torn
// down.
std::vector<std::string>* g_journal = nullptr;

void Note(const std::string& entry) {
  if (g_journal) g_journal->push_back(entry);
}

// Notes each hook under its tag, or under its object's name while the tag is unset (as in
// Awake inside AddComponent, before the caller could set it).
class Journal : public Behaviour {
 public:
  std::string tag;
  const std::string& Tag() const { return tag.empty() ? name() : tag; }
  void Awake() override { Note(Tag() + ".Awake"); }
  void OnEnable() override { Note(Tag() + ".OnEnable"); }
  void Start() override { Note(Tag() + ".Start"); }
  void Update() override { Note(Tag() + ".Update"); }
  void LateUpdate() override { Note(Tag() + ".LateUpdate"); }
  void OnDisable() override { Note(Tag() + ".OnDisable"); }
  void OnDestroy() override { Note(Tag() + ".OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_journal = &journal; }
  void TearDown() override { g_journal = nullptr; }

  // On an active object AddComponent runs Awake and OnEnable before the tag is set. Naming the
  // object after the tag makes those early lines read the same as later ones.
  Journal* Make(const std::string& tag, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(tag, parent);
    auto* j = go->AddComponent<Journal>();
    j->tag = tag;
    return j;
  }
  std::vector<std::string> Take() {
    auto out = journal;
    journal.clear();
    return out;
  }

  TestWorld tw;
  std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

TEST_F(LifecycleTest, FrameRunsPhasesInOrder) {
  tw.world().AddFrameHook(FramePhase::Input, [] { Note("input"); });
  tw.world().AddFrameHook(FramePhase::Tweens, [] { Note("tweens"); });
  tw.world().AddFrameHook(FramePhase::Animation, [] { Note("animation"); });
  tw.world().AddFrameHook(FramePhase::Render, [] { Note("render"); });
  tw.world().AddFrameHook(FramePhase::Present, [] { Note("present"); });

  // Starts two coroutines and a task that loop forever, each noting a line when resumed, so one
  // frame shows where each kind of wait continues.
  class Ordered : public Behaviour {
   public:
    void Start() override {
      StartCoroutine([]() -> Routine {
        for (;;) {
          co_await NextFrame();
          Note("routine");
        }
      }());
      StartTask([]() -> Routine {
        for (;;) {
          co_await NextFrame();
          Note("task");
        }
      }());
      // self is a parameter, not a capture: parameters are copied into the coroutine's frame,
      // while captures live in the lambda object, a temporary that is gone by the first resume.
      StartCoroutine([](Ordered* self) -> Routine {
        for (;;) {
          co_await WaitForEndOfFrame();
          Note("endOfFrame");
          // The count reaches 1 in frame 1 and 2 in frame 2, so the victim is destroyed in the
          // frame whose lines are checked.
          if (++self->endOfFrames == 2) Destroy(self->victim);
        }
      }(this));
    }
    void Update() override { Note("update"); }
    void LateUpdate() override { Note("lateUpdate"); }
    GameObject* victim = nullptr;
    int endOfFrames = 0;
  };
  class Victim : public Behaviour {
   public:
    void OnDestroy() override { Note("destroyed"); }
  };

  tw.world().RegisterScene("Order", [](Scene) {
    auto* o = GameObject::Create("Ordered")->AddComponent<Ordered>();
    // Setting victim after AddComponent is early enough, since Start does not run until the scene
    // has loaded.
    o->victim = GameObject::Create("Victim");
    o->victim->AddComponent<Victim>();
  });
  SceneManager::sceneLoaded().AddListener([](Scene, LoadSceneMode) { Note("sceneLoaded"); });
  SceneManager::LoadScene("Order");
  tw.Step();  // frame 1: load; Start queues the routines
  Take();
  tw.world().mainThreadQueue().Post([] { Note("queue"); });
  tw.Step();  // frame 2: everything runs, and the victim dies at the end
  // Lines from frame 1, including sceneLoaded, were thrown away by the earlier Take. The object
  // destroyed in the end-of-frame routine gets OnDestroy in the same frame, before Present.
  EXPECT_EQ(Take(), (Lines{"queue", "input", "update", "routine", "task", "lateUpdate", "tweens", "animation", "render",
                           "endOfFrame", "destroyed", "present"}));
}

TEST_F(LifecycleTest, SceneObjectsAreAwakeButNotStartedWhenTheLoadedEventFires) {
  tw.world().RegisterScene("Room", [this](Scene) {
    Journal* a = Make("a");
    Make("b", a->transform());
  });
  SceneManager::sceneLoaded().AddListener([](Scene scene, LoadSceneMode) { Note("loaded:" + scene.name()); });
  SceneManager::LoadScene("Room");
  EXPECT_TRUE(Take().empty()) << "loads wait for the next frame";
  tw.Step();
  // Each object wakes and is enabled before the next one is created. Every Start comes after the
  // loaded event and before the first Update, and each phase finishes for both objects before the
  // next begins.
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "loaded:Room", "a.Start", "b.Start",
                           "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, StartRunsBeforeFirstUpdateAndLateComponentsStartNextFrame) {
  // Creates one object from inside its first Update, when this frame's Start calls are already
  // over.
  class Spawner : public Behaviour {
   public:
    bool spawned = false;
    void Update() override {
      if (spawned) return;
      spawned = true;
      auto* j = GameObject::Create("late")->AddComponent<Journal>();
      j->tag = "late";
    }
  };
  tw.world().RegisterScene("S", [](Scene) { GameObject::Create("spawner")->AddComponent<Spawner>(); });
  SceneManager::LoadScene("S");
  tw.Step();
  // Created at run time: Awake and OnEnable at once, nothing else this frame.
  EXPECT_EQ(Take(), (Lines{"late.Awake", "late.OnEnable"}));
  tw.Step();
  EXPECT_EQ(Take(), (Lines{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndHandlesReadNull) {
  tw.world().RegisterScene("S", [](Scene) {});
  SceneManager::LoadScene("S");
  tw.Step();
  Journal* parent = Make("p");
  Journal* child = Make("c", parent->transform());
  Ref<GameObject> parentRef = parent->gameObject();
  Ref<Journal> childRef = child;
  // Lets both objects run Start now, so the lines checked later hold no Start.
  tw.Step();
  Take();

  // Called between frames, so both objects still get a full Update and LateUpdate in the next Step
  // before they go.
  Destroy(parent->gameObject());
  EXPECT_TRUE(parentRef) << "still there until the frame ends";
  EXPECT_TRUE(Take().empty());
  tw.Step();
  auto lines = Take();
  // The parent is disabled and destroyed completely before its child's turn.
  EXPECT_EQ(lines, (Lines{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable", "p.OnDestroy",
                          "c.OnDisable", "c.OnDestroy"}));
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
}

TEST_F(LifecycleTest, StaleHandleStaysNullAfterItsSlotIsReused) {
  tw.world().RegisterScene("S", [](Scene) {});
  SceneManager::LoadScene("S");
  tw.Step();
  GameObject* first = GameObject::Create("first");
  Ref<GameObject> stale = first;
  ObjectId oldId = first->GetInstanceID();
  Destroy(first);
  tw.Step();
  GameObject* second = GameObject::Create("second");
  // Without a reused slot the checks below would prove little: they show that a handle compares
  // more than the index, or stale would now find the second object.
  ASSERT_EQ(second->GetInstanceID().index, oldId.index) << "the slot is reused";
  EXPECT_FALSE(stale);
  EXPECT_EQ(stale.Get(), nullptr);
  EXPECT_TRUE(Ref<GameObject>(second));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledSeconds) {
  tw.world().RegisterScene("S", [](Scene) {});
  SceneManager::LoadScene("S");
  tw.Step();
  GameObject* go = GameObject::Create("effect");
  Ref<GameObject> ref = go;
  Destroy(go, 3.f);
  // 2.9 seconds stays short of the 3 second delay; the next 0.2 brings the total to 3.1 and passes
  // it.
  tw.StepSeconds(2.9);
  EXPECT_TRUE(ref);
  tw.StepSeconds(0.2);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, SetActiveFollowsHierarchyRules) {
  tw.world().RegisterScene("S", [](Scene) {});
  SceneManager::LoadScene("S");
  tw.Step();
  Journal* parent = Make("p");
  Journal* child = Make("c", parent->transform());
  child->gameObject()->SetActive(false);
  // Drops the lines from creation and from switching off the child, which is now inactive by its
  // own flag.
  Take();
  parent->gameObject()->SetActive(false);
  // The child was already disabled, so switching off the parent must not disable it a second time.
  EXPECT_EQ(Take(), (Lines{"p.OnDisable"}));
  EXPECT_FALSE(child->gameObject()->activeInHierarchy());
  child->gameObject()->SetActive(true);
  EXPECT_TRUE(Take().empty()) << "the parent is still inactive";
  EXPECT_FALSE(child->gameObject()->activeInHierarchy());
  parent->gameObject()->SetActive(true);
  // Both flags are on again, so both are enabled, the parent first. Neither wakes again, as Awake
  // has already run.
  EXPECT_EQ(Take(), (Lines{"p.OnEnable", "c.OnEnable"}));

  // An object first activated late wakes then.
  GameObject* dormant = GameObject::Create("dormant");
  // Must come before AddComponent: on an inactive object Awake is held back, which also leaves
  // time to set the tag.
  dormant->SetActive(false);
  auto* j = dormant->AddComponent<Journal>();
  j->tag = "d";
  EXPECT_TRUE(Take().empty());
  dormant->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"d.Awake", "d.OnEnable"}));

  // A disabled behaviour wakes but is not enabled, and gets no Update.
  GameObject* quiet = GameObject::Create("quiet");
  quiet->SetActive(false);
  auto* q = quiet->AddComponent<Journal>();
  q->tag = "q";
  // Disabled while the object is still inactive, so waking it later must not call OnEnable.
  q->SetEnabled(false);
  quiet->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"q.Awake"}));
  tw.Step();
  // rfind with position 0 only matches at the start, so a result of 0 means a line from q. The
  // other objects still run in this frame, and their lines are allowed.
  for (const auto& line : Take()) EXPECT_NE(line.rfind("q.", 0), 0u) << line;
}

TEST_F(LifecycleTest, ComponentsAreFoundInChildrenParentsAndScenes) {
  struct Marker : Component {};
  // Markers sit on the active root and on leaf, which is inactive only because mid is. Each search
  // that skips inactive objects should therefore find one, and each that includes them two.
  tw.world().RegisterScene("S", [](Scene) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root->transform());
    GameObject* leaf = GameObject::Create("leaf", mid->transform());
    leaf->AddComponent<Marker>();
    mid->SetActive(false);
    root->AddComponent<Marker>();
  });
  SceneManager::LoadScene("S");
  tw.Step();
  GameObject* root = tw.Find("S/root");
  // The test world's Find takes a path that starts with the scene name and, unlike
  // GameObject::Find, also reaches inactive objects.
  GameObject* leaf = tw.Find("S/root/mid/leaf");
  ASSERT_NE(root, nullptr);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(false).size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
  // The search upwards begins at the object itself, so leaf gets its own marker and not the
  // root's.
  EXPECT_EQ(leaf->GetComponentInParent<Marker>(), leaf->GetComponent<Marker>());
  EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 2u);
  EXPECT_EQ(GameObject::Find("root/mid/leaf"), nullptr) << "Find skips inactive objects";
  EXPECT_EQ(GameObject::Find("root"), root);
}

TEST_F(LifecycleTest, ThrowingHookIsLoggedAndTheFrameGoesOn) {
  class Thrower : public Behaviour {
   public:
    void Update() override { throw std::runtime_error("boom"); }
  };
  tw.world().RegisterScene("S", [this](Scene) {
    // Created first, so its exception comes before the good object's Update and could cut the
    // phase short.
    GameObject::Create("bad")->AddComponent<Thrower>();
    Make("good");
  });
  SceneManager::LoadScene("S");
  tw.Step();
  EXPECT_TRUE(tw.Logged(LogType::Exception, "boom"));
  auto lines = Take();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "good.Update"), lines.end());
}

TEST_F(LifecycleTest, TransformKeepsWorldPositionWhenReparented) {
  tw.world().RegisterScene("S", [](Scene) {});
  SceneManager::LoadScene("S");
  tw.Step();
  GameObject* a = GameObject::Create("a");
  a->transform()->SetLocalPosition({10, 0, 0});
  a->transform()->SetLocalEulerAngles({0, 0, 90});
  a->transform()->SetLocalScale({2, 2, 1});
  GameObject* b = GameObject::Create("b", a->transform());
  b->transform()->SetLocalPosition({1, 0, 0});
  // Scale, then rotation, then position: (1, 0) doubles to (2, 0), turns 90 degrees to (0, 2) and
  // moves by 10 to (10, 2).
  Vector3 world = b->transform()->position();
  EXPECT_NEAR(world.x, 10.f, 1e-4);
  EXPECT_NEAR(world.y, 2.f, 1e-4);

  // True keeps the world placement. With no parent, local values equal world values, so they
  // become (10, 2) with a 90 degree turn.
  b->transform()->SetParent(nullptr, true);
  EXPECT_NEAR(b->transform()->localPosition().x, 10.f, 1e-4);
  EXPECT_NEAR(b->transform()->localPosition().y, 2.f, 1e-4);
  EXPECT_NEAR(b->transform()->eulerAngles().z, 90.f, 1e-3);

  // False keeps the local values instead, so the object moves in the world; its local x stays 10
  // for the mirror check below.
  b->transform()->SetParent(a->transform(), false);
  EXPECT_NEAR(b->transform()->localPosition().x, 10.f, 1e-4) << "local values kept";

  // Negative x scale flips; rotation reads back in 0..360.
  a->transform()->SetLocalEulerAngles({0, 0, -30});
  EXPECT_NEAR(a->transform()->eulerAngles().z, 330.f, 1e-3);
  a->transform()->SetLocalEulerAngles({});
  a->transform()->SetLocalScale({-1, 1, 1});
  EXPECT_NEAR(b->transform()->position().x, 0.f, 1e-4);  // 10 - 10

  // Sibling order.
  GameObject* c = GameObject::Create("c", a->transform());
  GameObject* d = GameObject::Create("d", a->transform());
  // The children were b, c, d. Moving d to the front gives d, b, c, which puts c at index 2;
  // moving c to 0 then gives c, d, b.
  d->transform()->SetAsFirstSibling();
  EXPECT_EQ(a->transform()->GetChild(0), d->transform());
  EXPECT_EQ(c->transform()->GetSiblingIndex(), 2);
  c->transform()->SetSiblingIndex(0);
  EXPECT_EQ(a->transform()->GetChild(0), c->transform());
}

}  // namespace
