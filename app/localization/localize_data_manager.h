#pragma once

#include <optional>
#include <string>

#include "app/localization/localize_data.h"

// Where the texts come from.
class ILocalizeDataManager {
 public:
  virtual ~ILocalizeDataManager() = default;
  // The first row with this key; nothing when there is none or the texts cannot be read.
  virtual std::optional<LocalizeData> GetLocalizeData(const std::string& key) = 0;
  // Inserts a row; false (logged) when that fails.
  virtual bool AddLocalizeData(const LocalizeData& data) = 0;
  // False while no table of texts can be read (not open yet, closed, or without the
  // table): lookups then answer their keys without a warning for every key.
  virtual bool CanAnswer() const = 0;
};
