// A processor without the x86 flags register: it is named by the kernel's machine name and has
// nothing to probe.
#include "platform/system/cpu/machine_name.h"
#include "platform/system/cpu/native_processor.h"

namespace platform {

namespace {

class GenericProcessor final : public Processor {
public:
    bool hasFlagsRegister() const override { return false; }
    QString machineName() const override { return kernelMachineName(); }
    std::uint16_t flagsAfterClearingHighBits() override { return 0; }
    Toggle toggleEflags(std::uint32_t) override { return {}; }
    std::uint32_t identify(std::uint32_t) override { return 0; }
};

} // namespace

std::unique_ptr<Processor> makeNativeProcessor()
{
    return std::make_unique<GenericProcessor>();
}

} // namespace platform
