#pragma once

#include <memory>

#include "data/data_service.h"
#include "engine/core/singleton.h"

// The process-wide owner of the open catalogue connection, made from the template
// "GameDatabase" on first use and kept across scene loads.
class GameDatabase : public engine::Singleton<GameDatabase> {
 public:
  static constexpr const char* kTemplate = "GameDatabase";
  static constexpr const char* databaseName = "database.db";

  // The open service; the first call makes the object, which copies and opens the
  // catalogue at once. Null only when there is no world.
  static DataService* Service();

  void OnApplicationQuit() override;
  void OnDestroy() override;

 protected:
  void OnSingletonAwake() override;

 private:
  std::unique_ptr<DataService> m_service;
};
