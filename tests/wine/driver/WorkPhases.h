// Driver phases for the program's work: browse and search, candidate and
// wave browsing, the wave view and saving. Expectations come from the
// fixture script's .expect files; paths are Windows paths, in which the
// text {unicode} stands for a name outside code page 932.
#pragma once

#include <string>
#include <vector>

namespace driver {

// Runs the phase named `phase` if it is one of these; false otherwise.
//   work-open-cancel                      cancel the open dialog: nothing changes
//   work-search FILE EXPECT               search FILE; report, then what is on show
//   work-browse EXPECT                    step through candidates and waves to every limit
//   work-show EXPECT RANK WAVE            step to candidate RANK, wave WAVE (1-based) and check
//   work-view black|EXPECT RANK WAVE      the view now and after a repaint
//   work-open-refused FILE missing|too-large
//       a file that cannot be opened, or one of 2 GiB or more, changes nothing
//   work-read-error FILE                  a source whose read fails: the message, nothing kept
//   work-save TYPED PROPOSED PROMPT OUTCOME [PATH]
//       PROMPT none|yes|no, OUTCOME saved|failed|cancelled, PATH as the
//       message names it (default TYPED)
//   work-close                            the exit button ends the program
bool RunWorkPhase(const std::wstring& phase, const std::vector<std::wstring>& args);

}  // namespace driver
