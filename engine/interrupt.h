// The interrupt signal (Ctrl-C). Under an interface, whose standard input is
// no terminal, it is ignored, as the protocol's feature line sigint=0
// promises. At a terminal the first one stops the running computation the
// way a time stop does, and a second within a second asks the program to end
// cleanly: the command loop then returns as at the end of input, so the game
// record is completed.
#pragma once

// Installs the handler (again; the command loop does so before each command).
void install_interrupt_handler();

// Marks the start of a computation: only interrupts after it stop it.
void interrupt_begin_computation();

// True when the running computation is to stop: an interrupt came after its
// start, the program is to end, or the stop source says so.
bool interrupt_stop_pending();

// A further reason to stop, asked wherever the search asks about the
// interrupt (a protocol's stop command, a node or time limit of its own);
// nullptr removes it. The source may be asked from any searching thread.
void set_stop_source(bool (*source)());

// True once a second interrupt followed the first within a second.
bool interrupt_quit_requested();

// Waits until standard input has something to read. Returns false, without
// reading, once the program is asked to end (at a terminal an interrupt ends
// the wait; a pipe is read as it comes).
bool wait_for_input();
