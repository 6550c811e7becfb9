#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The cloud push-messaging client. Listeners stay for the client's life and are called on
// the client's own thread.
class IPushMessaging {
 public:
  virtual ~IPushMessaging() = default;
  // The device's registration token, whenever the client gets a new one.
  virtual void OnTokenReceived(std::function<void(std::string token)> listener) = 0;
  // A message arrived; `from` names its sender.
  virtual void OnMessageReceived(std::function<void(std::string from)> listener) = 0;
};

class FakePushMessaging;

// The push client of the current world. Main thread only.
class PushMessaging {
 public:
  static IPushMessaging& Current();
  // Replaces the current world's client; null goes back to the default.
  static void Install(std::unique_ptr<IPushMessaging> client);
  // The current client when it is the test fake; null otherwise.
  static FakePushMessaging* Fake();
};

// A desktop gets no push messages: the stand-in says in the log that it listens.
class LocalPushMessaging : public IPushMessaging {
 public:
  void OnTokenReceived(std::function<void(std::string token)> listener) override;
  void OnMessageReceived(std::function<void(std::string from)> listener) override;
};

// Raises tokens and messages when a test says, on the test's thread.
class FakePushMessaging : public IPushMessaging {
 public:
  void OnTokenReceived(std::function<void(std::string token)> listener) override;
  void OnMessageReceived(std::function<void(std::string from)> listener) override;

  void RaiseToken(const std::string& token);
  void RaiseMessage(const std::string& from);
  int tokenListeners() const { return static_cast<int>(m_tokenListeners.size()); }
  int messageListeners() const { return static_cast<int>(m_messageListeners.size()); }

 private:
  std::vector<std::function<void(std::string)>> m_tokenListeners;
  std::vector<std::function<void(std::string)>> m_messageListeners;
};
