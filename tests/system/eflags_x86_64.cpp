#include "eflags.h"

namespace probe_check {

std::uint32_t readEflags()
{
    std::uint64_t flags = 0;
    // Steps over the red zone below the stack pointer, as the push would overwrite it.
    asm volatile("lea -128(%%rsp), %%rsp\n\t"
                 "pushfq\n\t"
                 "popq %0\n\t"
                 "lea 128(%%rsp), %%rsp"
                 : "=r"(flags)
                 :
                 : "memory");
    return static_cast<std::uint32_t>(flags);
}

} // namespace probe_check
