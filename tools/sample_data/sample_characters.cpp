/*
 * Saves the character files under the relative paths that come with their bytes, then three text
 * tables directly in the data root. The first failed save ends the work with false, so later files
 * are not tried.
 */
#include "tools/data_writers/figure_builder.h"
#include "tools/data_writers/sample_items.h"
#include "tools/sample_data/sample_data.h"

namespace sample_data {

bool WriteCharacters(const std::string& dataRoot) {
  for (const data_writers::FigureFile& file : data_writers::SampleCharacterFiles())
    if (!Save(dataRoot + "/" + file.path, file.bytes)) return false;
  const std::pair<const char*, std::string> tables[] = {{"magicitem.txt", data_writers::MagicNameTable()},
                                                        {"rareitem.txt", data_writers::RareNameTable()},
                                                        {"skillname.txt", data_writers::SkillNameTable()}};
  // The text is copied byte for byte into Bytes, so no terminating zero is written.
  for (const auto& [name, text] : tables)
    if (!Save(dataRoot + "/" + name, data_writers::Bytes(text.begin(), text.end()))) return false;
  return true;
}

}  // namespace sample_data
