// Exit statuses of wavelode-cli, chosen as grep does so scripts can tell
// "found nothing" from "something went wrong".
#pragma once

namespace wavelode {

constexpr int kExitFound = 0;      // some file had candidates; a save succeeded
constexpr int kExitNoneFound = 1;  // every file was read, none had a candidate
constexpr int kExitError = 2;      // usage error, or a file could not be read or written

}  // namespace wavelode
