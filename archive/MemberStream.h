// One archive member as the search reads it: forward only, through the same
// bounded window as a pipe, so nothing is written to disk and memory stays
// bounded whatever the member's size.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/StreamWindow.h"
#include "search/ByteSource.h"

namespace wavelode {

class MemberStream : public ByteSource {
 public:
  // `reader` delivers the member's bytes; `refusal` (may be null) is where it
  // says why it stopped early when a limit stopped it, as ExpansionGuard does.
  // A member that reaches kMaxSourceSize bytes fails as a file that large is refused.
  // `storage` (may be null) lends the window its buffer, as StreamWindow says.
  MemberStream(std::unique_ptr<ForwardReader> reader, const std::string* refusal,
               std::vector<std::uint8_t>* storage = nullptr);

  // As for any stream: the largest allowed until the end is met.
  std::int64_t Size() const override;
  std::size_t ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) override;
  std::string ReadError() const override { return window_.ReadError(); }

  // Reads on to the member's end and returns its length; nullopt with
  // `reason` set when it fails or is refused.
  std::optional<std::int64_t> LengthToEnd(std::string* reason) {
    return window_.LengthToEnd(reason);
  }
  // The member's bytes read so far.
  std::int64_t Arrived() const { return window_.Arrived(); }
  // Why a limit stopped the member; empty when none did.
  std::string Refusal() const { return refusal_ ? *refusal_ : std::string(); }

 private:
  StreamWindow window_;
  const std::string* refusal_;
};

}  // namespace wavelode
