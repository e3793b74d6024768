#pragma once

// What the host records about an application of an M function: how many
// outputs it asks for and its flags.

#include <cstdint>

struct _M_function_application_info {
  std::uint32_t output_count;
  std::uint8_t flags;  // bit 4: the outputs end in the variable-count name; bit 5 goes with it
};

inline constexpr std::uint8_t mps_info_variable_outputs = 0x10;
inline constexpr std::uint8_t mps_info_variable_outputs_extra = 0x20;
