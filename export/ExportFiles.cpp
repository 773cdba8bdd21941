// Dispatches a candidate to the writer of the chosen format and names the
// files it makes.
#include "export/ExportFiles.h"

#include <string>

#include "export/BankWriter.h"
#include "export/ByteSink.h"
#include "export/DmwWriter.h"
#include "export/DumpWriter.h"
#include "export/FuwWriter.h"
#include "export/WaveLevels.h"
#include "export/WavWriter.h"
#include "export/WtWriter.h"

namespace wavelode {

// Chooses the branch ExportFiles takes: a format accepted here must have its writer in the
// per-wave loop, where whatever isn't kFuw goes to WriteDmw.
bool IsOneFilePerWave(ExportFormat format) {
  return format == ExportFormat::kFuw || format == ExportFormat::kDmw;
}

std::vector<FileToSave> ExportFiles(const Candidate& candidate, ExportFormat format,
                                    const std::filesystem::path& output) {
  std::vector<FileToSave> files;
  if (IsOneFilePerWave(format)) {
    // stem() drops the directory, so it is joined back; only the last extension goes:
    // "out/a.b.fuw" gives "out/a.b".
    const std::filesystem::path stem = output.parent_path() / output.stem();
    for (int w = 0; w < kWaveCount; ++w) {
      // MemorySink only appends, so each wave needs a fresh one, or file 2 would begin with wave
      // 1's bytes.
      MemorySink sink;  // a memory sink cannot fail
      const std::uint8_t* wave = WaveSamples(candidate.samples, w);
      if (format == ExportFormat::kFuw) {
        WriteFuw(wave, sink);
      } else {
        WriteDmw(wave, sink);
      }
      // += extends the last path component, where / would start a new one: w = 0 turns "out/lead"
      // into "out/lead-1.fuw".
      std::filesystem::path name = stem;
      name += "-" + std::to_string(w + 1) + "." + ExportFormatExtension(format);
      files.push_back({name, sink.Bytes()});
    }
    return files;
  }

  MemorySink sink;
  switch (format) {
    case ExportFormat::kBank:
      WriteBank(candidate, sink);
      break;
    case ExportFormat::kDump:
      WriteDump(candidate, sink);
      break;
    case ExportFormat::kWt:
      WriteWt(candidate, sink);
      break;
    case ExportFormat::kWav:
      WriteWav(candidate, sink);
      break;
    case ExportFormat::kWav2048:
      WriteWav2048(candidate, sink);
      break;
    case ExportFormat::kFuw:
    case ExportFormat::kDmw:
      break;  // handled above
  }
  // The output name is used as given, whatever its extension.
  files.push_back({output, sink.Bytes()});
  return files;
}

}  // namespace wavelode
