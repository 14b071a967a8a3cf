/*
 * Copies the flags register through the stack; the i386 ABI has no red zone.
 */
#include "eflags.h"

namespace probe_check {

std::uint32_t readEflags()
{
    std::uint32_t flags = 0;
    asm volatile("pushfl\n\t"
                 "popl %0"
                 : "=r"(flags)
                 :
                 : "memory");
    return flags;
}

} // namespace probe_check
