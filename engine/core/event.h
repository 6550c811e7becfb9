#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A subscription to an Event: unsubscribes when destroyed or reset. Safe to outlive the event.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : m_cancel(std::move(other.m_cancel)) { other.m_cancel = nullptr; }
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      m_cancel = std::move(other.m_cancel);
      other.m_cancel = nullptr;
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (m_cancel) {
      auto cancel = std::move(m_cancel);
      m_cancel = nullptr;
      cancel();
    }
  }
  bool Active() const { return static_cast<bool>(m_cancel); }

 private:
  std::function<void()> m_cancel;
};

// A multicast callback, main thread only. Listeners run in subscription order; a listener
// may subscribe or unsubscribe others while the event runs (changes apply to the next run).
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() : m_state(std::make_shared<State>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  [[nodiscard]] Subscription Subscribe(Listener listener) {
    int id = AddListener(std::move(listener));
    std::weak_ptr<State> weak = m_state;
    return Subscription([weak, id] {
      if (auto state = weak.lock()) Remove(*state, id);
    });
  }

  // A listener that stays until RemoveListener(id) or the event's end.
  int AddListener(Listener listener) {
    int id = m_state->nextId++;
    m_state->entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
  }
  void RemoveListener(int id) { Remove(*m_state, id); }
  void RemoveAllListeners() { m_state->entries.clear(); }
  size_t ListenerCount() const { return m_state->entries.size(); }

  void Invoke(Args... args) const {
    auto entries = m_state->entries;  // copy: listeners may change the list
    for (const auto& entry : entries) {
      if (IsSubscribed(entry.id)) (*entry.listener)(args...);
    }
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Listener> listener;
  };
  struct State {
    std::vector<Entry> entries;
    int nextId = 1;
  };
  static void Remove(State& state, int id) {
    std::erase_if(state.entries, [id](const Entry& e) { return e.id == id; });
  }
  bool IsSubscribed(int id) const {
    for (const auto& e : m_state->entries)
      if (e.id == id) return true;
    return false;
  }
  std::shared_ptr<State> m_state;
};

}  // namespace engine
