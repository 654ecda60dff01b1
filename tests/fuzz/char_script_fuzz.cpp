// The character script reader on any text, read as the sample map's
// "local.csc" beside the sample figures, with the flares of "sfx/sub" and an
// effect template for the lines to name. What a script leaves, accepted or
// refused, is dropped as leaving the world drops it.

#include <filesystem>

#include "client/character/char_ctrl.h"
#include "client/character/script_char.h"
#include "client/core/sound_ctrl.h"
#include "client/core/tex_list.h"
#include "client/core/util.h"
#include "client/core/win_gl.h"
#include "client/world/effect_ctrl.h"
#include "tests/fuzz/fake_gl_upload.h"  // the one file of this target with it
#include "tests/fuzz/fuzz_files.h"
#include "tools/data_writers/bmx_writer.h"
#include "tools/data_writers/char_script_writer.h"
#include "tools/data_writers/emx_writer.h"
#include "tools/data_writers/figure_builder.h"
#include "tools/data_writers/sample_scripts.h"

namespace dw = data_writers;

namespace {

const char kFolder[] = "NPC/field";

fuzz::Bytes Text(const std::string& text) { return fuzz::Bytes(text.begin(), text.end()); }

// Every keyword, a block with fewer lines than animations and one naming
// what is not there.
std::string EveryKeyword() {
  dw::ScriptText script;
  script.Line("sound_orient", {"1", "0", "-1", "0", "1", "0", "-10", "0", "10", "0.5", "1", "300", "1800"});
  script.Line("sound_fx", {"bite", "nothing.ssx", "1", "1"});
  script.Line("anim_begin", {"beast.cax"});
  script.AnimInfo({"AT_STAND", 4, "bite", "glow.emx", 100, 50, 2, 80, {1, 2, 3, 300}, 1e10f});
  script.Line("anim_end");
  script.Line("anim_end");
  script.Line("mesh", {"wolf.cmx", "IT_NPC", "beast.cax", "CT_NPC"});
  script.Line("item_begin", {"70", "wolf.cmx", "257", "x"});
  script.Line("item_name", {"늑대_왕"});
  script.Line("item_env", {"1", "2", "3", "4"});
  script.Line("item_attach", {"5"});
  script.Line("item_shadowoff", {"any"});
  script.Line("item_fx_flare", {"Head", "0", "0", "10", "20", "flare_red.bmx", "3"});
  script.Line("item_fx_emx", {"Tail", "0", "0", "10", "glow.emx"});
  script.Line("item_end");
  script.Line("item_begin", {"71", "wolf.cmx", "1", "1"});
  return script.Text();
}

void Write(const std::string& name, const fuzz::Bytes& bytes) {
  std::filesystem::create_directories(std::filesystem::path(fuzz::Files().Path(name)).parent_path());
  fuzz::Files().Write(name, bytes.data(), bytes.size());
}

// The figures of the map's folder, a flare, one effect template; once.
void Prepare() {
  static const bool prepared = [] {
    gFeatureFlags &= ~FEATURE_SOUND;  // no device here: sound lines are skipped as in a silent client
    for (const dw::FigureFile& file : dw::SampleCharacterFiles())
      if (file.path.starts_with(kFolder)) Write(file.path, file.bytes);
    Write("sfx/sub/flare_red.bmx", dw::SolidBmx(4, 4, 4, 255, 110, 60));
    Write("Sfx/emx/glow.emx", dw::WriteEmx(dw::NewEmx("glow.emx")));
    gSfxEffectCtrl::GetInstance().Init();
    gScriptChar::LoadSubTextures();
    return true;
  }();
  (void)prepared;
}

}  // namespace

void fuzz::WriteSeeds(const std::string& dir) {
  WriteSeed(dir, "sample_local.txt", Text(dw::SampleLocalScript()));
  WriteSeed(dir, "every_keyword.txt", Text(EveryKeyword()));
  WriteSeed(dir, "bad_count.txt", Text("// x\nanim_begin a b\n"));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Prepare();
  fuzz::Files().Write(std::string(kFolder) + "/local.txt", data, size);
  const std::size_t depth = gUtil::FolderDepth();
  fuzz::RefusedFatally([] { gScriptChar::LoadLocal(kFolder); });
  while (gUtil::FolderDepth() > depth) gUtil::PopFolder();
  gCharCtrl::GetInstance().ClearLocal();
  gSoundCtrl::GetInstance().ReleaseLocal();
  gTexList::GetInstance().RemoveUnkept();
  return 0;
}
