// The operating system as the program sees it: one interface for every reading, and the one
// installed instance that the program reads through. Tests install a fake.
#pragma once

#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>

namespace platform {

// The processor's flags register and identification instruction. Every probe leaves the
// flags as it found them before it returns.
class Processor {
public:
    virtual ~Processor() = default;

    // False where the processor has no x86 flags register; machineName() names it then.
    virtual bool hasFlagsRegister() const = 0;
    virtual QString machineName() const = 0;

    // Writes FLAGS AND 0x0FFF (bits 12 to 15 cleared), reads FLAGS back, restores the
    // original and returns the value read back.
    virtual std::uint16_t flagsAfterClearingHighBits() = 0;

    struct Toggle {
        std::uint32_t before = 0; // EFLAGS as found
        std::uint32_t after = 0;  // EFLAGS read back after writing before XOR mask
    };
    // Writes EFLAGS XOR mask, reads EFLAGS back, restores the original.
    virtual Toggle toggleEflags(std::uint32_t mask) = 0;

    // EAX of the identification instruction for the given leaf.
    virtual std::uint32_t identify(std::uint32_t leaf) = 0;
};

// Every reading gives a defined value (0, an empty text) when it fails; none throws.
class System {
public:
    virtual ~System() = default;

    // Free memory in bytes, within the process's memory limit where it has one.
    virtual std::uint64_t freeSpace() = 0;
    // Lowest free share, in percent (0 to 100), of the pools the desktop runs out of.
    virtual unsigned freeSystemResources() = 0;
    // Windows-mode flags, of the kWinFlag bits below; kWinFlagCpu286 marks an 80286.
    virtual std::uint32_t winFlags() = 0;
    // Width and height of a full-screen window's client area.
    virtual QSize fullScreenClientArea() = 0;
    // The primary screen's size in device pixels.
    virtual QSize screenSize() = 0;
    // Palette entries of the display; 0 on a display without a palette.
    virtual int paletteSize() = 0;
    // The user's home directory.
    virtual QString windowsDirectory() = 0;
    // The directory that holds the loaded C library.
    virtual QString systemDirectory() = 0;

    virtual Processor& processor() = 0;
};

// Bits of the Windows-mode flags.
inline constexpr std::uint32_t kWinFlagProtectedMode = 0x0001;
inline constexpr std::uint32_t kWinFlagCpu286 = 0x0002; // marks an 80286
inline constexpr std::uint32_t kWinFlagCpu486 = 0x0008;
inline constexpr std::uint32_t kWinFlagEnhancedMode = 0x0020;

// Makes `system` the one the program reads from; returns the one it replaces.
std::unique_ptr<System> installSystem(std::unique_ptr<System> system);
// The installed system. Installs the machine's own on first use when none is installed.
System& system();
// The machine's own system, made by the operating system's folder.
std::unique_ptr<System> makeNativeSystem();

} // namespace platform
