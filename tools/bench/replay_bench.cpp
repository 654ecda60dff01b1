// The client's frame in the sample world against its own GL calls replayed.
// A scripted play (tools/bench/world_play.sh: the local servers, the sample
// account logged in, then in the world a walk and a fight, each step at a
// fixed frame after the world's first) is recorded once with `apitrace
// trace`; the floor is `glretrace --benchmark` of that trace on the same
// display (the same X server, the same Mesa driver): the driver's work for
// exactly the client's calls, without the game's. The project's side is
// the client itself in plays of its own with the same script, untraced
// (the tracer's writing would add to its frames). Both sides time the same
// frames, counted from the world's first: the client through its frame log
// (platform/frame_log.h, a line a present), the replay through
// glretrace's frame times (a time a present, the trace's frames being the
// client's presents one for one); each round gives the mean frame of that
// stretch. Before the rounds the program prints the trace's calls in that
// stretch by kind, most expensive first, as glretrace's CPU profile of the
// replay finds them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/bench/bench_ratio.h"
#include "tools/bench/frame_log_reader.h"

namespace {

constexpr int kWorldState = 3;
constexpr long kPlayedFrames = 800;        // world frames a play presents
constexpr long kFirst = 100, kLast = 700;  // the timed stretch, in world frames
constexpr int kTopCalls = 12;

struct Setup {
  testing_support::TempDir work;
  std::string bin, script, trace;
  long traceWorldStart = 0;  // the trace's frame number of the world's first frame
  bool ok = false;
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

// Runs a shell command; true when it exited 0.
bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// One play into `folder` (traced into `trace` unless empty); the world's
// first frame, 0 when the play failed.
long Play(const std::string& folder, const std::string& trace = "") {
  const Setup& s = TheSetup();
  std::string command = Quoted(s.script) + " " + Quoted(s.bin) + " " + Quoted(folder) + " " +
                        std::to_string(kPlayedFrames) + (trace.empty() ? "" : " " + Quoted(trace));
  if (!Run(command + " >> " + Quoted(folder + ".out") + " 2>&1")) return 0;
  const std::vector<bench::PresentedFrame> frames = bench::ReadFrameLog(folder + "/frames.log");
  const bench::PresentedFrame* world = bench::FirstIn(frames, kWorldState);
  return world && long(frames.size()) >= world->number + kLast ? world->number : 0;
}

// The mean seconds a frame over the stretch, from the times after the
// presents of frames 1, 2, ... (`after[k - 1]` for frame k).
double StretchMean(const std::vector<double>& after, long worldStart) {
  const long from = worldStart + kFirst, to = worldStart + kLast;
  if (from < 2 || to > long(after.size())) return 0;
  return (after[std::size_t(to - 1)] - after[std::size_t(from - 1)]) / double(to - from);
}

double ClientStretch(const std::string& folder, long worldStart) {
  std::vector<double> after;
  for (const bench::PresentedFrame& f : bench::ReadFrameLog(folder + "/frames.log")) after.push_back(f.seconds);
  return StretchMean(after, worldStart);
}

// glretrace's frame times: "rendering_finished <ns>" after each frame.
std::vector<double> ReplayFrameTimes(const std::string& path) {
  std::vector<double> after;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("rendering_finished ", 0) == 0) after.push_back(std::stod(line.substr(19)) * 1e-9);
  return after;
}

std::string Glretrace(const std::string& options, const std::string& out) {
  return "glretrace " + options + " " + Quoted(TheSetup().trace) + " > " + Quoted(out) + " 2> /dev/null";
}

void BM_ClientFrames(benchmark::State& state) {
  const Setup& s = TheSetup();
  if (!s.ok) return state.SkipWithError("the traced play failed");
  for (auto _ : state) {
    const std::string folder = s.work / "play";
    const long start = Play(folder);
    const double mean = start ? ClientStretch(folder, start) : 0;
    if (mean <= 0) return state.SkipWithError("the play failed");
    state.SetIterationTime(mean);
  }
}

void BM_ReplayFrames(benchmark::State& state) {
  const Setup& s = TheSetup();
  if (!s.ok) return state.SkipWithError("the traced play failed");
  for (auto _ : state) {
    const std::string out = s.work / "replay.txt";
    const double mean =
        Run(Glretrace("--benchmark --pframe-times", out)) ? StretchMean(ReplayFrameTimes(out), s.traceWorldStart) : 0;
    if (mean <= 0) return state.SkipWithError("the replay failed");
    state.SetIterationTime(mean);
  }
}

// The calls of the stretch by kind: count and the replay's CPU time, from
// glretrace's profile ("call <no> <gpu start> <gpu time> <cpu start> <cpu
// time> ... <name>" a call, "frame_end" after each frame).
void PrintCostliestCalls() {
  const Setup& s = TheSetup();
  const std::string out = s.work / "profile.txt";
  if (!Run(Glretrace("--benchmark --pcpu --min-cpu-time=0", out))) return;
  struct Kind {
    long count = 0;
    double seconds = 0;
  };
  std::map<std::string, Kind> kinds;
  std::ifstream in(out);
  std::string line;
  long frame = 1;
  const long from = s.traceWorldStart + kFirst, to = s.traceWorldStart + kLast;
  double total = 0;
  while (std::getline(in, line)) {
    if (line == "frame_end") ++frame;
    if (line.rfind("call ", 0) != 0 || frame <= from || frame > to) continue;
    std::istringstream fields(line.substr(5));
    long number = 0;
    double gpuStart = 0, gpuTime = 0, cpuStart = 0, cpuTime = 0;
    std::string field, name;
    fields >> number >> gpuStart >> gpuTime >> cpuStart >> cpuTime;
    while (fields >> field) name = field;
    Kind& k = kinds[name];
    ++k.count;
    k.seconds += cpuTime * 1e-9;
    total += cpuTime * 1e-9;
  }
  std::vector<std::pair<std::string, Kind>> sorted(kinds.begin(), kinds.end());
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.second.seconds > b.second.seconds; });
  const double frames = double(to - from);
  std::printf("the trace's calls in the timed %ld frames, by the replay's CPU time (%.3f ms a frame in all):\n",
              to - from, total / frames * 1e3);
  for (std::size_t i = 0; i < sorted.size() && i < kTopCalls; ++i)
    std::printf("  %-28s %8.1f calls a frame  %8.3f ms a frame  %5.1f %%\n", sorted[i].first.c_str(),
                double(sorted[i].second.count) / frames, sorted[i].second.seconds / frames * 1e3,
                100 * sorted[i].second.seconds / total);
  std::fflush(stdout);
}

