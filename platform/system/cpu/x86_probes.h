// The x86 flags register and identification instruction. Each probe is one assembly block that
// writes the flags back as found before it ends: a set alignment-check bit must never outlive it.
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
