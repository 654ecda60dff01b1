#pragma once
// Test programs run many cases in one process, and each process-wide object
// offers a ResetForTest that puts it back to its state at load. An object is
// rebuilt where it lives, so the references that others keep to it stay
// valid.

#include <memory>
#include <optional>

template <typename T>
void RebuildInPlace(T& object) {
  std::destroy_at(&object);
  std::construct_at(&object);
}

// The home of an object whose constructor reads the settings or the current
// folder: built on first use as a function-local static is, and after Reset
// built anew at its next use, from what holds then.
template <typename T>
class gLazyInstance {
 public:
  static T& Get() {
    std::optional<T>& slot = Slot();
    if (!slot) slot.emplace();
    return *slot;
  }
  static void Reset() { Slot().reset(); }

 private:
  static std::optional<T>& Slot() {
    static std::optional<T> slot{std::in_place};
    return slot;
  }
};
