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

// The home of a process-wide manager: built at its first use, as a
// function-local static is, and never destroyed, so that at the process's
// end no destructor of what it holds (a character's stopping its effects, a
// sound's release) reaches another manager that the exit destroyed before
// it, whatever the order they were made in. The process's end releases the
// memory.
template <typename T>
T& gProcessWide() {
  static T& object = *new T;
  return object;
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
  // Never destroyed, as gProcessWide's objects.
  static std::optional<T>& Slot() {
    static std::optional<T>& slot = *new std::optional<T>(std::in_place);
    return slot;
  }
};
