// The program's tricks for speed and memory, in one place: each is switched off by naming it in
// the environment variable LUMIRETT_TRICKS_OFF (names separated by commas, or "all"), read once,
// so that bench/footprint.sh can measure the same build with and without it side by side. A trick
// stays only while such a run shows that it pays: at least 50 kB less memory written, or 5 % less
// processor time per update (docs/costs.md, "Tricks", has the table, its date and its command).
//
// What each saves, measured so in one run (2027-01-03, the build machine, docs/costs.md): memory
// written at idle / after a use of the menu and the colour dialog, instructions per readout.
//   dialog-per-use       the colour dialog built for each use and destroyed after it:
//                        1280 kB after a use
//   dialog-caches        the dialog's pictures and the fonts only it used dropped after a use:
//                        148 kB after a use
//   heap-give-back       the heap's free pages given back to the kernel (malloc_trim) after a
//                        use of the menu or the dialog and after the first frames: 40 kB at
//                        idle, 784 kB after a use
//   stack-give-back      the stack pages that deep calls wrote given back from the event loop:
//                        52 kB at idle, 56 kB after a use
//   startup-give-back    the start-up's free heap and stack given back after the first frames:
//                        96 kB at idle
//   popup-release        the closed popup menu keeps a picture of one pixel and drops the fonts
//                        only it used: 84 kB after a use of the menu
//   glyph-runs           a one-line caption drawn as a run of glyphs, without a text layout:
//                        11 % of the instructions per readout at idle and after a use
//   plain-image-transfer pictures sent to the X server rather than shared with it
//                        (QT_XCB_NO_MITSHM): 60 of 90 wake-ups a minute, 4 % of the processor
//                        time per update at idle, 17 % after a use
//   composed-text        a readout's new captions composed from glyph pictures straight into
//                        the window's picture and flushed by the changed columns, without a
//                        painter: 47 % of the instructions per readout, 24 kB more written
//                        (docs/costs.md, "The readout's painting")
#pragma once

#include <optional>
#include <string_view>

namespace tricks {

enum class Trick {
    DialogPerUse,
    DialogCaches,
    HeapGiveBack,
    StackGiveBack,
    StartupGiveBack,
    PopupRelease,
    GlyphRuns,
    PlainImageTransfer,
    ComposedText,
};

// Whether the trick is on: unless LUMIRETT_TRICKS_OFF names it or says "all".
bool isOn(Trick trick);

// The trick's name in LUMIRETT_TRICKS_OFF, and the trick of a name.
std::string_view nameOf(Trick trick);
std::optional<Trick> trickNamed(std::string_view name);

// Whether `offList`, a value of LUMIRETT_TRICKS_OFF, switches the trick off: it names the trick or
// says "all", among names separated by commas (blanks around a name do not count).
bool isSwitchedOffBy(Trick trick, std::string_view offList);

} // namespace tricks
