// The flag probes in 64-bit mode.
#include "platform/system/cpu/x86_probes.h"

namespace platform::x86 {

// Each block pushes onto the stack, where the compiler may keep values below the stack pointer
// (the 128-byte red zone), so it steps over that zone first; lea leaves the flags untouched.

std::uint16_t flagsAfterClearingHighBits()
{
    std::uint16_t readBack = 0;
    asm volatile("lea -128(%%rsp), %%rsp\n\t"
                 "pushfq\n\t" // the flags as found, written back last
                 "pushfw\n\t"
                 "andw $0x0FFF, (%%rsp)\n\t"
                 "popfw\n\t"
                 "pushfw\n\t"
                 "popw %0\n\t"
                 "popfq\n\t"
                 "lea 128(%%rsp), %%rsp"
                 : "=r"(readBack)
                 :
                 : "cc", "memory");
    return readBack;
}

Processor::Toggle toggleEflags(std::uint32_t mask)
{
    std::uint64_t before = 0;
    std::uint64_t after = 0;
    const std::uint64_t wideMask = mask;
    asm volatile("lea -128(%%rsp), %%rsp\n\t"
                 "pushfq\n\t" // the flags as found, written back last
                 "pushfq\n\t"
                 "popq %0\n\t"
                 "movq %0, %1\n\t"
                 "xorq %2, %1\n\t"
                 "pushq %1\n\t"
                 "popfq\n\t"
                 "pushfq\n\t"
                 "popq %1\n\t"
                 "popfq\n\t"
                 "lea 128(%%rsp), %%rsp"
                 : "=&r"(before), "=&r"(after)
                 : "r"(wideMask)
                 : "cc", "memory");
    return {static_cast<std::uint32_t>(before), static_cast<std::uint32_t>(after)};
}

} // namespace platform::x86
