/*
 * Gives the shared scratch array its storage, 16,320 floats zeroed at load.
 */
#include "client/core/scratch_vertex_buffer.h"

float gScratchVertexBuffer[kScratchVertexCount * kScratchVertexFloats] = {};
