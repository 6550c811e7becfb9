#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Identity of a live engine object: a slot in the object table and the generation the
// slot had when the object took it. A slot is reused only with a new generation, so an
// id of a destroyed object never names a newer one.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
};

// Base of every engine object (game objects, components). Registers itself in the
// object table so that weak handles can be checked.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId GetInstanceID() const { return m_id; }
  // True from Destroy until the object is gone at the end of the frame.
  bool IsDestroying() const { return m_destroying; }

  // Looks an id up; null when the object is gone.
  static Object* Resolve(ObjectId id);
  static size_t LiveCount();

 private:
  friend class World;
  ObjectId m_id;
  bool m_destroying = false;
};

// A weak handle: reads as null once its object is destroyed. Keep these, not raw pointers,
// across frames and in callbacks.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: implicit on purpose, a handle is made wherever a pointer is
    if (object != nullptr) m_id = static_cast<const Object*>(object)->GetInstanceID();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const {
    if (m_id.generation == 0) return nullptr;
    return static_cast<T*>(Object::Resolve(m_id));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  void Reset() { m_id = {}; }
  ObjectId Id() const { return m_id; }

 private:
  ObjectId m_id;
};

}  // namespace engine
