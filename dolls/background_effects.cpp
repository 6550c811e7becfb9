#include "dolls/background_effects.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "dolls/prefab_cosmetic_display.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"

namespace {

using Json = nlohmann::json;

// Also the first part of each registered path, so an effect named "Snow" is created as
// "BackgroundEffects/Snow".
constexpr const char* kFolder = "BackgroundEffects";
constexpr const char* kRecipes = "BackgroundEffects/particle_effects";
// Seconds per warm-up step. A larger step means fewer Simulate calls but coarser motion before the
// first frame.
constexpr float kWarmUpStep = 1.f / 30.f;

// The initial values are the defaults of the JSON format: ReadLayer overwrites only what a layer
// gives, so changing one here changes each effect that leaves that member out.
struct LayerRecipe {
  std::string name;
  std::string sprite;  // resource path; empty draws the engine's soft dot
  engine::Vector3 position;
  engine::ParticleShape shape = engine::ParticleShape::Cone;
  float radius = 1.f;
  float angle = 0.f;
  float rate = 5.f;
  float duration = 10.f;  // seconds of one emission cycle; bursts repeat every cycle
  std::vector<engine::ParticleBurst> bursts;
  engine::ParticleRange lifetime{5.f};
  engine::ParticleRange speed{1.f};
  engine::ParticleRange size{0.3f};
  engine::ParticleRange rotation{0.f};
  engine::Color color = engine::Color::white();  // an effect display may paint over it
  engine::ParticleRange fade{1.f};                // alpha multiplier from birth to death
  float sizeEnd = 1.f;
  float gravity = 0.f;
  int maxParticles = 200;
  engine::BlendMode blend = engine::BlendMode::Alpha;
};

// Shared by all instances of an effect, and so read but not changed while building one.
struct EffectRecipe {
  std::string name;
  float warmUp = 0.f;  // seconds simulated before the first frame
  std::vector<LayerRecipe> layers;
};

// Steps the effect's systems ahead once they play, so that it does not start empty.
class BackgroundEffectWarmUp : public engine::Behaviour {
 public:
  // Set by BuildEffect right after the component is added, and read in Start.
  float seconds = 0.f;

  void Start() override {
    for (auto* system : gameObject()->GetComponentsInChildren<engine::ParticleSystem>()) {
      // Moves in whole steps and so may run slightly past the wanted time: 0.05 seconds takes two
      // steps, about 0.067 seconds. Zero or less takes none.
      for (float done = 0.f; done < seconds; done += kWarmUpStep) system->Simulate(kWarmUpStep);
    }
  }
};

// Reads two hex digits per channel in either letter case and scales them to 0..1. "#FF8000" gives
// 1, 128/255 (about 0.5) and 0, and alpha stays 1 because six digits leave the fourth part
// untouched.
std::optional<engine::Color> ParseColor(const std::string& text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  float parts[4] = {1.f, 1.f, 1.f, 1.f};
  // Each i is one pair of digits, starting at index 1 + 2i after the '#'. Length 7 gives three
  // rounds and length 9 gives four, which fills parts exactly.
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    unsigned value = 0;
    for (size_t k = 1 + i * 2; k < 3 + i * 2; ++k) {
      char c = text[k];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return std::nullopt;
      // Shifts the first digit up one hex place before adding the second: "80" becomes 8 * 16 + 0
      // = 128.
      value = value * 16 + static_cast<unsigned>(digit);
    }
    parts[i] = static_cast<float>(value) / 255.f;
  }
  return engine::Color(parts[0], parts[1], parts[2], parts[3]);
}

// Reads the members a layer gives; a member of the wrong shape fails the layer with `problem` set.
class LayerReader {
 public:
  // Keeps references to both arguments, so the JSON value and the problem text must outlive the
  // reader.
  LayerReader(const Json& json, std::string& problem) : m_json(json), m_problem(problem) {}

