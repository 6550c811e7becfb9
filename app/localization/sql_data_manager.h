#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/localization/data_service.h"
#include "app/localization/localize_data_manager.h"
#include "engine/core/singleton.h"

// The game's one source of texts: opens "localize.db" as soon as it wakes and keeps it open
// for the life of the process (it survives scene loads). Made from the template
// "LocalizeDataManager"; a second copy destroys itself.
class SQLDataManager : public engine::Singleton<SQLDataManager>, public ILocalizeDataManager {
 public:
  static constexpr const char* kTemplate = "LocalizeDataManager";

  std::string databaseName = "localize.db";

  // The live manager, or null; unlike Instance() it never makes one.
  static SQLDataManager* instance() { return InstanceIfExists(); }
  Kestrova::LocalizationTool::DataService* service() const { return m_service.get(); }

  std::optional<LocalizeData> GetLocalizeData(const std::string& key) override;
  bool AddLocalizeData(const LocalizeData& data) override;
  bool CanAnswer() const override;

  void OnApplicationQuit() override;
  void OnDestroy() override;

 protected:
  void OnSingletonAwake() override;

 private:
  std::unique_ptr<Kestrova::LocalizationTool::DataService> m_service;
};
