/*
 * Fills fixed-size effect records in place and strings them together into a file. Counts are taken
 * from the vectors at write time, so they match the records that follow.
 */
#include "tools/data_writers/emx_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace data_writers {

template <std::size_t N>
void EmxRecordWriter<N>::PutF32(std::size_t offset, float value) {
  // Keeps the float's exact bits, so 1.0f is stored as 0x3F800000.
  PutU32(offset, std::bit_cast<std::uint32_t>(value));
}

template <std::size_t N>
void EmxRecordWriter<N>::PutName(std::size_t offset, std::size_t size, const std::string& name) {
  // The whole field is cleared first, so a shorter name leaves no tail of a longer one set before.
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), size, 0);
  std::memcpy(bytes.data() + offset, name.data(), std::min(name.size(), size));
}

// The member bodies live here, so each record size in use must be instantiated here too, or it
// fails to link.
template class EmxRecordWriter<kEmxHeaderSize>;
template class EmxRecordWriter<kEmxLayerSize>;
template class EmxRecordWriter<kEmxElementSize>;

Emx NewEmx(const std::string& name) {
  Emx emx;
  emx.header.SetVersion(kEmxVersion);
  emx.header.SetName(name);
  return emx;
}

Bytes WriteEmx(const Emx& emx) {
  ByteWriter out;
  out.Raw(emx.header.bytes);
  out.U32(static_cast<std::uint32_t>(emx.layers.size()));
  for (const EmxLayer& layer : emx.layers) {
    out.Raw(layer.record.bytes);
    out.U32(static_cast<std::uint32_t>(layer.elements.size()));
    for (const EmxElementBytes& element : layer.elements) out.Raw(element.bytes);
  }
  return out.Take();
}

}  // namespace data_writers
