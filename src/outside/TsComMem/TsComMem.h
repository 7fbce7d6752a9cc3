#pragma once

// The shared block through which a program tells the file-writing printer
// driver where its next job's output goes. Each Create makes a block of its
// own: a file of mode 0600 under a new name, made exclusively in a folder
// that only the calling user can create in (its runtime folder when the
// session names /run/user/<uid> and that is private, else a private folder
// of its own under /dev/shm or /tmp: the places the driver looks in). The
// block holds a random token and the calling process. The program then
// creates its print job carrying the block's ticket (TSL_TICKET_OPTION) and,
// before it sends the job's document, binds the block to that job: its id,
// the scheduler that holds it and the digest of the document. The driver
// writes only for that job, as the block's owner: the ticket alone is not
// enough, since every local user can read a job's options in the
// scheduler's job list, a job of another scheduler can have the same
// number, and a scheduler that takes the owner's name from the request lets
// anyone send a document into the job. Texts are in code page 932. Every function returns 0 on success, else an error code
// (an errno value, or one of the TSL_E_* codes below).

#include <cstdint>

#define TSL_E_ARGUMENT 9001    // a null pointer, a short buffer, or a handle that is not open
#define TSL_E_NOT_CREATED 9002 // Set or a ticket asked for before any Create of this process
#define TSL_E_BOUND 9003       // the block is bound to a print job already
#define TSL_E_SCHEDULER 9004   // the scheduler is not reached through its local socket

// The job option that carries a block's ticket, and the buffer a ticket
// always fits in (with its terminating zero).
#define TSL_TICKET_OPTION "velmora-driver-ticket"
#define TSL_TICKET_BYTES 1024
// The SHA-256 digest of a job's document.
#define TSL_DIGEST_BYTES 32

#ifdef __cplusplus
extern "C" {
#endif

// Makes a new block for one job; `handle` receives its handle.
__attribute__((visibility("default"))) std::int32_t TSLCreateCommonMemory(std::int32_t* handle);
// Writes the record for the next job into the block created last: the
// window handle and message number of the asking program, the output folder
// (ending in its separator) and the base name of the file. Texts that do not
// fit are cut at a character boundary.
__attribute__((visibility("default"))) std::int32_t TSLSetCommonMemory(
    std::int32_t windowHandle, std::int32_t messageNumber, const char* folder,
    const char* baseName);
// The ticket of the block created last, as the print job carries it in the
// option TSL_TICKET_OPTION: written with its terminating zero into `ticket`
// of `size` bytes (TSL_TICKET_BYTES always suffice).
__attribute__((visibility("default"))) std::int32_t TSLGetCommonMemoryTicket(char* ticket,
                                                                             std::int32_t size);
// Binds the block created last to the print job `jobId` (above 0) that
// the calling program has created for it on the scheduler whose local
// socket is at `scheduler` (the path of the socket the job was created
// through, as its listener bound it), before the
// job's document is sent, so that no job can be run for it yet;
// `documentDigest` is the SHA-256 digest (TSL_DIGEST_BYTES bytes) of the
// document the program then sends. Once per block. TSL_E_SCHEDULER when no
// socket is at `scheduler` (a scheduler reached by host name cannot be told
// apart from another one on the same machine).
__attribute__((visibility("default"))) std::int32_t TSLSetCommonMemoryJob(std::int32_t jobId,
                                                                          const char* scheduler,
                                                                          const unsigned char* documentDigest);
// The print job bound to the block created last into `jobId`: 0 while none
// is, so that the asking program can follow its own job in the queue. While
// none is, the result is the code with which the program's binding was
// refused (TSL_E_SCHEDULER), so that the program can tell why; 0 when none
// was.
__attribute__((visibility("default"))) std::int32_t TSLGetCommonMemoryJob(std::int32_t* jobId);
// Releases the block: unmapped and removed.
__attribute__((visibility("default"))) std::int32_t TSLFreeCommonMemory(std::int32_t handle);

#ifdef __cplusplus
}
#endif
