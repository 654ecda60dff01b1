// The client's frame in the sample world against its own GL calls replayed.
// A scripted play (tools/bench/world_play.sh: the local servers, the sample
// account logged in, then in the world a walk and a fight, each step at a
// fixed frame after the world's first) is recorded once with `apitrace
// trace`; its replay with glretrace on the same display (the same X
// server, the same Mesa driver) makes exactly the client's calls, without
// the game's work. The project's side is the client itself in plays of its
// own with the same script, untraced (the tracer's writing would add to
// its frames) but profiled as the replay is. Both sides time the same frames, counted from the world's
// first, in two rows:
// - CPU: the floor is the driver's own work for those calls, the replay's
//   rendering threads and the time its main thread spends inside the
//   driver, against all the client's threads. Both sides run under
//   tools/bench/profiled.sh: present_marks notes each present with the
//   process's and the main thread's CPU time, which give the stretch's
//   totals, and perf samples the main thread with its call stacks; the
//   replay's samples with the driver's code (Mesa's, glvnd's, LLVM's and
//   the shaders it compiled) on the stack give the driver's share of its
//   main thread. Its page faults there are left out: they come from
//   glretrace's heap, which grows at every frame, so that the driver's
//   copies land in fresh pages, where the client's faults none in the
//   same calls. The replay runs with the client's heap settings
//   (platform/heap_settings.h). glretrace's own decoding, copies and
//   allocation are what the floor leaves out: the tracer's work, not the
//   driver's.
// - Wall: `glretrace --benchmark --pframe-times` as a whole, its decoding,
//   copies and per-call profile lines in its frames, against the client's
//   frames through its frame log (platform/frame_log.h, a line a present),
//   the replay's through glretrace's frame times (a time a present, the
//   trace's frames being the client's presents one for one).
// Each round gives the mean frame of the stretch. Before the rounds the
// program prints the trace's calls in that stretch by kind, most expensive
// first, as glretrace's CPU profile of the replay finds them.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/heap_settings.h"
#include "tests/support/temp_dir.h"
#include "tools/bench/bench_ratio.h"
#include "tools/bench/frame_log_reader.h"

