#pragma once
// Records the loading texts a case shows, in a vector the case reads, and
// hands every notice on to the receiver registered before it, which comes
// back when the recorder goes.

#include <string>
#include <vector>

#include "client/core/notice.h"

namespace testing_support {

class LoadingTextRecorder : public gNoticeSink {
 public:
  explicit LoadingTextRecorder(std::vector<std::string>& texts) : texts_(texts), next_(gNotice::Sink()) {
    gNotice::SetSink(this);
  }
  ~LoadingTextRecorder() override { gNotice::SetSink(next_); }
  LoadingTextRecorder(const LoadingTextRecorder&) = delete;
  LoadingTextRecorder& operator=(const LoadingTextRecorder&) = delete;

  void SystemLine(const std::string& line, int kind) override {
    if (next_) next_->SystemLine(line, kind);
  }
  void LoadingText(const std::string& text) override {
    texts_.push_back(text);
    if (next_) next_->LoadingText(text);
  }
  void MapTitle(const std::string& title) override {
    if (next_) next_->MapTitle(title);
  }

 private:
  std::vector<std::string>& texts_;
  gNoticeSink* next_;
};

}  // namespace testing_support
