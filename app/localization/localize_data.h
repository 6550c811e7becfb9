#pragma once

#include <string>
#include <string_view>

// One row of the table "LocalizeData": a key and its text in every language. A line break
// inside a text is stored as the two characters backslash and n.
struct LocalizeData {
  std::string key;
  std::string english;
  std::string vietnamese;
  std::string arabic;
  std::string chinese_simplified;
  std::string chinese_traditional;
  std::string french;
  std::string german;
  std::string hebrew;
  std::string indonesian;
  std::string italian;
  std::string japanese;
  std::string korean;
  std::string malay;
  std::string portuguese;
  std::string russian;
  std::string spanish;
  std::string thai;
  std::string turkish;

  // The text of a language by its name ("Chinese_Simplified"); null for a name that is not
  // one of the game's languages.
  const std::string* Column(std::string_view language) const;
  std::string* Column(std::string_view language);
  // The field named after a table column ("chinese_simplified", "key"); null when none.
  std::string* Field(std::string_view columnName);
};
