#include "ads/game/ad_test_tools.h"
#include "ads/game/admob_add_test_device.h"
#include "ads/game/auto_collapsible_banner.h"
#include "ads/game/register_ad_hooks.h"
#include "ads/game/show_ad_on_app_resume.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"
#include "services/outreach/share_script.h"

namespace {

using Kestrova::AdsMediation::AdmobAddTestDevice;
using Kestrova::AdsMediation::AutoCollapsibleBanner;
using Kestrova::AdsMediation::ShowAdOnAppResume;

struct ResumeObjects {
  engine::Ref<engine::GameObject> resume;
  engine::Ref<engine::GameObject> testDevice;
};

engine::WorldLocal<ResumeObjects>& Objects() {
  static engine::WorldLocal<ResumeObjects> objects;
  return objects;
}

// The new component keeps its defaults; the test-device template below builds its object by hand
// because it also sets a flag.
template <class T>
engine::GameObject* MakeObject(const char* name, engine::Transform* parent) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  object->AddComponent<T>();
  return object;
}

// A persistent object of the template, unless the one made earlier is still there.
engine::GameObject* KeepOne(engine::Ref<engine::GameObject>& held, const char* templateName) {
  if (engine::GameObject* existing = held.Get()) return existing;
  engine::GameObject* object = engine::Instantiate(engine::Resources::Load<engine::Template>(templateName));
  // A failed load leaves the held ref as it was, so a later call tries again.
  if (object == nullptr) return nullptr;
  object->SetName(templateName);
  engine::DontDestroyOnLoad(object);
  held = object;
  return object;
}

void InstallShareHook() { ShareScript::SetBeforeShareHook(&ShowAdOnAppResume::SetNotShowAdOnNextResume); }

}  // namespace

void RegisterResumeAds(engine::World& world) {
  engine::Resources& resources = world.resources();
  resources.RegisterTemplate(ShowAdOnAppResume::kTemplate,
                             [](engine::Transform* parent) { return MakeObject<ShowAdOnAppResume>(ShowAdOnAppResume::kTemplate, parent); });
  resources.RegisterTemplate(AutoCollapsibleBanner::kTemplate, [](engine::Transform* parent) {
    return MakeObject<AutoCollapsibleBanner>(AutoCollapsibleBanner::kTemplate, parent);
  });
  resources.RegisterTemplate(AdmobAddTestDevice::kTemplate, [](engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create(AdmobAddTestDevice::kTemplate, parent);
    object->AddComponent<AdmobAddTestDevice>()->initOnStart = true;
    return object;
  });
  Kestrova::AdsMediation::RegisterAdTestToolsScene(world);
  if (engine::World::Current() == &world) InstallShareHook();
}

void CreateResumeAdObjects() {
  ResumeObjects& objects = Objects().Get();
  KeepOne(objects.resume, ShowAdOnAppResume::kTemplate);
  // The banner is reached through its own Instance() and needs no ref here.
  AutoCollapsibleBanner::Instance();
  KeepOne(objects.testDevice, AdmobAddTestDevice::kTemplate);
  InstallShareHook();
}
