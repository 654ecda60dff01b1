#pragma once
// Writes the sample data set into a Data folder: what the client needs to
// start and show its screens. Made entirely by the data writers.
//
// Each area of the data set has its own file (sample_<area>.cpp) with one
// writer declared here and listed in WriteSampleData.

#include <string>

#include "tools/data_writers/byte_writer.h"

namespace sample_data {

// Returns false when a file could not be written.
bool WriteSampleData(const std::string& dataRoot);

// The three mouse cursors of ui/mouse.
bool WriteCursors(const std::string& dataRoot);
// The character meshes, animations and their textures in "Hero" and the
// map's "NPC/field", and the item name tables in the data root.
bool WriteCharacters(const std::string& dataRoot);

// Writes one file of the set, making its folders; false on failure.
bool Save(const std::string& path, const data_writers::Bytes& bytes);

}  // namespace sample_data
