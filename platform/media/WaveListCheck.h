#pragma once

// A check made before libsndfile reads a WAVE file's header, for the one damage on which
// libsndfile 1.2.0's header reader never returns.
//
// libsndfile walks the entries of a LIST (or INFO) chunk counting the bytes it has read in 32
// bits. An entry whose size makes that count pass 4 GiB wraps it around, and for sizes just under
// 4 GiB the walk then steps back onto the same entry for ever, on the calling thread, reading
// nothing more from the file. No valid file has such an entry: a chunk's entries lie inside the
// chunk, whose size is itself a 32-bit number. The check follows libsndfile's walk of each LIST
// and INFO chunk (entries without a size, text entries of at most 2 KiB, entries skipped by their
// size) and finds the entry that would wrap the count. Since libsndfile's reader does not always
// step from chunk to chunk as their sizes say, every offset of the header (up to a megabyte
// before the sound's data and after it) where such a tag stands is checked, not only those where
// a chunk begins.

#include <cstdint>

namespace corvane {

// True when `fd`, a RIFF, RIFX or RF64 WAVE file of `size` bytes, has a LIST or INFO chunk with
// an entry whose size wraps libsndfile's count. Reads the file with pread through a window (the
// file offset is left alone); the work is bounded by the file's size, and the byte-by-byte part
// by two megabytes. A read error or the file's end ends the walk, answering false.
bool HasWrappingListEntry(int fd, std::uint64_t size);

} // namespace corvane
