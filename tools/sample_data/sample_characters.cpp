#include "tools/data_writers/figure_builder.h"
#include "tools/data_writers/sample_items.h"
#include "tools/data_writers/sample_scripts.h"
#include "tools/sample_data/sample_data.h"
#include "tools/script_cipher/script_cipher.h"

namespace sample_data {

bool WriteCharacters(const std::string& dataRoot) {
  for (const data_writers::FigureFile& file : data_writers::SampleCharacterFiles())
    if (!Save(dataRoot + "/" + file.path, file.bytes)) return false;
  const std::pair<const char*, std::string> tables[] = {{"magicitem.txt", data_writers::MagicNameTable()},
                                                        {"rareitem.txt", data_writers::RareNameTable()},
                                                        {"skillname.txt", data_writers::SkillNameTable()}};
  for (const auto& [name, text] : tables)
    if (!Save(dataRoot + "/" + name, data_writers::Bytes(text.begin(), text.end()))) return false;
  return true;
}

bool WriteCharacterScripts(const std::string& dataRoot) {
  const std::pair<const char*, std::string> scripts[] = {{"global.csc", data_writers::SampleGlobalScript()},
                                                         {"NPC/field/local.csc", data_writers::SampleLocalScript()},
                                                         {"skill.csc", data_writers::SampleSkillScript()}};
  for (const auto& [name, text] : scripts)
    if (!Save(dataRoot + "/" + name, script_cipher::Encipher(text))) return false;
  for (const data_writers::FigureFile& file : data_writers::SampleScriptFiles())
    if (!Save(dataRoot + "/" + file.path, file.bytes)) return false;
  return true;
}

}  // namespace sample_data
