// The listen command: the audition is built in memory and saved whole.
#include "cli/commands/ListenCommand.h"

#include <cstdio>

#include "base/Utf8Text.h"
#include "cli/commands/ChosenSet.h"
#include "cli/commands/WriteFiles.h"
#include "export/AuditionWriter.h"
#include "export/ByteSink.h"
#include "report/ExitStatus.h"

namespace wavelode {

// The set is chosen before any sound is made, so a bad rank or offset leaves the output file
// untouched.
int RunListen(const CliRequest& request, Console& console) {
  ChosenSet set;
  int status = kExitError;
  if (!ChooseSet(request, console, &set, &status)) return status;

  MemorySink sink;  // a memory sink cannot fail
  WriteAudition(set.candidate, request.frequency, request.seconds, sink);
  // The file is handed over only after the whole audition is in the sink.
  if (!WriteFilesOrSay({FileToSave{request.outputFile, sink.Bytes()}}, console)) return kExitError;

  char pitch[64];
  // The defaults give "440.00 Hz, 1 s per wave". snprintf cuts off text too long for the buffer
  // instead of writing past its end.
  std::snprintf(pitch, sizeof pitch, "%.2f Hz, %g s per wave", request.frequency, request.seconds);
  console.Out("wrote " + TerminalSafe(PathForDisplay(request.outputFile)) + ": waves 1 to 8 of " +
              DescribeSet(SourceName(request.inputs.front()), set) + " at " + pitch +
              ", 16-bit PCM, 44100 Hz (" + std::to_string(sink.Bytes().size()) + " bytes)\n");
  return kExitFound;
}

// The leading "; " joins this to the error message before it.
std::string WhatListenSaved(const CliRequest& request) {
  return "; " + TerminalSafe(PathForDisplay(request.outputFile)) + " was saved";
}

}  // namespace wavelode
