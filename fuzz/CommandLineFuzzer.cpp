// libFuzzer target for the command-line parser: any argument list, each
// argument any bytes (the input split at NUL bytes). The parser must never
// crash and every request it returns must be one the commands can run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cli/CommandLine.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

std::vector<wavelode::NativeArg> SplitAtNul(const std::uint8_t* data, std::size_t size) {
  std::vector<wavelode::NativeArg> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<wavelode::NativeArg::value_type>(data[i]);
    }
  }
  if (size == 0) args.clear();
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using wavelode::CliCommand;
  const wavelode::CliRequest request = wavelode::ParseCommandLine(SplitAtNul(data, size));
  switch (request.command) {
    case CliCommand::kHelp:
    case CliCommand::kVersion:
      break;
    case CliCommand::kUsageError:
      Require(!request.error.empty());
      break;
    case CliCommand::kScan:
      Require(!request.files.empty() && request.output.empty() && request.rank == 1);
      for (const auto& file : request.files) Require(!file.empty());
      break;
    case CliCommand::kSave:
      Require(request.files.size() == 1 && !request.files.front().empty());
      Require(!request.output.empty() && request.rank >= 1 && !request.json);
      break;
  }
  return 0;
}
