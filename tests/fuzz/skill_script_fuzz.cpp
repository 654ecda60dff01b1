// The skill script reader on any text, over the sample players' animation
// sets, with the sample skill icons and the effect templates they name. The
// table is emptied after every input.

#include <filesystem>

#include "client/character/char_ctrl.h"
#include "client/character/script_char.h"
#include "client/core/util.h"
#include "client/world/effect_ctrl.h"
#include "tests/fuzz/fake_gl_upload.h"  // the one file of this target with it
#include "tests/fuzz/fuzz_files.h"
#include "tools/data_writers/button_writer.h"
#include "tools/data_writers/char_script_writer.h"
#include "tools/data_writers/emx_writer.h"
#include "tools/data_writers/figure_builder.h"
#include "tools/data_writers/sample_scripts.h"

namespace dw = data_writers;

namespace {

fuzz::Bytes Text(const std::string& text) { return fuzz::Bytes(text.begin(), text.end()); }

void Write(const std::string& name, const fuzz::Bytes& bytes) {
  std::filesystem::create_directories(std::filesystem::path(fuzz::Files().Path(name)).parent_path());
  fuzz::Files().Write(name, bytes.data(), bytes.size());
}

// The players' animations through a global script, the icons and the
// effects; once.
void Prepare() {
  static const bool prepared = [] {
    Write("Hero/human.cax", dw::WriteCax(dw::HumanCax(dw::HumanAnims())));
    dw::ScriptText global;
    global.Line("anim_begin", {"human.cax"});
    for (const dw::FigureAnim& anim : dw::HumanAnims()) {
      dw::AnimInfoLine line;
      line.type = anim.name;
      line.speed = anim.speed;
      global.AnimInfo(line);
    }
    global.Line("anim_end");
    Write("global.txt", Text(global.Text()));
    gScriptChar::ParseCharScript("", "Hero", 1);
    for (const dw::SampleSkill& skill : dw::SampleSkills()) {
      dw::Button icon;  // without a caption, which would bring the font library in
      icon.rect = {0, 0, 22, 22};
      icon.texture = "icon.bmx";
      const dw::UiFiles files = dw::WriteButton(icon);
      Write("ui/skill/" + skill.line.icon, files.blk);
      Write("ui/skill/icon.bmx", files.bmx);
    }
    for (const char* name : {"flash.emx", "fireball.emx", "ring.emx", "spawn.emx", "bolt.emx"})
      Write(std::string("Sfx/emx/") + name, dw::WriteEmx(dw::NewEmx(name)));
    gSfxEffectCtrl::GetInstance().Init();
    return true;
  }();
  (void)prepared;
}

}  // namespace

void fuzz::WriteSeeds(const std::string& dir) {
  WriteSeed(dir, "sample_skills.txt", Text(dw::SampleSkillScript()));
  WriteSeed(dir, "edges.txt",
            Text("// x\nskill 1 skill_slash.blk \"\" \"\" AT_NOTUSE AT_NOTUSE AT_NOTUSE AT_NOTUSE \"\" 0 0 0 0\n"
                 "skill 1 skill_slash.blk a b AT_STAND AT_WALK AT_RUN AT_SPAWN SK_SLASH 1e40 -1 x 2\n"
                 "skills 2\nskill 3 none.blk\n"));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Prepare();
  fuzz::Files().Write("skill.txt", data, size);
  const std::size_t depth = gUtil::FolderDepth();
  fuzz::RefusedFatally([] { gScriptChar::ParseSkillScript(); });
  while (gUtil::FolderDepth() > depth) gUtil::PopFolder();
  gCharCtrl::GetInstance().m_skills.clear();
  return 0;
}
