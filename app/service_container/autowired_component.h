#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/service_container/service_controller.h"
#include "engine/core/component.h"

namespace qnt::core {

// A field that AutowiredComponent fills with the registered service of its type.
template <class T>
class Autowire {
 public:
  T* get() const { return m_service.get(); }
  T* operator->() const { return m_service.get(); }
  explicit operator bool() const { return m_service != nullptr; }
  void Fill() { m_service = Service::GetGlobal<T>(); }

 private:
  std::shared_ptr<T> m_service;
};

// A component whose Autowire fields are filled when it wakes. A subclass lists its fields
// with Wire(field) in its constructor and does its own waking in OnAutowired.
class AutowiredComponent : public engine::Behaviour {
 public:
  void Awake() final {
    for (const auto& fill : m_fields) fill();
    OnAutowired();
  }

 protected:
  template <class T>
  void Wire(Autowire<T>& field) {
    m_fields.push_back([&field] { field.Fill(); });
  }
  virtual void OnAutowired() {}

 private:
  std::vector<std::function<void()>> m_fields;
};

}  // namespace qnt::core
