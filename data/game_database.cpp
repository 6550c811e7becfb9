#include "data/game_database.h"

#include "engine/core/world.h"

DataService* GameDatabase::Service() {
  if (engine::World::Current() == nullptr) return nullptr;
  GameDatabase* instance = Instance();
  if (instance == nullptr) return nullptr;
  // Empty after CloseService or OnApplicationQuit, so a later call builds a new service here.
  if (!instance->m_service) instance->m_service = std::make_unique<DataService>(databaseName);
  return instance->m_service.get();
}

void GameDatabase::OnSingletonAwake() { m_service = std::make_unique<DataService>(databaseName); }

void GameDatabase::OnApplicationQuit() { m_service.reset(); }

void GameDatabase::OnDestroy() {
  if (!isDuplicate()) m_service.reset();
}
