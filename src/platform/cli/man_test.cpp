/*
 * Builds a small command tree and compares one subcommand's manual page with the complete expected
 * roff, then checks which commands get pages and how the root's summary is formed.
 */
#include "platform/cli/man.h"

#include <gtest/gtest.h>

namespace orvex::platform::cli {
namespace {

TEST(ManPageTest, SectionsFromTheCommand) {
  Command root;
  root.Use = "orvex";
  root.Long = "A tool.\n";
  // Defined on the root as persistent, so on the page of "get" it must appear under the inherited
  // options.
  root.PersistentFlags().String("output", "o", "pretty", "output format");
  auto sub = std::make_unique<Command>();
  sub->Use = "get [id] [flags]";
  sub->Short = "get a thing";
  // Text that roff would take for requests or escapes, and help's own line breaks and tabs.
  sub->Long = ".hidden line\n'quoted\nback\\slash --flag\n\n\tindented\n";
  sub->Example = "  orvex get 1\n.x";
  sub->Flags().Bool("all", "", "every thing");
  sub->Run = [](Command&, const std::vector<std::string>&) -> Status { return std::nullopt; };
  // The unique_ptr is moved away here, so the returned reference is what the test uses from now
  // on.
  Command& get = root.AddCommand(std::move(sub));
  auto hidden = std::make_unique<Command>();
  hidden->Use = "secret";
  hidden->Hidden = true;
  root.AddCommand(std::move(hidden));

  EXPECT_EQ(ManPageName(get), "orvex-get.1");
  // SEE ALSO names just the parent, as "get" has no subcommands and its hidden sibling is not
  // related to it.
  EXPECT_EQ(
      ManPage(get, {"2026-01-15", "orvex v1", "User Commands"}),
      ".TH \"ORVEX\\-GET\" \"1\" \"2026\\-01\\-15\" \"orvex v1\" \"User Commands\"\n"
      ".nh\n.ad l\n"
      ".SH NAME\norvex\\-get \\- get a thing\n"
      ".SH SYNOPSIS\n.PP\n\\fBorvex get [id] [flags]\\fP\n"
      ".SH DESCRIPTION\n.PP\n\\&.hidden line\n.br\n\\&'quoted\n.br\n"
      "back\\eslash \\-\\-flag\n.PP\n    indented\n"
      ".SH OPTIONS\n.TP\n\\fB\\-\\-all\\fP\nevery thing\n"
      ".SH OPTIONS INHERITED FROM PARENT COMMANDS\n.TP\n"
      "\\fB\\-o\\fP, \\fB\\-\\-output\\fP \\fIstring\\fP\noutput format (default \"pretty\")\n"
      ".SH EXAMPLES\n.PP\n.nf\n  orvex get 1\n\\&.x\n.fi\n"
      ".SH SEE ALSO\n\\fBorvex\\fP(1)\n");
  std::vector<const Command*> pages = ManPageCommands(root);
  ASSERT_EQ(pages.size(), 2u);  // the hidden command has none
  // The root is queued first, so it leads the list.
  EXPECT_EQ(pages[0], &root);
  // The root has no Short text: "A tool.\n" is cut at the line break and loses its full stop.
  EXPECT_NE(ManPage(root, {}).find(".SH NAME\norvex \\- A tool\n"), std::string::npos);
}

}  // namespace
}  // namespace orvex::platform::cli
