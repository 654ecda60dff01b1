#pragma once
// A console reporter that also keeps each benchmark's real time per
// iteration, so a program can print its ratio to its floor afterwards.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  // The time of the named benchmark, or 0 when it did not run.
  double Time(const std::string& name) const {
    const auto found = times.find(name);
    return found == times.end() ? 0 : found->second;
  }
  std::map<std::string, double> times;
};

}  // namespace bench
