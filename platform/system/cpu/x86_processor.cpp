// The real x86 processor: its flags register and identification instruction. Signals are held
// off while a probe has the flags changed.
#include "platform/system/cpu/machine_name.h"
#include "platform/system/cpu/native_processor.h"
#include "platform/system/cpu/signals_held.h"
#include "platform/system/cpu/x86_probes.h"

namespace platform {

namespace {

class X86Processor final : public Processor {
public:
    bool hasFlagsRegister() const override { return true; }
    QString machineName() const override { return kernelMachineName(); }
    std::uint16_t flagsAfterClearingHighBits() override
    {
        const SignalsHeld held;
        return x86::flagsAfterClearingHighBits();
    }

    Toggle toggleEflags(std::uint32_t mask) override
    {
        const SignalsHeld held;
        return x86::toggleEflags(mask);
    }

    std::uint32_t identify(std::uint32_t leaf) override { return x86::identify(leaf); }
};

} // namespace

std::unique_ptr<Processor> makeNativeProcessor()
{
    return std::make_unique<X86Processor>();
}

} // namespace platform
