/*
 * Finds a field of a row by name through one table that ties each language name and column name to
 * a pointer to member. Column searches by language and Field by column name, both with a linear
 * scan. The pointers they return point into the row itself, so they last no longer than it does.
 */
#include "app/localization/localize_data.h"

#include <array>
#include <utility>

#include "app/localization/supported_language.h"

namespace {

using Member = std::string LocalizeData::*;

// Language name, table column and field, in the order of the table's columns.
struct ColumnInfo {
  const char* language;
  const char* column;
  Member member;
};

// A new language needs an entry here and a larger array size. A size larger than the list would
// leave null names at the end, which the comparisons in Column and Field must not meet.
constexpr std::array<ColumnInfo, 18> kColumns{{
    {SupportedLanguage::english, "english", &LocalizeData::english},
    {SupportedLanguage::vietnamese, "vietnamese", &LocalizeData::vietnamese},
    {SupportedLanguage::arabic, "arabic", &LocalizeData::arabic},
    {SupportedLanguage::chinese_simplified, "chinese_simplified", &LocalizeData::chinese_simplified},
    {SupportedLanguage::chinese_traditional, "chinese_traditional", &LocalizeData::chinese_traditional},
    {SupportedLanguage::french, "french", &LocalizeData::french},
    {SupportedLanguage::german, "german", &LocalizeData::german},
    {SupportedLanguage::hebrew, "hebrew", &LocalizeData::hebrew},
    {SupportedLanguage::indonesian, "indonesian", &LocalizeData::indonesian},
    {SupportedLanguage::italian, "italian", &LocalizeData::italian},
    {SupportedLanguage::japanese, "japanese", &LocalizeData::japanese},
    {SupportedLanguage::korean, "korean", &LocalizeData::korean},
    {SupportedLanguage::malay, "malay", &LocalizeData::malay},
    {SupportedLanguage::portuguese, "portuguese", &LocalizeData::portuguese},
    {SupportedLanguage::russian, "russian", &LocalizeData::russian},
    {SupportedLanguage::spanish, "spanish", &LocalizeData::spanish},
    {SupportedLanguage::thai, "thai", &LocalizeData::thai},
    {SupportedLanguage::turkish, "turkish", &LocalizeData::turkish},
}};

}  // namespace

const std::string* LocalizeData::Column(std::string_view language) const {
  for (const ColumnInfo& info : kColumns)
    if (language == info.language) return &(this->*info.member);
  return nullptr;
}

std::string* LocalizeData::Column(std::string_view language) {
  // as_const selects the const overload; without it this would call itself forever. Casting the
  // const away is allowed because the row is not const here.
  return const_cast<std::string*>(std::as_const(*this).Column(language));
}

std::string* LocalizeData::Field(std::string_view columnName) {
  // The key is not a language, so it has no table entry and Column cannot reach it.
  if (columnName == "key") return &key;
  for (const ColumnInfo& info : kColumns)
    if (columnName == info.column) return &(this->*info.member);
  return nullptr;
}
