#pragma once
// An input method asked from a thread of its own, so that no call into it
// holds the game: opening its bus, its Hello, the context, each key, the
// focus, the reset and the caret all run on that thread. The caller waits
// for a key's answer at most kWaitMs in any kWindowMs, so a frame waits no
// more than half of one; past that the key is left kAwaited. A key the
// method has not answered within kAnswerBoundMs is left kUnanswered: it
// acts as without an input method once, and later keys go past the method
// until it answers that key, whose late answer is then dropped and what
// the method composed meanwhile reset (the commit of it that the reset
// brings dropped too). While the method is not connected
// the thread connects again every kRetryMs, once Connect was asked.

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/input_method.h"

namespace plat {

class BoundedInputMethod : public InputMethod {
 public:
  static constexpr int kWaitMs = 8, kWindowMs = 16, kAnswerBoundMs = 1000, kRetryMs = 2000;

  explicit BoundedInputMethod(std::unique_ptr<InputMethod> method);
  // Ends the thread: at once when it is free, else after Interrupt; a
  // thread stuck where no Interrupt reaches is left to end with the process.
  ~BoundedInputMethod() override;
  BoundedInputMethod(const BoundedInputMethod&) = delete;
  BoundedInputMethod& operator=(const BoundedInputMethod&) = delete;

  bool Connect() override;
  bool Connected() const override;
  KeyAnswer ProcessKey(const RawKey& key, std::vector<ImeEvent>* events) override;
  KeyAnswer AwaitedKey(std::vector<ImeEvent>* events) override;
  void Focus(bool in) override;
  void Reset() override;
  void SetCursorRect(int x, int y, int width, int height) override;
  void Poll(std::vector<ImeEvent>* events) override;

  struct Shared;  // what the caller and the thread share

 private:
  // Takes what the thread answered, in its order, up to the awaited key's
  // answer; true when that answer is next.
  bool TakeAnswers(std::vector<ImeEvent>* events);
  // The method's events, but the commit of what it showed when its late
  // answer was dropped; notes what it shows.
  void PassOn(const std::vector<ImeEvent>& from, std::vector<ImeEvent>* to);
  void DropLateAnswer(const std::vector<ImeEvent>& lateEvents);
  // How long the caller may still wait in the current window.
  int WaitAllowanceMs();
  void NoteConnection();

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  std::uint64_t lastKey_ = 0;
  std::uint64_t awaited_ = 0;     // the key ProcessKey left kAwaited
  std::uint64_t unanswered_ = 0;  // the key left kUnanswered: keys pass until its answer
  std::int64_t awaitedSinceMs_ = 0;
  std::int64_t windowStartMs_ = 0;
  int waitedMs_ = 0;
  bool wasConnected_ = false;
  std::string methodShows_;   // the method's last preedit, shown or not
  std::string dropCommitOf_;  // the commit the reset of a late answer brings
};

}  // namespace plat
