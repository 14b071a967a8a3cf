/*
 * Answers the readings it defines with fixed zero or empty values and asks nothing of the machine.
 * The system object holds its processor by value, so a reference from processor() is good only
 * while that system lives.
 */
#include "platform/system/stub/stub_system.h"

namespace platform {

namespace {

class StubProcessor final : public Processor {
public:
    bool hasFlagsRegister() const override { return false; }
    QString machineName() const override { return {}; }
    std::uint16_t flagsAfterClearingHighBits() override { return 0; }
    // Both halves are 0, so no bit looks changed, whatever the mask.
    Toggle toggleEflags(std::uint32_t) override { return {}; }
    std::uint32_t identify(std::uint32_t) override { return 0; }
};

class StubSystem final : public System {
public:
    std::uint64_t freeSpace() override { return 0; }
    unsigned freeSystemResources() override { return 0; }
    std::uint32_t winFlags() override { return 0; }
    QString windowsDirectory() override { return {}; }
    QString systemDirectory() override { return {}; }
    Processor& processor() override { return m_processor; }

private:
    StubProcessor m_processor;
};

} // namespace

std::unique_ptr<System> makeStubSystem()
{
    return std::make_unique<StubSystem>();
}

} // namespace platform
