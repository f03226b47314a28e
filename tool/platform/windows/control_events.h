// Who answers a console control event (Ctrl+C, Ctrl+Break, a closing
// console): while a parallel batch runs, its stop requests do, and an output
// being put in place passes the event on to them rather than end the tool
// under the other workers' files.
#pragma once

bool ParallelBatchTakesControlEvents();