  void Number(const char* key, float& out) {
    // An absent key leaves out at its default and is no error. The test must also come first
    // because operator[] on a const Json requires the key to exist.
    if (!m_json.contains(key)) return;
    if (m_json[key].is_number()) {
      out = m_json[key].get<float>();
    } else {
      Fail(key, "a number");
    }
  }
  void Whole(const char* key, int& out) {
    if (!m_json.contains(key)) return;
    // The JSON library keeps 5.0 as a floating-point value, so it is refused here while 5 is
    // accepted.
    if (m_json[key].is_number_integer()) {
      out = m_json[key].get<int>();
    } else {
      Fail(key, "a whole number");
    }
  }
  // Takes 5 or [4, 6]. The two numbers are passed on in the order given, without a check that the
  // first is the smaller.
  void Range(const char* key, engine::ParticleRange& out) {
    if (!m_json.contains(key)) return;
    const Json& value = m_json[key];
    if (value.is_number()) {
      out = engine::ParticleRange(value.get<float>());
    } else if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number()) {
      out = engine::ParticleRange(value[0].get<float>(), value[1].get<float>());
    } else {
      Fail(key, "a number or [min, max]");
    }
  }
  void Text(const char* key, std::string& out) {
    if (!m_json.contains(key)) return;
    if (m_json[key].is_string()) {
      out = m_json[key].get<std::string>();
    } else {
      Fail(key, "a text");
    }
  }
  void Colour(const char* key, engine::Color& out) {
    std::string text;
    Text(key, text);
    // Empty covers three cases: no key, an empty text, and a wrong type that Text has already
    // noted. In each of them the default colour stays.
    if (text.empty()) return;
    if (auto color = ParseColor(text)) {
      out = *color;
    } else {
      Fail(key, "a colour written #RRGGBB or #RRGGBBAA");
    }
  }
  void Position(const char* key, engine::Vector3& out) {
    if (!m_json.contains(key)) return;
    const Json& value = m_json[key];
    if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number()) {
      // Layers are placed in the plane, so z is set to 0.
      out = engine::Vector3(value[0].get<float>(), value[1].get<float>(), 0.f);
    } else {
      Fail(key, "[x, y]");
    }
  }

 private:
  void Fail(const char* key, const char* wanted) {
    // Keeps the first problem only. Reading goes on after it, so later failures must not replace
    // the message that gets logged.
    if (m_problem.empty()) m_problem = std::string("'") + key + "' must be " + wanted;
  }

  const Json& m_json;
  std::string& m_problem;
};

// Reads all members first and decides once at the end, so no step in between needs its own exit.
// The problem text must be empty on entry, because any text in it fails the layer.
std::optional<LayerRecipe> ReadLayer(const Json& json, std::string& problem) {
  if (!json.is_object()) {
    problem = "a layer must be an object";
    return std::nullopt;
  }
  LayerRecipe layer;
  LayerReader read(json, problem);
  read.Text("name", layer.name);
  read.Text("sprite", layer.sprite);
  read.Position("position", layer.position);
  // The default goes through the same comparison as a given text. If the member has the wrong
  // type, the text stays "Cone" and the problem set by Text fails the layer.
  std::string shape = "Cone";
  read.Text("shape", shape);
  if (shape == "Cone") {
    layer.shape = engine::ParticleShape::Cone;
  } else if (shape == "Circle") {
    layer.shape = engine::ParticleShape::Circle;
  } else if (shape == "Point") {
    layer.shape = engine::ParticleShape::Point;
  } else if (problem.empty()) {
    problem = "'shape' must be Cone, Circle or Point";
  }
  read.Number("radius", layer.radius);
  read.Number("angle", layer.angle);
  read.Number("rate", layer.rate);
  read.Number("duration", layer.duration);
  if (json.contains("bursts")) {
    const Json& bursts = json["bursts"];
    bool good = bursts.is_array();
    // A value that is not a list is swapped for an empty one, so the body does not run on it. The
    // range-for keeps the temporary alive until the loop ends.
    for (const Json& burst : good ? bursts : Json::array()) {
      // Each entry is a pair such as [0.5, 20], meaning 20 particles at 0.5 seconds. The count
      // must be a whole number, so [0.5, 2.5] fails the layer.
      if (!burst.is_array() || burst.size() != 2 || !burst[0].is_number() || !burst[1].is_number_integer()) {
        good = false;
        break;
      }
      layer.bursts.push_back({burst[0].get<float>(), burst[1].get<int>()});
    }
    if (!good && problem.empty()) problem = "'bursts' must be a list of [time, count]";
  }
  read.Range("lifetime", layer.lifetime);
  read.Range("speed", layer.speed);
  read.Range("size", layer.size);
  read.Range("rotation", layer.rotation);
  read.Colour("color", layer.color);
  read.Range("fade", layer.fade);
  read.Number("sizeEnd", layer.sizeEnd);
  read.Number("gravity", layer.gravity);
  read.Whole("maxParticles", layer.maxParticles);
  std::string blend = "Alpha";
  read.Text("blend", blend);
  if (blend == "Alpha") {
    layer.blend = engine::BlendMode::Alpha;
  } else if (blend == "Additive") {
    layer.blend = engine::BlendMode::Additive;
  } else if (problem.empty()) {
    problem = "'blend' must be Alpha or Additive";
  }
  // Nothing partly read gets out: bursts and other members collected before a problem are dropped
  // with the layer.
  if (!problem.empty()) return std::nullopt;
  // The name is optional, and this one gives the child object a name to show.
  if (layer.name.empty()) layer.name = "Particles";
  return layer;
}

