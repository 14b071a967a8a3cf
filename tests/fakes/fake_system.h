// A system and a processor whose readings a test sets, so window tests are deterministic.
#pragma once

#include "platform/system/system.h"

#include <QList>
#include <QStringList>

#include <functional>

#include <memory>

namespace fakes {

class FakeProcessor : public platform::Processor {
public:
    bool flagsRegister = true;
    QString machine = QStringLiteral("x86_64");
    // FLAGS as read back after bits 12 to 15 were written as zeros.
    std::uint16_t flagsReadBack = 0x0002;
    // EFLAGS as found; bits in `fixedEflags` do not change when written.
    std::uint32_t eflags = 0x00000202;
    std::uint32_t fixedEflags = 0;
    // EAX of leaf 1: family in bits 8 to 11.
    std::uint32_t leaf1Eax = 0x00000600;

    int flagProbes = 0;
    int identifications = 0;

    bool hasFlagsRegister() const override { return flagsRegister; }
    QString machineName() const override { return machine; }
    std::uint16_t flagsAfterClearingHighBits() override;
    Toggle toggleEflags(std::uint32_t mask) override;
    std::uint32_t identify(std::uint32_t leaf) override;
};

class FakeSystem : public platform::System {
public:
    // Readings come from the front of a queue while it has values, else from the plain value.
    std::uint64_t freeBytes = 8 * 1024 * 1024;
    QList<std::uint64_t> freeBytesQueue;
    unsigned resources = 80;
    QList<unsigned> resourcesQueue;
    std::uint32_t flags = 0x0029;
    QString windowsDir = QStringLiteral("/home/anna");
    QString systemDir = QStringLiteral("/usr/lib/x86_64-linux-gnu");
    FakeProcessor cpu;

    int freeSpaceReads = 0;
    int resourceReads = 0;
    // The readings of the system-information report, by name, in the order they were taken.
    QStringList reportReads;
    // Called with each of those names as the reading is taken; a test may throw from it.
    std::function<void(const QString& reading)> onReportRead;

    std::uint64_t freeSpace() override;
    unsigned freeSystemResources() override;
    std::uint32_t winFlags() override { return flags; }
    QString windowsDirectory() override;
    QString systemDirectory() override;
    platform::Processor& processor() override { return cpu; }

    // Records a reading of the report, and tells onReportRead.
    void reportRead(const QString& reading);
};

// Installs a fresh FakeSystem for the life of the object and puts the previous one back after.
class ScopedFakeSystem {
public:
    ScopedFakeSystem();
    ~ScopedFakeSystem();
    ScopedFakeSystem(const ScopedFakeSystem&) = delete;
    ScopedFakeSystem& operator=(const ScopedFakeSystem&) = delete;

    FakeSystem& operator*() { return *m_fake; }
    FakeSystem* operator->() { return m_fake; }

private:
    FakeSystem* m_fake;
    std::unique_ptr<platform::System> m_previous;
};

} // namespace fakes
