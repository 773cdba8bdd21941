// The file kinds a candidate can be exported as, and how the command line
// names them: by name, or by the output file's extension.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace wavelode {

enum class ExportFormat {
  kBank,     // fxb: the plug-in's preset bank
  kDump,     // dat: the raw 256-byte dump
  kFuw,      // fuw: eight Furnace wavetables, one per wave
  kDmw,      // dmw: eight DefleMask wavetables, one per wave
  kWt,       // wt: one Surge wavetable, eight 32-sample frames
  kWav,      // wav: one WAV, eight 32-sample frames with a 'srge' chunk
  kWav2048,  // wav2048: one WAV, eight 2048-sample frames with a 'clm ' chunk
};

// The format's name, which is also its file extension except for wav2048
// (whose files end in .wav).
const char* ExportFormatName(ExportFormat format);

// The extension its files get, without the dot.
const char* ExportFormatExtension(ExportFormat format);

// The format called `name` exactly (lower case). False when none is.
bool ExportFormatByName(std::string_view name, ExportFormat* format);

// The format that the extension of `path` names, upper or lower case: ".wav"
// gives wav, never wav2048. False for any other extension or none.
bool ExportFormatForPath(const std::filesystem::path& path, ExportFormat* format);

// "fxb, dat, fuw, dmw, wt, wav, wav2048"
std::string ExportFormatList();

}  // namespace wavelode
