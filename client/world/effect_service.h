#pragma once
// The process-wide record of one of the effect engine's shared services
// (folder switcher, resource cache, particle pool, random table): the first
// object of its kind that enters is the instance until it leaves.

template <class T>
class CEffectServiceRecord {
 public:
  static T* Get() { return s_instance; }
  static void Enter(T* object) {
    if (!s_instance) s_instance = object;
  }
  static void Leave(const T* object) {
    if (s_instance == object) s_instance = nullptr;
  }

 private:
  static inline T* s_instance = nullptr;
};
