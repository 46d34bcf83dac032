#include "platform/term/term.h"

namespace orvex::platform::term {

ColorChoice DecideColor(bool stdoutIsTerminal, std::string_view noColor, std::string_view term) {
  ColorChoice c;
  c.emphasis = noColor.empty();
  c.color = stdoutIsTerminal && noColor.empty() && term != "dumb";
  return c;
}

}  // namespace orvex::platform::term
