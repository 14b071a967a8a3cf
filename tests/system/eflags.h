// EFLAGS as the test reads it itself, apart from the probe under test.
#pragma once

#include <cstdint>

namespace probe_check {

std::uint32_t readEflags();

} // namespace probe_check
