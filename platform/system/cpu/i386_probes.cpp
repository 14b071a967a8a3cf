// The flag probes in 32-bit mode.
#include "platform/system/cpu/x86_probes.h"

namespace platform::x86 {

std::uint16_t flagsAfterClearingHighBits()
{
    std::uint16_t readBack = 0;
    asm volatile("pushfl\n\t" // the flags as found, written back last
                 "pushfw\n\t"
                 "andw $0x0FFF, (%%esp)\n\t"
                 "popfw\n\t"
                 "pushfw\n\t"
                 "popw %0\n\t"
                 "popfl"
                 : "=r"(readBack)
                 :
                 : "cc", "memory");
    return readBack;
}

Processor::Toggle toggleEflags(std::uint32_t mask)
{
    std::uint32_t before = 0;
    std::uint32_t after = 0;
    asm volatile("pushfl\n\t" // the flags as found, written back last
                 "pushfl\n\t"
                 "popl %0\n\t"
                 "movl %0, %1\n\t"
                 "xorl %2, %1\n\t"
                 "pushl %1\n\t"
                 "popfl\n\t"
                 "pushfl\n\t"
                 "popl %1\n\t"
                 "popfl"
                 : "=&r"(before), "=&r"(after)
                 : "r"(mask)
                 : "cc", "memory");
    return {before, after};
}

} // namespace platform::x86
