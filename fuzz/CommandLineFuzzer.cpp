// libFuzzer target for the command-line parser: any argument list, each
// argument any bytes (the input split at NUL bytes). The parser must never
// crash and every request it returns must be one the commands can run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "cli/commandline/CommandLine.h"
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

// What each command's line promises its run.
void RequireWhole(const wavelode::CliRequest& request) {
  const wavelode::ListingOptions& listing = request.listing;
  const std::string_view command = request.command;
  if (command == "repair") {
    // One folder, and nothing else of a command's.
    Require(request.inputs.size() == 1 && request.outputFile.empty() &&
            request.outputDirectory.empty());
  } else if (command == "scan") {
    Require(!request.inputs.empty() && request.outputFile.empty() &&
            request.outputDirectory.empty());
    Require(request.ranks.empty() && !request.allRanks && !request.offset && !request.banks);
  } else if (command == "save") {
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
  } else {
    Require(command == "export" || command == "show" || command == "listen");
    Require(request.inputs.size() == 1 && request.outputDirectory.empty() && !request.allRanks);
    Require(request.ranks.size() <= 1 && !(request.offset && !request.ranks.empty()));
    Require(request.outputFile.empty() == (command == "show"));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using wavelode::CliAction;
  const std::vector<wavelode::NativeArg> args = SplitAtNul(data, size);
  const wavelode::CliRequest request = wavelode::ParseCommandLine(args);
  // --raw (an archive's own bytes) is never set unless it was given.
  bool rawGiven = false;
  for (const auto& arg : args) rawGiven = rawGiven || arg == "--raw";
  Require(!request.raw || rawGiven);
  const wavelode::ListingOptions& listing = request.listing;
  switch (request.action) {
    case CliAction::kHelp:
      Require(request.helpTopic.empty() || request.helpTopic == "scan" ||
              request.helpTopic == "save" || request.helpTopic == "export" ||
              request.helpTopic == "show" || request.helpTopic == "listen" ||
              request.helpTopic == "repair");
      break;
    case CliAction::kVersion:
      break;
    case CliAction::kUsageError:
      Require(!request.error.empty());
      return 0;
    case CliAction::kRun:
      RequireWhole(request);
      break;
  }
  if (request.action == CliAction::kRun) {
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
