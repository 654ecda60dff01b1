#pragma once
// Amounts of money typed into the dialog's number field (digits only): read
// as a decimal number without wrapping.

#include <cstdint>
#include <string>

namespace gUIAmount {

// The leading digits as a decimal number, saturated at 4,294,967,295; 0 when
// the text does not start with a digit.
std::uint32_t Read(const std::string& text);
// Read, but at most `limit`.
std::uint32_t Clamped(const std::string& text, std::uint32_t limit);

}  // namespace gUIAmount
