// The scan command: inputs walked one source at a time, each source's report
// written as soon as its search ends, and counts kept for the summary.
#include "cli/ScanCommand.h"

#include <chrono>
#include <cstdio>

#include "base/Utf8Text.h"
#include "cli/ArchiveScan.h"
#include "cli/ArchiveSources.h"
#include "cli/InputWalk.h"
#include "cli/JsonReport.h"
#include "cli/ScanSheets.h"
#include "cli/SourceListing.h"
#include "cli/TextReport.h"
#include "cli/Version.h"
#include "report/ExitStatus.h"

namespace wavelode {
namespace {

struct ScanTotals {
  std::int64_t sources = 0;
  std::int64_t withSets = 0;
  std::int64_t errors = 0;
  std::int64_t bytes = 0;
};

std::string SummaryLine(const ScanTotals& totals, std::chrono::steady_clock::duration elapsed) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f",
                std::chrono::duration_cast<std::chrono::duration<double>>(elapsed).count());
  std::string line = "scanned " + std::to_string(totals.sources) +
                     " files: " + std::to_string(totals.withSets) + " with sets";
  if (totals.errors > 0) line += ", " + std::to_string(totals.errors) + " with errors";
  return line + "; " + ByteCount(totals.bytes) + " in " + seconds + " s\n";
}

}  // namespace

int RunScan(const CliRequest& request, Console& console) {
  const auto start = std::chrono::steady_clock::now();
  const bool json = request.output == ScanOutput::kJson;
  ScanTotals totals;
  ScanSheets sheets(request.svg);
  if (!request.svg.empty() && !sheets.Prepare(console)) return kExitError;
  bool anyTextReport = false;
  // Of several files, as grep does, only those with sets are reported
  // (errors always are), unless --verbose asks for every one.
  const bool severalSources = request.inputs.size() > 1 || request.recursive;
  // With --null a name is printed as it is, ended by NUL, for xargs -0.
  const char afterName = request.nullEnded ? '\0' : '\t';
  std::int64_t jsonEntries = 0;

  auto jsonEntry = [&](const std::string& entry) {
    if (jsonEntries++ > 0) console.Out(kJsonEntrySeparator);
    console.Out(entry);
  };
  // JSON escapes a name itself; everywhere else it is shown terminal-safe.
  auto failed = [&](const std::string& name, const std::string& reason,
                    const MemberOrigin* origin) {
    ++totals.errors;
    if (json) jsonEntry(JsonFileError(name, reason, origin));
    console.Error(TerminalSafe(name) + ": " + reason);
  };
  // One searched source: a file, or an archive's member (with `origin`).
  auto listed = [&](const std::filesystem::path& path, const std::string& name,
                    const ListedSource& result, const MemberOrigin* origin) {
    ++totals.sources;
    if (!result.ok) {
      failed(name, result.reason, origin);
      return;
    }
    const std::string shown = request.nullEnded ? name : TerminalSafe(name);
    totals.bytes += result.size;
    const bool hasSets = !result.listing.blocks.empty();
    if (hasSets) ++totals.withSets;
    if (hasSets && !request.svg.empty() &&
        !sheets.Write(path, name, result.listing.blocks.front(), console)) {
      ++totals.errors;
    }
    switch (request.output) {
      case ScanOutput::kReport:
        if (!hasSets && !request.verbose && (severalSources || origin)) break;
        // A blank line between reports, none before the first.
        if (anyTextReport) console.Out("\n");
        console.Out(FormatTextReport(shown, result.size, result.listing, request.listing));
        anyTextReport = true;
        break;
      case ScanOutput::kJson:
        jsonEntry(JsonFileEntry(name, result.size, result.listing, request.listing, origin));
        break;
      case ScanOutput::kTable:
        console.Out(FormatTableLines(shown, result.listing, afterName));
        break;
      case ScanOutput::kFilesWithSets:
        if (hasSets) console.Out(shown + (request.nullEnded ? '\0' : '\n'));
        break;
    }
  };
  ArchiveScanSink members;
  members.listed = [&](const std::filesystem::path& fileName, const std::string& name,
                       const ListedSource& result,
                       const MemberOrigin& origin) { listed(fileName, name, result, &origin); };
  members.failed = [&](const std::string& name, const std::string& reason,
                       const MemberOrigin* origin) {
    if (origin) ++totals.sources;
    failed(name, reason, origin);
  };

  if (json) console.Out(JsonDocumentStart(ToolVersion()));
  InputVisitor visit;
  visit.error = [&](const std::string& name, const std::string& reason) {
    failed(name, reason, nullptr);
  };
  visit.source = [&](const std::filesystem::path& path, const std::string& name) {
    if (!request.raw && !IsStandardInput(path)) {
      const ArchiveKind kind = SniffArchiveKind(path);
      if (kind != ArchiveKind::kNone &&
          ScanArchive(path, name, kind, request.listing, console, members)) {
        return;
      }
    }
    listed(path, name, ListSource(path, TerminalSafe(name), request.listing, console), nullptr);
  };
  WalkInputs(request.inputs, request.recursive, visit);
  if (json) console.Out(kJsonDocumentEnd);

  if (totals.sources > 1) {
    console.Flush();  // the summary comes after the report
    console.Err(SummaryLine(totals, std::chrono::steady_clock::now() - start));
  }
  if (totals.errors > 0) return kExitError;
  return totals.withSets > 0 ? kExitFound : kExitNoneFound;
}

}  // namespace wavelode
