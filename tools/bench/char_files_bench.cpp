// The character files and poses against their floors: reading every sample
// mesh and animation through the character reader (parsing, world poses of
// every key, bone binding) beside reading the same files' bytes; and one
// blended pose of 64 bones beside 64 plain quaternion slerps.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "client/character/char_anim_set.h"
#include "client/character/char_archive.h"
#include "client/character/char_mesh.h"
#include "client/core/frame_time.h"
#include "client/core/quaternion.h"
#include "client/core/util.h"
#include "tests/support/temp_dir.h"
#include "tools/bench/bench_ratio.h"
#include "tools/data_writers/figure_builder.h"

namespace {

namespace dw = data_writers;

constexpr int kBones = 64;
constexpr int kKeys = 8;

// The sample data's ".cax" files, each followed by the meshes of its folder.
struct Files {
  testing_support::TempDir dir;
  std::vector<std::string> anims, meshes;
  // Total size of the animation and mesh files together, the amount both file benchmarks go
  // through in one iteration.
  std::size_t bytes = 0;

  Files() {
    testing_support::UseDataRootIn(dir);
    for (const dw::FigureFile& file : dw::SampleCharacterFiles()) {
      const bool anim = file.path.ends_with(".cax");
      // Other sample files are neither written nor counted, so the byte total matches what is
      // read.
      if (!anim && !file.path.ends_with(".cmx")) continue;
      (anim ? anims : meshes)
          .push_back(dir.Write("Data/" + file.path, std::string(file.bytes.begin(), file.bytes.end())));
      bytes += file.bytes.size();
    }
  }
};

Files& Data() {
  // Built on the first call and kept until the process exits, so the temporary files outlast the
  // benchmarks that open them by path.
  static Files files;
  return files;
}

void BM_LoadCharacterFiles(benchmark::State& state) {
  const Files& files = Data();
  const std::vector<std::int32_t> types(1024, 1);
  const std::vector<float> speeds(1024, 8.0f);
  for (auto _ : state) {
    // A new archive per iteration keeps anything loaded in an earlier round from being reused.
    gCharArchive archive;
    std::vector<std::string> textures;
    for (const std::string& anim : files.anims) archive.LoadAnim(anim, types.data(), speeds.data(), types.size());
    for (const std::string& mesh : files.meshes) archive.LoadMesh(mesh, textures);
    // back() needs at least one loaded mesh.
    benchmark::DoNotOptimize(archive.meshes.back()->vertexCount);
    // Freeing happens inside the timed loop and counts toward the load time, as delete[] does in
    // the floor. Without it, memory would grow with the iterations.
    for (gCharMesh* mesh : archive.meshes) delete mesh;
    for (gCharAnimSet* set : archive.animSets) delete set;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * files.bytes));
}

void BM_ReadCharacterFiles(benchmark::State& state) {
  const Files& files = Data();
  for (auto _ : state) {
    for (const std::vector<std::string>* list : {&files.anims, &files.meshes}) {
      for (const std::string& path : *list) {
        // Starts as null for each file, so delete[] does nothing if no buffer was handed over.
        unsigned char* bytes = nullptr;
        std::size_t length = 0;
        gUtil::ReadFile(path, &bytes, &length);
        benchmark::DoNotOptimize(bytes);
        delete[] bytes;
      }
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * files.bytes));
}

// A chain of 64 bones, each key turned a little about every axis.
gCharAnimSet& Chain() {
  // The lambda runs once, and both pose benchmarks share the resulting set, which stays allocated
  // until the process ends.
  static gCharAnimSet* set = [] {
    auto* chain = new gCharAnimSet;
    gCharAnimSet& s = *chain;
    s.keyCount = kKeys;
    s.boneCount = kBones;
    s.bones.resize(kBones);
    for (int b = 0; b < kBones; ++b) {
      // Bone 0 gets parent -1 and is the root; bone 63 hangs from bone 62, so a parent comes
      // before its child.
      s.bones[b].parent = b - 1;
      s.bones[b].keys.resize(kKeys);
      for (int k = 0; k < kKeys; ++k) {
        gCharKey& key = s.bones[b].keys[k];
        key.localOffset.Set(0, 0, 5);
        // Bone 2 at key 4, for example, gets 0.20, 0.04 and 0.18. The second value changes with
        // the bone alone.
        key.localRotation[0] = 0.05f * k, key.localRotation[1] = 0.02f * b, key.localRotation[2] = 0.03f * (k + b);
      }
    }
    // Must follow the loops, since it works from the local keys; BM_PlainSlerp64 reads the world
    // rotations.
    s.ComputeWorldPoses();
    return chain;
  }();
  return *set;
}

void BM_BlendedPose64(benchmark::State& state) {
  gCharAnimSet& set = Chain();
  // No frame loop runs here to set this global, so it is fixed at 16 ms.
  frameSeconds = 0.016f;
  float time = 0;
  for (auto _ : state) {
    set.BuildBlendedPose(time);
    benchmark::DoNotOptimize(set.GetFrame(time, kBones - 1).worldPos.x);
    // Keeps the time in 0 to 8 while moving between keys: after 7.77 comes 8.14, which wraps to
    // 0.14.
    time = std::fmod(time + 0.37f, static_cast<float>(kKeys));
  }
}

void BM_PlainSlerp64(benchmark::State& state) {
  gCharAnimSet& set = Chain();
  std::vector<gQuaternion> from(kBones), to(kBones), out(kBones);
  // The matrices are converted before timing starts, leaving 64 slerps between keys 0 and 1 as the
  // measured work.
  for (int b = 0; b < kBones; ++b) {
    from[b].FromMatrix(set.bones[b].keys[0].worldRot);
    to[b].FromMatrix(set.bones[b].keys[1].worldRot);
  }
  float f = 0;
  for (auto _ : state) {
    for (int b = 0; b < kBones; ++b) from[b].Slerp(out[b], to[b], f);
    benchmark::DoNotOptimize(out.data());
    // The fraction stays below 1: 0, 0.37, 0.74, then 1.11 wraps to 0.11.
    f = std::fmod(f + 0.37f, 1.0f);
  }
}

BENCHMARK(BM_LoadCharacterFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCharacterFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendedPose64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSlerp64)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Data();
  // The two names must match the registered benchmarks, or the row prints "not measured". False
  // makes it a cost ratio, project time over floor time, and 0 sets no goal.
  bench::AddRatio({std::to_string(Data().anims.size()) + " animation and " + std::to_string(Data().meshes.size()) +
                       " mesh files loaded / their bytes read",
                   "BM_LoadCharacterFiles", "BM_ReadCharacterFiles", false, 0});
  bench::AddRatio({"blended pose of " + std::to_string(kBones) + " bones / plain slerps", "BM_BlendedPose64",
                   "BM_PlainSlerp64", false, 0});
  return bench::Main(argc, argv);
}
