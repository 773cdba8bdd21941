// A save's bytes come from the same writers whatever the target, so a file
// on disk and a file in memory are alike byte for byte.
#include "export/FileBytes.h"

#include "export/BankWriter.h"
#include "export/ByteSink.h"
#include "export/DumpWriter.h"

namespace wavelode {

std::vector<std::uint8_t> FileBytes(const Candidate& candidate, SaveFormat format) {
  MemorySink sink;  // a memory sink cannot fail
  if (format == SaveFormat::kBank) {
    WriteBank(candidate, sink);
  } else {
    WriteDump(candidate, sink);
  }
  return sink.Bytes();
}

}  // namespace wavelode
