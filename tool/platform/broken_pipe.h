// A reader that goes before the output is complete (`corvanel ... | head`)
// ends the tool as it ends cat: by SIGPIPE, without a message. The tool
// ignores SIGPIPE so that a failed write is a value it can look at; this is
// where such a failure is told from the others.
#pragma once

// Ends the process by SIGPIPE when error is EPIPE; returns otherwise.
void EndIfReaderGone(int error);
