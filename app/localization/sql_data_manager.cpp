/*
 * Answers text lookups through a data service that OnSingletonAwake creates and opens. Before
 * that, a lookup logs an error and returns nothing, and an add returns false.
 */
#include "app/localization/sql_data_manager.h"

#include "app/localization/localization_controller.h"
#include "engine/core/debug.h"
#include "engine/render/font_library.h"

void SQLDataManager::OnSingletonAwake() {
  m_service = std::make_unique<Kestrova::LocalizationTool::DataService>(databaseName);
  m_service->InitConnection();
  engine::FontLibrary::SetLanguage(LocalizationController::CurrentLanguage());
}

std::optional<LocalizeData> SQLDataManager::GetLocalizeData(const std::string& key) {
  if (m_service == nullptr || !m_service->isOpen()) {
    engine::Debug::LogError("ServiceSQLConnection is not ready yet.");
    return std::nullopt;
  }
  return m_service->GetLocalizeData(key);
}

bool SQLDataManager::AddLocalizeData(const LocalizeData& data) {
  if (m_service == nullptr) {
    engine::Debug::LogError("ServiceSQLConnection is not ready yet.");
    return false;
  }
  return m_service->AddLocalizeData(data);
}

// Asks for more than GetLocalizeData does: the table must exist too. The null test has to come
// first, as the other two go through the pointer.
bool SQLDataManager::CanAnswer() const { return m_service != nullptr && m_service->isOpen() && m_service->hasTable(); }

void SQLDataManager::OnApplicationQuit() {
  if (m_service != nullptr && m_service->isOpen()) m_service->CloseConnection();
}

// Tests isOpen again, so a connection already closed at quit is not closed twice.
void SQLDataManager::OnDestroy() {
  if (m_service != nullptr && m_service->isOpen()) m_service->CloseConnection();
}