engine::GameObject* BuildEffect(const EffectRecipe& recipe, engine::Transform* parent) {
  auto* root = engine::GameObject::Create(recipe.name, parent);
  for (const LayerRecipe& layer : recipe.layers) {
    auto* child = engine::GameObject::Create(layer.name, root->transform());
    child->transform()->SetLocalPosition(layer.position);
    auto* system = child->AddComponent<engine::ParticleSystem>();
    system->looping = true;
    system->duration = layer.duration;
    system->bursts = layer.bursts;
    system->shape = layer.shape;
    system->radius = layer.radius;
    system->angle = layer.angle;
    system->rateOverTime = layer.rate;
    system->startLifetime = layer.lifetime;
    system->startSpeed = layer.speed;
    system->startSize = layer.size;
    system->startRotation = layer.rotation;
    system->startColor = layer.color;
    system->colorOverLifetimeStart = engine::Color(1.f, 1.f, 1.f, layer.fade.min);
    system->colorOverLifetimeEnd = engine::Color(1.f, 1.f, 1.f, layer.fade.max);
    system->sizeOverLifetimeEnd = layer.sizeEnd;
    system->gravityModifier = layer.gravity;
    system->maxParticles = layer.maxParticles;
    system->blendMode = layer.blend;
    if (!layer.sprite.empty()) {
      system->sprite = engine::Resources::Load<engine::Sprite>(layer.sprite);
      if (!system->sprite) engine::Debug::LogWarning("Background effect " + recipe.name + ": no sprite " + layer.sprite);
    }
  }
  if (recipe.warmUp > 0.f) root->AddComponent<BackgroundEffectWarmUp>()->seconds = recipe.warmUp;
  // An effect display recolours the particles through this; white, the default, leaves
  // them as drawn.
  auto* modifier = root->AddComponent<SpecialEffectModifier>();
  modifier->defaultColor = engine::Color::white();
  engine::Ref<SpecialEffectModifier> self(modifier);
  modifier->onColorChange = [self](engine::Color color) {
    if (SpecialEffectModifier* live = self.Get()) live->SetParticleColor(color);
  };
  return root;
}

}  // namespace

// Returns the paths that were registered, in the order of the recipe list. The list is empty when
// the recipes are missing or unreadable.
std::vector<std::string> RegisterBackgroundEffects(engine::Resources& resources) {
  std::vector<std::string> registered;
  // The cast checks nothing at run time, so the type asked for in LoadErased must stay the same as
  // the type cast to.
  auto asset = std::static_pointer_cast<engine::TextAsset>(resources.LoadErased(typeid(engine::TextAsset), kRecipes, true));
  if (!asset) {
    engine::Debug::LogError(std::string("Background effects: no recipes at ") + kRecipes);
    return registered;
  }
  // With the last argument false, broken JSON gives a discarded value instead of throwing, and the
  // next line catches it.
  Json json = Json::parse(asset->text(), nullptr, false);
  if (json.is_discarded() || !json.is_object() || !json.contains("effects") || !json["effects"].is_array()) {
    engine::Debug::LogError(std::string("Background effects: ") + kRecipes + " is not a list of effects");
    return registered;
  }
  for (const Json& entry : json["effects"]) {
    // The order matters: each test guards the next, since looking up a member needs an object that
    // has it.
    bool named = entry.is_object() && entry.contains("name") && entry["name"].is_string();
    std::string name = named ? entry["name"].get<std::string>() : "";
    // The name becomes the last part of the path, and a slash in it would add a further level
    // below the folder.
    if (name.empty() || name.find('/') != std::string::npos) {
      engine::Debug::LogWarning(std::string("Background effects: an effect without a usable name is left out of ") +
                                kRecipes);
      continue;
    }
    auto recipe = std::make_shared<EffectRecipe>();
    recipe->name = name;
    if (entry.contains("warmUp") && entry["warmUp"].is_number()) {
      // A negative time becomes 0, which BuildEffect treats as no warm-up. A value that is not a
      // number is passed over and leaves 0 as well.
      recipe->warmUp = std::max(0.f, entry["warmUp"].get<float>());
    }
    if (entry.contains("layers") && entry["layers"].is_array()) {
      for (const Json& layerJson : entry["layers"]) {
        // Declared inside the loop so that each layer starts with an empty text. Otherwise one bad
        // layer would fail all those after it.
        std::string problem;
        if (auto layer = ReadLayer(layerJson, problem)) {
          recipe->layers.push_back(std::move(*layer));
        } else {
          engine::Debug::LogWarning("Background effect " + name + ": a layer is left out: " + problem);
        }
      }
    }
    // Covers a missing or empty list as well as one whose layers were all left out, so no template
    // is registered that would create an empty object.
    if (recipe->layers.empty()) {
      engine::Debug::LogWarning("Background effect " + name + " has no layers and is left out");
      continue;
    }
    std::string path = std::string(kFolder) + "/" + name;
    // The lambda holds a shared pointer to the recipe, which therefore lives as long as the
    // template does, after this function has returned.
    resources.RegisterTemplate(path, [recipe](engine::Transform* parent) { return BuildEffect(*recipe, parent); });
    registered.push_back(path);
  }
  return registered;
}
