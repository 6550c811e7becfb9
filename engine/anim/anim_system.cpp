/*
 * Keeps a list of registered clip players and advances them together in a frame hook of the world.
 * The first registration creates the system and hands it to that hook, while a weak global lets
 * later calls find it without prolonging its life. Registering and unregistering may happen from
 * inside a step, so the loop and the removal code are written to tolerate a changing list.
 */
#include "engine/anim/anim_system.h"

#include <algorithm>

#include "engine/anim/clip_player.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// The world's frame hook holds the only strong reference, so a world's end ends its
// system and a later world starts a fresh one.
std::weak_ptr<AnimSystem> g_current;

std::shared_ptr<AnimSystem> Install() {
  if (auto current = g_current.lock()) return current;
  auto system = std::make_shared<AnimSystem>();
  World::Get().AddFrameHook(FramePhase::Animation, [system] { system->Step(); });
  g_current = system;
  return system;
}

}  // namespace

AnimSystem* AnimSystem::Current() { return g_current.lock().get(); }

void AnimSystem::Register(ClipPlayer* player) {
  auto system = Install();
  auto& players = system->m_players;
  if (std::find(players.begin(), players.end(), player) == players.end()) players.push_back(player);
}

void AnimSystem::Unregister(ClipPlayer* player) {
  auto system = g_current.lock();
  if (!system) return;
  auto& players = system->m_players;
  auto it = std::find(players.begin(), players.end(), player);
  if (it == players.end()) return;
  // Erasing here would shift later players under the running loop and skip one, so the slot is
  // only emptied and its index stays valid.
  if (system->m_stepping)
    *it = nullptr;
  else
    players.erase(it);
}

size_t AnimSystem::playerCount() const {
  return static_cast<size_t>(std::count_if(m_players.begin(), m_players.end(), [](ClipPlayer* p) { return p != nullptr; }));
}

void AnimSystem::Step() {
  const float scaled = Time::deltaTime();
  const float unscaled = Time::unscaledDeltaTime();
  m_stepping = true;
  // The count is taken once and slots are reached by index, because an Advance that registers a
  // player may reallocate the vector.
  const size_t count = m_players.size();
  for (size_t i = 0; i < count; ++i) {
    ClipPlayer* player = m_players[i];
    if (player == nullptr) continue;
    // One player's exception is logged here, so the others still advance and m_stepping is still
    // reset.
    try {
      player->Advance(player->updateMode == AnimationUpdateMode::UnscaledTime ? unscaled : scaled);
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  }
  m_stepping = false;
  std::erase(m_players, nullptr);
}

}  // namespace engine
