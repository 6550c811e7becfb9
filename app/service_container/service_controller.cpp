/*
 * Keeps two stores: a process-wide list of joined types, guarded by a mutex, and a world-local map
 * keyed by type. Join fills the list, possibly during static initialisation; Start rebuilds the
 * map from a snapshot of it, test-creates each distinct type and logs the outcome. Lookups read
 * only the map, while names come from the list with the demangled C++ name as fallback.
 */
#include "app/service_container/service_controller.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <mutex>

#include "engine/core/debug.h"
#include "engine/core/world_local.h"

namespace qnt::core {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<ServiceController::Registration> types;
};

Registry& TheRegistry() {
  // Built on first use, so the order in which units initialise does not matter, and not deleted,
  // so it stays valid while other statics are destroyed at exit.
  static Registry* registry = new Registry();  // joined from static initialisers of any unit
  return *registry;
}

struct State {
  std::map<std::type_index, std::shared_ptr<void>> objects;
};

engine::WorldLocal<State> g_state;

std::string Demangled(const char* name) {
  int status = 0;
  char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = status == 0 && readable != nullptr ? readable : name;
  // __cxa_demangle allocates with malloc, so the buffer goes back through free, which accepts null
  // after a failure.
  std::free(readable);
  return out;
}

}  // namespace

bool ServiceController::Join(Registration registration) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.types.push_back(std::move(registration));
  return true;
}

std::vector<ServiceController::Registration> ServiceController::Registered() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // Returns a copy made under the lock, so callers can walk it without holding the mutex.
  return registry.types;
}

void ServiceController::Start() {
  State& state = g_state.Get();
  // Without this a second Start in the same world would report every type as a duplicate.
  state.objects.clear();
  // The snapshot has to outlive `added`, which points into it. It also leaves the mutex free while
  // create() runs, so a constructor may itself call TypeName or Join.
  const std::vector<Registration> types = Registered();
  std::vector<const Registration*> added;
  for (const Registration& registration : types) {
    // The first registration of a type wins; a later one is logged and left out of `added`, so
    // each type is created once below.
    if (!state.objects.emplace(registration.type, nullptr).second) {
      engine::Debug::LogError("[Error]: An item with the same key has already been added. Key: " + registration.name);
      continue;
    }
    added.push_back(&registration);
  }
  // The map's order, as the listing promises.
  std::string active = "Services active: ";
  std::string errors;
  for (const auto& [type, object] : state.objects) {
    const std::string name = TypeName(type);
    active += "\n\t" + name;
    for (const Registration* registration : added) {
      if (registration->type != type) continue;
      try {
        // A throw is caught per type, so one failure does not stop the rest. The failed type still
        // appears in the active list as well as in the error list.
        registration->create();
      } catch (const std::exception& e) {
        engine::Debug::LogError("Service " + name + " could not be created: " + e.what());
        errors += "\n\t" + name;
      } catch (...) {
        engine::Debug::LogError("Service " + name + " could not be created");
        errors += "\n\t" + name;
      }
    }
  }
  engine::Debug::Log(active);
  if (!errors.empty()) engine::Debug::LogError("Services error: " + errors);
}

std::shared_ptr<void> ServiceController::GetServiceByType(std::type_index type) {
  const auto& objects = g_state.Get().objects;
  auto found = objects.find(type);
  return found != objects.end() ? found->second : nullptr;
}

const std::map<std::type_index, std::shared_ptr<void>>& ServiceController::objects() { return g_state.Get().objects; }

std::string ServiceController::TypeName(std::type_index type) {
  for (const Registration& registration : Registered())
    if (registration.type == type) return registration.name;
  return Demangled(type.name());
}

std::shared_ptr<void> Service::GetGlobal(std::type_index type) {
  const std::string name = ServiceController::TypeName(type);
  engine::Debug::Log("GetGlobal: " + name);
  std::shared_ptr<void> service = ServiceController::GetServiceByType(type);
  engine::Debug::Log("GetGlobal: " + name + " -> " + (service ? "found" : "null"));
  return service;
}

}  // namespace qnt::core
