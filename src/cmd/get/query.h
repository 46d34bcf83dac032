#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pkg/config/context.h"
#include "platform/cli/command.h"
#include "platform/errors/error.h"

namespace orvex::cmd::get {

using pkg::config::Context;
using Args = std::vector<std::string>;

// A query without flags of its own.
struct NoOptions {};

// A text flag of a query (no short form, empty by default), bound to a field of the query's
// options record. A flag that cannot be read counts as empty.
template <class Options>
struct QueryFlag {
  const char* name;
  const char* usage;
  std::string Options::*field;
};

// One query command, declared once. Adding a query is one such declaration (in its file of
// cmd/get), its request and output operations (in its package of pkg), and one line in the
// group's table (get.cpp).
template <class Options = NoOptions>
struct Query {
  std::string use;        // "package [package|file:path]"
  std::string shortText;  // one line for the group's command list
  std::string longText;
  std::string example;
  std::vector<QueryFlag<Options>> flags;
  // The argument check: runs with the flags already bound, before the configuration is loaded.
  std::function<Status(const platform::cli::Command&, const Args&, const Options&)> check;
  // The single form, with the first argument (the empty text for a query without arguments).
  std::function<Status(const Context&, const Options&, const std::string& arg)> single;
  // The bulk form, with the path of a list file named by a "file:" argument. A query without
  // it leaves it empty, and for it "file:" is ordinary text.
  std::function<Status(const Context&, const Options&, const std::string& path)> bulk;
};

// The argument check and the forms of a query without flags, written as plain functions:
// `q.check = PlainCheck(validateTagsArgs); q.single = PlainForm(processTagsSingleRepo);`.
inline auto PlainCheck(Status (*check)(const platform::cli::Command&, const Args&)) {
  return [check](const platform::cli::Command& c, const Args& args, const NoOptions&) {
    return check(c, args);
  };
}
inline auto PlainForm(Status (*form)(const Context&, const std::string&)) {
  return [form](const Context& ctx, const NoOptions&, const std::string& arg) {
    return form(ctx, arg);
  };
}

// The usage line shown in missing-argument messages: "orvex get package [package|file:path]
// [flags]".
std::string UsageLine(const platform::cli::Command& cmd);

// The check shared by the commands that take one identifier: no argument gives "missing
// required <subject>" with the usage line, the example lines and where to read more; more than
// one gives "too many arguments provided, expected 1 but got N".
Status CheckSingleArgument(const platform::cli::Command& cmd, const Args& args,
                           std::string_view subject, const std::vector<std::string>& examples);

// The missing-input message: "missing required <subject>\n\nUsage:\n  <usage line>\n\n
// Examples:\n  <example>...\n\nFor more information, run: orvex get <name> --help".
std::string MissingMessage(const platform::cli::Command& cmd, std::string_view subject,
                           const std::vector<std::string>& examples);

// An argument that starts with exactly "file:" names a list file: the path after the prefix
// (possibly empty). Any other argument is a single identifier: no path.
std::optional<std::string> BulkPath(const std::string& arg);

namespace detail {
// Builds the command record and binds its check and action to the run record.
std::unique_ptr<platform::cli::Command> NewCommand(
    const Query<NoOptions>& texts,
    std::function<Status(platform::cli::Command&, const Args&)> check,
    std::function<Status(platform::cli::Command&, const Args&)> run);
std::string FlagText(const platform::cli::Command& cmd, const char* name);
}  // namespace detail

// The command of a declared query; its action works with the run record `ctx`, which the
// root's pre-run hook fills before any action runs.
template <class Options>
std::unique_ptr<platform::cli::Command> NewQueryCmd(const Context& ctx, Query<Options> query) {
  auto q = std::make_shared<const Query<Options>>(std::move(query));
  auto options = std::make_shared<Options>();
  auto bind = [q, options](const platform::cli::Command& c) {
    for (const auto& flag : q->flags) (*options).*(flag.field) = detail::FlagText(c, flag.name);
  };
  Query<NoOptions> texts{q->use, q->shortText, q->longText, q->example, {}, {}, {}, {}};
  auto cmd = detail::NewCommand(
      texts,
      [q, options, bind](platform::cli::Command& c, const Args& args) -> Status {
        bind(c);
        return q->check ? q->check(c, args, *options) : std::nullopt;
      },
      [&ctx, q, options](platform::cli::Command&, const Args& args) -> Status {
        std::string arg = args.empty() ? std::string() : args.front();
        if (q->bulk) {
          if (auto path = BulkPath(arg)) return q->bulk(ctx, *options, *path);
        }
        return q->single(ctx, *options, arg);
      });
  for (const auto& flag : q->flags) cmd->Flags().String(flag.name, "", "", flag.usage);
  return cmd;
}

}  // namespace orvex::cmd::get
