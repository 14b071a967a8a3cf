// The x86 flags register and identification instruction, one inline-assembly block per probe.
// Each block saves the flags first and writes them back before it ends, so no changed flag
// (the alignment-check bit above all) is ever live outside the block.
#pragma once

#include "platform/system/system.h"

#include <cstdint>

namespace platform::x86 {

// Writes FLAGS AND 0x0FFF, returns FLAGS as read back.
std::uint16_t flagsAfterClearingHighBits();

// Writes EFLAGS XOR mask, returns EFLAGS as found and as read back.
Processor::Toggle toggleEflags(std::uint32_t mask);

// EAX of the identification instruction for `leaf` (sub-leaf 0); it changes no flag.
inline std::uint32_t identify(std::uint32_t leaf)
{
    std::uint32_t eax = leaf;
    std::uint32_t ecx = 0;
    asm volatile("cpuid" : "+a"(eax), "+c"(ecx) : : "ebx", "edx");
    return eax;
}

} // namespace platform::x86
