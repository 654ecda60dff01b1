#pragma once
// Ratios of the project's side of a benchmark to its floor, both measured
// in the same process (or, where the sides are whole processes, by the
// same program). Every benchmark runs in repetitions that Google
// Benchmark interleaves at random, so a change of machine load falls on
// both sides alike; a ratio is taken between the medians of the two sides'
// repetitions (wall time per iteration, the benchmark thread's CPU time or
// a counter that both sides set, where the ratio asks for it). The console
// shows the medians, and each ratio ends the output as one line
//   ratio | <row> | <project> | <floor> | <ratio> | <goal>
// that tools/bench/run.sh gathers into its table.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
  std::string row;      // what is compared
  std::string project;  // benchmark names (function name, then "/args" if any)
  std::string floor;
  // A speed ratio (floor time / project time, goals "at least") or a cost
  // ratio (project time / floor time, goals "at most").
  bool speed = false;
  double goal = 0;  // 0: none
  // Compares the benchmark thread's CPU time instead of the wall time
  // (work that a driver's own threads do is left out).
  bool cpu = false;
  // Seconds left out of both medians before they are compared: waits that
  // both sides keep, so that the ratio compares the work beside them.
  double less = 0;
  // Compares this counter of both sides (seconds an iteration that each
  // sets, such as the CPU time of processes it ran) instead of their times.
  std::string counter{};
};

inline std::vector<Ratio>& Ratios() {
  static std::vector<Ratio> ratios;
  return ratios;
}

inline void AddRatio(Ratio ratio) { Ratios().push_back(std::move(ratio)); }

// "<name>/<arg>", a benchmark's name with its argument.
inline std::string Named(const std::string& name, long arg) {
  std::string text = name;
  text += '/';
  text += std::to_string(arg);
  return text;
}

// Shows the median of each benchmark and keeps every repetition's time.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  MedianReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
        seconds_[Key(run)].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
        cpuSeconds_[Key(run)].push_back(run.cpu_accumulated_time / static_cast<double>(run.iterations));
        for (const auto& [name, counter] : run.counters) counters_[Key(run) + "." + name].push_back(counter.value);
      }
      if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : runs.size() == 1) shown.push_back(run);
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }

  // Median seconds per iteration, wall or CPU time, or the median of a
  // counter; 0 when the benchmark did not run or set no such counter.
  double Median(const std::string& name, bool cpu = false, const std::string& counter = "") const {
    const auto& times = !counter.empty() ? counters_ : cpu ? cpuSeconds_ : seconds_;
    auto it = times.find(counter.empty() ? name : name + "." + counter);
    if (it == times.end() || it->second.empty()) return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  std::size_t Rounds(const std::string& name) const {
    auto it = seconds_.find(name);
    return it == seconds_.end() ? 0 : it->second.size();
  }

 private:
  static std::string Key(const Run& run) {
    return run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
  }
  std::map<std::string, std::vector<double>> seconds_;
  std::map<std::string, std::vector<double>> cpuSeconds_;
  std::map<std::string, std::vector<double>> counters_;  // by "<benchmark>.<counter>"
};

inline std::string Duration(double seconds) {
  char text[32];
  if (seconds >= 1)
    std::snprintf(text, sizeof text, "%.3f s", seconds);
  else if (seconds >= 1e-3)
    std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
  else if (seconds >= 1e-6)
    std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
  else
    std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
  return text;
}

inline void PrintRatios(const MedianReporter& reporter) {
  for (const Ratio& r : Ratios()) {
    const double project = reporter.Median(r.project, r.cpu, r.counter) - r.less;
    const double floor = reporter.Median(r.floor, r.cpu, r.counter) - r.less;
    if (project <= 0 || floor <= 0) {
      std::printf("ratio | %s | - | - | not measured | -\n", r.row.c_str());
      continue;
    }
    const double value = r.speed ? floor / project : project / floor;
    char goal[32] = "-";
    if (r.goal > 0) std::snprintf(goal, sizeof goal, "%s %.2fx", r.speed ? ">=" : "<=", r.goal);
    std::printf("ratio | %s | %s | %s | %.2fx %s | %s\n", r.row.c_str(), Duration(project).c_str(),
                Duration(floor).c_str(), value, r.speed ? "speed" : "time", goal);
  }
  std::fflush(stdout);
}

// Runs the benchmarks given on the command line (or all) and prints the
// ratios. Without flags of their own, `repetitions` interleaved rounds of
// `minTime` seconds each.
inline int Main(int argc, char** argv, int repetitions = 9, double minTime = 0.2) {
  std::vector<std::string> extra;
  auto given = [&](const char* flag) {
    for (int i = 1; i < argc; ++i)
      if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
    return false;
  };
  if (!given("--benchmark_repetitions")) extra.push_back("--benchmark_repetitions=" + std::to_string(repetitions));
  if (!given("--benchmark_enable_random_interleaving")) extra.push_back("--benchmark_enable_random_interleaving=true");
  if (!given("--benchmark_min_time")) extra.push_back("--benchmark_min_time=" + std::to_string(minTime));
  std::vector<char*> args(argv, argv + argc);
  for (std::string& e : extra) args.push_back(e.data());
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
