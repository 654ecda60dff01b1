#pragma once
// Writes the sample data set into a Data folder: what the client needs to
// start and show its screens. Made entirely by the data writers.

#include <string>

namespace sample_data {

// Returns false when a file could not be written.
bool WriteSampleData(const std::string& dataRoot);

// The three mouse cursors of ui/mouse.
bool WriteCursors(const std::string& dataRoot);

}  // namespace sample_data
