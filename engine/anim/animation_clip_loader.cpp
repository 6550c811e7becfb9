/*
 * Turns the JSON text of a clip file into an AnimationClip and hooks that reading into Resources.
 * Small readers each check one piece, and on failure put a message with its place in the file into
 * the shared error string and return false, which stops the whole parse. The clip under
 * construction is handed out only when every piece was accepted, so a caller gets a complete clip
 * or null. Parsing only reports through the error string; the file-loading layer around it does
 * the logging.
 */
#include "engine/anim/animation_clip_loader.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/anim/animation_clip.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"

namespace engine {
namespace {

using nlohmann::json;

// An unknown word leaves the output untouched and returns false. WrapMode::Default has no word
// here, so a file that wants the default leaves the entry out.
bool ReadWrap(const std::string& text, WrapMode& out) {
  if (text == "once") out = WrapMode::Once;
  else if (text == "loop") out = WrapMode::Loop;
  else if (text == "pingpong") out = WrapMode::PingPong;
  else if (text == "clampForever") out = WrapMode::ClampForever;
  else return false;
  return true;
}

bool ReadInterpolation(const json& value, KeyInterpolation& out) {
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  if (text == "linear") out = KeyInterpolation::Linear;
  else if (text == "stepped") out = KeyInterpolation::Stepped;
  else if (text == "smooth") out = KeyInterpolation::Smooth;
  else return false;
  return true;
}

// A missing key counts as success and leaves the output as it was, so the caller's initial value
// is the default. Callers that require a key have to check for it themselves, as is done for the
// times of keys and events.
bool ReadFloat(const json& object, const char* key, float& out, std::string& error, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_number()) {
    error = where + ": \"" + key + "\" is not a number";
    return false;
  }
  out = it->get<float>();
  return true;
}

bool ReadCurve(const json& entry, AnimationClip& clip, std::string& error, const std::string& where) {
  if (!entry.is_object()) {
    error = where + " is not an object";
    return false;
  }
  // Without a "path" this stays empty and the curve drives the animated object itself.
  std::string path;
  if (auto it = entry.find("path"); it != entry.end()) {
    if (!it->is_string()) {
      error = where + ": \"path\" is not text";
      return false;
    }
    path = it->get<std::string>();
  }
  auto propertyIt = entry.find("property");
  if (propertyIt == entry.end() || !propertyIt->is_string()) {
    error = where + " has no \"property\"";
    return false;
  }
  auto property = ParseAnimatedProperty(propertyIt->get_ref<const std::string&>());
  if (!property) {
    error = where + ": unknown property \"" + propertyIt->get<std::string>() + "\"";
    return false;
  }
  // The curve's mode is the starting value for each key; a key written as an object may override
  // it, one written as an array cannot.
  KeyInterpolation defaultMode = KeyInterpolation::Linear;
  if (auto it = entry.find("interpolation"); it != entry.end() && !ReadInterpolation(*it, defaultMode)) {
    error = where + ": \"interpolation\" is not linear, stepped or smooth";
    return false;
  }
  auto keysIt = entry.find("keys");
  if (keysIt == entry.end() || !keysIt->is_array() || keysIt->empty()) {
    error = where + " has no \"keys\"";
    return false;
  }
  std::vector<Keyframe> keys;
  // Runs parallel to the keys: entry i tells whether key i still needs its tangents computed once
  // its neighbours are known.
  std::vector<bool> autoTangent;
  for (size_t i = 0; i < keysIt->size(); ++i) {
    const json& k = (*keysIt)[i];
    const std::string at = where + " key " + std::to_string(i);
    Keyframe key;
    key.interpolation = defaultMode;
    bool tangentsGiven = false;
    if (k.is_array()) {
      // Two numbers are time and value, four add both tangents. Three are refused, because a lone
      // tangent would not say which side it belongs to.
      bool numbers = (k.size() == 2 || k.size() == 4);
      for (const auto& n : k) numbers = numbers && n.is_number();
      if (!numbers) {
        error = at + " is not [time, value] or [time, value, inTangent, outTangent]";
        return false;
      }
      key.time = k[0].get<float>();
      key.value = k[1].get<float>();
      if (k.size() == 4) {
        key.inTangent = k[2].get<float>();
        key.outTangent = k[3].get<float>();
        tangentsGiven = true;
      }
    } else if (k.is_object()) {
      if (!k.contains("time") || !k.contains("value")) {
        error = at + " needs \"time\" and \"value\"";
        return false;
      }
      if (!ReadFloat(k, "time", key.time, error, at) || !ReadFloat(k, "value", key.value, error, at) ||
          !ReadFloat(k, "inTangent", key.inTangent, error, at) || !ReadFloat(k, "outTangent", key.outTangent, error, at))
        return false;
      // Giving either tangent turns the computed ones off for this key, since SetAutoTangents
      // writes both sides and would overwrite the one given. The side left out keeps the Keyframe
      // default.
      tangentsGiven = k.contains("inTangent") || k.contains("outTangent");
      if (auto it = k.find("interpolation"); it != k.end() && !ReadInterpolation(*it, key.interpolation)) {
        error = at + ": \"interpolation\" is not linear, stepped or smooth";
        return false;
      }
    } else {
      error = at + " is not a key";
      return false;
    }
    if (key.time < 0.f) {
      error = at + " has a negative time";
      return false;
    }
    keys.push_back(key);
    autoTangent.push_back(!tangentsGiven);
  }
  // Equal times pass, which allows a sudden jump: keys at 1 with values 0 and 5 reach 0 just
  // before 1 and give 5 from 1 on. The check also means that the sort in the curve's constructor
  // moves nothing, so the indices in autoTangent still match the keys.
  for (size_t i = 1; i < keys.size(); ++i) {
    if (keys[i].time < keys[i - 1].time) {
      error = where + ": keys are not in time order";
      return false;
    }
  }
  AnimationCurve curve(std::move(keys));
  // Has to wait until all keys are in the curve, because a slope is taken from the keys on both
  // sides.
  for (size_t i = 0; i < autoTangent.size(); ++i)
    if (autoTangent[i]) curve.SetAutoTangents(static_cast<int>(i));
  // A later entry in the file with the same path and property replaces this curve.
  clip.SetCurve(std::move(path), *property, std::move(curve));
  return true;
}

bool ReadEvent(const json& entry, AnimationClip& clip, std::string& error, const std::string& where) {
  if (!entry.is_object()) {
    error = where + " is not an object";
    return false;
  }
  AnimationEvent event;
  auto fn = entry.find("function");
  if (fn == entry.end() || !fn->is_string() || fn->get_ref<const std::string&>().empty()) {
    error = where + " has no \"function\"";
    return false;
  }
  event.functionName = fn->get<std::string>();
  // Checked separately because ReadFloat accepts a missing key, which would silently put the event
  // at time 0.
  if (!entry.contains("time")) {
    error = where + " has no \"time\"";
    return false;
  }
  if (!ReadFloat(entry, "time", event.time, error, where) || !ReadFloat(entry, "float", event.floatParameter, error, where))
    return false;
  if (event.time < 0.f) {
    error = where + " has a negative time";
    return false;
  }
  if (auto it = entry.find("string"); it != entry.end()) {
    if (!it->is_string()) {
      error = where + ": \"string\" is not text";
      return false;
    }
    event.stringParameter = it->get<std::string>();
  }
  if (auto it = entry.find("int"); it != entry.end()) {
    // A number with a fraction, even 2.0, is refused here and not rounded.
    if (!it->is_number_integer()) {
      error = where + ": \"int\" is not a whole number";
      return false;
    }
    event.intParameter = it->get<int>();
  }
  clip.AddEvent(std::move(event));
  return true;
}

// "Panels/Open" gives "Open"; a path without a slash is returned whole.
std::string LastPart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only a failed open clears ok. An empty file gives empty text with ok set and is then reported by
// the parser as invalid JSON.
std::string ReadAll(const std::filesystem::path& file, bool& ok) {
  std::ifstream in(file, std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream bytes;
  if (ok) bytes << in.rdbuf();
  return bytes.str();
}

// Strips the double ending as a whole, so "walk.clip.json" gives "walk", where stem() alone would
// leave "walk.clip". Files with other endings lose just their last extension.
std::string ClipNameOfFile(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  const std::string suffix = ".clip.json";
  if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    return name.substr(0, name.size() - suffix.size());
  return file.stem().string();
}

std::shared_ptr<AnimationClip> LoadClip(const std::filesystem::path& file, const std::string& defaultName) {
  bool ok = false;
  std::string text = ReadAll(file, ok);
  if (!ok) {
    Debug::LogError("Animation clip '" + file.string() + "' could not be read");
    return nullptr;
  }
  std::string error;
  auto clip = ParseAnimationClip(text, defaultName, error);
  if (!clip) Debug::LogError("Animation clip '" + file.string() + "' could not be loaded: " + error);
  return clip;
}

// Registers the loader while the program's static objects are initialised; explicit calls
// afterwards find it done and return at once.
[[maybe_unused]] const bool g_registered = (RegisterAnimationClipLoader(), true);

}  // namespace

std::shared_ptr<AnimationClip> ParseAnimationClip(const std::string& text, const std::string& defaultName,
                                                  std::string& error) {
  // With exceptions switched off, the parser marks broken input by returning a discarded value,
  // which has to be tested before anything else is read from it.
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    error = "not valid JSON";
    return nullptr;
  }
  if (!root.is_object()) {
    error = "not a JSON object";
    return nullptr;
  }
  // The readers test types before converting, and an exception the JSON library still throws
  // becomes an ordinary error text with a null result.
  try {
    auto clip = std::make_shared<AnimationClip>(defaultName);
    if (auto it = root.find("name"); it != root.end()) {
      if (!it->is_string()) {
        error = "\"name\" is not text";
        return nullptr;
      }
      // A name in the file wins over the default one.
      clip->SetName(it->get<std::string>());
    }
    if (auto it = root.find("wrapMode"); it != root.end()) {
      WrapMode mode = WrapMode::Once;
      if (!it->is_string() || !ReadWrap(it->get<std::string>(), mode)) {
        error = "\"wrapMode\" is not once, loop, pingpong or clampForever";
        return nullptr;
      }
      clip->SetWrapMode(mode);
    }
    float length = 0.f;
    if (!ReadFloat(root, "length", length, error, "the clip")) return nullptr;
    if (auto it = root.find("curves"); it != root.end()) {
      if (!it->is_array()) {
        error = "\"curves\" is not a list";
        return nullptr;
      }
      for (size_t i = 0; i < it->size(); ++i)
        if (!ReadCurve((*it)[i], *clip, error, "curve " + std::to_string(i))) return nullptr;
    }
    if (auto it = root.find("events"); it != root.end()) {
      if (!it->is_array()) {
        error = "\"events\" is not a list";
        return nullptr;
      }
      for (size_t i = 0; i < it->size(); ++i)
        if (!ReadEvent((*it)[i], *clip, error, "event " + std::to_string(i))) return nullptr;
    }
    // Without a "length" this passes 0, so the clip goes on deriving its length from its last key
    // or event.
    clip->SetLength(length);
    return clip;
  } catch (const json::exception& e) {
    error = e.what();
    return nullptr;
  }
}

std::shared_ptr<AnimationClip> LoadAnimationClipFile(const std::filesystem::path& file) {
  return LoadClip(file, ClipNameOfFile(file));
}

void RegisterAnimationClipLoader() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // A failure logs one error naming the file and why; Resources remembers it and does not
  // ask again.
  Resources::RegisterLoader<AnimationClip>(
      {".clip.json"}, [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<AnimationClip> {
        // The name comes from the resource path and not from the file, so the same clip asked for
        // by path is named after the last part of what was requested.
        return LoadClip(file, LastPart(path));
      });
}

}  // namespace engine
