#include "platform/term/term.h"

namespace orvex::platform::term {

ColorChoice DecideColor(bool stdoutIsTerminal, std::string_view noColor, std::string_view term) {
  ColorChoice c;
  c.emphasis = noColor.empty();
  c.color = stdoutIsTerminal && noColor.empty() && term != "dumb";
  return c;
}

bool AmbiguousIsWide(bool stdoutIsConsole, unsigned codePage) {
  if (!stdoutIsConsole) return false;
  switch (codePage) {
    case 932:    // Japanese (Shift JIS)
    case 936:    // simplified Chinese (GBK)
    case 949:    // Korean
    case 950:    // traditional Chinese (Big5)
    case 51932:  // Japanese (EUC)
      return true;
    default:
      return false;
  }
}

}  // namespace orvex::platform::term
