#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Template;
}

namespace Kestrova::TutorialMaker {

class ScriptableTutorialData;

// One tutorial: what must have been seen first, the display to show, and how many
// completions make it seen.
struct TutorialData {
  std::string id;
  std::vector<std::shared_ptr<ScriptableTutorialData>> requireTutorials;
  std::shared_ptr<engine::Template> displayObject;  // carries an ITutorialDisplay on its root
  int repeatTimes = 1;
  std::string textDialog;
  bool saveOnDone = false;

  // The id; an empty one is logged as an error.
  const std::string& Id() const;
};

// A tutorial kept as a data asset of the package: "Tutorials/<name>.json", holding
//   {"tutorialData": {"id": "...", "requireTutorials": ["<asset name>", ...],
//    "displayObject": "<template path>", "repeatTimes": 1, "textDialog": "...", "saveOnDone": true}}
// Every member may be left out. Assets are loaded once per run and shared.
class ScriptableTutorialData {
 public:
  static constexpr const char* folder = "Tutorials";

  // An empty id becomes the asset's name.
  ScriptableTutorialData(std::string name, TutorialData data);

  const std::string& name() const { return m_name; }
  TutorialData tutorialData;

  // The asset "Tutorials/<name>"; null, logged, when it is missing or is not readable JSON.
  // A required tutorial whose asset is missing is kept as a bare tutorial of that name, so
  // that it still blocks until a tutorial of that id is seen.
  static std::shared_ptr<ScriptableTutorialData> Load(const std::string& name);
  // Reads an asset's text; required tutorials are loaded by name.
  static std::shared_ptr<ScriptableTutorialData> FromJson(const std::string& name, const std::string& text);

 private:
  std::string m_name;
};

}  // namespace Kestrova::TutorialMaker
