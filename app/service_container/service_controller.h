#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace qnt::core {

// A small service container. A class becomes a service by joining the registry with
// QNT_SERVICE(Type) at namespace scope (C++ has no reflection to find marked classes);
// Start, before the first scene, checks that every joined type can be made and lists them.
// No class of the game joins, so the container starts empty and every lookup answers null.
class ServiceController {
 public:
  struct Registration {
    std::type_index type;
    std::string name;
    // Makes a throwaway instance with the parameterless constructor; throws when it cannot.
    std::function<void()> create;
  };

  // Adds a type to the registry; any thread, also during static initialisation.
  static bool Join(Registration registration);
  template <class T>
  static bool Join(std::string name) {
    return Join(Registration{typeid(T), std::move(name), [] { T instance; (void)instance; }});
  }
  static std::vector<Registration> Registered();

  // Rebuilds `objects` from the registry and logs "Services active: " followed by a
  // "\n\t<name>" per type; failures are logged as errors and the scan goes on.
  static void Start();

  // The object registered for the type, or null.
  static std::shared_ptr<void> GetServiceByType(std::type_index type);
  template <class T>
  static std::shared_ptr<T> GetServiceByType() {
    return std::static_pointer_cast<T>(GetServiceByType(typeid(T)));
  }
  static const std::map<std::type_index, std::shared_ptr<void>>& objects();
  // The registry's name for a type, else its C++ name.
  static std::string TypeName(std::type_index type);
};

// The service mark's lookups.
class Service {
 public:
  // Logs the type and the answer; null when nothing is registered for it.
  static std::shared_ptr<void> GetGlobal(std::type_index type);
  template <class T>
  static std::shared_ptr<T> GetGlobal() {
    return std::static_pointer_cast<T>(GetGlobal(typeid(T)));
  }
};

}  // namespace qnt::core

#define QNT_SERVICE_CONCAT_INNER(a, b) a##b
#define QNT_SERVICE_CONCAT(a, b) QNT_SERVICE_CONCAT_INNER(a, b)
// Joins `Type` to the service registry; write it once at namespace scope in the type's source.
#define QNT_SERVICE(Type)                                                                 \
  [[maybe_unused]] static const bool QNT_SERVICE_CONCAT(qnt_service_joined_, __LINE__) = \
      ::qnt::core::ServiceController::Join<Type>(#Type)
