// The scan command: inputs walked one source at a time, each source's report
// written as soon as its search ends, and counts kept for the summary.
#include "cli/commands/ScanCommand.h"

#include <chrono>
#include <cstdio>

#include "base/Utf8Text.h"
#include "cli/commands/ScanSheets.h"
#include "cli/commands/WriteFiles.h"
#include "cli/input/ArchiveScan.h"
#include "cli/input/ArchiveSources.h"
#include "cli/input/InputWalk.h"
#include "cli/input/SourceListing.h"
#include "cli/reports/HtmlCatalog.h"
#include "cli/reports/JsonReport.h"
#include "cli/reports/TextReport.h"
#include "cli/reports/Version.h"
#include "report/ExitStatus.h"

namespace wavelode {
namespace {

struct ScanTotals {
  std::int64_t sources = 0;
  std::int64_t withSets = 0;
  std::int64_t errors = 0;
  std::int64_t unreadFolders = 0;  // not files: folders that could not be listed
  std::int64_t unreadEntries = 0;  // other entries that could not be examined
  std::int64_t bytes = 0;
};

std::string SummaryLine(const ScanTotals& totals, std::chrono::steady_clock::duration elapsed) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f",
                std::chrono::duration_cast<std::chrono::duration<double>>(elapsed).count());
  auto count = [](std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string line = "scanned " + count(totals.sources, "file", "files") + ": " +
                     std::to_string(totals.withSets) + " with sets";
  if (totals.errors > 0) line += ", " + std::to_string(totals.errors) + " with errors";
  const std::int64_t unread = totals.unreadFolders + totals.unreadEntries;
  if (unread > 0) {
    line += "; ";
    if (totals.unreadFolders > 0) line += count(totals.unreadFolders, "folder", "folders");
    if (totals.unreadFolders > 0 && totals.unreadEntries > 0) line += " and ";
    if (totals.unreadEntries > 0) line += count(totals.unreadEntries, "entry", "entries");
    line += " could not be read";
  }
  return line + "; " + ByteCount(totals.bytes) + " in " + seconds + " s\n";
}

}  // namespace

int RunScan(const CliRequest& request, Console& console) {
  const auto start = std::chrono::steady_clock::now();
  const bool json = request.output == ScanOutput::kJson;
  ScanTotals totals;
  ScanSheets sheets(request.svg);
  if (!request.svg.empty() && !sheets.Prepare(console)) return kExitError;
  const bool html = !request.html.empty();
  if (html && EmbeddedPage().empty()) {
    console.Error(NoPageText());
    return kExitError;
  }
  HtmlCatalog catalog;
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
  auto reportFailure = [&](const std::string& name, const std::string& reason,
                           const MemberOrigin* origin) {
    if (json) jsonEntry(JsonFileError(name, reason, origin));
    if (html) catalog.AddError(name, reason, origin);
    console.Error(TerminalSafe(name) + ": " + reason);
  };
  auto failed = [&](const std::string& name, const std::string& reason,
                    const MemberOrigin* origin) {
    ++totals.errors;
    reportFailure(name, reason, origin);
  };
  // One searched source: a file, or an archive's member (with `origin`).
  auto listed = [&](const std::filesystem::path& path, const std::string& name,
                    const ListedSource& result, const MemberOrigin* origin) {
    ++totals.sources;
    if (!result.ok && (!result.damaged || result.listing.blocks.empty())) {
      failed(name, result.reason, origin);
      return;
    }
    const std::string shown = request.nullEnded ? name : TerminalSafe(name);
    totals.bytes += result.size;
    const bool hasSets = !result.listing.blocks.empty();
    if (hasSets) ++totals.withSets;
    if (html) catalog.AddFile(name, result.size, result.listing, request.listing, origin);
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
    // Damaged part way: the sets before the damage are listed, and it is an error.
    if (!result.ok) failed(name, result.reason, origin);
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
  // Not files, so counted apart from them; each still fails the command.
  visit.unread = [&](const std::string& name, const std::string& reason, UnreadEntry kind) {
    ++(kind == UnreadEntry::kFolder ? totals.unreadFolders : totals.unreadEntries);
    reportFailure(name, reason, nullptr);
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
  if (html) {
    const std::string page = catalog.Fill(EmbeddedPage());
    if (!WriteFilesOrSay(
            {FileToSave{request.html, std::vector<std::uint8_t>(page.begin(), page.end())}},
            console))
      ++totals.errors;
  }

  if (totals.sources + totals.unreadFolders + totals.unreadEntries > 1) {
    console.Flush();  // the summary comes after the report
    console.Err(SummaryLine(totals, std::chrono::steady_clock::now() - start));
  }
  if (totals.errors + totals.unreadFolders + totals.unreadEntries > 0) return kExitError;
  return totals.withSets > 0 ? kExitFound : kExitNoneFound;
}

}  // namespace wavelode
