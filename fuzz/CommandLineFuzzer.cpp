// libFuzzer target for the command-line parser: any argument list, each
// argument any bytes (the input split at NUL bytes). The parser must never
// crash and every request it returns must be one the commands can run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cli/CommandLine.h"
#include "search/ByteSource.h"
#include "search/WaveBlock.h"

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
  const std::vector<wavelode::NativeArg> args = SplitAtNul(data, size);
  const wavelode::CliRequest request = wavelode::ParseCommandLine(args);
  // --raw (an archive's own bytes) is never set unless it was given.
  bool rawGiven = false;
  for (const auto& arg : args) rawGiven = rawGiven || arg == "--raw";
  Require(!request.raw || rawGiven);
  const wavelode::ListingOptions& listing = request.listing;
  switch (request.command) {
    case CliCommand::kHelp:
      Require(request.helpTopic.empty() || request.helpTopic == "scan" ||
              request.helpTopic == "save" || request.helpTopic == "export" ||
              request.helpTopic == "show" || request.helpTopic == "listen" ||
              request.helpTopic == "repair");
      break;
    case CliCommand::kRepair:
      // One folder, and nothing else of a command's.
      Require(request.inputs.size() == 1 && request.outputFile.empty() &&
              request.outputDirectory.empty());
      break;
    case CliCommand::kVersion:
      break;
    case CliCommand::kUsageError:
      Require(!request.error.empty());
      return 0;
    case CliCommand::kScan:
      Require(!request.inputs.empty() && request.outputFile.empty() &&
              request.outputDirectory.empty());
      Require(request.ranks.empty() && !request.allRanks && !request.offset && !request.banks);
      break;
    case CliCommand::kSave:
      Require(request.inputs.size() == 1);
      // Exactly one place to save to; one file holds one set.
      Require(request.outputFile.empty() != request.outputDirectory.empty());
      Require(request.outputFile.empty() || (!request.allRanks && request.ranks.size() <= 1));
      Require(!request.banks || !request.outputDirectory.empty());
      Require(!(request.allRanks && !request.ranks.empty()));
      for (int rank : request.ranks) Require(rank >= 1);
      if (request.offset) {
        Require(*request.offset >= 0 && *request.offset < wavelode::kMaxSourceSize);
        Require(request.ranks.empty() && !request.allRanks &&
                listing.mode == wavelode::ListingMode::kDistinct);
      }
      break;
    case CliCommand::kExport:
    case CliCommand::kShow:
    case CliCommand::kListen:
      Require(request.inputs.size() == 1 && request.outputDirectory.empty() && !request.allRanks);
      Require(request.ranks.size() <= 1 && !(request.offset && !request.ranks.empty()));
      Require(request.outputFile.empty() == (request.command == CliCommand::kShow));
      break;
  }
  if (request.command != CliCommand::kHelp && request.command != CliCommand::kVersion) {
    int fromStdin = 0;
    for (const auto& input : request.inputs) {
      Require(!input.empty());
      fromStdin += input == "-" ? 1 : 0;
    }
    Require(fromStdin <= 1);
    Require(listing.minScore >= wavelode::kAcceptScore && listing.limit >= 0);
    Require(listing.mode == wavelode::ListingMode::kDistinct ||
            listing.layout == wavelode::WaveLayout::kByte);
  }
  return 0;
}
