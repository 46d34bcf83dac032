/*
 * Writes manual pages in roff from the same command data that help uses. ManPage emits the
 * sections in order and passes the command's texts through Escape, so that they are printed and
 * not read as requests. Longer texts are first split by Lines, because a control character matters
 * at the start of each output line. ManPageCommands walks the command tree and picks the commands
 * that get a page.
 */
#include "platform/cli/man.h"

#include <algorithm>

#include "platform/format/quote.h"

namespace orvex::platform::cli {
namespace {

// Text as roff prints it: backslashes and hyphens escaped, and a line that would start with a
// control character made plain.
std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out.push_back(c);
    }
  }
  // A leading "." or "'" would make roff read the line as a request; "\&" prints nothing but moves
  // the character off the line start. Just the start of the text is checked, so multi-line text
  // must be passed line by line.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// Changes ASCII letters alone, whatever the locale; other bytes pass through.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  // With "<=", text ending in a line break yields one more, empty line, and empty text yields a
  // single one; the loop below then drops such trailing blanks. "a\n" gives "a" and "", and ends
  // as just "a".
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  while (!out.empty() && out.back().find_first_not_of(" \t\r") == std::string::npos) {
    out.pop_back();
  }
  return out;
}

// Help text with its line breaks kept: blank lines start paragraphs, other lines are broken
// where the text breaks them, and leading tabs indent.
std::string Paragraphs(std::string_view text) {
  std::string out = ".PP\n";
  // True while the last output was a text line, so ".br" goes between two adjacent lines and not
  // straight after ".PP".
  bool lineOpen = false;
  for (std::string line : Lines(text)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) {
      out += ".PP\n";
      lineOpen = false;
      continue;
    }
    if (lineOpen) out += ".br\n";
    size_t tabs = 0;
    while (tabs < line.size() && line[tabs] == '\t') ++tabs;
    // Each leading tab becomes four spaces: "\tindented" turns into "    indented".
    if (tabs > 0) line = std::string(tabs * 4, ' ') + line.substr(tabs);
    out += Escape(line) + "\n";
    lineOpen = true;
  }
  return out;
}

// Returns an empty string when no flag is visible, which ManPage relies on to leave out the
// section heading.
std::string FlagEntries(std::vector<const Flag*> flags) {
  flags = ListedFlags(std::move(flags));
  std::string out;
  for (const Flag* f : flags) {
    out += ".TP\n";
    // "\fB" switches to bold and "\fP" back to the previous font; "\fI" below sets the type name
    // in italics.
    if (!f->shorthand.empty()) out += "\\fB\\-" + Escape(f->shorthand) + "\\fP, ";
    out += "\\fB\\-\\-" + Escape(f->name) + "\\fP";
    if (!f->TypeName().empty()) out += " \\fI" + Escape(f->TypeName()) + "\\fP";
    out += "\n";
    std::string usage = f->usage;
    if (!f->DefaultIsZero()) {
      usage += " (default ";
      usage += f->kind == FlagKind::kString ? format::Quote(f->defValue) : f->defValue;
      usage += ")";
    }
    bool first = true;
    // The default was appended before splitting, so it lands on the last line of a help text that
    // spans several.
    for (const auto& line : Lines(usage)) {
      if (!first) out += ".br\n";
      out += Escape(line) + "\n";
      first = false;
    }
  }
  return out;
}

// The same test that help applies to its command list.
bool Listed(const Command& c) {
  return c.IsAvailable() || c.Name() == "help";
}

}  // namespace

std::string ManPageName(const Command& cmd) {
  std::string name = cmd.CommandPath();
  std::replace(name.begin(), name.end(), ' ', '-');
  return name + ".1";
}

std::string ManPage(const Command& cmd, const ManHeader& header) {
  std::string title = ManPageName(cmd);
  // Cuts the ".1" that ManPageName appends, leaving for example "orvex-get".
  title.resize(title.size() - 2);
  std::string out = ".TH \"" + Escape(Upper(title)) + "\" \"1\" \"" + Escape(header.date) +
                    "\" \"" + Escape(header.source) + "\" \"" + Escape(header.manual) + "\"\n";
  // Lines as help shows them: no hyphenation, ragged right.
  out += ".nh\n.ad l\n";
  out += ".SH NAME\n" + Escape(title);
  std::string summary = cmd.Short;
  if (summary.empty()) {
    // The root has no Short text: its Long text's first line, without the full stop.
    summary = cmd.Long.substr(0, cmd.Long.find('\n'));
    if (!summary.empty() && summary.back() == '.') summary.pop_back();
  }
  if (!summary.empty()) out += " \\- " + Escape(summary);
  out += "\n.SH SYNOPSIS\n";
  // A command that is runnable and also has subcommands gets both synopsis lines.
  if (cmd.Runnable()) out += ".PP\n\\fB" + Escape(cmd.UseLine()) + "\\fP\n";
  if (cmd.HasAvailableSubCommands()) {
    out += ".PP\n\\fB" + Escape(cmd.CommandPath()) + " [command]\\fP\n";
  }
  out += ".SH DESCRIPTION\n" + Paragraphs(cmd.Long.empty() ? cmd.Short : cmd.Long);
  std::string own = FlagEntries(cmd.LocalFlags());
  if (!own.empty()) out += ".SH OPTIONS\n" + own;
  std::string inherited = FlagEntries(cmd.InheritedFlags());
  if (!inherited.empty()) out += ".SH OPTIONS INHERITED FROM PARENT COMMANDS\n" + inherited;
  if (!cmd.Example.empty()) {
    // ".nf" stops roff from filling lines, so examples keep their own breaks until ".fi" turns
    // filling back on.
    out += ".SH EXAMPLES\n.PP\n.nf\n";
    for (const auto& line : Lines(cmd.Example)) out += Escape(line) + "\n";
    out += ".fi\n";
  }
  std::vector<std::string> related;
  // The parent comes first, followed by the subcommands in sorted order.
  if (cmd.Parent() != nullptr) related.push_back(ManPageName(*cmd.Parent()));
  for (const Command* c : cmd.SortedCommands()) {
    if (Listed(*c)) related.push_back(ManPageName(*c));
  }
  if (!related.empty()) {
    out += ".SH SEE ALSO\n";
    for (size_t i = 0; i < related.size(); ++i) {
      // The section is printed as "(1)" after the bold name, so the ".1" is cut here as well.
      std::string page = related[i].substr(0, related[i].size() - 2);
      out += "\\fB" + Escape(page) + "\\fP(1)" + (i + 1 < related.size() ? ",\n" : "\n");
    }
  }
  return out;
}

std::vector<const Command*> ManPageCommands(const Command& root) {
  std::vector<const Command*> out;
  std::vector<const Command*> todo = {&root};
  while (!todo.empty()) {
    const Command* c = todo.front();
    todo.erase(todo.begin());
    // Skipping before the subcommands are queued leaves out everything below a hidden command too,
    // even subcommands not hidden themselves.
    if (c->Hidden) continue;
    out.push_back(c);
    for (const Command* sub : c->SortedCommands()) todo.push_back(sub);
  }
  return out;
}

}  // namespace orvex::platform::cli
