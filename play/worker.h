// Computer turns on the "fox-ai" worker thread: started on a private copy of the Position,
// polled once per frame, joined before its answer is played. No locks.
#pragma once

struct App;

void computer_turn(App* app);
int worker_main(void* app);
// Cancels and joins a running search; its answer is dropped.
void stop_worker(App* app);
