// One table holds every format's name and extension, so that the parser, the
// list in messages and the writers' file names cannot disagree.
#include "export/ExportFormat.h"

namespace wavelode {

namespace {

struct FormatEntry {
  ExportFormat format;
  const char* name;
  const char* extension;
};

constexpr FormatEntry kFormats[] = {
    {ExportFormat::kBank, "fxb", "fxb"},
    {ExportFormat::kDump, "dat", "dat"},
    {ExportFormat::kFuw, "fuw", "fuw"},
    {ExportFormat::kDmw, "dmw", "dmw"},
    {ExportFormat::kWt, "wt", "wt"},
    {ExportFormat::kWav, "wav", "wav"},
    {ExportFormat::kWav2048, "wav2048", "wav"},
};

const FormatEntry& EntryFor(ExportFormat format) {
  for (const FormatEntry& entry : kFormats) {
    if (entry.format == format) return entry;
  }
  return kFormats[0];  // unreachable: every enumerator has an entry
}

// ASCII letters compared without case; any other unit must match exactly.
template <class Char>
bool EqualsIgnoringCase(const std::basic_string<Char>& text, std::string_view ascii) {
  if (text.size() != ascii.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    Char unit = text[i];
    if (unit >= Char('A') && unit <= Char('Z'))
      unit = static_cast<Char>(unit - Char('A') + Char('a'));
    if (unit != static_cast<Char>(ascii[i])) return false;
  }
  return true;
}

}  // namespace

const char* ExportFormatName(ExportFormat format) {
  return EntryFor(format).name;
}

const char* ExportFormatExtension(ExportFormat format) {
  return EntryFor(format).extension;
}

bool ExportFormatByName(std::string_view name, ExportFormat* format) {
  for (const FormatEntry& entry : kFormats) {
    if (name == entry.name) {
      *format = entry.format;
      return true;
    }
  }
  return false;
}

bool ExportFormatForPath(const std::filesystem::path& path, ExportFormat* format) {
  const auto extension = path.extension().native();  // with its dot, or empty
  if (extension.size() < 2) return false;
  const auto letters = extension.substr(1);
  for (const FormatEntry& entry : kFormats) {
    if (entry.format != ExportFormat::kWav2048 && EqualsIgnoringCase(letters, entry.extension)) {
      *format = entry.format;
      return true;
    }
  }
  return false;
}

std::string ExportFormatList() {
  std::string list;
  for (const FormatEntry& entry : kFormats) {
    if (!list.empty()) list += ", ";
    list += entry.name;
  }
  return list;
}

}  // namespace wavelode
