#include "platform/push_messaging.h"

#include <utility>

#include "engine/core/debug.h"
#include "platform/service_slot.h"

namespace {

ServiceSlot<IPushMessaging, LocalPushMessaging, FakePushMessaging> g_slot;

}  // namespace

IPushMessaging& PushMessaging::Current() { return g_slot.Current(); }

void PushMessaging::Install(std::unique_ptr<IPushMessaging> client) { g_slot.Install(std::move(client)); }

FakePushMessaging* PushMessaging::Fake() { return g_slot.CurrentFake(); }

void LocalPushMessaging::OnTokenReceived(std::function<void(std::string token)>) {
  engine::Debug::Log("Push messages: listening for a registration token (none comes on this desktop)");
}

void LocalPushMessaging::OnMessageReceived(std::function<void(std::string from)>) {
  engine::Debug::Log("Push messages: listening for messages (none come on this desktop)");
}

void FakePushMessaging::OnTokenReceived(std::function<void(std::string token)> listener) {
  // An empty function is not kept, since calling it in a raise would throw.
  if (listener) m_tokenListeners.push_back(std::move(listener));
}

void FakePushMessaging::OnMessageReceived(std::function<void(std::string from)> listener) {
  if (listener) m_messageListeners.push_back(std::move(listener));
}

void FakePushMessaging::RaiseToken(const std::string& token) {
  // Iterates over a copy, so a listener may register another while it runs; the new one first
  // hears the next raise.
  const auto listeners = m_tokenListeners;
  for (const auto& listener : listeners) listener(token);
}

void FakePushMessaging::RaiseMessage(const std::string& from) {
  const auto listeners = m_messageListeners;
  for (const auto& listener : listeners) listener(from);
}
