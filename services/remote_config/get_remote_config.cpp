/*
 * Decides once, at start: a server value that arrives later changes nothing.
 */
#include "services/remote_config/get_remote_config.h"

#include "engine/core/game_object.h"
#include "services/remote_config/firebase_remote_config_helper.h"

void GetRemoteConfig::Start() {
  if (FirebaseRemoteConfigHelper::GetInt(RMCFkey, 1) == 0) gameObject()->SetActive(false);
}
