#pragma once

#include <memory>

namespace vhtool {

// A value held on the heap only once it is used: a field that most copies of a record leave at
// its default then costs one pointer. Copies copy the value, as the field itself would.
//
// The first use through a non-const access makes the value; a record shared between threads must
// have made it before they start.
template <typename T>
class Boxed {
 public:
  Boxed() = default;
  Boxed(const Boxed& other) : value_(Copy(other)) {}
  Boxed& operator=(const Boxed& other) {
    if (this != &other) value_ = Copy(other);
    return *this;
  }
  Boxed(Boxed&&) noexcept = default;
  Boxed& operator=(Boxed&&) noexcept = default;
  ~Boxed() = default;

  // The value, made at its default on first use.
  T& operator*() {
    if (!value_) value_ = std::make_unique<T>();
    return *value_;
  }
  T* operator->() { return &**this; }
  // The value, or the default one while none has been made.
  const T& operator*() const { return value_ ? *value_ : Default(); }
  const T* operator->() const { return &**this; }

 private:
  static std::unique_ptr<T> Copy(const Boxed& other) {
    return other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
  }
  static const T& Default() {
    static const T kDefault;
    return kDefault;
  }

  std::unique_ptr<T> value_;
};

}  // namespace vhtool
