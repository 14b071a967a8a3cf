// The program's tricks for speed or memory, each a way of doing the same work with less, and each
// one's switch: LUMIRETT_TRICKS_OFF names the tricks to leave off (their names, comma-separated,
// or "all"), so a side-by-side figure can show what a trick pays and a fault can be told from it.
#pragma once

namespace tricks {

enum class Trick {
    // "composed-text": a readout's new captions composed from glyph pictures straight into the
    // window's picture, without a painter.
    ComposedText,
};

// Whether `trick` is on: it is unless LUMIRETT_TRICKS_OFF names it or says "all". The variable is
// read at the first question; it is a start-up setting.
bool isOn(Trick trick);

} // namespace tricks
