// The member stream: a stream window over the member's reader.
#include "archive/MemberStream.h"

#include "report/SourceRefusal.h"
#include "search/ByteSource.h"

namespace wavelode {

// `refusal` is kept as a pointer, not copied, so a text set later is still seen; the string must
// outlive this stream.
MemberStream::MemberStream(std::unique_ptr<ForwardReader> reader, const std::string* refusal,
                           std::vector<std::uint8_t>* storage)
    : window_(std::move(reader), kMaxSourceSize, SourceTooLargeText(), storage),
      refusal_(refusal) {}

std::int64_t MemberStream::Size() const {
  // One less than the limit, since a member that reaches kMaxSourceSize is refused.
  return kMaxSourceSize - 1;
}

std::size_t MemberStream::ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) {
  return window_.ReadAt(offset, out, n);
}

}  // namespace wavelode
