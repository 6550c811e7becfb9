/*
 * Two containers that keep a vector of owning pointers, so growing or reordering the vector moves
 * pointers and never the records. RecordList is that vector with list operations on top.
 * OrderedMap adds a hash index whose keys and values point into the entries, which makes lookups
 * fast while the vector keeps insertion order; every change must therefore update both.
 * IndirectIterator hides the extra pointer, so loops over either container see the records
 * themselves.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Containers of saved records. Each element lives in its own allocation, so a pointer or
// reference to one stays valid until that element is erased, whatever else is added or
// removed: stage objects and rigs keep such references across frames. Copies are deep.

namespace detail {

// Walks a vector of unique_ptr<T> and yields T&.
template <class T, class Base>
class IndirectIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = std::remove_const_t<T>;
  using difference_type = std::ptrdiff_t;
  using pointer = T*;
  using reference = T&;

  IndirectIterator() = default;
  explicit IndirectIterator(Base it) : m_it(it) {}
  // Two steps: the base iterator gives the unique_ptr, and that gives the record. The slot must
  // not be null.
  T& operator*() const { return **m_it; }
  T* operator->() const { return m_it->get(); }
  IndirectIterator& operator++() { ++m_it; return *this; }
  IndirectIterator operator++(int) { IndirectIterator old = *this; ++m_it; return old; }
  IndirectIterator& operator--() { --m_it; return *this; }
  IndirectIterator operator--(int) { IndirectIterator old = *this; --m_it; return old; }
  IndirectIterator& operator+=(difference_type n) { m_it += n; return *this; }
  IndirectIterator& operator-=(difference_type n) { m_it -= n; return *this; }
  IndirectIterator operator+(difference_type n) const { return IndirectIterator(m_it + n); }
  IndirectIterator operator-(difference_type n) const { return IndirectIterator(m_it - n); }
  difference_type operator-(const IndirectIterator& other) const { return m_it - other.m_it; }
  T& operator[](difference_type n) const { return *m_it[n]; }
  bool operator==(const IndirectIterator& other) const { return m_it == other.m_it; }
  auto operator<=>(const IndirectIterator& other) const { return m_it <=> other.m_it; }
  // Lets RecordList::erase get back to the vector position that an iterator wraps.
  Base base() const { return m_it; }

 private:
  Base m_it{};
};

}  // namespace detail

// A list of records in order (layer order for stage placements).
template <class T>
class RecordList {
  using Storage = std::vector<std::unique_ptr<T>>;

 public:
  using value_type = T;
  using iterator = detail::IndirectIterator<T, typename Storage::iterator>;
  using const_iterator = detail::IndirectIterator<const T, typename Storage::const_iterator>;

  RecordList() = default;
  // Elements of an initializer list are const, so each record is copied and cannot be moved out.
  RecordList(std::initializer_list<T> items) {
    for (const T& item : items) push_back(item);
  }
  RecordList(const RecordList& other) { *this = other; }
  // The copy is built in full before it replaces the old items, so a throwing copy leaves this
  // list as it was. References to the old records die with the assignment.
  RecordList& operator=(const RecordList& other) {
    if (this == &other) return *this;
    Storage copy;
    copy.reserve(other.m_items.size());
    for (const auto& item : other.m_items) copy.push_back(std::make_unique<T>(*item));
    m_items = std::move(copy);
    return *this;
  }
  // Moving hands over the pointers, so references to the records stay valid and now belong to the
  // target list.
  RecordList(RecordList&&) noexcept = default;
  RecordList& operator=(RecordList&&) noexcept = default;

  size_t size() const { return m_items.size(); }
  bool empty() const { return m_items.empty(); }
  void clear() { m_items.clear(); }
  // Makes room for the pointers only; each record is still allocated when it is added.
  void reserve(size_t n) { m_items.reserve(n); }
  // The index is not checked and must be below size(). In the same way, front and back need a list
  // that is not empty.
  T& operator[](size_t index) { return *m_items[index]; }
  const T& operator[](size_t index) const { return *m_items[index]; }
  T& front() { return *m_items.front(); }
  T& back() { return *m_items.back(); }
  const T& front() const { return *m_items.front(); }
  const T& back() const { return *m_items.back(); }

  T& push_back(T item) {
    m_items.push_back(std::make_unique<T>(std::move(item)));
    return *m_items.back();
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    m_items.push_back(std::make_unique<T>(std::forward<Args>(args)...));
    return *m_items.back();
  }
  // Needs an index below size(). Later records move down one place but keep their addresses.
  void erase(size_t index) { m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index)); }
  iterator erase(const_iterator position) { return iterator(m_items.erase(position.base())); }
  template <class Predicate>
  size_t erase_if(Predicate predicate) {
    return std::erase_if(m_items, [&predicate](const std::unique_ptr<T>& item) { return predicate(*item); });
  }
  // The position of this very record (by address); -1 when it is not in the list.
  int IndexOf(const T* record) const {
    // Compares addresses and not contents, so an equal copy of a record is not found.
    for (size_t i = 0; i < m_items.size(); ++i)
      if (m_items[i].get() == record) return static_cast<int>(i);
    return -1;
  }
  // Moves the record at `index` to the end, keeping its address.
  void MoveToBack(size_t index) {
    // Taking the pointer out leaves a null slot, which is erased before the pointer is added
    // again: moving index 0 of A, B, C gives B, C, A. The erase frees a slot, so the push_back
    // needs no reallocation. The index must be below size().
    std::unique_ptr<T> item = std::move(m_items[index]);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    m_items.push_back(std::move(item));
  }

  iterator begin() { return iterator(m_items.begin()); }
  iterator end() { return iterator(m_items.end()); }
  const_iterator begin() const { return const_iterator(m_items.cbegin()); }
  const_iterator end() const { return const_iterator(m_items.cend()); }

 private:
  Storage m_items;
};

// A map from text keys to records that iterates in insertion order. Replacing the value of
// a key keeps its place.
template <class V>
class OrderedMap {
 public:
  using key_type = std::string;
  using mapped_type = V;
  using value_type = std::pair<const std::string, V>;

 private:
  using Storage = std::vector<std::unique_ptr<value_type>>;

 public:
  using iterator = detail::IndirectIterator<value_type, typename Storage::iterator>;
  using const_iterator = detail::IndirectIterator<const value_type, typename Storage::const_iterator>;

  OrderedMap() = default;
  // A repeated key keeps its first place and takes the last value: a=1, b=2, a=3 gives a=3, b=2.
  OrderedMap(std::initializer_list<std::pair<std::string, V>> entries) {
    for (const auto& [key, value] : entries) insert_or_assign(key, value);
  }
  OrderedMap(const OrderedMap& other) { *this = other; }
  // The index cannot be copied, because its views and pointers lead into the other map's entries.
  // Append builds a new one over the copies, without lookups, since the keys of the source are
  // already unique.
  OrderedMap& operator=(const OrderedMap& other) {
    if (this == &other) return *this;
    clear();
    m_entries.reserve(other.m_entries.size());
    for (const auto& entry : other.m_entries) Append(entry->first, entry->second);
    return *this;
  }
  // The entries stay where they are on the heap when the vector moves, so the moved index still
  // points at the right strings and values.
  OrderedMap(OrderedMap&&) noexcept = default;
  OrderedMap& operator=(OrderedMap&&) noexcept = default;

  size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  void clear() {
    // The index goes first, while the strings its keys view still exist.
    m_index.clear();
    m_entries.clear();
  }
  void reserve(size_t n) {
    m_entries.reserve(n);
    m_index.reserve(n);
  }

  bool contains(std::string_view key) const { return m_index.count(key) > 0; }
  size_t count(std::string_view key) const { return m_index.count(key); }
  // The hash lookup gives the entry but not its place, so a hit costs a scan of the vector to make
  // an iterator. Get avoids that scan when only the value is needed.
  iterator find(std::string_view key) {
    auto it = m_index.find(key);
    return it == m_index.end() ? end() : begin() + Position(it->second);
  }
  const_iterator find(std::string_view key) const {
    auto it = m_index.find(key);
    return it == m_index.end() ? end() : begin() + Position(it->second);
  }
  // The value under the key, or null.
  V* Get(std::string_view key) {
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &it->second->second;
  }
  const V* Get(std::string_view key) const {
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &it->second->second;
  }
  // The value under the key, added at the end as V() when missing.
  V& operator[](const std::string& key) {
    if (V* found = Get(key)) return *found;
    return Append(key, V());
  }
  // An existing value is assigned in place, so references to it stay valid and see the new
  // content.
  V& insert_or_assign(const std::string& key, V value) {
    if (V* found = Get(key)) {
      *found = std::move(value);
      return *found;
    }
    return Append(key, std::move(value));
  }
  bool erase(std::string_view key) {
    auto it = m_index.find(key);
    if (it == m_index.end()) return false;
    const value_type* entry = it->second;
    // The index entry is removed before the record that owns its key text. `key` may be a view of
    // that same text, so it must not be used after the record is gone.
    m_index.erase(it);
    // Finds the entry by address and closes the gap, so the others keep their order; the cost
    // grows with the size of the map.
    std::erase_if(m_entries, [entry](const std::unique_ptr<value_type>& e) { return e.get() == entry; });
    return true;
  }

  iterator begin() { return iterator(m_entries.begin()); }
  iterator end() { return iterator(m_entries.end()); }
  const_iterator begin() const { return const_iterator(m_entries.cbegin()); }
  const_iterator end() const { return const_iterator(m_entries.cend()); }

 private:
  // The key must not be present yet: emplace would keep the old index entry, and the vector would
  // hold a second record that no lookup reaches.
  V& Append(const std::string& key, V value) {
    m_entries.push_back(std::make_unique<value_type>(key, std::move(value)));
    value_type* entry = m_entries.back().get();
    // The view must be taken from the stored string, since `key` belongs to the caller and may be
    // gone after the call.
    m_index.emplace(std::string_view(entry->first), entry);
    return entry->second;
  }
  std::ptrdiff_t Position(const value_type* entry) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
      if (m_entries[i].get() == entry) return static_cast<std::ptrdiff_t>(i);
    // Equals the offset of end(), so an entry that is not found gives the end iterator.
    return static_cast<std::ptrdiff_t>(m_entries.size());
  }

  // Owns the entries in insertion order; the index only borrows from them. Keys are const in
  // value_type, so they cannot be changed through an iterator behind the index's back.
  Storage m_entries;
  // Keys point into the entries, which never move.
  std::unordered_map<std::string_view, value_type*> m_index;
};
