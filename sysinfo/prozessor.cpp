// Naming the processor for the system-information report: the windows-mode flags first, then
// the flags register and the identification instruction.
#include "app/tform1.h"
#include "platform/runtime/shortstring.h"
#include "platform/system/system.h"

namespace {

constexpr std::uint16_t kFlagsHighBits = 0xF000;      // bits 12 to 15 of FLAGS
constexpr std::uint32_t kAlignmentCheck = 0x00040000; // bit 18 of EFLAGS
constexpr std::uint32_t kIdentification = 0x00200000; // bit 21 of EFLAGS
constexpr std::uint32_t kFamilyField = 0x0F00;        // EAX bits 8 to 11 of leaf 1
constexpr int kFamilyShift = 8;
constexpr std::uint32_t kLeafVersion = 1;

QString nameOfCode(std::int8_t code)
{
    switch (code) {
    case 0: return QStringLiteral("8086");
    case 2: return QStringLiteral("80386");
    case 3: return QStringLiteral("80486");
    case 4: return QStringLiteral("Pentium");
    default: return QStringLiteral("P%1").arg(int{code});
    }
}

} // namespace

QString TForm1::ProzessorTyp()
{
    if (WinFlags & platform::kWinFlagCpu286)
        return QStringLiteral("80286");
    const platform::Processor& cpu = platform::system().processor();
    // A processor without the x86 flags register has nothing to probe; the kernel names it.
    if (!cpu.hasFlagsRegister())
        return platform::shortString(cpu.machineName());
    return nameOfCode(ProzessorTest());
}

std::int8_t TForm1::ProzessorTest()
{
    platform::Processor& cpu = platform::system().processor();
    // Each probe writes the flags back as it found them, so every step starts from the flags
    // the program runs with.
    if ((cpu.flagsAfterClearingHighBits() & kFlagsHighBits) == kFlagsHighBits)
        return 0;
    if (const auto probe = cpu.toggleEflags(kAlignmentCheck); probe.after == probe.before)
        return 2;
    if (const auto probe = cpu.toggleEflags(kIdentification); probe.after == probe.before)
        return 3;
    const auto family =
        static_cast<std::int8_t>((cpu.identify(kLeafVersion) & kFamilyField) >> kFamilyShift);
    return static_cast<std::int8_t>(family - 1);
}
