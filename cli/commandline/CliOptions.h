// The options of wavelode-cli, one table for the parser, the help and the
// suggestions for misspelt names.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace wavelode {

enum class OptionId {
  kHelp,
  kVersion,
  kJson,
  kTable,
  kFilesWithSets,
  kRecursive,
  kRaw,
  kWindow,
  kLayout,
  kMinIndex,
  kLimit,
  kRank,
  kAll,
  kOffset,
  kOutput,
  kDirectory,
  kBank,
  kFormat,
  kSvg,
  kHtml,
  kNote,
  kSeconds,
  kVerbose,
  kNull,
};

// A set of options: the ones a command takes.
class OptionSet {
 public:
  constexpr OptionSet() = default;
  constexpr OptionSet(std::initializer_list<OptionId> ids) {
    for (OptionId id : ids) bits_ |= Bit(id);
  }
  constexpr OptionSet operator|(OptionSet other) const {
    OptionSet both;
    both.bits_ = bits_ | other.bits_;
    return both;
  }
  constexpr bool Has(OptionId id) const { return (bits_ & Bit(id)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }

 private:
  static constexpr std::uint32_t Bit(OptionId id) {
    return std::uint32_t{1} << static_cast<unsigned>(id);
  }
  std::uint32_t bits_ = 0;
};

struct CliOption {
  OptionId id;
  std::string_view longName;   // without the leading "--"
  char shortName;              // '\0' when there is none
  std::string_view valueName;  // empty for a flag
  std::string_view help;       // one or more lines, wrapped by the help text
};

// Every option, in the order the help lists them; which command takes which
// is the command table's.
const std::vector<CliOption>& CliOptionTable();

}  // namespace wavelode
