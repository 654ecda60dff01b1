#pragma once
// The console table of a benchmark program, remembering each benchmark's
// time per iteration so that main can print the ratio to its floor.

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
  // Real time per iteration in the benchmark's unit; 0 when it did not run.
  double Time(const std::string& name) const {
    const auto found = times.find(name);
    return found == times.end() ? 0 : found->second;
  }

  std::map<std::string, double> times;
};

}  // namespace bench
