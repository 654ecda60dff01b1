#pragma once
// What every game window of which the others reach one shares: the first
// window of its kind made registers itself as the one GetInstance returns,
// and lets go as it ends (a later one of the kind is never registered).
// Each kind's file defines its slot:
//   template <> gUIWinOfKind<gUIWinBank>* gUIWinOfKind<gUIWinBank>::s_first = nullptr;
// and its header declares it, so the state lies in that file alone.

template <class Window>
class gUIWinOfKind {
 public:
  // The registered window, or null when none exists.
  static Window* GetInstance() { return static_cast<Window*>(s_first); }

 protected:
  gUIWinOfKind() {
    if (!s_first) s_first = this;
  }
  ~gUIWinOfKind() {
    if (s_first == this) s_first = nullptr;
  }
  gUIWinOfKind(const gUIWinOfKind&) = delete;
  gUIWinOfKind& operator=(const gUIWinOfKind&) = delete;
  bool IsRegistered() const { return s_first == this; }

 private:
  static gUIWinOfKind* s_first;
};
