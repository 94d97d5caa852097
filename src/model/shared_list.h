#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace vhtool {

// A list whose copies all refer to the same elements. The menu tree hands its option lists to menu
// pages and option copies this way, so toggle marks and collected answers written through any copy
// stay in the tree for the rest of the run.
template <typename T>
class SharedList {
 public:
  SharedList() = default;
  SharedList(std::initializer_list<T> items) : items_(std::make_shared<std::vector<T>>(items)) {}
  explicit SharedList(std::vector<T> items)
      : items_(std::make_shared<std::vector<T>>(std::move(items))) {}

  std::size_t size() const { return items_ ? items_->size() : 0; }
  bool empty() const { return size() == 0; }
  T& operator[](std::size_t i) const { return (*items_)[i]; }

  void reserve(std::size_t count) {
    if (!items_) items_ = std::make_shared<std::vector<T>>();
    items_->reserve(count);
  }

  void push_back(T item) {
    if (!items_) items_ = std::make_shared<std::vector<T>>();
    items_->push_back(std::move(item));
  }

  T* begin() const { return items_ ? items_->data() : nullptr; }
  T* end() const { return items_ ? items_->data() + items_->size() : nullptr; }

 private:
  std::shared_ptr<std::vector<T>> items_;
};

}  // namespace vhtool
