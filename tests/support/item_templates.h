#pragma once
// Item templates for tests that turn wire items into records: the three name
// tables of the sample set in the data root, and a template for every sample
// item (and for any further index a test names).

#include <initializer_list>

#include "tests/support/temp_dir.h"

namespace testing_support {

// Writes the name tables under `dir`/Data (the data root of UseDataRootIn)
// and registers the sample item templates plus one plain template for each
// of `extraIndices`.
void UseSampleItemTemplates(const TempDir& dir, std::initializer_list<int> extraIndices = {});

// Registers a template of `width` x `height` cells whose mesh (of IT_ kind
// `meshKind`) has an interface model of one triangle, as the windows draw.
void AddModelTemplate(int index, int width, int height, int meshKind);

// Registers a template whose mesh's animation group holds one set of each
// AT_ type of `animTypes` and no other, as a server may pick for an NPC.
void AddPoseTemplate(int index, std::initializer_list<int> animTypes);

}  // namespace testing_support
