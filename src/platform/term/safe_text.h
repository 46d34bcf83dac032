#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace orvex::platform::term {

// `text` as it may be shown on a terminal: control characters, which a terminal would act on
// (retitle the window, clear the screen, move the cursor...), are written visibly instead. Kept
// as they are: tab, line feed, carriage return and colour sequences (ESC "[" digits, ";" or ":"
// "m"). Written as "\xHH": the other C0 characters, DEL, and a byte from 0x80 to 0x9f that is
// not part of a UTF-8 sequence; written as "\u00HH": the C1 characters U+0080 to U+009F;
// written as "\u20HH": the direction controls U+202A to U+202E and U+2066 to U+2069, which
// would show the text after them reordered. Everything else, invalid UTF-8 included, is kept.
std::string SafeText(std::string_view text);

// Whether SafeText would change `text`.
bool NeedsEscaping(std::string_view text);

// Whether `fd` is a terminal, so that what is written there is shown through SafeText. Standard
// output and standard error are asked once per run.
bool OnTerminal(int fd);

// The room of one piece that ShowInPieces hands on.
inline constexpr size_t kShownPiece = size_t{64} << 10;

// Hands SafeText(text) to `write` in pieces of about `piece` bytes (a few more where an escape
// ends one), so that a long text is never escaped whole beside itself. Stops at the first write
// that fails, and returns whether all succeeded.
bool ShowInPieces(std::string_view text, const std::function<bool(std::string_view)>& write,
                  size_t piece = kShownPiece);

}  // namespace orvex::platform::term