// The trace of one play, and the client's frames while it was traced.
bool Record() {
  Setup& s = TheSetup();
  const std::string folder = s.work / "traced";
  s.traceWorldStart = Play(folder, s.trace);
  if (!s.traceWorldStart) return false;
  std::printf("the traced play: the world from frame %ld; under the tracer the client took %.3f ms a frame\n",
              s.traceWorldStart, ClientStretch(folder, s.traceWorldStart) * 1e3);
  return true;
}

bool HasTools() {
  for (const char* tool : {"apitrace", "glretrace", "xdotool"})
    if (!Run(std::string("command -v ") + tool + " > /dev/null")) {
      std::fprintf(stderr, "replay_bench needs %s (tools/setup.sh installs it)\n", tool);
      return false;
    }
  if (std::getenv("DISPLAY")) return true;
  std::fprintf(stderr, "replay_bench needs an X display (tools/bench/run.sh runs it on Xvfb)\n");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (!HasTools()) return EXIT_FAILURE;
  Setup& s = TheSetup();
  s.bin = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  s.script = ORLUNE_SOURCE_DIR "/tools/bench/world_play.sh";
  s.trace = s.work / "world.trace";
  s.ok = Record();
  if (s.ok) PrintCostliestCalls();
  for (auto* b : {benchmark::RegisterBenchmark("ClientFrames", BM_ClientFrames),
                  benchmark::RegisterBenchmark("ReplayFrames", BM_ReplayFrames)})
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  bench::AddRatio({"client frame in the sample world, " + std::to_string(kLast - kFirst) +
                       " frames of a scripted walk and fight / the same frames of its GL trace replayed",
                   "ClientFrames", "ReplayFrames", false, 1.2});
  return bench::Main(argc, argv, 3);
}
