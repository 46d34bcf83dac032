#include "cmd/get/get.h"
#include "cmd/root.h"
#include "pkg/api/client.h"
#include "pkg/build/build.h"

int main(int argc, char** argv) {
  orvex::pkg::build::Init(argc > 0 ? argv[0] : "orvex");
  orvex::cmd::RootCmd().AddCommand(orvex::cmd::get::NewGetCmd());
  orvex::cmd::SetClientFactory(
      [](const orvex::pkg::config::Context& ctx, const orvex::pkg::config::OrvexConfig& cfg) {
        orvex::pkg::api::New(ctx, cfg);
      });
  orvex::cmd::Execute(argc, argv);
  return 0;
}