namespace {

constexpr int kWorldState = 3;
constexpr long kPlayedFrames = 800;        // world frames a play presents
constexpr long kFirst = 100, kLast = 700;  // the timed stretch, in world frames
constexpr double kStretchFrames = double(kLast - kFirst);
constexpr int kTopCalls = 12;

struct Setup {
  testing_support::TempDir work;
  std::string bin, script, profiled, trace;
  long traceWorldStart = 0;  // the trace's frame number of the world's first frame
  bool ok = false;
  bool canProfile = false;
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

// Runs a shell command; true when it exited 0.
bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The command words that run a program under tools/bench/profiled.sh,
// its outputs at `out`.presents and `out`.perf.
std::string Profiled(const std::string& out) {
  const Setup& s = TheSetup();
  return Quoted(s.profiled) + " " + Quoted(ORLUNE_PRESENT_MARKS) + " " + Quoted(out);
}

// One play into `folder`, the client under `wrapper` (command words, or
// none); the world's first frame, 0 when the play failed.
long Play(const std::string& folder, const std::string& wrapper = "") {
  const Setup& s = TheSetup();
  std::string command = Quoted(s.script) + " " + Quoted(s.bin) + " " + Quoted(folder) + " " +
                        std::to_string(kPlayedFrames) + (wrapper.empty() ? "" : " " + wrapper);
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

std::vector<double> ClientPresentTimes(const std::string& folder) {
  std::vector<double> after;
  for (const bench::PresentedFrame& f : bench::ReadFrameLog(folder + "/frames.log")) after.push_back(f.seconds);
  return after;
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

// The frames glretrace says it rendered ("Rendered <n> frames in ...").
long RenderedFrames(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Rendered ", 0) == 0) return std::atol(line.c_str() + 9);
  return 0;
}

std::string Glretrace(const std::string& options, const std::string& out, const std::string& wrapper = "") {
  return (wrapper.empty() ? "" : wrapper + " ") + "glretrace " + options + " " + Quoted(TheSetup().trace) + " > " +
         Quoted(out) + " 2> /dev/null";
}

// A present as present_marks notes it: the monotonic clock, the process's
// CPU and the presenting (main) thread's CPU, in seconds.
struct PresentMark {
  double seconds = 0, processCpu = 0, threadCpu = 0;
};

std::vector<PresentMark> ReadMarks(const std::string& path) {
  std::vector<PresentMark> marks;
  std::ifstream in(path);
  PresentMark m;
  while (in >> m.seconds >> m.processCpu >> m.threadCpu) marks.push_back(m);
  return marks;
}

// The presents that open and close the stretch.
struct Stretch {
  PresentMark first, last;
  bool ok = false;
  double Frame(double PresentMark::*clock) const { return (last.*clock - first.*clock) / kStretchFrames; }
};

// The replay presents once a frame of the trace, and nothing else.
Stretch ReplayStretch(const std::vector<PresentMark>& marks, long rendered) {
  const long from = TheSetup().traceWorldStart + kFirst, to = TheSetup().traceWorldStart + kLast;
  if (long(marks.size()) != rendered || to > rendered) return {};
  return {marks[std::size_t(from - 1)], marks[std::size_t(to - 1)], true};
}

// The client may put other pictures (its cursor's) too: a frame's present
// is the last one noted before its frame log's time.
Stretch ClientStretch(const std::vector<PresentMark>& marks, const std::vector<double>& after, long worldStart) {
  auto presentOf = [&](long frame, PresentMark& mark) {
    if (frame < 1 || frame > long(after.size())) return false;
    const double seconds = after[std::size_t(frame - 1)];
    auto next = std::upper_bound(marks.begin(), marks.end(), seconds,
                                 [](double t, const PresentMark& m) { return t < m.seconds; });
    if (next == marks.begin()) return false;
    mark = *(next - 1);
    return true;
  };
  Stretch s;
  s.ok = presentOf(worldStart + kFirst, s.first) && presentOf(worldStart + kLast, s.last);
  return s;
}

bool IsDriverCode(const std::string& object) {
  const std::string name = object.substr(object.rfind('/') + 1);
  for (const char* driver :
       {"_dri.so", "libgallium", "libGLX_mesa", "libglapi", "libGLdispatch", "libGL.so", "libLLVM"})
    if (name.find(driver) != std::string::npos) return true;
  // The shaders that LLVM compiled, in anonymous memory (perf names it
  // after its map file).
  return (name.rfind("perf-", 0) == 0 && name.find(".map") != std::string::npos) || object.rfind("//anon", 0) == 0;
}

// A main thread's samples in the stretch, one a millisecond of its CPU.
struct SampleSplit {
  long samples = 0;
  long driver = 0;        // with the driver's code on the stack
  long driverFaults = 0;  // of those, inside the kernel's page fault handling
};

SampleSplit SplitSamples(const std::string& perfData, const Stretch& stretch) {
  char window[64];
  std::snprintf(window, sizeof window, "%.9f,%.9f", stretch.first.seconds, stretch.last.seconds);
  const std::string stacks = perfData + ".stacks";
  SampleSplit split;
  if (!Run("perf script -i " + Quoted(perfData) + " -F time,ip,sym,dso --time " + window + " > " + Quoted(stacks) +
           " 2> /dev/null"))
    return split;
  // A sample: its time on a line, then a line a frame of its stack,
  // "\t<address> <symbol> (<object>)", then an empty line.
  std::ifstream in(stacks);
  std::string line;
  bool open = false, driver = false, fault = false;
  auto close = [&] {
    if (!open) return;
    ++split.samples;
    split.driver += driver;
    split.driverFaults += driver && fault;
    open = driver = fault = false;
  };
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '\t') {
      close();
      open = !line.empty();
      continue;
    }
    const std::size_t from = line.rfind(" (");
    if (from == std::string::npos || line.back() != ')') continue;
    const std::string object = line.substr(from + 2, line.size() - from - 3);
    if (object == "[kernel.kallsyms]")
      fault = fault || line.find("exc_page_fault") != std::string::npos;
    else
      driver = driver || IsDriverCode(object);
  }
  close();
  std::filesystem::remove(stacks);
  return split;
}

double Ms(double seconds) { return seconds * 1e3; }

void BM_ClientFrames(benchmark::State& state) {
  const Setup& s = TheSetup();
  if (!s.ok) return state.SkipWithError("the traced play failed");
  for (auto _ : state) {
    const std::string folder = s.work / "play";
    const long start = Play(folder, s.canProfile ? Profiled(folder + "/client") : "");
    const std::vector<double> after = ClientPresentTimes(folder);
    const double mean = start ? StretchMean(after, start) : 0;
    if (mean <= 0) return state.SkipWithError("the play failed");
    state.SetIterationTime(mean);
    if (!s.canProfile) continue;
    const Stretch stretch = ClientStretch(ReadMarks(folder + "/client.presents"), after, start);
    const SampleSplit split = stretch.ok ? SplitSamples(folder + "/client.perf", stretch) : SampleSplit{};
    if (!split.samples) return state.SkipWithError("the client's profile failed");
    const double process = stretch.Frame(&PresentMark::processCpu), main = stretch.Frame(&PresentMark::threadCpu);
    state.counters["cpu"] = process;
    std::printf(
        "client: %.3f ms of CPU a frame, its main thread %.3f ms (%.1f %% of it in the driver, %.1f %% in page "
        "faults there), its other threads %.3f ms; %.3f ms a frame\n",
        Ms(process), Ms(main), 100.0 * double(split.driver) / double(split.samples),
        100.0 * double(split.driverFaults) / double(split.samples), Ms(process - main), Ms(mean));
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

// The replay under the profile, with the heap settings that the client
// gives itself; the floor is its rendering threads (every thread but the
// main one: glretrace replays on one) and the driver's share of its main
// thread, page faults left out.
void BM_ReplayDriverWork(benchmark::State& state) {
  const Setup& s = TheSetup();
  if (!s.ok) return state.SkipWithError("the traced play failed");
  if (!s.canProfile) return state.SkipWithError("perf cannot profile here");
  const std::string heap = "env GLIBC_TUNABLES=glibc.malloc.trim_threshold=" + std::to_string(plat::kKeptHeapTop) +
                           ":glibc.malloc.mmap_threshold=" + std::to_string(plat::kLargestHeapBlock);
  for (auto _ : state) {
    const std::string out = s.work / "replay", log = out + ".txt";
    const Stretch stretch = Run(Glretrace("--benchmark", log, Profiled(out) + " " + heap))
                                ? ReplayStretch(ReadMarks(out + ".presents"), RenderedFrames(log))
                                : Stretch{};
    const SampleSplit split = stretch.ok ? SplitSamples(out + ".perf", stretch) : SampleSplit{};
    if (!split.samples) return state.SkipWithError("the profiled replay failed");
    const double process = stretch.Frame(&PresentMark::processCpu), main = stretch.Frame(&PresentMark::threadCpu);
    const double inDriver = main * double(split.driver - split.driverFaults) / double(split.samples);
    const double faults = main * double(split.driverFaults) / double(split.samples);
    state.SetIterationTime(stretch.Frame(&PresentMark::seconds));
    state.counters["cpu"] = process - main + inDriver;
    std::printf(
        "replay: %.3f ms of the driver's CPU a frame, its rendering threads %.3f ms and %.3f ms of its "
        "main thread's %.3f ms in the driver (%.3f ms of page faults there left out); %.3f ms a frame\n",
        Ms(process - main + inDriver), Ms(process - main), Ms(inDriver), Ms(main), Ms(faults),
        Ms(stretch.Frame(&PresentMark::seconds)));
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
  s.traceWorldStart = Play(folder, "apitrace trace --output=" + Quoted(s.trace));
  if (!s.traceWorldStart) return false;
  std::printf("the traced play: the world from frame %ld; under the tracer the client took %.3f ms a frame\n",
              s.traceWorldStart, StretchMean(ClientPresentTimes(folder), s.traceWorldStart) * 1e3);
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

// perf with call stacks, and the kernel's share of a thread in its samples
// (perf_event_paranoid at most 1, or root).
bool CanProfile() {
  int paranoid = 2;
  std::ifstream("/proc/sys/kernel/perf_event_paranoid") >> paranoid;
  const std::string probe = TheSetup().work / "probe.perf";
  if ((geteuid() == 0 || paranoid <= 1) &&
      Run("perf record -q -e cpu-clock --call-graph dwarf -o " + Quoted(probe) + " true > /dev/null 2>&1"))
    return true;
  std::fprintf(stderr,
               "replay_bench's CPU row needs perf (tools/setup.sh installs it) with kernel samples "
               "(perf_event_paranoid 1 or less)\n");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (!HasTools()) return EXIT_FAILURE;
  Setup& s = TheSetup();
  s.bin = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  s.script = ORLUNE_SOURCE_DIR "/tools/bench/world_play.sh";
  s.profiled = ORLUNE_SOURCE_DIR "/tools/bench/profiled.sh";
  s.trace = s.work / "world.trace";
  s.canProfile = CanProfile();
  s.ok = Record();
  if (s.ok) PrintCostliestCalls();
  for (auto* b : {benchmark::RegisterBenchmark("ClientFrames", BM_ClientFrames),
                  benchmark::RegisterBenchmark("ReplayFrames", BM_ReplayFrames),
                  benchmark::RegisterBenchmark("ReplayDriverWork", BM_ReplayDriverWork)})
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  const std::string frames =
      "client frame in the sample world, " + std::to_string(kLast - kFirst) + " frames of a scripted walk and fight";
  bench::AddRatio({frames + ", CPU of all its threads / the driver's CPU for the same frames of its GL trace "
                            "replayed (the rendering threads and the driver's share of the main thread)",
                   "ClientFrames", "ReplayDriverWork", false, 1.2, false, 0, "cpu"});
  bench::AddRatio({frames + " / the same frames of its GL trace replayed whole by glretrace, the trace's decoding "
                            "and the per-call profile included",
                   "ClientFrames", "ReplayFrames", false, 0});
  return bench::Main(argc, argv, 3);
}
