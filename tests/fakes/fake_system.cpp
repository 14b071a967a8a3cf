/*
 * Answers the program's questions about processor and system from values a test presets, counting
 * or recording most of them on the way. ScopedFakeSystem passes a new FakeSystem to
 * platform::installSystem and keeps what comes back, to install that again at its end.
 */
#include "fakes/fake_system.h"

namespace fakes {

std::uint16_t FakeProcessor::flagsAfterClearingHighBits()
{
    ++flagProbes;
    return flagsReadBack;
}

platform::Processor::Toggle FakeProcessor::toggleEflags(std::uint32_t mask)
{
    ++flagProbes;
    const std::uint32_t written = eflags ^ mask;
    // Fixed bits keep their old state. With eflags 0x202 and mask 0x200000, the second value is
    // 0x200202, or 0x202 where fixedEflags holds 0x200000.
    return {eflags, (written & ~fixedEflags) | (eflags & fixedEflags)};
}

std::uint32_t FakeProcessor::identify(std::uint32_t leaf)
{
    ++identifications;
    return leaf == 1 ? leaf1Eax : 0;
}

std::uint64_t FakeSystem::freeSpace()
{
    ++freeSpaceReads;
    return freeBytesQueue.isEmpty() ? freeBytes : freeBytesQueue.takeFirst();
}

unsigned FakeSystem::freeSystemResources()
{
    ++resourceReads;
    return resourcesQueue.isEmpty() ? resources : resourcesQueue.takeFirst();
}

void FakeSystem::reportRead(const QString& reading)
{
    reportReads.append(reading);
    if (onReportRead)
        onReportRead(reading);
}

QString FakeSystem::windowsDirectory()
{
    reportRead(QStringLiteral("windowsDirectory"));
    return windowsDir;
}

QString FakeSystem::systemDirectory()
{
    reportRead(QStringLiteral("systemDirectory"));
    return systemDir;
}

ScopedFakeSystem::ScopedFakeSystem()
{
    auto fake = std::make_unique<FakeSystem>();
    // Taken before the move, which leaves `fake` empty.
    m_fake = fake.get();
    m_previous = platform::installSystem(std::move(fake));
}

ScopedFakeSystem::~ScopedFakeSystem()
{
    platform::installSystem(std::move(m_previous));
}

} // namespace fakes
