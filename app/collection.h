// An ordered collection indexed from 1 that owns its members.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace zumbelo {

// Item and Remove pass their index through one check that throws std::out_of_range outside 1 to
// Count() and turns the rest into vector positions, while begin and end walk the owning pointers
// themselves.
template <typename T>
class Collection {
 public:
  void Add(std::unique_ptr<T> member) { members_.push_back(std::move(member)); }
  std::int32_t Count() const { return static_cast<std::int32_t>(members_.size()); }
  T& Item(std::int32_t index) const { return *members_.at(checked(index)); }
  void Remove(std::int32_t index) {
    // Destroys the member and shifts later ones down: after Remove(1), old item 2 is item 1.
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(checked(index)));
  }

  auto begin() const { return members_.begin(); }
  auto end() const { return members_.end(); }

 private:
  std::size_t checked(std::int32_t index) const {
    if (index < 1 || index > Count()) throw std::out_of_range("collection index");
    return static_cast<std::size_t>(index - 1);
  }
  std::vector<std::unique_ptr<T>> members_;
};

}  // namespace zumbelo
